#include "ab_hh_ttengine.h"

#include "searchutil.h"

#include <cassert>

CAB_HH_TTEngine::CAB_HH_TTEngine() = default;

CAB_HH_TTEngine::~CAB_HH_TTEngine() = default;

void CAB_HH_TTEngine::SearchBestMove(Board& board, bool wantSecond)
{
    const searchutil::RootDepthClamp clamp(*this);
    searchutil::BeginSearch(*this, board);
    if (wantSecond)
        m_plan.Renew(m_pos, m_oppSide);
    ComputeBoardKey(m_pos.GetBoard());
    ClearHistory();
    AlphaBeta(m_rootDepth, -WindowBound, WindowBound, 0);
    if (wantSecond && m_bestMove.value != NoMoveValue) {
        ClearHistory();
        AlphaBeta(m_rootDepth, -WindowBound, WindowBound, 1);
    }
    searchutil::EndSearch(*this);
    CopyBoard(board, m_pos.GetBoard());
}

int CAB_HH_TTEngine::LeafValue(int /*d*/, int oddPly)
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
    assert(alpha < beta);
    if (StopRequested())
        return alpha;
    const int oddPly = searchutil::OddPly(m_fullDepth, d);
    const Side side = searchutil::SideToMove(m_oppSide, oddPly);
    if (const int s = LossScore(d, oddPly); s != 0)
        return s;
    const bool atRoot = d == m_rootDepth;
    if (!atRoot) {
        if (const int v = Probe(alpha, beta, d, side); v != Miss)
            return v;
    }
    if (d <= 0) {
        const int v = LeafValue(d, oddPly);
        Store(Exact, v, d, side);
        return v;
    }

    CMoveGenerator& gen = m_gen;
    int n = gen.Generate(m_pos, m_fullDepth, d, m_oppSide);
    if (n == 0 && atRoot && oddPly == 0)
        return RootNoMove;
    MoveRecord* moves = gen.m_moves[d];
    // The flip goes first and the first generated move last.
    const bool flipOffered = m_flipsLeft > 0;
    if (flipOffered) {
        moves[n] = moves[0];
        moves[0].piece = FlipMark;
        ++n;
        --m_flipsLeft;
    }
    // The second pass's root lacks the best move, so its value is not the
    // position's and must not go into the table.
    const bool partialRoot = pass != 0 && atRoot;
    if (partialRoot)
        n = searchutil::LeaveOutBestMove(moves, n, m_bestMove, true);
    if (n == 0) {
        if (flipOffered)
            ++m_flipsLeft;
        return m_evaluator->Evaluate(m_pos.GetBoard(), m_pos.Sets(), oddPly, m_oppSide) - 20 * (d + 1);
    }

    for (int i = 0; i < n; ++i)
        moves[i].value = moves[i].piece == FlipMark ? FlipSortKey : HistoryScore(moves[i]);
    SortMoves(moves, n);

    const bool trap = m_plan.Holds();
    bool raised = false;
    bool bestIsFlip = false;
    for (int i = 0; i < n; ++i) {
        const MoveRecord& m = moves[i];
        const bool isFlip = m.piece == FlipMark;
        PieceCode captured = 0;
        int lost = -1;
        if (!isFlip) {
            KeyMakeMove(m, m_pos.GetBoard());
            Prefetch(1 - side);
            captured = m_pos.MakeMove(m.fromCol, m.fromRow, m.toCol, m.toRow);
            if (trap)
                lost = m_plan.FollowMove(m, captured, oddPly, m_oppSide);
        }
        const int value = -AlphaBeta(d - 1, -beta, -alpha, pass);
        if (!isFlip) {
            if (trap)
                m_plan.UnfollowMove(m, oddPly, lost);
            KeyUnmakeMove(m, captured, m_pos.GetBoard());
            m_pos.UnmakeMove(m.fromCol, m.fromRow, m.toCol, m.toRow, captured);
        }
        if (StopRequested()) {
            // Nothing of a cut-short node goes into the tables.
            if (flipOffered)
                ++m_flipsLeft;
            return alpha;
        }
        if (value >= beta) {
            if (!isFlip) {
                RewardMove(m, d);
                if (!partialRoot)
                    Store(LowerBound, value, d, side);
            }
            if (flipOffered)
                ++m_flipsLeft;
            return value;
        }
        if (value > alpha) {
            if (!isFlip)
                RewardMove(m, d);
            bestIsFlip = isFlip;
            alpha = value;
            raised = true;
            if (atRoot)
                searchutil::RecordRootMove(*this, m, value, pass);
        }
    }
    if (!partialRoot) {
        if (!raised)
            Store(UpperBound, alpha, d, side);
        else if (!bestIsFlip)
            Store(Exact, alpha, d, side);
    }
    if (flipOffered)
        ++m_flipsLeft;
    return alpha;
}
