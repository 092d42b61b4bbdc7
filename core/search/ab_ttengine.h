#pragma once
// CAB_TTEngine: fail-hard alpha-beta in generation order (flip last) that
// probes the transposition table below the root and stores every node it
// finishes, except cuts by the flip and nodes without moves. The tables are
// allocated once per engine and kept across searches; the keys of the
// search board follow every make and unmake.

#include "searchengine.h"
#include "transpositiontable.h"

class CAB_TTEngine : public CSearchEngine, public CTranspositionTable {
public:
    CAB_TTEngine() = default;
    ~CAB_TTEngine() override = default;

    void SearchBestMove(Board& board, bool wantSecond) override;
    // Fail-hard as in CABSearchEngine, except that a cut returns the cutting
    // value and a table hit returns the stored value.
    int AlphaBeta(int d, int alpha, int beta, int pass);
};
