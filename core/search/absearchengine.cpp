/*
 * Searches m_pos by negamax, with each node making and unmaking moves in place and restoring the
 * flip count it shares with the nodes below. The entry point runs the root once for the best move
 * and, if one was found and a second is wanted, once more. Root moves that raise alpha are
 * recorded as the loop meets them.
 */
#include "absearchengine.h"

#include "searchutil.h"

#include <cassert>

void CABSearchEngine::SearchBestMove(Board& board, bool wantSecond)
{
    const searchutil::RootDepthClamp clamp(*this);
    searchutil::BeginSearch(*this, board);
    AlphaBeta(m_rootDepth, -WindowBound, WindowBound, 0);
    if (wantSecond && m_bestMove.value != NoMoveValue)
        AlphaBeta(m_rootDepth, -WindowBound, WindowBound, 1);
    searchutil::EndSearch(*this);
    CopyBoard(board, m_pos.GetBoard());
}

int CABSearchEngine::AlphaBeta(int d, int alpha, int beta, int pass)
{
    assert(alpha < beta);
    if (StopRequested())
        return alpha;
    const int oddPly = searchutil::OddPly(m_fullDepth, d);
    if (const int s = LossScore(d, oddPly); s != 0)
        return s;
    if (d <= 0)
        return m_evaluator->Evaluate(m_pos.GetBoard(), m_pos.Sets(), oddPly, m_oppSide);

    CMoveGenerator& gen = m_gen;
    int n = gen.Generate(m_pos, m_fullDepth, d, m_oppSide);
    const bool atRoot = d == m_rootDepth;
    if (n == 0 && atRoot && oddPly == 0)
        return RootNoMove;
    MoveRecord* moves = gen.m_moves[d];
    const bool flipOffered = m_flipsLeft > 0;
    // The count drops before the children run, so they see one flip fewer; each return below must
    // raise it again.
    if (flipOffered) {
        moves[n++].piece = FlipMark;
        --m_flipsLeft;
    }
    if (pass != 0 && atRoot)
        n = searchutil::LeaveOutBestMove(moves, n, m_bestMove, false);
    if (n == 0) {
        if (flipOffered)
            ++m_flipsLeft;
        // At d = 3 this takes off 20, at d = 1 only 10, so running out of moves nearer the root
        // costs more.
        return m_evaluator->Evaluate(m_pos.GetBoard(), m_pos.Sets(), oddPly, m_oppSide) - 5 * (d + 1);
    }

    for (int i = 0; i < n; ++i) {
        const MoveRecord& m = moves[i];
        const bool isFlip = m.piece == FlipMark;
        PieceCode captured = 0;
        if (!isFlip)
            captured = m_pos.MakeMove(m.fromCol, m.fromRow, m.toCol, m.toRow);
        // Direct call: a fail-soft engine never runs this body.
        const int value = -CABSearchEngine::AlphaBeta(d - 1, -beta, -alpha, pass);
        if (!isFlip)
            m_pos.UnmakeMove(m.fromCol, m.fromRow, m.toCol, m.toRow, captured);
        // Tested after the unmake, so the position is whole again, and before value is used, since
        // a stopped child's value is unfinished.
        if (StopRequested())
            break;
        if (value > alpha) {
            alpha = value;
            if (atRoot)
                searchutil::RecordRootMove(*this, m, value, pass);
        }
        if (alpha >= beta)
            break;
    }
    if (flipOffered)
        ++m_flipsLeft;
    return alpha;
}
