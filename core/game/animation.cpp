// The flight of the computer's piece and the fireworks, frame by frame.
#include "animation.h"

#include "boardgeometry.h"

// Advances both animations one step per call and leaves the timing to the caller. A flight is
// started, stepped until StepOrLand returns true, and then ended by Land, since the step itself
// neither moves the piece onto the target nor clears the active flag. The fireworks launch a burst
// whenever no spark is alive, until none are left.
void CFlight::Start(PieceCode piece, const MoveRecord& move)
{
    m_move = move;
    m_piece = piece;
    m_x = SquareCornerX(move.fromCol);
    m_y = SquareCornerY(move.fromRow);
    m_toX = SquareCornerX(move.toCol);
    m_toY = SquareCornerY(move.toRow);
    m_active.store(1, std::memory_order_release);
}

bool CFlight::StepOrLand()
{
    // From x 10 to x 90 in one row, four calls move the piece to 50; the fifth finds it 40 pixels
    // away and returns true.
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
    m_active.store(0, std::memory_order_release);
}

void CFireworks::Start(int bursts)
{
    m_running = true;
    // With no spark counted alive, the next frame launches a new burst over any still flying.
    m_sparksAlive = 0;
    m_burstsLeft = bursts;
}

bool CFireworks::NextFrame(FireworksFrame& frame, const std::function<int()>& draw,
    const std::function<void()>& launched)
{
    frame.count = 0;
    if (m_burstsLeft <= 0 && m_sparksAlive == 0) {
        m_running = false;
        return false;
    }
    if (m_sparksAlive == 0) {
        launched();
        --m_burstsLeft;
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
                s.dx = -(draw() % 30);
                s.dy = -(draw() % 30);
            } else {
                s.dx = draw() % 30;
                s.dy = draw() % 30;
            }
            // Of each four sparks, the first two keep their up-left and down-right speeds; the
            // others draw again for down-left and up-right. A burst thus takes 200 draws.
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
        // Recorded before it moves, so a burst's first frame shows all sparks at the centre. A
        // spark is drawn in at most 11 frames.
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
