#pragma once
// Whole actions of a game under a rule set, for the callers that play games
// outside the engines' trees (the game, the command line, the protocol and
// the match runner): the legal actions of a side, their test, making one on
// a position, and who has lost.
//
// An action is a MoveRecord: a move of a visible piece as generation writes
// it, or a flip, written with piece FlipMark and its square as both origin
// and destination.

#include "rules/position.h"
#include "rules/ruleset.h"
#include "rules/types.h"

#include <vector>

inline MoveRecord FlipAction(int col, int row)
{
    MoveRecord m;
    m.piece = FlipMark;
    m.fromCol = m.toCol = static_cast<std::uint8_t>(col);
    m.fromRow = m.toRow = static_cast<std::uint8_t>(row);
    return m;
}

// The moves of mover in generation order, then a flip of every face-down
// square row by row.
std::vector<MoveRecord> LegalActions(const Board& board, Side mover, RuleSet rules);
bool HasLegalAction(const Board& board, Side mover, RuleSet rules);
// Whether mover may play the action on board. A move's piece must be the
// piece on its origin.
bool IsLegalAction(const Board& board, Side mover, const MoveRecord& action, RuleSet rules);

// Makes a legal action on the position's board and lists. Returns the piece
// a flip showed or a move took (0 for a quiet move).
PieceCode ApplyAction(CPosition& position, const MoveRecord& action);

// Whether the colours are chosen by this first flip: always under rules
// where either player's first flip does, else only by the human's.
bool FirstFlipChoosesColour(RuleSet rules, bool byHuman);

// Whether and why the game is over with toMove to act, the one answer the
// controller, the game files and the match runner share: a side with no
// piece left, face up or face down, has lost; so has the side to move when
// it has no legal action and the rules make that a loss for it (the Taiwan
// rules for every player, ours for a computer only: moverIsComputer says
// which it is).
enum class GameOverCause { None, NothingLeft, NoAction };
struct GameOver {
    GameOverCause cause = GameOverCause::None;
    Side loser = Black;
    explicit operator bool() const { return cause != GameOverCause::None; }
};
GameOver JudgeGameOver(const Board& board, Side toMove, RuleSet rules, bool moverIsComputer);
