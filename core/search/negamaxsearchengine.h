#pragma once
// CNegaMaxSearchEngine: plain minimax in negamax form. Every move of the
// tree is searched, in generation order with the flip pseudo-move last; one
// pass records both the best root move (the first with the highest value)
// and the second best (the highest among the others). Owns nothing beyond
// the base.

#include "search/searchengine.h"

class CNegaMaxSearchEngine : public CSearchEngine {
public:
    CNegaMaxSearchEngine() = default;
    ~CNegaMaxSearchEngine() override = default;

    // wantSecond is ignored; board is read only.
    void SearchBestMove(Board& board, bool wantSecond) override;
    // Exact minimax value of the node at remaining depth d for the side to
    // move there; -20000 only if every move scores that low.
    int NegaMax(int d);
};
