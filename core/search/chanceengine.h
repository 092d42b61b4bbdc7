#pragma once
// CChanceEngine: the chance engine on the game's board. It turns the board into the chance board (face-up pieces, the
// face-down squares, and the pool of hidden pieces as counts: never which
// square holds what) and runs CChanceSearch under its budget. Its answer is
// whole: m_bestMove is a move, or a flip (piece FlipMark) with its square
// in from and to; no flip chooser is needed. With no budget set it searches
// to m_rootDepth, as the other engines do.
//
// The rule set (SetRules) is taken by the search before each search. One engine per game: the table stays between moves. The history and the
// no-progress count are the caller's to give before each search, and are
// used by that search only.

#include "rules/ruleset.h"
#include "rules/types.h"
#include "search/chancesearch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <string_view>
#include <vector>

class CChanceEngine {
public:
    // Searches board for the side other than the opponent's and records
    // m_bestMove (and m_secondMove when wantSecond). board is unchanged.
    void SearchBestMove(Board& board, bool wantSecond);
    void SetRules(RuleSet rules) { m_rules = rules; }
    RuleSet Rules() const { return m_rules; }
    void SetOppSide(Side side) { m_oppSide = side; }
    // From another thread: the search ends soon with its best so far.
    void RequestStop() { m_stop.store(true, std::memory_order_relaxed); }
    void ClearStop() { m_stop.store(false, std::memory_order_relaxed); }

    MoveRecord m_bestMove{};
    MoveRecord m_secondMove{};
    std::int32_t m_rootDepth = 0;   // the depth searched with no budget

    void SetBudget(const SearchBudget& budget) { m_budget = budget; }
    const SearchBudget& Budget() const { return m_budget; }
    void SetDrawRules(int drawPlies, bool repetition) { m_search.SetDrawRules(drawPlies, repetition); }
    // The positions since the last flip or capture, oldest first, without
    // the one to search; noProgress is the no-progress count of that one.
    void SetHistory(const std::vector<Board>& earlier, int noProgress);
    // Kept across a change of rules (which resets the parameter table).
    bool SetParameter(std::string_view name, int value);
    // The table is made at the next search, so an engine that never
    // searches (a game only stepped through) never fills memory.
    void SetHashMiB(std::size_t mib) { m_hashMiB = std::clamp<std::size_t>(mib, 1, 4096); }
    void NewGame() { m_search.NewGame(); }
    void SetReport(std::function<void(const chance::IterationInfo&)> report) { m_report = std::move(report); }
    const chance::SearchResult& LastResult() const { return m_result; }
    chance::CChanceSearch& Search() { return m_search; }

    // The hidden pool of a board: how many of each code lie face down.
    static std::array<std::uint8_t, 15> PoolOf(const Board& board);
    static chance::CChanceBoard ChanceBoardOf(const Board& board, Side toMove, int noProgress);

private:
    RuleSet m_rules = RuleSet::Duvora;
    Side m_oppSide = Black;
    std::atomic<bool> m_stop{false};
    chance::CChanceSearch m_search;
    SearchBudget m_budget;
    std::vector<std::uint64_t> m_historyKeys;
    int m_noProgress = 0;
    std::function<void(const chance::IterationInfo&)> m_report;
    chance::SearchResult m_result;
    std::vector<std::pair<std::string, int>> m_settings;
    std::size_t m_hashMiB = 64;
};
