#pragma once
// How long the chance engine thinks. The budget is a time, a node count or
// a depth (any mix; none set means the depth alone). The search asks
// Expired() every few hundred nodes and StartAnother() before each new
// iteration; the clock starts at Start().

#include <chrono>
#include <cstdint>

struct SearchBudget {
    int movetimeMs = 0;        // 0: no time limit
    std::int64_t nodes = 0;    // 0: no node limit
    int depth = 0;             // 0: no depth limit
};

class CTimeManager {
public:
    static constexpr int MaxDepth = 64;

    // softPct: the share of a movetime after which no iteration starts.
    void Start(const SearchBudget& budget, int softPct = 50);
    // The search must stop now.
    bool Expired(std::int64_t nodes) const;
    // A new iteration of this depth is worth starting.
    bool StartAnother(int depth, std::int64_t nodes) const;
    int ElapsedMs() const;
    int MaxIterationDepth() const { return m_maxDepth; }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_start{};
    SearchBudget m_budget;
    int m_hardMs = 0;   // stop here
    int m_softMs = 0;   // no new iteration after this
    int m_maxDepth = MaxDepth;
};
