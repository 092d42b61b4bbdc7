#pragma once
// Board geometry in pixels of the 660 x 340 board frame: squares to pixels
// and back, the drag clamp and the flight path of the computer's piece. Pure
// functions; the window scales the frame, never these numbers. The game
// itself knows squares only.

#include "records/gamestate.h"

#include <algorithm>
#include <cmath>
#include <optional>

constexpr int BoardOrigin = 10;   // the top-left square's corner
constexpr int CellSize = 80;
constexpr int FrameWidth = 660;
constexpr int FireworksHeight = 330;   // sparks fly within 660 x 330

// The square under a click, nothing outside the squares.
constexpr std::optional<SquarePos> SquareAtPixel(int x, int y)
{
    if (x < BoardOrigin || y < BoardOrigin || x > BoardOrigin + BoardCols * CellSize - 1
        || y > BoardOrigin + BoardRows * CellSize - 1)
        return std::nullopt;
    return SquarePos{(x - BoardOrigin) / CellSize, (y - BoardOrigin) / CellSize};
}

// The top-left corner of a square's picture.
constexpr int SquareCornerX(int col) { return col * CellSize + BoardOrigin; }
constexpr int SquareCornerY(int row) { return row * CellSize + BoardOrigin; }

// A lifted picture follows the pointer with its centre; the corner is kept
// so that the whole picture stays inside the frame.
constexpr int LiftCornerX(int x) { return x - CellSize / 2; }
constexpr int LiftCornerY(int y) { return y - CellSize / 2; }
constexpr int DragCornerX(int x) { return std::clamp(x, 40, 620) - CellSize / 2; }
constexpr int DragCornerY(int y) { return std::clamp(y, 40, 300) - CellSize / 2; }

// One repaint of a flight from (x, y) towards (toX, toY): the heading, and
// whether the piece is close enough (40 pixels) to land. The rounded
// constants and the integer quotient are part of the look of the flight (a
// piece going up drifts one pixel left).
struct FlightStep {
    double heading = 0.0;
    bool lands = false;
};

inline FlightStep NextFlightStep(int x, int y, int toX, int toY)
{
    const int dx = toX - x;
    const int dy = toY - y;
    double heading = dx == 0 ? 1.570795 : std::atan(static_cast<double>(dy / dx));
    if ((dx <= 0 && dy <= 0) || (dx < 0 && dy > 0))
        heading += 3.14159;
    const float fdy = static_cast<float>(dy) * static_cast<float>(dy);
    const float fdx = static_cast<float>(dx) * static_cast<float>(dx);
    return FlightStep{heading, std::sqrt(fdy + fdx) <= 40.0f};
}

// The corner after one 10-pixel step along the heading.
inline int StepFlightX(int x, double heading) { return static_cast<int>(x + std::cos(heading) * 10.0); }
inline int StepFlightY(int y, double heading) { return static_cast<int>(y + std::sin(heading) * 10.0); }
