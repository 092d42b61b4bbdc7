#pragma once
// The node of every alpha-beta engine, written once. The steps all share:
// the stop and loss tests, the leaf, generation with the flip pseudo-move,
// the second pass's root without the first pass's best move, the node
// without moves, make, recurse, unmake, the root record and the cut.
//
// An engine names what it changes through its Rules (compile-time values)
// and the node steps it redefines (CSearchEngine has the plain ones);
// everything is resolved at compile time, so no node pays for a virtual
// call:
//   Rules::FailSoft        return the best value seen rather than alpha;
//                          the root record follows that value
//   Rules::FlipFirst       the flip goes first (its slot's move goes last)
//   Rules::ComparePiece    the second pass matches the best move by piece too
//   Rules::NoMovePenalty   taken per remaining ply from a node without moves
//   Rules::RecordBeforeCut a cutting move at the root is recorded first
//   int  ProbeNode(alpha, beta, d, side)       a table value, or NoProbe
//   int  LeafNode(d, oddPly, side)             the value of a leaf
//   void OrderNode(moves, n)                   sorts the moves
//   void PrefetchNode(moves, n, side)          starts loading what the children read
//   PieceCode MakeNodeMove(m, oddPly, side, lost) / UnmakeNodeMove(m, captured, oddPly, lost)
//   void RaisedBy(m, d)                        a move raised alpha
//   void CutBy(m, value, d, side, partialRoot) a move reached beta
//   void NodeDone(best, alpha, d, side, partialRoot) the node ended without
//                                              a cut; best raised alpha last, or null

#include "search/searchengine.h"
#include "search/searchutil.h"

#include <cassert>

namespace searchutil {

template <class Engine>
int AlphaBetaNode(Engine& e, int d, int alpha, int beta, int pass)
{
    using Rules = typename Engine::Rules;
    assert(alpha < beta);
    if (e.StopRequested())
        return alpha;
    const int oddPly = OddPly(e.m_fullDepth, d);
    const Side side = SideToMove(e.m_oppSide, oddPly);
    if (const int s = e.LossScore(d, oddPly); s != 0)
        return s;
    const bool atRoot = d == e.m_rootDepth;
    if (!atRoot) {
        if (const int v = e.ProbeNode(alpha, beta, d, side); v != CSearchEngine::NoProbe)
            return v;
    }
    if (d <= 0)
        return e.LeafNode(d, oddPly, side);

    int n = e.m_gen.Generate(e.m_pos, e.m_fullDepth, d, e.m_oppSide);
    if (n == 0 && atRoot && oddPly == 0)
        return RootNoMove;
    MoveRecord* moves = e.m_gen.m_moves[d];
    const bool flipOffered = e.m_flipsLeft > 0;
    if (flipOffered) {
        if constexpr (Rules::FlipFirst) {
            moves[n] = moves[0];
            moves[0].piece = FlipMark;
        } else {
            moves[n].piece = FlipMark;
        }
        ++n;
        --e.m_flipsLeft;
    }
    // The second pass's root lacks the best move: its value is not the
    // position's.
    const bool partialRoot = pass != 0 && atRoot;
    if (partialRoot)
        n = LeaveOutBestMove(moves, n, e.m_bestMove, Rules::ComparePiece);
    // The flip budget is the node's to give back on every way out.
    struct FlipBudget {
        int& left;
        bool taken;
        ~FlipBudget()
        {
            if (taken)
                ++left;
        }
    } budget{e.m_flipsLeft, flipOffered};
    if (n == 0)
        return e.NoActionValue(d, oddPly, Rules::NoMovePenalty);

    e.OrderNode(moves, n);
    e.PrefetchNode(moves, n, side);

    int current = -WindowBound;
    const MoveRecord* best = nullptr;
    for (int i = 0; i < n; ++i) {
        const MoveRecord& m = moves[i];
        const bool isFlip = m.piece == FlipMark;
        PieceCode captured = 0;
        int lost = -1;
        if (!isFlip)
            captured = e.MakeNodeMove(m, oddPly, side, lost);
        const int value = -AlphaBetaNode(e, d - 1, -beta, -alpha, pass);
        if (!isFlip)
            e.UnmakeNodeMove(m, captured, oddPly, lost);
        if (e.StopRequested())
            return Rules::FailSoft ? current : alpha;   // nothing of a cut-short node is kept
        if (value >= beta) {
            if (Rules::RecordBeforeCut && atRoot)
                RecordRootMove(e, m, value, pass);
            e.CutBy(m, value, d, side, partialRoot);
            return value;
        }
        if constexpr (Rules::FailSoft) {
            // Only a new best value can raise alpha, and the root record
            // follows the best value even below the window.
            if (value > current) {
                current = value;
                if (value > alpha) {
                    alpha = value;
                    best = &m;
                    e.RaisedBy(m, d);
                }
                if (atRoot)
                    RecordRootMove(e, m, value, pass);
            }
        } else if (value > alpha) {
            alpha = value;
            best = &m;
            e.RaisedBy(m, d);
            if (atRoot)
                RecordRootMove(e, m, value, pass);
        }
    }
    e.NodeDone(best, alpha, d, side, partialRoot);
    return Rules::FailSoft ? current : alpha;
}

}  // namespace searchutil
