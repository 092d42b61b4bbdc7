// Frame pixels to squares, and the lifted picture's corner.
#include "boardpointer.h"

#include "boardgeometry.h"

void CBoardPointer::Click(int x, int y)
{
    const bool lifted = m_game.State().lift.active;
    m_game.OnBoardClick(SquareAtPixel(x, y));
    if (lifted || !m_game.State().lift.active)
        return;
    // Just lifted: the picture is centred on the click, not yet clamped.
    m_liftX = LiftCornerX(x);
    m_liftY = LiftCornerY(y);
}

void CBoardPointer::Drag(int x, int y)
{
    if (!m_game.State().lift.active)
        return;
    m_liftX = DragCornerX(x);
    m_liftY = DragCornerY(y);
}
