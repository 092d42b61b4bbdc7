#pragma once
// CBoardPointer: the pointer over the board frame, in its pixels. A click
// reaches the game as the square under it (or as a click beside the
// squares); the picture of a lifted piece follows the pointer with its
// centre, kept inside the frame while dragged. No Qt here: the window feeds
// it the frame pixels of its mouse and keyboard.

#include "game/gamecontroller.h"

class CBoardPointer {
public:
    explicit CBoardPointer(CGameController& game) : m_game(game) {}

    void Click(int x, int y);
    // The pointer moved; only a lifted picture follows it.
    void Drag(int x, int y);
    // The top-left corner of the lifted piece's picture.
    int LiftX() const { return m_liftX; }
    int LiftY() const { return m_liftY; }

private:
    CGameController& m_game;
    int m_liftX = 0;
    int m_liftY = 0;
};
