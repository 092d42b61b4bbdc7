#include "search/timeman.h"

#include <algorithm>

void CTimeManager::Start(const SearchBudget& budget, int softPct)
{
    m_start = Clock::now();
    m_budget = budget;
    m_maxDepth = budget.depth > 0 ? std::min(budget.depth, MaxDepth) : MaxDepth;
    if (budget.movetimeMs > 0) {
        // A few milliseconds for making the answer; an iteration rarely
        // finishes when more than half the time is gone, so none starts.
        m_hardMs = std::max(1, budget.movetimeMs - std::min(5, budget.movetimeMs / 10));
        m_softMs = budget.movetimeMs * std::clamp(softPct, 0, 100) / 100;
    }
}

int CTimeManager::ElapsedMs() const
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start).count());
}

bool CTimeManager::Expired(std::int64_t nodes) const
{
    if (m_budget.nodes > 0 && nodes >= m_budget.nodes)
        return true;
    return m_budget.movetimeMs > 0 && ElapsedMs() >= m_hardMs;
}

bool CTimeManager::StartAnother(int depth, std::int64_t nodes) const
{
    if (depth > m_maxDepth)
        return false;
    if (m_budget.nodes > 0 && nodes >= m_budget.nodes)
        return false;
    return m_budget.movetimeMs <= 0 || ElapsedMs() < m_softMs;
}
