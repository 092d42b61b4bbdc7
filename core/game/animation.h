#pragma once
// The two animations as data the window draws: CFlight, the computer's
// piece moving from its square to its target 10 pixels a repaint, and
// CFireworks, the bursts of 50 sparks after a human win. Neither draws nor
// plays anything; the controller asks them for the next frame and decides
// what a landing or the end of the fireworks means for the game.

#include "../rules/types.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

class CFlight {
public:
    // Starts a flight of piece from one square towards another; the target
    // square is the move's.
    void Start(PieceCode piece, const MoveRecord& move);
    // True from Start until Land. Written last by Start (release) and read
    // first by the paint (acquire).
    bool Active() const { return m_active.load(std::memory_order_acquire) != 0; }
    // One repaint's step: true when the piece is close enough to land now;
    // otherwise it moved 10 pixels along its heading.
    bool StepOrLand();
    // Puts the picture on the target and ends the flight.
    void Land();
    // Ends a flight without landing (a new game).
    void Cancel() { m_active.store(0, std::memory_order_release); }

    PieceCode Piece() const { return m_piece; }
    int X() const { return m_x; }
    int Y() const { return m_y; }
    const MoveRecord& Move() const { return m_move; }

private:
    MoveRecord m_move{};
    PieceCode m_piece = 0;
    int m_x = 0;
    int m_y = 0;
    int m_toX = 0;
    int m_toY = 0;
    std::atomic<int> m_active{0};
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
    void Start(int bursts);
    void Stop() { m_running = false; }
    bool Running() const { return m_running; }
    // Fills the next frame. False when the last burst has died out (the
    // fireworks stop). A new burst draws its centre and sparks from draw and
    // calls launched first.
    bool NextFrame(FireworksFrame& frame, const std::function<int()>& draw, const std::function<void()>& launched);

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
    int m_burstsLeft = 0;
    int m_sparksAlive = 0;
    std::array<Spark, 50> m_sparks{};
};
