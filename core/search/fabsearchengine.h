#pragma once
// CFABSearchEngine: fail-soft alpha-beta; otherwise the same search, entry
// and second pass as CABSearchEngine. The base of the aspiration engine.
// The root record follows the best value seen, even below the window.

#include "search/absearchengine.h"

class CFABSearchEngine : public CABSearchEngine {
public:
    CFABSearchEngine() = default;
    ~CFABSearchEngine() override = default;

    // Result r: r <= alpha means the node is worth at most r; alpha < r < beta
    // is exact; r >= beta means at least r. At least -20000 whenever a move
    // was searched.
    int AlphaBeta(int d, int alpha, int beta, int pass) final;

    struct Rules : CABSearchEngine::Rules {
        static constexpr bool FailSoft = true;
    };
};
