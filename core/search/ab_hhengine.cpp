#include "ab_hhengine.h"

#include "searchutil.h"

#include <cassert>

void CAB_HHEngine::SearchBestMove(Board& board, bool wantSecond)
{
    const searchutil::RootDepthClamp clamp(*this);
    searchutil::BeginSearch(*this, board);
    if (!StopRequested())
        ClearHistory();
    AlphaBeta(m_rootDepth, -WindowBound, WindowBound, 0);
    // A stopped search leaves the history as the stop found it.
    if (wantSecond && m_bestMove.value != NoMoveValue && !StopRequested()) {
        ClearHistory();
        AlphaBeta(m_rootDepth, -WindowBound, WindowBound, 1);
    }
    CopyBoard(board, m_searchBoard);
}

int CAB_HHEngine::AlphaBeta(int d, int alpha, int beta, int pass)
{
    assert(alpha < beta);
    if (StopRequested())
        return alpha;
    const int oddPly = searchutil::OddPly(m_fullDepth, d);
    if (const int s = LossScore(d, oddPly); s != 0)
        return s;
    if (d <= 0)
        return m_evaluator->Evaluate(m_searchBoard, oddPly, m_oppSide);

    CMoveGenerator& gen = *m_generator;
    int n = gen.Generate(m_searchBoard, m_fullDepth, d, m_oppSide);
    const bool atRoot = d == m_rootDepth;
    if (n == 0 && atRoot && oddPly == 0)
        return RootNoMove;
    MoveRecord* moves = gen.m_moves[d];
    const bool flipOffered = m_flipsLeft > 0;
    if (flipOffered) {
        moves[n++].piece = FlipMark;
        --m_flipsLeft;
    }
    if (pass != 0 && atRoot)
        n = searchutil::LeaveOutBestMove(moves, n, m_bestMove, false);
    if (n == 0) {
        if (flipOffered)
            ++m_flipsLeft;
        return m_evaluator->Evaluate(m_searchBoard, oddPly, m_oppSide) - 5 * (d + 1);
    }

    for (int i = 0; i < n; ++i)
        moves[i].value = moves[i].piece == FlipMark ? FlipSortKey : HistoryScore(moves[i]);
    SortMoves(moves, n);

    int bestIndex = -1;
    for (int i = 0; i < n; ++i) {
        const MoveRecord& m = moves[i];
        const bool isFlip = m.piece == FlipMark;
        PieceCode captured = 0;
        if (!isFlip)
            captured = gen.MakeMove(m_searchBoard, m.fromCol, m.fromRow, m.toCol, m.toRow);
        const int value = -AlphaBeta(d - 1, -beta, -alpha, pass);
        if (!isFlip)
            gen.UnmakeMove(m_searchBoard, m.fromCol, m.fromRow, m.toCol, m.toRow, captured);
        if (StopRequested()) {
            bestIndex = -1;
            break;
        }
        if (value > alpha) {
            alpha = value;
            if (atRoot)
                searchutil::RecordRootMove(*this, m, value, pass);
            bestIndex = i;
        }
        if (alpha >= beta) {
            bestIndex = i;
            break;
        }
    }
    if (bestIndex != -1 && moves[bestIndex].piece != FlipMark)
        RewardMove(moves[bestIndex], d);
    if (flipOffered)
        ++m_flipsLeft;
    return alpha;
}
