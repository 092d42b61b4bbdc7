#pragma once
// CAB_HH_TTEngine: the default engine. Fail-hard alpha-beta ordered by the
// history table (the flip pseudo-move is placed first, then sorts after
// every real move), with transposition-table probes and stores, and the
// chariot trap: the trap test at the start of the game's search, trap
// squares that follow their pieces through make and unmake (250 while a
// trap piece is captured), and a trap bonus at leaves where the Car's side
// is to move. Every leaf counts two evaluations, as it always has, but
// computes one. After a search the trap squares are as before it. Held and deleted through its CSearchEngine view.

#include "historyheuristic.h"
#include "searchengine.h"
#include "transpositiontable.h"

class CAB_HH_TTEngine : public CSearchEngine, public CHistoryHeuristic, public CTranspositionTable {
public:
    CAB_HH_TTEngine();
    ~CAB_HH_TTEngine() override;

    // wantSecond also runs the chariot-trap test (the game's own search).
    void SearchBestMove(Board& board, bool wantSecond) override;
    // Fail-hard as in CABSearchEngine, except that a cut returns the cutting
    // value and a table hit returns the stored value.
    int AlphaBeta(int d, int alpha, int beta, int pass);

private:
    int LeafValue(int d, int oddPly);
};
