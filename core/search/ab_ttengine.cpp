/*
 * Searches the root in one full-window pass, plus another when a second-best move is wanted and
 * the first left a best move.
 */
#include "search/ab_ttengine.h"

#include "search/nodeloop.h"
#include "search/searchutil.h"


void CAB_TTEngine::SearchBestMove(Board& board, bool wantSecond)
{
    const searchutil::RootDepthClamp clamp(*this);
    searchutil::BeginSearch(*this, board);
    // The key must match the root position before the first AlphaBeta call.
    ComputeBoardKey(m_pos.GetBoard());
    AlphaBeta(m_rootDepth, -WindowBound, WindowBound, 0);
    if (wantSecond && m_bestMove.value != NoMoveValue)
        AlphaBeta(m_rootDepth, -WindowBound, WindowBound, 1);
    searchutil::EndSearch(*this);
    CopyBoard(board, m_pos.GetBoard());
}

int CAB_TTEngine::AlphaBeta(int d, int alpha, int beta, int pass)
{
    return searchutil::AlphaBetaNode(*this, d, alpha, beta, pass);
}
