#pragma once
// BoardMarks: what the board shows beside the pieces: the lifted piece and
// the squares it may go to, the computer's last action, and a hint's
// suggested action. One query fills it; one drawing in the window serves it.

#include "play/hintmark.h"

#include <cstdint>

struct GameContext;

struct BoardMarks {
    int lifted = NoSquare;
    std::uint32_t targets = 0;   // one bit per square the lifted piece may go to
    // The computer's last action: a move from lastFrom to lastTo, or a flip
    // of lastTo (lastFrom NoSquare). Stays until the next action.
    int lastFrom = NoSquare;
    int lastTo = NoSquare;
    // A hint until the player acts: the same shape as the last action.
    int hintFrom = NoSquare;
    int hintTo = NoSquare;
    int hintValue = 0;
};

// The marks of the game as it stands.
BoardMarks MarksOf(const GameContext& game);
