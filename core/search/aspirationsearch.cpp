/*
 * Each pass runs two or three root searches: a shallower one for a guess, one in a narrow window
 * around it, and a third only if the result falls outside that window.
 */
#include "search/aspirationsearch.h"

#include "search/searchutil.h"

void CAspirationSearch::SearchBestMove(Board& board, bool wantSecond)
{
    const searchutil::RootDepthClamp clamp(*this);
    searchutil::BeginSearch(*this, board);
    AspirationSearch(0);
    if (wantSecond && m_bestMove.value != NoMoveValue)
        AspirationSearch(1);
    searchutil::EndSearch(*this);
    CopyBoard(board, m_pos.GetBoard());
}

int CAspirationSearch::AspirationSearch(int pass)
{
    // The guess lowers both depths so the same side moves at its root.
    --m_fullDepth;
    --m_rootDepth;
    const int x = CFABSearchEngine::AlphaBeta(m_rootDepth, -WindowBound, WindowBound, pass);
    ++m_fullDepth;
    ++m_rootDepth;

    const int y = CFABSearchEngine::AlphaBeta(m_rootDepth, x - HalfWindow, x + HalfWindow, pass);
    // With x = 30 the window is -50 to 110; a fail-soft y of -70 is already an upper bound, so the
    // repeat needs only the range below it.
    if (y < x - HalfWindow)
        return CFABSearchEngine::AlphaBeta(m_rootDepth, -WindowBound, y, pass);
    if (y > x + HalfWindow)
        return CFABSearchEngine::AlphaBeta(m_rootDepth, y, WindowBound, pass);
    return y;
}
