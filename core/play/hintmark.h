#pragma once
// A hint's suggestion on the board, as a thinker answers it and the board
// shows it.

// Squares are numbered row * 8 + col; NoSquare marks an absent one.
constexpr int NoSquare = -1;

// A hint's suggestion: a move from `from` to `to`, or a flip of `to` (from
// NoSquare); to is NoSquare when there is none.
struct HintMark {
    int from = NoSquare;
    int to = NoSquare;
    int value = 0;
};
