// The chance search's use of solved endings (chanceending.h): the table's
// value in the tree, and the table's move at the root.

#include "search/chancesearch.h"

#include <algorithm>

namespace chance {

namespace {

constexpr int MateThreshold = WinScore - 2 * MaxPly;
// Four pieces with all they lead to; five would be 67 million positions.
constexpr std::size_t MaxBuild = 4000000;
// A build's time measured so far may grow on a busier machine.
constexpr double BuildMargin = 1.25;

}  // namespace

bool CChanceSearch::ProbeEnding(int ply, int& score)
{
    if (!m_useEndings || m_endings.Count() == 0 || m_pos.PoolTotal() != 0 || m_pos.DownSet() != 0)
        return false;
    EndingValue v;
    if (!m_endings.Probe(m_pos, m_rules, m_drawPlies, v))
        return false;
    // A win sooner scores higher, as in the tree; kept within the win band.
    if (v.result > 0)
        score = std::max(WinScore - ply - v.plies, MateThreshold);
    else if (v.result < 0)
        score = std::min(-WinScore + ply + v.plies, -MateThreshold);
    else
        score = DrawScore(m_pos.ToMove());
    return true;
}

bool CChanceSearch::SolvedRoot(SearchResult& result, const std::function<void(const IterationInfo&)>& report)
{
    // One piece more than the tables hold: the tables its captures lead to.
    if (!m_useEndings || !CEndingTables::Applies(m_pos, CEndingTables::MaxPieces + 1))
        return false;
    // Tables are built inside the move's time: most of it when the root's
    // own material is solved and the table answers, else under half of it,
    // the rest for the search.
    std::size_t maxEntries = MaxBuild;
    if (m_budget.movetimeMs > 0) {
        const bool answers = CEndingTables::Applies(m_pos);
        const double share = answers ? 0.8 : 0.5;
        const double ns = m_budget.movetimeMs * 1e6 * share / (m_endings.NsPerEntry() * BuildMargin);
        maxEntries = std::min(maxEntries, static_cast<std::size_t>(ns));
    }
    // The move's clock bounds the build too: a slow machine gives it up.
    const auto expired = [this] {
        return (m_stop != nullptr && m_stop->load(std::memory_order_relaxed)) || m_time.Expired(m_nodes);
    };
    if (!m_endings.Prepare(m_pos, m_rules, m_drawPlies, maxEntries, CEndingTables::MaxPieces + 1, expired))
        return false;
    Move moves[MaxMoves];
    const int n = m_pos.GenerateMoves(m_rules, moves, false);
    if (n == 0)
        return false;
    // A win by the quickest conversion (so that no-progress count cannot
    // catch it), a loss by the latest; then by score.
    struct Choice {
        Move move;
        int rank;
        int score;
        bool operator<(const Choice& o) const { return rank != o.rank ? rank < o.rank : score < o.score; }
    };
    std::vector<Choice> choices;
    for (int i = 0; i < n; ++i) {
        const Move m = moves[i];
        Undo u;
        m_pos.MakeMove(m, u);
        m_keys.push_back(m_pos.Key());
        const Side stm = m_pos.ToMove();
        bool known = true;
        int childScore;
        int rank = 0;
        EndingValue v;
        if (m_pos.HasNothingLeft(stm)) {
            childScore = -WinScore + 1;
            rank = 1000000 - 1;
        } else if ((m_drawPlies > 0 && m_pos.NoProgress() >= m_drawPlies) || (m_repetition && IsRepetition())) {
            childScore = DrawScore(stm);
        } else if (ProbeEnding(1, childScore)) {
            m_endings.Probe(m_pos, m_rules, m_drawPlies, v);
            const int distance = u.captured != 0 ? 1 : 1 + v.distance;
            if (v.result < 0)
                rank = 1000000 - distance;
            else if (v.result > 0)
                rank = -1000000 + distance;
        } else {
            known = false;
        }
        m_keys.pop_back();
        m_pos.UnmakeMove(m, u);
        if (!known)
            return false;   // not solved after all: search it
        choices.push_back({m, rank, -childScore});
    }
    std::stable_sort(choices.begin(), choices.end(), [](const Choice& a, const Choice& b) { return b < a; });
    result.hasMove = true;
    result.best = choices[0].move;
    result.score = choices[0].score;
    if (choices.size() > 1) {
        result.hasSecond = true;
        result.second = choices[1].move;
        result.secondScore = choices[1].score;
    }
    result.depth = 1;
    result.nodes = n;
    result.ms = m_time.ElapsedMs();
    result.pv = {result.best};
    if (report)
        report({result.depth, result.score, result.nodes, result.ms, result.pv});
    return true;
}

}  // namespace chance
