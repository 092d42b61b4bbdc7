#pragma once
// CFlipChooser: the computer's choice of a square to flip. Every face-down
// square is valued by itself: each piece that may lie under it (the
// engine's own hidden pieces first, then the opponent's, in list order) is
// placed there face up and searched by the engine; the average gain over
// the position before the flip sorts the square into the safe flips (no
// loss expected) or the dangerous ones. The game then flips the best safe
// square, or the least bad dangerous one. Owned by the engine.

#include "rules/position.h"
#include "rules/types.h"

#include <cstdint>

class CSearchEngine;

struct FlipCandidate {
    std::uint8_t col = 0;
    std::uint8_t row = 0;
    std::int32_t value = 0;
};

// The value of the candidate on (col, row) among the first count of list;
// 0 when it is not there.
int FlipValueAt(const FlipCandidate* list, int count, int col, int row);

class CFlipChooser {
public:
    // Searches at depth 2, 4 or 6 by level; sets the engine's depths and
    // opponent side. board and the game's lists are as before afterwards.
    void Prepare(CSearchEngine& engine, const Board& board, Side opponentSide, int level);
    // Turns the best candidate face up on board and records it in the
    // game's lists and ring; false when there is none or it is stale.
    bool TakeSafe(Board& board, CPosition& game, Side engineSide);
    // The candidate Take would turn: the first of the highest values among
    // the first count of list; nullptr when there is none or, with a board,
    // when its square no longer lies face down there.
    static const FlipCandidate* Pick(const FlipCandidate* list, int count, const Board* board = nullptr);
    bool TakeDangerous(Board& board, CPosition& game, Side engineSide);

    std::int32_t m_dangerousCount = 0;
    std::int32_t m_safeCount = 0;
    FlipCandidate m_dangerousFlips[32] = {};
    FlipCandidate m_safeFlips[32] = {};

private:
    static bool Take(Board& board, CPosition& game, Side engineSide, const FlipCandidate* list, int count);
};
