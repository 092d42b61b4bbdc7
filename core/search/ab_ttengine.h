#pragma once
// CAB_TTEngine: fail-hard alpha-beta in generation order (flip last) that
// probes the transposition table below the root and stores every node it
// finishes, except cuts by the flip and nodes without moves. The tables are
// allocated once per engine and kept across searches; the keys of the
// search board follow every make and unmake.

#include "search/absearchengine.h"
#include "search/searchengine.h"
#include "search/transpositiontable.h"

class CAB_TTEngine : public CSearchEngine, public CTranspositionTable {
public:
    CAB_TTEngine() = default;
    ~CAB_TTEngine() override = default;

    void SearchBestMove(Board& board, bool wantSecond) override;
    // Fail-hard as in CABSearchEngine, except that a cut returns the cutting
    // value and a table hit returns the stored value.
    int AlphaBeta(int d, int alpha, int beta, int pass);

    struct Rules : CABSearchEngine::Rules {
        static constexpr int NoMovePenalty = 10;
        static constexpr bool RecordBeforeCut = false;
    };
    // Node steps: probe below the root, store leaves and finished nodes,
    // keys follow make and unmake.
    int ProbeNode(int alpha, int beta, int d, Side side) const { return Probe(alpha, beta, d, side); }
    int LeafNode(int d, int oddPly, Side side)
    {
        const int v = StaticValue(oddPly);
        if (!StopRequested())   // the stop may have come during the evaluation
            Store(Exact, v, d, side);
        return v;
    }
    void PrefetchNode(const MoveRecord* moves, int n, Side side) const
    {
        PrefetchChildren(m_pos.GetBoard(), moves, n, 1 - side);
    }
    PieceCode MakeNodeMove(const MoveRecord& m, int /*oddPly*/, Side /*side*/, int& /*lost*/)
    {
        return MakeKeyedMove(m_pos, m);
    }
    void UnmakeNodeMove(const MoveRecord& m, PieceCode captured, int /*oddPly*/, int /*lost*/)
    {
        UnmakeKeyedMove(m_pos, m, captured);
    }
    void CutBy(const MoveRecord& m, int value, int d, Side side, bool partialRoot)
    {
        if (m.piece != FlipMark && !partialRoot)
            Store(LowerBound, value, d, side);
    }
    void NodeDone(const MoveRecord* best, int alpha, int d, Side side, bool partialRoot)
    {
        if (!partialRoot)
            Store(best != nullptr ? Exact : UpperBound, alpha, d, side);
    }
};
static_assert(CTranspositionTable::Miss == CSearchEngine::NoProbe);
