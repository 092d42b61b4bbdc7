#pragma once
// CHistoryHeuristic: move ordering by past success. It owns a score per
// (from-square, to-square) pair, square index row * 8 + col, and a work
// buffer for a stable merge sort. Scores only grow (rewards are positive),
// so they are never negative; the engines give the flip pseudo-move the key
// -1 so that it always sorts after every real move.

#include "rules/types.h"

#include <cstdint>

class CHistoryHeuristic {
public:
    static constexpr int SortCapacity = 100;
    // Sort key of the flip pseudo-move: below every history score.
    static constexpr int FlipSortKey = -1;
    // Up to this length SortMoves sorts by insertion (same order, faster).
    static constexpr int InsertionLimit = 32;

    CHistoryHeuristic() = default;
    virtual ~CHistoryHeuristic() = default;

    void ClearHistory();
    int HistoryScore(const MoveRecord& move) const
    {
        return m_history[move.fromRow * 8 + move.fromCol][move.toRow * 8 + move.toCol];
    }
    // Adds 2^(depth + 1): deep successes weigh more.
    void RewardMove(const MoveRecord& move, int depth)
    {
        m_history[move.fromRow * 8 + move.fromCol][move.toRow * 8 + move.toCol] += 2 << depth;
    }
    // Sorts moves[0 .. n-1] by value, greatest first; equal values keep
    // their order. n <= SortCapacity.
    void SortMoves(MoveRecord* moves, int n);
    // Gives every move its history score (the flip FlipSortKey) and sorts.
    void OrderByHistory(MoveRecord* moves, int n)
    {
        for (int i = 0; i < n; ++i)
            moves[i].value = moves[i].piece == FlipMark ? FlipSortKey : HistoryScore(moves[i]);
        SortMoves(moves, n);
    }

    std::int32_t m_history[32][32] = {};
    MoveRecord m_sortBuffer[SortCapacity] = {};

private:
    static void MergeSweep(const MoveRecord* src, MoveRecord* dst, int s, int n);
    static void MergeRuns(const MoveRecord* src, MoveRecord* dst, int l, int m, int r);
};
