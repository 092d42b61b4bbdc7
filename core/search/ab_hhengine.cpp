/*
 * Searches the root in one full-window pass, or two when a second-best move is wanted, with the
 * history table ordering the moves of each pass.
 */
#include "search/ab_hhengine.h"

#include "search/nodeloop.h"
#include "search/searchutil.h"


void CAB_HHEngine::SearchBestMove(Board& board, bool wantSecond)
{
    const searchutil::RootDepthClamp clamp(*this);
    searchutil::BeginSearch(*this, board);
    if (!StopRequested())
        ClearHistory();
    AlphaBeta(m_rootDepth, -WindowBound, WindowBound, 0);
    // A stopped search leaves the history as the stop found it.
    if (wantSecond && m_bestMove.value != NoMoveValue && !StopRequested()) {
        // Rewards earned in the first pass would otherwise order the second.
        ClearHistory();
        AlphaBeta(m_rootDepth, -WindowBound, WindowBound, 1);
    }
    searchutil::EndSearch(*this);
    CopyBoard(board, m_pos.GetBoard());
}

int CAB_HHEngine::AlphaBeta(int d, int alpha, int beta, int pass)
{
    return searchutil::AlphaBetaNode(*this, d, alpha, beta, pass);
}
