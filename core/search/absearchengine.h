#pragma once
// CABSearchEngine: fail-hard alpha-beta in generation order, flip pseudo-move
// last. The second pass searches the root again without the first pass's
// best move and records the second-best move. Owns nothing beyond the base.

#include "search/searchengine.h"

class CABSearchEngine : public CSearchEngine {
public:
    CABSearchEngine() = default;
    ~CABSearchEngine() override = default;

    void SearchBestMove(Board& board, bool wantSecond) override;
    // Result r: r <= alpha means the node is worth at most alpha (alpha itself
    // is returned); alpha < r < beta is exact; r >= beta means at least r.
    // pass 1 leaves the best move out at the root.
    virtual int AlphaBeta(int d, int alpha, int beta, int pass);

    struct Rules {
        static constexpr bool FailSoft = false;
        static constexpr bool FlipFirst = false;
        static constexpr bool ComparePiece = false;
        static constexpr int NoMovePenalty = 5;
        static constexpr bool RecordBeforeCut = true;
    };
};
