#pragma once
// CAspirationSearch: fail-soft alpha-beta run inside a window of +-80 around
// the value of a search one ply shallower, searched again with the window
// open on one side when the value falls outside. Both depth settings are
// the same after a pass as before. Owns nothing beyond the base.

#include "search/fabsearchengine.h"

class CAspirationSearch : public CFABSearchEngine {
public:
    static constexpr int HalfWindow = 80;

    CAspirationSearch() = default;
    ~CAspirationSearch() override = default;

    void SearchBestMove(Board& board, bool wantSecond) override;
    // One pass (0 records the best move, 1 the second best). Returns the
    // root value; one on a window edge bounds it from that side only.
    int AspirationSearch(int pass);
};
