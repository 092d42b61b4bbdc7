#pragma once
// The two animations of the board, as the window draws them: CFlight, the
// computer's piece moving from its square to its target 10 pixels a frame,
// and CFireworks, the bursts of 50 sparks after a human win. Neither draws
// nor plays anything; the window steps them once a frame and tells the
// game when the piece is down or asks it for the next burst. No Qt here, so
// that the headless tests can play the window's part.

#include "game/gameview.h"

#include <array>
#include <functional>

class CFlight {
public:
    // Starts the flight of a move shown by the game, at its square.
    void Start(const ShownMove& move);
    bool Active() const { return m_active; }
    // One frame's step: true when the piece is close enough to land now;
    // otherwise it moved 10 pixels along its heading.
    bool StepOrLand();
    // Puts the picture on the target and ends the flight.
    void Land();
    // Ends a flight without landing (the game moved on).
    void Cancel() { m_active = false; }

    const ShownMove& Move() const { return m_move; }
    PieceCode Piece() const { return m_move.piece; }
    int X() const { return m_x; }
    int Y() const { return m_y; }

private:
    ShownMove m_move;
    int m_x = 0;
    int m_y = 0;
    int m_toX = 0;
    int m_toY = 0;
    bool m_active = false;
};

// What the window draws for one spark in this frame: the 20 x 20 frame of the
// spark colour at (x, y).
struct SparkDraw {
    int x = 0;
    int y = 0;
    int colour = 0;
};

struct FireworksFrame {
    int count = 0;                       // sparks to draw, in this order
    std::array<SparkDraw, 50> sparks{};
};

class CFireworks {
public:
    // A new start throws away the sparks still alive.
    void Start();
    void Stop() { m_running = false; }
    bool Running() const { return m_running; }
    // Fills the next frame. When the last burst has died out, launch says
    // whether another goes up; false stops the fireworks (and NextFrame
    // returns false). A new burst draws its centre and sparks from draw.
    bool NextFrame(FireworksFrame& frame, const std::function<bool()>& launch, const std::function<int()>& draw);

private:
    struct Spark {
        int x = 0;
        int y = 0;
        int dx = 0;
        int dy = 0;
        int colour = 0;
        int age = 0;
        bool alive = false;
    };

    bool m_running = false;
    int m_sparksAlive = 0;
    std::array<Spark, 50> m_sparks{};
};
