#pragma once
// CAB_HHEngine: fail-hard alpha-beta whose moves are sorted by the history
// table (stable, greatest first; the flip pseudo-move, appended last, sorts
// after every real move). Each node rewards at most one move: the one that
// cut, else the last that raised alpha. The table is cleared before each
// pass. Held and deleted through its CSearchEngine view.

#include "search/absearchengine.h"
#include "search/historyheuristic.h"
#include "search/searchengine.h"

class CAB_HHEngine : public CHistoryHeuristic, public CSearchEngine {
public:
    CAB_HHEngine() = default;
    ~CAB_HHEngine() override = default;

    void SearchBestMove(Board& board, bool wantSecond) override;
    // Fail-hard: r <= alpha bounds from above (alpha returned), alpha < r <
    // beta is exact, r >= beta bounds from below.
    int AlphaBeta(int d, int alpha, int beta, int pass);

    struct Rules : CABSearchEngine::Rules {};
    // Node steps: history order; the cutting move, else the last move that
    // raised alpha, is rewarded once the node is done.
    void OrderNode(MoveRecord* moves, int n) { OrderByHistory(moves, n); }
    void CutBy(const MoveRecord& m, int /*value*/, int d, Side /*side*/, bool /*partialRoot*/) { Reward(&m, d); }
    void NodeDone(const MoveRecord* best, int /*alpha*/, int d, Side /*side*/, bool /*partialRoot*/) { Reward(best, d); }

private:
    void Reward(const MoveRecord* m, int d)
    {
        if (m != nullptr && m->piece != FlipMark)
            RewardMove(*m, d);
    }
};
