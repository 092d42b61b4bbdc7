#pragma once
// CAB_HH_TTEngine: the default engine. Fail-hard alpha-beta ordered by the
// history table (the flip pseudo-move is placed first, then sorts after
// every real move), with transposition-table probes and stores, and the
// chariot trap: the trap test at the start of the game's search, trap
// squares that follow their pieces through make and unmake (250 while a
// trap piece is captured), and a trap bonus at leaves where the Car's side
// is to move. Every leaf counts two evaluations, as it always has, but
// computes one. After a search the trap squares are as before it. Held and deleted through its CSearchEngine view.

#include "search/absearchengine.h"
#include "search/historyheuristic.h"
#include "search/searchengine.h"
#include "search/transpositiontable.h"

class CAB_HH_TTEngine : public CSearchEngine, public CHistoryHeuristic, public CTranspositionTable {
public:
    CAB_HH_TTEngine();
    ~CAB_HH_TTEngine() override;

    // wantSecond also runs the chariot-trap test (the game's own search).
    void SearchBestMove(Board& board, bool wantSecond) override;
    // Fail-hard as in CABSearchEngine, except that a cut returns the cutting
    // value and a table hit returns the stored value.
    int AlphaBeta(int d, int alpha, int beta, int pass);

    struct Rules : CABSearchEngine::Rules {
        static constexpr bool FlipFirst = true;
        static constexpr bool ComparePiece = true;
        static constexpr int NoMovePenalty = 20;
        static constexpr bool RecordBeforeCut = false;
    };
    // Node steps: probe and store as CAB_TTEngine, except that a node whose
    // best move is the flip stores nothing exact; history order with every
    // raising or cutting real move rewarded at once; trap squares follow
    // make and unmake; leaves get the trap bonus.
    int ProbeNode(int alpha, int beta, int d, Side side) const { return Probe(alpha, beta, d, side); }
    int LeafNode(int d, int oddPly, Side side)
    {
        const int v = LeafValue(oddPly);
        if (!StopRequested())   // the stop may have come during the evaluation
            Store(Exact, v, d, side);
        return v;
    }
    void OrderNode(MoveRecord* moves, int n) { OrderByHistory(moves, n); }
    void PrefetchNode(const MoveRecord* moves, int n, Side side) const
    {
        PrefetchChildren(m_pos.GetBoard(), moves, n, 1 - side);
    }
    PieceCode MakeNodeMove(const MoveRecord& m, int oddPly, Side /*side*/, int& lost)
    {
        const PieceCode captured = MakeKeyedMove(m_pos, m);
        if (m_plan.Holds())
            lost = m_plan.FollowMove(m, captured, oddPly, m_oppSide);
        return captured;
    }
    void UnmakeNodeMove(const MoveRecord& m, PieceCode captured, int oddPly, int lost)
    {
        if (m_plan.Holds())
            m_plan.UnfollowMove(m, oddPly, lost);
        UnmakeKeyedMove(m_pos, m, captured);
    }
    void RaisedBy(const MoveRecord& m, int d)
    {
        if (m.piece != FlipMark)
            RewardMove(m, d);
    }
    void CutBy(const MoveRecord& m, int value, int d, Side side, bool partialRoot)
    {
        if (m.piece == FlipMark)
            return;
        RewardMove(m, d);
        if (!partialRoot)
            Store(LowerBound, value, d, side);
    }
    void NodeDone(const MoveRecord* best, int alpha, int d, Side side, bool partialRoot)
    {
        if (partialRoot)
            return;
        if (best == nullptr)
            Store(UpperBound, alpha, d, side);
        else if (best->piece != FlipMark)
            Store(Exact, alpha, d, side);
    }

private:
    int LeafValue(int oddPly);
};
