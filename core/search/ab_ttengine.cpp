/*
 * Searches by negamax alpha-beta on a board whose transposition keys are updated move by move.
 * SearchBestMove computes the keys once, runs a full pass and, if asked, a second one without the
 * best move; AlphaBeta probes the table, recurses through the moves and stores what it finishes.
 * The count of flips left is shared down the recursion, so a node that takes one gives it back
 * before it returns.
 */
#include "ab_ttengine.h"

#include "searchutil.h"

#include <cassert>

void CAB_TTEngine::SearchBestMove(Board& board, bool wantSecond)
{
    const searchutil::RootDepthClamp clamp(*this);
    searchutil::BeginSearch(*this, board);
    ComputeBoardKey(m_searchBoard);
    AlphaBeta(m_rootDepth, -WindowBound, WindowBound, 0);
    if (wantSecond && m_bestMove.value != NoMoveValue)
        AlphaBeta(m_rootDepth, -WindowBound, WindowBound, 1);
    CopyBoard(board, m_searchBoard);
}

int CAB_TTEngine::AlphaBeta(int d, int alpha, int beta, int pass)
{
    assert(alpha < beta);
    if (StopRequested())
        return alpha;
    const int oddPly = searchutil::OddPly(m_fullDepth, d);
    const Side side = searchutil::SideToMove(m_oppSide, oddPly);
    if (const int s = LossScore(d, oddPly); s != 0)
        return s;
    const bool atRoot = d == m_rootDepth;
    // A hit at the root would return a value without recording a move, so the root is searched.
    if (!atRoot) {
        if (const int v = Probe(alpha, beta, d, side); v != Miss)
            return v;
    }
    if (d <= 0) {
        const int v = m_evaluator->Evaluate(m_searchBoard, oddPly, m_oppSide);
        if (!StopRequested())   // the stop may have come during the evaluation
            Store(Exact, v, d, side);
        return v;
    }

    CMoveGenerator& gen = *m_generator;
    int n = gen.Generate(m_searchBoard, m_fullDepth, d, m_oppSide);
    if (n == 0 && atRoot && oddPly == 0)
        return RootNoMove;
    MoveRecord* moves = gen.m_moves[d];
    const bool flipOffered = m_flipsLeft > 0;
    // The flip takes the slot after the generated moves, and the nodes below see one flip fewer.
    if (flipOffered) {
        moves[n++].piece = FlipMark;
        --m_flipsLeft;
    }
    // The second pass's root lacks the best move, so its value is not the
    // position's and must not go into the table.
    const bool partialRoot = pass != 0 && atRoot;
    if (partialRoot)
        n = searchutil::LeaveOutBestMove(moves, n, m_bestMove, false);
    if (n == 0) {
        if (flipOffered)
            ++m_flipsLeft;
        // With d = 3 the deduction is 40, with d = 1 only 20, so being stuck nearer the root costs
        // more.
        return m_evaluator->Evaluate(m_searchBoard, oddPly, m_oppSide) - 10 * (d + 1);
    }

    bool raised = false;
    for (int i = 0; i < n; ++i) {
        const MoveRecord& m = moves[i];
        const bool isFlip = m.piece == FlipMark;
        PieceCode captured = 0;
        if (!isFlip) {
            // The keys change first, while the board still shows the position before the move;
            // unmaking starts with the keys too.
            KeyMakeMove(m, m_searchBoard);
            captured = gen.MakeMove(m_searchBoard, m.fromCol, m.fromRow, m.toCol, m.toRow);
        }
        // A window of 10 to 50 becomes -50 to -10 for the opponent, and a reply worth -30 comes
        // back as 30.
        const int value = -AlphaBeta(d - 1, -beta, -alpha, pass);
        if (!isFlip) {
            KeyUnmakeMove(m, captured, m_searchBoard);
            gen.UnmakeMove(m_searchBoard, m.fromCol, m.fromRow, m.toCol, m.toRow, captured);
        }
        if (StopRequested()) {
            // Nothing of a cut-short node goes into the table.
            if (flipOffered)
                ++m_flipsLeft;
            return alpha;
        }
        if (value >= beta) {
            if (!isFlip && !partialRoot)
                Store(LowerBound, value, d, side);
            if (flipOffered)
                ++m_flipsLeft;
            return value;
        }
        if (value > alpha) {
            alpha = value;
            raised = true;
            if (atRoot)
                searchutil::RecordRootMove(*this, m, value, pass);
        }
    }
    if (!partialRoot)
        Store(raised ? Exact : UpperBound, alpha, d, side);
    if (flipOffered)
        ++m_flipsLeft;
    return alpha;
}
