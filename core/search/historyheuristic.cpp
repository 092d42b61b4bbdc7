#include "search/historyheuristic.h"

#include <cassert>
#include <cstring>

void CHistoryHeuristic::ClearHistory()
{
    std::memset(m_history, 0, sizeof m_history);
}

void CHistoryHeuristic::SortMoves(MoveRecord* moves, int n)
{
    assert(n >= 0 && n <= SortCapacity);
    // Most nodes arrive in order already (all scores zero early in a pass);
    // a stable sort leaves such a list as it is.
    int i = 1;
    while (i < n && moves[i - 1].value >= moves[i].value)
        ++i;
    if (i >= n)
        return;
    if (n <= InsertionLimit) {
        // Short lists: insertion from the first out-of-order record. Moving
        // only past strictly smaller values keeps it stable, so the order is
        // the one the merge passes give.
        for (; i < n; ++i) {
            const MoveRecord record = moves[i];
            int j = i;
            while (j > 0 && moves[j - 1].value < record.value) {
                moves[j] = moves[j - 1];
                --j;
            }
            moves[j] = record;
        }
        return;
    }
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
