// Self-play tuning by simultaneous perturbation.
#include "match/spsa.h"

#include "play/thinker.h"
#include "search/chancesearch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>
#include <thread>

namespace {

using chance::SearchParams;

// The span a parameter may move in: family bounds, narrowed to the default
// plus or minus the larger of its size and minSpan, so that small values
// get small steps.
struct Family {
    // Matching differs by table: an evaluation family covers each name with this prefix before its
    // first dot, a search entry must match in full.
    const char* name;   // an evaluation prefix ("value") or a whole name
    int low, high, minSpan;
};

constexpr Family EvalFamilies[] = {
    {"value", 0, 2000, 50},    {"prey", -200, 200, 20},  {"danger", -200, 200, 20}, {"immune", 0, 2000, 50},
    {"mobility", 0, 300, 10},  {"hidden", 0, 200, 20},   {"hang", 0, 200, 20},      {"defended", 0, 200, 20},
    {"threat", 0, 200, 20},    {"trapped", 0, 200, 20},  {"exposed", 0, 200, 20},   {"protect", 0, 500, 20},
    {"screen", 0, 500, 20},    {"chase", 0, 500, 20},    {"tempo", 0, 500, 20},     {"drawpull", 0, 100, 20},
    {"fall", 0, 40, 10},
};

// The member pointer lets one table serve each rule set, since the default is read from whichever
// SearchParams is at hand.
struct SearchFamily {
    Family range;
    int SearchParams::*field;
};

// Small counts (depths, plies) take their whole family span.
constexpr SearchFamily SearchFamilies[] = {
    {{"search.flipdepth", 1, 12, 1000}, &SearchParams::flipDepth},
    {{"search.flipsquares", 1, 6, 1000}, &SearchParams::flipSquares},
    {{"search.aspiration", 5, 200, 20}, &SearchParams::aspiration},
    {{"contempt", -500, 1000, 50}, &SearchParams::contempt},
    {{"search.null", 0, 4, 1000}, &SearchParams::nullMove},
    {{"search.nulldepth", 1, 8, 1000}, &SearchParams::nullDepth},
    {{"search.rfp", 0, 500, 40}, &SearchParams::rfpMargin},
    {{"search.rfpdepth", 0, 8, 1000}, &SearchParams::rfpDepth},
    {{"search.futility", 0, 500, 40}, &SearchParams::futility},
    {{"search.futilitydepth", 0, 6, 1000}, &SearchParams::futilityDepth},
    {{"search.lmrlog", 50, 600, 50}, &SearchParams::lmrLog},
    {{"search.flipreduce", 0, 3, 1000}, &SearchParams::flipReduce},
    {{"search.rootflipreduce", 0, 4, 1000}, &SearchParams::rootFlipReduce},
    {{"search.flipcost", 0, 400, 50}, &SearchParams::flipCost},
    {{"search.soft", 10, 100, 20}, &SearchParams::softPct},
    {{"search.passreduce", 0, 4, 1000}, &SearchParams::passReduce},
};

SpsaRange Around(const Family& f, int start)
{
    // The absolute value keeps the span positive for a negative default: -30 within -200..200
    // gives -60..0.
    const int span = std::max(std::abs(start), f.minSpan);
    SpsaRange r;
    r.low = std::max(f.low, start - span);
    r.high = std::min(f.high, start + span);
    r.start = start;
    return r;
}

// Only a negative value asks for the default; 0 is a real setting that leaves the step sizes
// without an offset. The 10.0 keeps fractions, so 25 iterations give 2.5.
double BigA(const SpsaSettings& s)
{
    return s.bigA < 0 ? s.iterations / 10.0 : s.bigA;
}

// A parameter's c and a from its range.
double BaseC(const SpsaSettings& s, const SpsaRange& r)
{
    // A twentieth of the range at scale 1: a range of 0..1040 gives a first perturbation of 52.
    return s.cScale * (r.high - r.low) / 20;
}

// The power of A + 1 cancels the divisor Step applies at pair 0, and one factor c goes when Step
// divides by c_k. With c = 52 and scale 1, a pair won by one point moves theta by 1.04.
double BaseA(const SpsaSettings& s, double c)
{
    // At the first pair, one point of difference moves it by a fiftieth of c.
    return s.aScale * 0.02 * c * c * std::pow(BigA(s) + 1, 0.602);
}

// The SplitMix64 step: unsigned overflow is intended, and inputs that differ by one give unrelated
// outputs. Changing a constant would change the signs a resumed run draws.
std::uint64_t Mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The sign of parameter i in pair k, from the seed alone.
int Delta(std::uint32_t seed, int pair, std::size_t i)
{
    // Seed and pair fill separate halves of the word, so no two combinations share an input. The
    // second mixing separates the parameters of one pair.
    const std::uint64_t h = Mix(Mix((static_cast<std::uint64_t>(seed) << 32) | static_cast<std::uint32_t>(pair)) + i);
    return (h >> 63) != 0 ? 1 : -1;
}

}  // namespace

// Evaluation names are tried before search names. The result depends on name and rule set alone,
// so Step can work the ranges out again instead of storing them.
std::optional<SpsaRange> SpsaRangeOf(const std::string& name, RuleSet rules, std::string& error)
{
    chance::EvalParams eval = chance::EvalParams::For(rules);
    if (const int* field = chance::ParamByName(eval, name)) {
        // A name without a dot is its own family, because substr up to npos keeps the whole text.
        const std::string family = name.substr(0, name.find('.'));
        for (const Family& f : EvalFamilies)
            if (family == f.name)
                return Around(f, *field);
    }
    const SearchParams search = SearchParams::For(rules);
    for (const SearchFamily& f : SearchFamilies)
        if (name == f.range.name)
            return Around(f.range, search.*f.field);
    if (chance::CChanceSearch::IsParameter(name))
        error = "'" + name + "' is a switch of the chance engine, not a number to tune";
    else
        error = "'" + name + "' is no parameter of the chance engine";
    return std::nullopt;
}

std::vector<std::string> SpsaEvaluationNames()
{
    return chance::ParamNames();
}

// Names are checked before numbers, and theta gets one entry per name in the same order; later
// code pairs the two by index.
std::optional<SpsaState> NewSpsaState(const SpsaSettings& s, std::string& error)
{
    if (s.names.empty()) {
        error = "--params names no parameter";
        return std::nullopt;
    }
    SpsaState state;
    state.settings = s;
    std::set<std::string> seen;
    for (const std::string& name : s.names) {
        // insert reports false for a name already in the set. A repeated name would give one
        // parameter two entries in theta.
        if (!seen.insert(name).second) {
            error = "--params names '" + name + "' twice";
            return std::nullopt;
        }
        const std::optional<SpsaRange> range = SpsaRangeOf(name, s.rules, error);
        if (!range)
            return std::nullopt;
        state.theta.push_back(range->start);
    }
    // The first failed test supplies the message. The time and node test compares two truths, so
    // it rejects both given as well as neither, and !(x > 0) also catches NaN.
    std::string bad;
    if (s.iterations < 1 || s.iterations > 10000000)
        bad = "--iterations must be 1..10000000";
    else if ((s.moveTimeMs > 0) == (s.nodes > 0) || s.moveTimeMs < 0 || s.nodes < 0)
        bad = "give one of --movetime MS and --nodes N, positive";
    else if (s.jobs < 1 || s.jobs > 64)
        bad = "--jobs must be 1..64";
    else if (!(s.aScale > 0) || !std::isfinite(s.aScale) || !(s.cScale > 0) || !std::isfinite(s.cScale))
        bad = "--a-scale and --c-scale must be positive";
    else if (!std::isfinite(s.bigA))
        bad = "--A must be a number, 0 or more";
    if (!bad.empty()) {
        error = bad;
        return std::nullopt;
    }
    return state;
}

// Builds the players for every game first, then lets the threads take games from a shared counter,
// and last folds each two neighbouring games into one outcome. Results are stored by game index,
// so the order in which games finish does not matter.
std::vector<SpsaPairOutcome> CMatchResultSource::Play(const std::vector<SpsaPairTask>& tasks)
{
    const SpsaSettings& s = m_settings;
    const TurnBudget budget{s.moveTimeMs, s.nodes, 0};
    const auto settingsOf = [&](const std::vector<double>& values) {
        // The engine takes whole numbers, so values are rounded here, 519.6 to 520, while theta
        // itself keeps its fraction.
        std::vector<std::pair<std::string, std::string>> settings;
        for (std::size_t i = 0; i < s.names.size(); ++i)
            settings.emplace_back(s.names[i], std::to_string(std::lround(values[i])));
        return settings;
    };

    // Game 2j: plus moves first; 2j+1: minus. Players are made here, one after
    // the other, as the runner does.
    struct Game {
        MatchGameSetup setup;
        std::unique_ptr<CMatchPlayer> first, second;
        double firstScore = 0.5;
    };
    std::vector<Game> games(2 * tasks.size());
    for (std::size_t g = 0; g < games.size(); ++g) {
        const SpsaPairTask& task = tasks[g / 2];
        const bool plusFirst = g % 2 == 0;
        Game& game = games[g];
        game.setup = MatchDeal(s.seed, task.pair);
        game.setup.rules = s.rules;
        // Pair 3 has game indexes 6 and 7, giving seed offsets 13 and 14, then 15 and 16, so no
        // player shares a seed with another in the step. The unsigned arithmetic may wrap.
        const std::uint32_t index = static_cast<std::uint32_t>(task.pair) * 2 + (plusFirst ? 0 : 1);
        game.setup.seeds[0] = s.seed * 2654435761u + index * 2 + 1;
        game.setup.seeds[1] = game.setup.seeds[0] + 1;
        for (int side = 0; side < 2; ++side) {
            ThinkerSetup setup;
            setup.rules = s.rules;
            // The engines get the same draw limits the runner will apply to the game.
            setup.drawPlies = game.setup.drawRules.noProgressPlies;
            setup.repetition = game.setup.drawRules.repetition;
            // In the odd game plusFirst is false, so side 1 gets the plus values and side 0 the
            // minus values.
            setup.settings = settingsOf((side == 0) == plusFirst ? task.plus : task.minus);
            std::string error;
            std::unique_ptr<CThinker> thinker = MakeThinker("chance", setup, error);
            if (!thinker)
                throw std::runtime_error(error);
            (side == 0 ? game.first : game.second) = std::make_unique<CThinkerPlayer>(std::move(thinker), budget);
        }
    }

    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // fetch_add returns the old count, so each game goes to exactly one thread and needs no
        // lock.
        for (std::size_t g; (g = next.fetch_add(1)) < games.size();) {
            Game& game = games[g];
            CMatchPlayer* players[2] = {game.first.get(), game.second.get()};
            game.firstScore = PlayMatchGame(game.setup, players).firstScore;
            // Frees both engines as soon as their game is over rather than at the end of the step.
            game.first.reset();
            game.second.reset();
        }
    };
    // The calling thread plays too, so the pool starts one thread fewer than this number.
    const std::size_t threads = std::min<std::size_t>(static_cast<std::size_t>(s.jobs), games.size());
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();

    std::vector<SpsaPairOutcome> outcomes(tasks.size());
    for (std::size_t g = 0; g < games.size(); ++g) {
        // firstScore belongs to the first mover, which is minus in odd games, hence the flip.
        const double plus = g % 2 == 0 ? games[g].firstScore : 1 - games[g].firstScore;
        SpsaPairOutcome& o = outcomes[g / 2];
        // A win adds 1, a draw 0 and a loss -1.
        o.difference += plus - (1 - plus);
        ++(plus > 0.75 ? o.wins : plus < 0.25 ? o.losses : o.draws);
    }
    return outcomes;
}

// The state changes only after the source has answered for every task, so an exception from Play
// or from the size check leaves it as it was.
void CSpsaTuner::Step(CSpsaResultSource& source)
{
    SpsaState& st = m_state;
    const SpsaSettings& s = st.settings;
    // A pair is two games, so 8 jobs take 4 pairs. The last step shrinks to the pairs still to
    // play.
    const int count = std::min(std::max(1, s.jobs / 2), s.iterations - st.pairs);
    if (count <= 0)
        return;
    std::vector<SpsaRange> ranges;
    for (const std::string& name : s.names) {
        std::string error;
        // Dereferenced unchecked: the names must have passed SpsaRangeOf under the same rules, as
        // NewSpsaState makes sure.
        ranges.push_back(*SpsaRangeOf(name, s.rules, error));
    }
    const std::size_t n = s.names.size();
    std::vector<SpsaPairTask> tasks(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j) {
        SpsaPairTask& task = tasks[static_cast<std::size_t>(j)];
        task.pair = st.pairs + j;
        for (std::size_t i = 0; i < n; ++i) {
            // Pair numbers start at 0; the + 1 makes the first c_k equal c and avoids dividing by
            // zero.
            const double ck = BaseC(s, ranges[i]) / std::pow(task.pair + 1, 0.101);
            const int d = Delta(s.seed, task.pair, i);
            task.plus.push_back(std::clamp(st.theta[i] + ck * d, ranges[i].low, ranges[i].high));
            task.minus.push_back(std::clamp(st.theta[i] - ck * d, ranges[i].low, ranges[i].high));
        }
    }
    const std::vector<SpsaPairOutcome> outcomes = source.Play(tasks);
    if (outcomes.size() != tasks.size())
        throw std::logic_error("a result source answered " + std::to_string(outcomes.size()) + " pairs of "
                               + std::to_string(tasks.size()));

    // Moves are summed apart from theta because every pair of the step was played from the same
    // theta.
    std::vector<double> move(n, 0.0);
    for (std::size_t j = 0; j < tasks.size(); ++j) {
        const int k = tasks[j].pair;
        for (std::size_t i = 0; i < n; ++i) {
            const double c = BaseC(s, ranges[i]);
            const double ck = c / std::pow(k + 1, 0.101);
            const double ak = BaseA(s, c) / std::pow(BigA(s) + k + 1, 0.602);
            // Delta must return the same sign as when the task was built. If plus won, theta moves
            // towards the plus side, otherwise away from it.
            move[i] += ak / ck * outcomes[j].difference * Delta(s.seed, k, i);
        }
        st.wins += outcomes[j].wins;
        st.draws += outcomes[j].draws;
        st.losses += outcomes[j].losses;
    }
    // Clamped once, after summing, so opposite moves within a step cancel before a bound can cut
    // either.
    for (std::size_t i = 0; i < n; ++i)
        st.theta[i] = std::clamp(st.theta[i] + move[i], ranges[i].low, ranges[i].high);
    // Advancing by the pairs played gives the next step fresh deals and signs, and brings Done
    // closer.
    st.pairs += count;
    ++st.steps;
}

// Rounds as the match source does, so the text names the values an engine would really be given.
std::string SpsaPlayerText(const std::vector<std::string>& names, const std::vector<double>& theta)
{
    std::string text = "chance";
    for (std::size_t i = 0; i < names.size() && i < theta.size(); ++i)
        text += ":" + names[i] + "=" + std::to_string(std::lround(theta[i]));
    return text;
}
