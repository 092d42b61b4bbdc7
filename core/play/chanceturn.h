#pragma once
// The chance engine in the game. Its answer is a whole turn (a move, or a
// flip with its square), so the computer's turn and the hint play it as it
// comes: no flip chooser, no fallback pass, no second-best draw, no depth
// rule. Here: how long it thinks, what it is told of the game before each
// search, and the chance that its flip shows a piece the player cannot take
// at once.

#include "records/gamelog.h"
#include "rules/drawwatch.h"

#include "rules/ruleset.h"
#include "rules/types.h"
#include "search/chanceengine.h"

#include <vector>

// Milliseconds it thinks at a level (0 easy, 1 medium, 2 hard): 100, 1000,
// and at hard the thinking-time limit (10 s without one); never more than
// the limit (timeLimitSeconds, 0 for none).
int ChanceThinkMs(int difficulty, int timeLimitSeconds);

// The boards after each action shown in the log since the last flip or
// capture (or the deal), oldest first, without the last one: the board now.
std::vector<Board> QuietBoardsBefore(const CGameLog& log);

// Before a search for the side other than humanSide: its time, the draw
// rules, and the positions since the last flip or capture (QuietBoardsBefore).
void PrepareChanceSearch(CChanceEngine& engine, const std::vector<Board>& earlier, const DrawRules& draws,
                         int thinkMs, Side humanSide);

// The chance in percent that a flip on (col, row) shows a piece the
// opponent cannot take on its next move: over the face-down pieces, each
// as likely as it is common, a piece of the opponent's own colour or one no
// face-up piece of the opponent reaches.
int FlipSafePercent(const Board& board, int col, int row, Side opponent, RuleSet rules);
