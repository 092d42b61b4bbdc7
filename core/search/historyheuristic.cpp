#include "historyheuristic.h"

#include <cassert>
#include <cstring>

void CHistoryHeuristic::ClearHistory()
{
    std::memset(m_history, 0, sizeof m_history);
}

void CHistoryHeuristic::SortMoves(MoveRecord* moves, int n)
{
    assert(n >= 0 && n <= SortCapacity);
    // Bottom-up passes come in pairs, so the result always ends in moves.
    int s = 1;
    while (s < n) {
        MergeSweep(moves, m_sortBuffer, s, n);
        s *= 2;
        MergeSweep(m_sortBuffer, moves, s, n);
        s *= 2;
    }
}

void CHistoryHeuristic::MergeSweep(const MoveRecord* src, MoveRecord* dst, int s, int n)
{
    int i = 0;
    while (i <= n - 2 * s) {
        MergeRuns(src, dst, i, i + s - 1, i + 2 * s - 1);
        i += 2 * s;
    }
    if (i + s < n) {
        MergeRuns(src, dst, i, i + s - 1, n - 1);
    } else {
        for (int j = i; j < n; ++j)
            dst[j] = src[j];
    }
}

void CHistoryHeuristic::MergeRuns(const MoveRecord* src, MoveRecord* dst, int l, int m, int r)
{
    int a = l;
    int b = m + 1;
    int k = l;
    while (a <= m && b <= r) {
        // Taking the left record on ties keeps the sort stable.
        if (src[a].value >= src[b].value)
            dst[k++] = src[a++];
        else
            dst[k++] = src[b++];
    }
    while (a <= m)
        dst[k++] = src[a++];
    while (b <= r)
        dst[k++] = src[b++];
}
