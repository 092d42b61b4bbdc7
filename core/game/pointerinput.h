#pragma once
// CPointerInput: the human's pointer on the board, by squares. A click flips
// a face-down piece, lifts a piece of the side to move, drops a lifted piece
// on the square clicked (a legal move), or puts it back when the click is on
// its own square; the right button cancels. A lifted piece stays face up on
// its square (GameState::lift says it is in the hand). A refused drop puts
// the reason on the status line.
// It plays the action on the board, the lists and the take-back ring, with
// its sound and the count panels; whose turn follows is the caller's.

#include "game/gamecontext.h"

#include <optional>

enum class PointerResult {
    Ignored,   // outside the squares, or a piece the side to move cannot lift
    Handled,   // a lift, a put-back, or an ended stale lift
    Refused,   // a drop the rules refuse: the piece stays lifted, the status says so
    Moved,     // the human moved or captured
    Flipped,   // the human flipped a piece
};

class CPointerInput {
public:
    explicit CPointerInput(GameContext& game) : m_game(game) {}

    // A click on a square, or on the board outside the squares (nothing).
    PointerResult Click(std::optional<SquarePos> square);
    // Puts a lifted piece back; false when nothing was lifted.
    bool Cancel();
    // Puts back a lift that no longer matches the board (the computer moved
    // or took the piece, or the sides were exchanged under it).
    void DropStaleLift();

private:
    PointerResult Drop(SquarePos to);
    PointerResult FlipOrLift(int col, int row);

    GameContext& m_game;
};
