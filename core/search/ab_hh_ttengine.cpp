#include "search/ab_hh_ttengine.h"

#include "search/nodeloop.h"
#include "search/searchutil.h"


CAB_HH_TTEngine::CAB_HH_TTEngine() = default;

CAB_HH_TTEngine::~CAB_HH_TTEngine() = default;

void CAB_HH_TTEngine::SearchBestMove(Board& board, bool wantSecond)
{
    const searchutil::RootDepthClamp clamp(*this);
    searchutil::BeginSearch(*this, board);
    if (wantSecond)
        m_plan.Renew(m_pos, m_oppSide);
    ComputeBoardKey(m_pos.GetBoard());
    if (!StopRequested())
        ClearHistory();
    AlphaBeta(m_rootDepth, -WindowBound, WindowBound, 0);
    // A stopped search leaves the history as the stop found it.
    if (wantSecond && m_bestMove.value != NoMoveValue && !StopRequested()) {
        ClearHistory();
        AlphaBeta(m_rootDepth, -WindowBound, WindowBound, 1);
    }
    searchutil::EndSearch(*this);
    CopyBoard(board, m_pos.GetBoard());
}

int CAB_HH_TTEngine::LeafValue(int oddPly)
{
    // Both of a leaf's evaluations are counted, as the node counts shown to
    // the player have always been; the value is computed once.
    CEvaluate& eval = *m_evaluator;
    const int v = eval.Evaluate(m_pos.GetBoard(), m_pos.Sets(), oddPly, m_oppSide);
    eval.CountRepeat();
    if (m_plan.Holds() && v < 16000) {
        // The bonus goes to the Car's side; with the engine to move the
        // leaf keeps its plain static value (the measures are taken anyway).
        const int bonus = m_plan.LeafBonus(m_pos, m_oppSide);
        if (oddPly == 1)
            return v + bonus;
    }
    return v;
}

int CAB_HH_TTEngine::AlphaBeta(int d, int alpha, int beta, int pass)
{
    return searchutil::AlphaBetaNode(*this, d, alpha, beta, pass);
}
