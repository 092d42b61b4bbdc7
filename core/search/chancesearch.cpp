#include "search/chancesearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace chance {

namespace {

// Brings the best-scored of items[i..n) to i: a selection step, so that a
// cut spares the rest of the sort.
template <typename T>
void PickBest(T* items, int* scores, int i, int n)
{
    // On equal scores the earlier item wins. The item displaced from i lands at pick, so the rest
    // does not keep its order, and the scores are swapped along to stay matched to their items.
    int pick = i;
    for (int j = i + 1; j < n; ++j)
        if (scores[j] > scores[pick])
            pick = j;
    std::swap(items[i], items[pick]);
    std::swap(scores[i], scores[pick]);
}

// One beyond the best real score, so the first value searched always replaces a best of -Infinity.
constexpr int Infinity = WinScore + 1;
// 20000 - 2 * 96 = 19808. Scores at or beyond it, either sign, are read as wins or losses at a
// distance in plies, not as evaluations.
constexpr int MateThreshold = WinScore - 2 * MaxPly;

struct NamedSearchParam {
    const char* name;
    int SearchParams::*field;
};

constexpr NamedSearchParam SearchParamNames[] = {
    {"search.lmr", &SearchParams::lmr},
    {"search.quiescence", &SearchParams::quiescence},
    {"search.flipdepth", &SearchParams::flipDepth},
    {"search.flipsquares", &SearchParams::flipSquares},
    {"search.flipstand", &SearchParams::flipStand},
    {"search.aspiration", &SearchParams::aspiration},
    {"contempt", &SearchParams::contempt},
    {"search.null", &SearchParams::nullMove},
    {"search.nulldepth", &SearchParams::nullDepth},
    {"search.rfp", &SearchParams::rfpMargin},
    {"search.rfpdepth", &SearchParams::rfpDepth},
    {"search.futility", &SearchParams::futility},
    {"search.futilitydepth", &SearchParams::futilityDepth},
    {"search.lmrlog", &SearchParams::lmrLog},
    {"search.flipreduce", &SearchParams::flipReduce},
    {"search.rootflipreduce", &SearchParams::rootFlipReduce},
    {"search.flipcost", &SearchParams::flipCost},
    {"search.soft", &SearchParams::softPct},
    {"search.passreduce", &SearchParams::passReduce},
};

// ln(depth) ln(index), in hundredths of a ply.
int LogReduction(int depth, int index)
{
    // Built once, on the first call. Row and column 0 stay zero, so no logarithm of 0 is taken;
    // larger arguments share the last row or column. Depth 8 and index 10 give 2.079 * 2.303 *
    // 100, cut to 478.
    static const auto table = [] {
        std::array<std::array<int, MaxMoves>, MaxPly + 1> t{};
        for (int d = 1; d <= MaxPly; ++d)
            for (int i = 1; i < MaxMoves; ++i)
                t[d][i] = static_cast<int>(std::log(d) * std::log(i) * 100);
        return t;
    }();
    return table[std::min(depth, MaxPly)][std::min(index, MaxMoves - 1)];
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    // Integer division truncates towards zero, so a quotient with a remainder and unlike signs is
    // one too high: -7 / 2 gives -3, and the floor is -4.
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    return -FloorDiv(-a, b);
}

int ToTable(int score, int ply)
{
    // In the tree a win score counts plies from the root, but the same position can be reached at
    // different plies, so the table counts from the node. A 19990 found at ply 4 is stored as
    // 19994 and read back at ply 6 as 19988.
    if (score >= MateThreshold)
        return score + ply;
    if (score <= -MateThreshold)
        return score - ply;
    return score;
}

int FromTable(int score, int ply)
{
    if (score >= MateThreshold)
        return score - ply;
    if (score <= -MateThreshold)
        return score + ply;
    return score;
}

}  // namespace

CChanceSearch::CChanceSearch()
{
    SetRules(RuleSet::Duvora);
}

int CChanceSearch::StaticValue(const CChanceBoard& board) const
{
    EvalSlot& slot = m_evalCache[board.Key() & (EvalCacheSize - 1)];
    if (!slot.used || slot.key != board.Key())
        slot = {board.Key(), EvaluateBoard(board, m_rules, m_eval), true};
    return PullTowardDraw(slot.value, board.NoProgress(), m_eval, m_drawPlies);
}

SearchParams SearchParams::For(RuleSet rules)
{
    SearchParams p;
    if (rules == RuleSet::Tcga) {
        // Flips below the root from depth 6 hold their own under our
        // rules and reach deeper; here they lost to flips from 5. An
        // iteration may start until 65 % of a movetime is gone. Values that
        // fall with each taker swing further, so the root's window is wider.
        p.flipDepth = 5;
        p.softPct = 65;
        p.aspiration = 80;
        return p;
    }
    // Our rules: a flip left out for want of depth is a tempo move whose
    // reply is searched, every flip pays a cost, a draw costs more, and an
    // iteration may start until 70 % of a movetime is gone.
    p.flipStand = 3;
    p.flipCost = 50;
    p.contempt = 200;
    p.softPct = 70;
    return p;
}

void CChanceSearch::SetRules(RuleSet rules)
{
    m_rules = CChanceRules::For(rules);
    m_eval = EvalParams::For(rules);
    m_params = SearchParams::For(rules);
    ClearEvalCache();
}

bool CChanceSearch::SetParameter(std::string_view name, int value)
{
    if (value < -ParamLimit || value > ParamLimit)
        return false;
    if (name == "search.endings") {
        m_useEndings = value != 0;
        return true;
    }
    for (const NamedSearchParam& p : SearchParamNames)
        if (name == p.name) {
            m_params.*p.field = value;
            return true;
        }
    if (int* field = ParamByName(m_eval, name)) {
        *field = value;
        ClearEvalCache();
        return true;
    }
    return false;
}

std::vector<std::string> CChanceSearch::ParameterNames()
{
    std::vector<std::string> names = ParamNames();
    for (const NamedSearchParam& p : SearchParamNames)
        names.emplace_back(p.name);
    // This switch is a member of its own, not a SearchParams field, so it is added by hand here
    // just as SetParameter tests for it by hand.
    names.emplace_back("search.endings");
    return names;
}

bool CChanceSearch::IsParameter(std::string_view name)
{
    const std::vector<std::string> names = ParameterNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

void CChanceSearch::NewGame()
{
    m_table.Clear();
    m_endings.Clear();
    // Search only fades the history and leaves the killers as they are, so this is where both are
    // emptied.
    std::memset(m_history, 0, sizeof m_history);
    std::memset(m_killers, 0, sizeof m_killers);
}

bool CChanceSearch::Stopped()
{
    // The flag stays set until the next Search, so the whole recursion unwinds. The node limit is
    // tested on each call, the clock and the caller's flag only when the count is a multiple of
    // 256, which keeps them cheap.
    if (m_stopped)
        return true;
    if (m_budget.nodes > 0 && m_nodes >= m_budget.nodes)
        m_stopped = true;
    else if ((m_nodes & 255) == 0
             && ((m_stop != nullptr && m_stop->load(std::memory_order_relaxed)) || m_time.Expired(m_nodes)))
        m_stopped = true;
    return m_stopped;
}

bool CChanceSearch::IsRepetition() const
{
    // Positions with the same side to move lie 2, 4, ... plies back; none
    // before the last flip or capture can be the same.
    // A pass stands for a flip, so nothing before it repeats either.
    // Met again since the root, a position is a draw: the side that came
    // back can come back once more. The game draws at the third time, so
    // one from before the root must be there twice.
    const std::int64_t last = static_cast<std::int64_t>(m_keys.size()) - 1;
    const std::uint64_t key = m_keys.back();
    const std::int64_t first = m_nullPly >= 0 ? m_rootIndex + m_nullPly + 1 : 0;
    int before = 0;
    for (std::int64_t i = last - 2; i >= first && last - i <= m_pos.NoProgress(); i -= 2)
        if (m_keys[static_cast<std::size_t>(i)] == key && (i >= m_rootIndex || ++before == 2))
            return true;
    return false;
}

int CChanceSearch::FlipScore(int sq) const
{
    // Learnt from cut-offs, and a flip beside enemy pieces is the riskier one.
    const Side stm = m_pos.ToMove();
    // Flips keep their history on the diagonal, where from equals to. Each enemy neighbour takes
    // off 16: a history of 100 with two of them scores 68.
    return m_history[stm][sq][sq] - 16 * CountSquares(Steps[static_cast<std::size_t>(sq)].orthMask & m_pos.SideSet(1 - stm));
}

int CChanceSearch::OrderScore(Move m, Move ttMove, int ply) const
{
    // The classes lie in bands that must not overlap: table move, captures from about 1 << 28,
    // killers at 1 << 27, then history, which Reward caps at 1 << 24. Node relies on this when it
    // takes a score below 1 << 27 for an ordinary move.
    if (m == ttMove)
        return 1 << 30;
    if (m.IsFlip())
        return FlipScore(m.from);
    const int victim = m_pos.At(m.to);
    // The victim's value counts 256 times as much as the attacker's, so the attacker mainly
    // decides between equal victims, the cheaper one first.
    if (victim != 0)
        return (1 << 28) + m_eval.value[PieceKind(victim)] * 16 - m_eval.value[PieceKind(m_pos.At(m.from))] / 16;
    if (m == m_killers[ply][0])
        return (1 << 27) + 1;
    if (m == m_killers[ply][1])
        return 1 << 27;
    return m_history[m_pos.ToMove()][m.from][m.to];
}

void CChanceSearch::Reward(Move m, int depth, int ply)
{
    // Reads the target square and the side to move, so the move must already be unmade.
    if (!m.IsFlip() && m_pos.At(m.to) != 0)
        return;   // captures are ordered by value already
    int& h = m_history[m_pos.ToMove()][m.from][m.to];
    // Deeper cut-offs weigh more: depth 5 adds 25, depth 10 adds 100.
    h = std::min(h + depth * depth, 1 << 24);
    // Flips get history but no killer slot. A move already in the first slot is not entered again,
    // or it would push out the second and fill both.
    if (!m.IsFlip() && !(m == m_killers[ply][0])) {
        m_killers[ply][1] = m_killers[ply][0];
        m_killers[ply][0] = m;
    }
}

int CChanceSearch::SearchOutcome(int sq, int code, int depth, int alpha, int beta, int ply)
{
    Undo u;
    m_pos.MakeFlip(sq, code, u);
    m_keys.push_back(m_pos.Key());
    // The ply was already raised by SearchAction. A window wider than one point marks the child as
    // a principal-variation node.
    const int v = -Node(depth, -beta, -alpha, ply, beta - alpha > 1);
    m_keys.pop_back();
    m_pos.UnmakeFlip(sq, u);
    return v;
}

int CChanceSearch::Chance(int sq, int depth, int alpha, int beta, int ply)
{
    // Outcomes by count, the likeliest first, each with bounds on its value.
    struct Outcome {
        int code;
        std::int64_t count;
        int lo, hi;
    };
    Outcome out[14];
    int n = 0;
    for (int code = 1; code <= 14; ++code)
        if (m_pos.PoolCount(code) > 0)
            out[n++] = {code, m_pos.PoolCount(code), -ChanceBound, ChanceBound};
    std::stable_sort(out, out + n, [](const Outcome& a, const Outcome& b) { return a.count > b.count; });

    // Callers bring a flip here only with pieces left in the pool, so the total is not zero. The
    // window is scaled by it, so sums are compared without rounding; only returned values are
    // divided.
    const std::int64_t total = m_pos.PoolTotal();
    const std::int64_t alphaN = static_cast<std::int64_t>(alpha) * total;
    const std::int64_t betaN = static_cast<std::int64_t>(beta) * total;
    std::int64_t sumLo = -ChanceBound * total;   // the count-weighted sums of the bounds
    std::int64_t sumHi = ChanceBound * total;
    // Narrows one outcome's interval and corrects both sums by the difference times its count, so
    // they always match the bounds held in out.
    auto bound = [&](Outcome& o, int lo, int hi) {
        sumLo += o.count * (lo - o.lo);
        sumHi += o.count * (hi - o.hi);
        o.lo = lo;
        o.hi = hi;
    };

    // Probe: is each outcome above alpha? Null windows are cheap, and a
    // flip that no outcome lifts above alpha is done with here.
    if (alpha > -ChanceBound && alpha < ChanceBound) {
        for (int i = 0; i < n; ++i) {
            Outcome& o = out[i];
            // With counts 3 and 1 and alpha 0, a first value of -4000 makes sumHi 3 * -4000 + 9000
            // = -3000. Even the best second outcome cannot reach alpha, and -750 is returned after
            // one search.
            const int v = std::clamp(SearchOutcome(sq, o.code, depth, alpha, alpha + 1, ply), -ChanceBound, ChanceBound);
            if (m_stopped)
                return 0;
            if (v <= alpha)
                bound(o, o.lo, v);
            else
                bound(o, v, o.hi);
            if (sumHi <= alphaN)
                return static_cast<int>(FloorDiv(sumHi, total));
            if (sumLo >= betaN)
                return static_cast<int>(FloorDiv(sumLo, total));
        }
    }

    // Star1 over the bounds: each outcome gets the window that keeps the
    // node inside (alpha, beta) with the others at their bounds.
    for (int i = 0; i < n; ++i) {
        Outcome& o = out[i];
        if (o.lo == o.hi)
            continue;
        // Take two outcomes of count 1, alpha 0, beta 100, the other one within -500..300. This
        // one must exceed 0 - 300 = -300 to matter and cuts from 200 + 500 = 700. Rounding a down
        // and b up keeps both tests exact for whole scores.
        const std::int64_t a = FloorDiv(alphaN - (sumHi - o.count * o.hi), o.count);
        const std::int64_t b = CeilDiv(betaN - (sumLo - o.count * o.lo), o.count);
        // The window need not pass what is already known of this outcome. The extra point on each
        // side lets a value equal to lo or hi still count as exact.
        const int low = static_cast<int>(std::max<std::int64_t>(a, o.lo - 1));
        const int high = static_cast<int>(std::min<std::int64_t>(b, o.hi + 1));
        const int v = std::clamp(SearchOutcome(sq, o.code, depth, low, high, ply), o.lo, o.hi);
        if (m_stopped)
            return 0;
        if (v <= low)
            bound(o, o.lo, v);
        else if (v >= high)
            bound(o, v, o.hi);
        else
            bound(o, v, v);
        if (sumHi <= alphaN)
            return static_cast<int>(FloorDiv(sumHi, total));
        if (sumLo >= betaN)
            return static_cast<int>(FloorDiv(sumLo, total));
    }
    // Reached only with every outcome exact, since a fail low brings sumHi down to alphaN and a
    // fail high lifts sumLo to betaN, and both return above. The two sums are equal here.
    return static_cast<int>(FloorDiv(sumLo, total));
}

int CChanceSearch::SearchAction(Move m, int depth, int alpha, int beta, int ply, bool pvNode)
{
    if (m.IsFlip()) {
        // A flip's outcomes are valued within +-ChanceBound, so the cost
        // never touches a win score.
        const int cost = m_params.flipCost;
        return Chance(m.from, depth - 1, alpha + cost, beta + cost, ply + 1) - cost;
    }
    Undo u;
    m_pos.MakeMove(m, u);
    PrefetchNode(depth > 1);
    m_keys.push_back(m_pos.Key());
    const int v = -Node(depth - 1, -beta, -alpha, ply + 1, pvNode);
    m_keys.pop_back();
    m_pos.UnmakeMove(m, u);
    return v;
}

int CChanceSearch::Quiesce(int alpha, int beta, int ply)
{
    ++m_nodes;
    if (Stopped())
        return 0;
    const Side stm = m_pos.ToMove();
    if (m_pos.HasNothingLeft(stm))
        return -WinScore + ply;
    const int stand = StaticValue(m_pos);
    if (!m_params.quiescence || stand >= beta || ply >= MaxPly)
        return stand;
    alpha = std::max(alpha, stand);
    Move moves[MaxMoves];
    const int n = m_pos.GenerateMoves(m_rules, moves, true);
    int scores[MaxMoves];
    for (int i = 0; i < n; ++i)
        scores[i] = OrderScore(moves[i], Move{}, ply);
    int best = stand;
    for (int i = 0; i < n; ++i) {
        PickBest(moves, scores, i, n);
        Undo u;
        m_pos.MakeMove(moves[i], u);
        PrefetchNode(false);
        const int v = -Quiesce(-beta, -alpha, ply + 1);
        m_pos.UnmakeMove(moves[i], u);
        if (m_stopped)
            return 0;
        if (v > best) {
            best = v;
            if (v > alpha) {
                alpha = v;
                if (v >= beta)
                    break;
            }
        }
    }
    return best;
}

int CChanceSearch::Node(int depth, int alpha, int beta, int ply, bool pvNode)
{
    const Side stm = m_pos.ToMove();
    if (m_pos.HasNothingLeft(stm))
        return -WinScore + ply;
    if (m_drawPlies > 0 && m_pos.NoProgress() >= m_drawPlies)
        return DrawScore(stm);
    if (m_repetition && IsRepetition())
        return DrawScore(stm);
    if (int solved = 0; ProbeEnding(ply, solved))
        return solved;
    // No line from here beats the quickest win.
    alpha = std::max(alpha, -WinScore + ply);
    beta = std::min(beta, WinScore - ply - 1);
    if (alpha >= beta)
        return alpha;
    if (depth <= 0 || ply >= MaxPly)
        return Quiesce(alpha, beta, ply);
    ++m_nodes;
    if (Stopped())
        return 0;

    Move ttMove{};
    bool hasTtMove = false;
    if (const TTEntry* e = m_table.Probe(m_pos.Key())) {
        if (e->move != 0) {
            ttMove = Move::Unpack(e->move);
            hasTtMove = true;
        }
        if (!pvNode && e->depth >= depth) {
            const int s = FromTable(e->score, ply);
            const Bound bound = e->GetBound();
            if (bound == BoundExact || (bound == BoundLower && s >= beta) || (bound == BoundUpper && s <= alpha))
                return s;
        }
    }

    Move moves[MaxMoves];
    int n = m_pos.GenerateMoves(m_rules, moves, false);
    const int pieceMoves = n;
    const bool canFlip = m_pos.PoolTotal() > 0 && m_pos.DownSet() != 0;
    if (canFlip && (depth >= m_params.flipDepth || n == 0)) {
        // The most promising squares only.
        Move flips[SquareCount];
        int scores[SquareCount];
        int k = 0;
        for (Bitboard down = m_pos.DownSet(); down != 0; down &= down - 1) {
            const int sq = std::countr_zero(down);
            flips[k] = FlipAt(sq);
            scores[k++] = FlipScore(sq);
        }
        const int keep = std::min(k, std::max(1, m_params.flipSquares));
        for (int i = 0; i < keep; ++i) {
            PickBest(flips, scores, i, k);
            moves[n++] = flips[i];
        }
        if (hasTtMove && ttMove.IsFlip() && (m_pos.DownSet() & SquareBit(ttMove.from))
            && std::find(moves, moves + n, ttMove) == moves + n)
            moves[n++] = ttMove;
    }
    if (n == 0)
        return -WinScore + ply;   // neither a move nor a flip: lost

    // The static value, once, for the prunings below; none near a win. It is
    // the costly part of a node, so only at depths where one of them reads it.
    const bool stand = canFlip && depth < m_params.flipDepth && m_params.flipStand && !pvNode;
    const bool prune = !pvNode && std::abs(alpha) < MateThreshold && std::abs(beta) < MateThreshold;
    const bool staticStand = stand && m_params.flipStand == 1;   // a pass values itself
    const bool wanted = staticStand || (m_params.rfpMargin > 0 && depth <= m_params.rfpDepth)
                        || (m_params.nullMove > 0 && depth >= m_params.nullDepth)
                        || (m_params.futility > 0 && depth <= m_params.futilityDepth);
    const int staticValue = prune && wanted ? StaticValue(m_pos) : 0;
    if (prune && m_params.rfpMargin > 0 && depth <= m_params.rfpDepth
        && staticValue - m_params.rfpMargin * depth >= beta)
        return staticValue;
    // Null move: passing is rarely better than the best move, since a flip
    // is nearly always there; never where the side has no move of a piece,
    // nor twice in a row.
    if (prune && m_params.nullMove > 0 && depth >= m_params.nullDepth && pieceMoves > 0 && ply != m_nullPly + 1
        && staticValue >= beta) {
        const int r = m_params.nullMove + (depth >= 8 ? 1 : 0);
        const int saved = m_nullPly;
        m_nullPly = ply;
        m_pos.FlipSideToMove();
        m_keys.push_back(m_pos.Key());
        const int v = -Node(depth - 1 - r, -beta, -beta + 1, ply + 1, false);
        m_keys.pop_back();
        m_pos.FlipSideToMove();
        m_nullPly = saved;
        if (m_stopped)
            return 0;
        if (v >= beta)
            return v;
    }
    const bool futile = prune && m_params.futility > 0 && depth <= m_params.futilityDepth
                        && staticValue + m_params.futility * depth <= alpha;

    // A flip left out for want of depth is about even on the average, less
    // what a flip costs: the node is worth at least that, as in quiescence.
    int best = -Infinity;
    if (stand) {
        // The static value assumes the side to move acts on its threats; a
        // flip acts on none, so the pass value is the closer bound.
        if (m_params.flipStand == 2) {
            m_pos.FlipSideToMove();
            best = -StaticValue(m_pos) - m_params.flipCost;
            m_pos.FlipSideToMove();
        } else if (m_params.flipStand == 3) {
            // The flip as a tempo move: the other side's reply searched.
            const int saved = m_nullPly;
            m_nullPly = ply;
            m_pos.FlipSideToMove();
            m_keys.push_back(m_pos.Key());
            best = -Node(depth - 1 - m_params.passReduce, -beta - m_params.flipCost, -alpha - m_params.flipCost,
                         ply + 1, false) - m_params.flipCost;
            m_keys.pop_back();
            m_pos.FlipSideToMove();
            m_nullPly = saved;
            if (m_stopped)
                return 0;
        } else {
            best = (prune ? staticValue : StaticValue(m_pos)) - m_params.flipCost;
        }
        if (best >= beta)
            return best;
    }

    int scores[MaxMoves];
    for (int i = 0; i < n; ++i)
        scores[i] = OrderScore(moves[i], hasTtMove ? ttMove : Move{255, 255}, ply);

    const int alphaIn = alpha;
    if (best > alpha)
        alpha = best;
    Move bestMove = moves[0];
    for (int i = 0; i < n; ++i) {
        PickBest(moves, scores, i, n);
        const Move m = moves[i];
        const bool quiet = !m.IsFlip() && m_pos.At(m.to) == 0;
        if (futile && i > 0 && quiet && scores[i] < (1 << 27))
            continue;   // a quiet move that cannot bring the value up to alpha
        int v;
        if (i == 0) {
            v = SearchAction(m, depth, alpha, beta, ply, pvNode);
        } else {
            int reduction = 0;
            if (m_params.lmr && quiet && i >= 3 && depth >= 3 && scores[i] < (1 << 27)) {
                if (m_params.lmrLog > 0)
                    reduction = std::clamp(LogReduction(depth, i) * 100 / m_params.lmrLog, 1, depth - 2);
                else
                    reduction = (i >= 6 && depth >= 6) ? 2 : 1;
            }
            // A flip after other moves is a late move too, and each of its
            // outcomes a whole search: reduced, searched again if it lifts alpha.
            if (m.IsFlip() && !pvNode && m_params.flipReduce > 0 && !(hasTtMove && m == ttMove))
                reduction = std::clamp(m_params.flipReduce, 0, depth - 1);
            v = SearchAction(m, depth - reduction, alpha, alpha + 1, ply, false);
            if (reduction > 0 && v > alpha && !m_stopped)
                v = SearchAction(m, depth, alpha, alpha + 1, ply, false);
            if (pvNode && v > alpha && v < beta && !m_stopped)
                v = SearchAction(m, depth, alpha, beta, ply, true);
        }
        if (m_stopped)
            return 0;
        if (v > best) {
            best = v;
            bestMove = m;
            if (v > alpha) {
                alpha = v;
                if (v >= beta) {
                    Reward(m, depth, ply);
                    break;
                }
            }
        }
    }
    const Bound bound = best >= beta ? BoundLower : best > alphaIn ? BoundExact : BoundUpper;
    m_table.Store(m_pos.Key(), bestMove, true, ToTable(best, ply), depth, bound);
    return best;
}

int CChanceSearch::RootPass(int depth, int alpha, int beta)
{
    int best = -Infinity;
    int bestIndex = -1;
    for (std::size_t i = 0; i < m_rootMoves.size(); ++i) {
        const Move m = m_rootMoves[i].move;
        int v;
        if (i == 0) {
            v = SearchAction(m, depth, alpha, beta, 0, true);
        } else {
            // Late flips at the root are reduced as below it, and searched
            // again in full when they lift alpha.
            const int reduction =
                m.IsFlip() && i >= 2 && depth >= 4 ? std::clamp(m_params.rootFlipReduce, 0, depth - 2) : 0;
            v = SearchAction(m, depth - reduction, alpha, alpha + 1, 0, false);
            if (reduction > 0 && v > alpha && !m_stopped)
                v = SearchAction(m, depth, alpha, alpha + 1, 0, false);
            if (v > alpha && v < beta && !m_stopped)
                v = SearchAction(m, depth, alpha, beta, 0, true);
        }
        if (m_stopped)
            break;
        // For a later move that failed low this is only an upper bound, yet it orders the next
        // iteration.
        m_rootMoves[i].score = v;
        if (v > best) {
            best = v;
            bestIndex = static_cast<int>(i);
            if (v > alpha) {
                alpha = v;
                // Remembered apart from the list so that Search can still use it when the
                // iteration is cut short.
                m_iterBest = m;
                m_iterBestSet = true;
                if (v >= beta)
                    break;
            }
        }
    }
    // Brings the best move to the front and keeps the order of those it passes: best at index 2
    // turns A B C D into C A B D. The next pass then gives it the full window.
    if (bestIndex > 0)
        std::rotate(m_rootMoves.begin(), m_rootMoves.begin() + bestIndex, m_rootMoves.begin() + bestIndex + 1);
    return best;
}

std::vector<Move> CChanceSearch::PrincipalVariation(Move first, int depth)
{
    std::vector<Move> pv{first};
    std::vector<std::pair<Move, Undo>> made;
    Move m = first;
    // A flip ends the line, because the piece it turns up is not known. The length limit also
    // stops a line that goes round in circles.
    while (!m.IsFlip() && static_cast<int>(pv.size()) < depth) {
        Undo u;
        m_pos.MakeMove(m, u);
        made.push_back({m, u});
        const TTEntry* e = m_table.Probe(m_pos.Key());
        if (e == nullptr || e->move == 0)
            break;
        const Move next = Move::Unpack(e->move);
        Move list[MaxMoves];
        const int n = m_pos.GenerateMoves(m_rules, list, false);
        // The entry may belong to another position, so its move is checked before it is made.
        // GenerateMoves lists no flips, so those are checked by square and pool.
        const bool legal = next.IsFlip() ? (m_pos.DownSet() & SquareBit(next.from)) != 0 && m_pos.PoolTotal() > 0
                                         : std::find(list, list + n, next) != list + n;
        if (!legal)
            break;
        pv.push_back(next);
        m = next;
    }
    // Every break above comes after the move was recorded, so undoing in reverse order restores
    // m_pos fully.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        m_pos.UnmakeMove(it->first, it->second);
    return pv;
}

SearchResult CChanceSearch::Search(const CChanceBoard& root, std::span<const std::uint64_t> history,
                                   const SearchBudget& budget, const std::function<void(const IterationInfo&)>& report,
                                   const std::atomic<bool>* stop)
{
    if (m_table.SizeMiB() == 0)
        m_table.Resize(64);
    m_time.Start(budget, m_params.softPct);
    m_budget = budget;
    m_stop = stop;
    m_stopped = false;
    m_nodes = 0;
    m_pos = root;
    m_rootSide = root.ToMove();
    m_keys.assign(history.begin(), history.end());
    m_keys.push_back(root.Key());
    m_rootIndex = static_cast<std::int64_t>(history.size());
    m_nullPly = -2;
    m_table.NewSearch();
    for (auto& side : m_history)
        for (auto& from : side)
            for (int& h : from)
                h /= 8;

    SearchResult result;
    if (SolvedRoot(result, report))
        return result;
    m_rootMoves.clear();
    Move moves[MaxMoves];
    const int n = m_pos.GenerateMoves(m_rules, moves, false);
    for (int i = 0; i < n; ++i)
        m_rootMoves.push_back({moves[i], OrderScore(moves[i], Move{255, 255}, 0)});
    if (m_pos.PoolTotal() > 0)
        for (Bitboard down = m_pos.DownSet(); down != 0; down &= down - 1)
            m_rootMoves.push_back({FlipAt(std::countr_zero(down)), FlipScore(std::countr_zero(down))});
    if (m_rootMoves.empty())
        return result;
    std::stable_sort(m_rootMoves.begin(), m_rootMoves.end(),
                     [](const RootMove& a, const RootMove& b) { return a.score > b.score; });
    result.hasMove = true;
    result.best = m_rootMoves[0].move;

    int previous = 0;
    for (int depth = 1; depth <= m_time.MaxIterationDepth(); ++depth) {
        if (depth > 1 && !m_time.StartAnother(depth, m_nodes))
            break;
        m_iterBestSet = false;
        int delta = m_params.aspiration;
        int alpha = -Infinity, beta = Infinity;
        if (depth >= 4 && delta > 0 && std::abs(previous) < EvalBound) {
            alpha = previous - delta;
            beta = previous + delta;
        }
        int score = 0;
        for (;;) {
            score = RootPass(depth, alpha, beta);
            if (m_stopped)
                break;
            if (score <= alpha && alpha > -Infinity) {
                alpha = std::max(-Infinity, alpha - delta);
                delta *= 2;
            } else if (score >= beta && beta < Infinity) {
                beta = std::min(Infinity, beta + delta);
                delta *= 2;
            } else {
                break;
            }
            if (delta > 1000) {
                alpha = -Infinity;
                beta = Infinity;
            }
        }
        if (m_stopped) {
            // A move that beat the last iteration's best in this one stands.
            if (m_iterBestSet)
                result.best = m_iterBest;
            break;
        }
        previous = score;
        // The next iteration tries the moves in the order of this one's values.
        std::stable_sort(m_rootMoves.begin() + 1, m_rootMoves.end(),
                         [](const RootMove& a, const RootMove& b) { return a.score > b.score; });
        result.best = m_rootMoves[0].move;
        result.score = score;
        result.depth = depth;
        result.pv = PrincipalVariation(result.best, depth);
        if (report)
            report({depth, score, m_nodes, m_time.ElapsedMs(), result.pv});
        if (std::abs(score) >= MateThreshold && depth > WinScore - std::abs(score))
            break;   // a forced result that no deeper search changes
        if (m_rootMoves.size() == 1 && depth >= 2 && budget.depth == 0)
            break;   // one choice
    }
    result.nodes = m_nodes;
    result.ms = m_time.ElapsedMs();
    for (std::size_t i = 1; i < m_rootMoves.size(); ++i)
        if (!result.hasSecond || m_rootMoves[i].score > result.secondScore) {
            if (m_rootMoves[i].move == result.best)
                continue;
            result.hasSecond = true;
            result.second = m_rootMoves[i].move;
            result.secondScore = m_rootMoves[i].score;
        }
    return result;
}

}  // namespace chance
