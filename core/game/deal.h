#pragma once
// Dealing: the random deal of all 32 pieces and the fixed end-game test
// position of the debug series.

#include "records/gamestate.h"

#include "rules/types.h"

#include <functional>

// Shuffles the 32 pieces with draw (32 draws, in a fixed order) onto every
// square, face down, or face up for a melee.
void DealRandomBoard(Board& board, bool faceUp, const std::function<int()>& draw);

// Five Black pieces face up against a lone White Car.
Board TestPositionBoard();

// The board of a new game by the deal option: the board as it stands (the
// colours known), the test position (the human plays White against the
// computer), or a random deal after reseeding.
void DealForNewGame(GameState& state, const std::function<void()>& reseed, const std::function<int()>& draw);
