#pragma once
// GameState: what a caller may read of the game in progress, as plain data.
// The controller owns the one instance and changes it only on the window
// thread; callers get it read-only through CGameController::State().

#include "rules/ruleset.h"
#include "rules/types.h"

constexpr Side NoWinner = -1;

enum GameMode : int { HumanVsComputer = 0, HumanVsHuman = 1, Melee = 2 };

// Deal options of the next new game.
enum DealOption : int {
    RandomDeal = 0,
    TestPositionDeal = 1,   // the fixed end-game of the debug series
    KeepBoardDeal = 2,      // the board as it stands (a loaded record)
};

// A square of the board.
struct SquarePos {
    int col = 0;
    int row = 0;
    bool operator==(const SquarePos&) const = default;
};

// The human's lifted piece and the square it stands on, face up; where its
// picture is while dragged is the window's.
struct LiftState {
    bool active = false;
    PieceCode piece = 0;
    int col = 0;
    int row = 0;
};

struct GameState {
    Board board = {};
    Side humanSide = Black;
    bool humanToMove = true;
    bool sideUndecided = true;   // no colour chosen by a first flip yet
    bool computerThinking = false;
    int mode = HumanVsComputer;
    int dealOption = RandomDeal;
    int difficulty = 1;          // 0 easy, 1 medium, 2 hard
    int baseDepth = 5;
    int timeLimit = 3;           // the computer's thinking-time limit in seconds, 0 none
    RuleSet rules = RuleSet::Duvora;   // the rules of the game in progress, fixed at its start
    bool demoOn = false;
    bool celebrating = false;    // the fireworks of a human win are running
    LiftState lift;
    // Games decided since construction, draws included, and the winner of
    // the last (NoWinner before any and after a draw).
    int gamesDecided = 0;
    Side lastWinner = NoWinner;

    Side SideToMove() const { return humanToMove ? humanSide : 1 - humanSide; }
};
