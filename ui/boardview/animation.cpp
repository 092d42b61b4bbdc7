// The flight of the computer's piece and the fireworks, frame by frame.
#include "animation.h"

#include "boardgeometry.h"

// Takes both corners from the move's squares, so a Start during a flight simply replaces it.
void CFlight::Start(const ShownMove& move)
{
    m_move = move;
    m_x = SquareCornerX(move.from.col);
    m_y = SquareCornerY(move.from.row);
    m_toX = SquareCornerX(move.to.col);
    m_toY = SquareCornerY(move.to.row);
    m_active = true;
}

bool CFlight::StepOrLand()
{
    // The distance is tested before moving, and the heading is worked out afresh from whole
    // pixels. From column 0 to 1 in a row, x goes 10, 20, 30, 40, 50; the fifth call finds 40
    // pixels left and returns true. The position and the active flag stay as they are until Land.
    const FlightStep step = NextFlightStep(m_x, m_y, m_toX, m_toY);
    if (step.lands)
        return true;
    m_x = StepFlightX(m_x, step.heading);
    m_y = StepFlightY(m_y, step.heading);
    return false;
}

void CFlight::Land()
{
    m_x = m_toX;
    m_y = m_toY;
    m_active = false;
}

void CFireworks::Start()
{
    m_running = true;
    m_sparksAlive = 0;
}

bool CFireworks::NextFrame(FireworksFrame& frame, const std::function<bool()>& launch,
    const std::function<int()>& draw)
{
    frame.count = 0;
    if (m_sparksAlive == 0) {
        if (!launch()) {
            m_running = false;
            return false;
        }
        const int cx = draw() % FrameWidth;
        const int cy = draw() % FireworksHeight;
        for (std::size_t i = 0; i < m_sparks.size(); ++i) {
            Spark& s = m_sparks[i];
            s.colour = draw() % 4;
            s.x = cx;
            s.y = cy;
            s.age = 0;
            // The draws come in this order whatever quarter the spark ends
            // up flying to.
            if (i % 2 == 0) {
                // For nonnegative draws, i % 4 of 0 flies up-left, 1 down-right, 2 down-left and 3
                // up-right. The last two overwrite this first pair, so a burst takes exactly 200
                // draws.
                s.dx = -(draw() % 30);
                s.dy = -(draw() % 30);
            } else {
                s.dx = draw() % 30;
                s.dy = draw() % 30;
            }
            if (i % 4 == 2) {
                s.dx = -(draw() % 30);
                s.dy = draw() % 30;
            } else if (i % 4 == 3) {
                s.dx = draw() % 30;
                s.dy = -(draw() % 30);
            }
            s.alive = true;
        }
        m_sparksAlive = static_cast<int>(m_sparks.size());
    }
    for (Spark& s : m_sparks) {
        if (!s.alive)
            continue;
        // Recorded before it moves, so a new burst shows first at its centre and a spark is drawn
        // in at most 11 frames.
        frame.sparks[static_cast<std::size_t>(frame.count++)] = SparkDraw{s.x, s.y, s.colour};
        s.x += s.dx;
        s.y += s.dy;
        s.age += 1;
        if (s.x <= -20 || s.x > FrameWidth || s.y <= -20 || s.y > FireworksHeight || s.age > 10) {
            s.alive = false;
            --m_sparksAlive;
        }
    }
    return true;
}
