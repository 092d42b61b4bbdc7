// Counting through the log.
#include "records/gamelog.h"

int CGameLog::ActionsIn(std::size_t count) const
{
    int n = 0;
    for (std::size_t i = 0; i < count && i < m_entries.size(); ++i)
        n += m_entries[i].IsAction() ? 1 : 0;
    return n;
}

std::size_t CGameLog::EntriesWithoutLast(std::size_t count, int n) const
{
    std::size_t keep = count < m_entries.size() ? count : m_entries.size();
    // Of move, swap, move, n = 1 keeps two entries, the swap included; n = 2 keeps none, as the
    // swap followed a dropped move.
    while (keep > 0 && n > 0) {
        --keep;
        if (m_entries[keep].IsAction())
            --n;
    }
    return keep;
}
