#pragma once
// Take-back: undoes the last two entries of the take-back ring on the board
// and in the piece lists (a move puts back the mover and what it took, a
// flip turns the piece face down again).

#include "../rules/types.h"

class CPosition;

// Undoes two actions when the ring holds at least two; false otherwise.
bool TakeBackTwoActions(Board& board, CPosition& position);
