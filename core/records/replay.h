#pragma once
// Replay: a game rebuilt from its deal by playing the entries of its log
// again, for take-back, for stepping through a game and for opening a game
// file. Board, piece lists, take-back ring and draw watch come out as if the
// actions had just been played: the lists in the order that the deal and
// these actions give, the ring holding the fields each of its last ten
// actions set.

#include "records/gamelog.h"
#include "rules/drawwatch.h"

#include <cstddef>
#include <string>
#include <vector>

class CPosition;

// Whose turn it is, whose colour the human plays, and the game's rules.
struct ReplayTurn {
    Side humanSide = Black;
    bool sideUndecided = true;
    bool humanToMove = true;
    RuleSet rules = RuleSet::Duvora;

    Side SideToMove() const { return humanToMove ? humanSide : 1 - humanSide; }
};

// Why an entry cannot be played on this board at this turn; empty when it can.
std::string FaultOfEntry(const LoggedAction& entry, const Board& board, const ReplayTurn& turn);

// Moves the turn on past an entry: a swap exchanges the sides, the player's
// first flip gives the player its colour, an action passes the move.
void AdvanceTurn(const LoggedAction& entry, ReplayTurn& turn);

// The side that played each entry, in the order of the log: the side to
// move when it was played, with the colour a first flip gave the player.
std::vector<Side> ActingSides(const CGameLog& log);

// Plays one entry (checked beforehand) and moves the turn on.
void ApplyEntry(const LoggedAction& entry, Board& board, CPosition& position, ReplayTurn& turn);

// The deal, then the first count entries of log; returns the turn they leave.
ReplayTurn ReplayLog(const CGameLog& log, std::size_t count, Board& board, CPosition& position, CDrawWatch& watch,
    const DrawRules& rules);
