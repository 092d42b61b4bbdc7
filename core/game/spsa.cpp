// Self-play tuning by simultaneous perturbation.
#include "spsa.h"

#include "safefile.h"
#include "thinker.h"
#include "../search/chancesearch.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace {

using chance::SearchParams;

// The span a parameter may move in: family bounds, narrowed to the default
// plus or minus the larger of its size and minSpan, so that small values
// get small steps.
struct Family {
    const char* name;   // an evaluation prefix ("value") or a whole name
    // low and high are hard bounds. minSpan is the least distance the range reaches to either side
    // of the default, before those bounds cut it.
    int low, high, minSpan;
};

constexpr Family EvalFamilies[] = {
    {"value", 0, 2000, 50},    {"prey", -200, 200, 20},  {"danger", -200, 200, 20}, {"immune", 0, 2000, 50},
    {"mobility", 0, 300, 10},  {"hidden", 0, 200, 20},   {"hang", 0, 200, 20},      {"defended", 0, 200, 20},
    {"threat", 0, 200, 20},    {"trapped", 0, 200, 20},  {"exposed", 0, 200, 20},   {"protect", 0, 500, 20},
    {"screen", 0, 500, 20},    {"chase", 0, 500, 20},    {"tempo", 0, 500, 20},     {"drawpull", 0, 100, 20},
};

// Ties a search parameter's full name to its member, so that the default can be read through the
// pointer without a branch for each name.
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

// Builds the range around a default. For the "value" family a default of 100 has a span of 100 and
// gives 0..200, while a default of 10 uses the minimum of 50 and gives 0..60. A minSpan of 1000
// exceeds the width of the families that use it, so their own bounds decide, such as 1..12 for
// search.flipdepth.
SpsaRange Around(const Family& f, int start)
{
    const int span = std::max(std::abs(start), f.minSpan);
    SpsaRange r;
    r.low = std::max(f.low, start - span);
    r.high = std::min(f.high, start + span);
    r.start = start;
    return r;
}

// A negative bigA means it was not set, and a tenth of the iterations is used: 2000 iterations
// give 200. A larger value makes the early steps more even in size.
double BigA(const SpsaSettings& s)
{
    return s.bigA < 0 ? s.iterations / 10.0 : s.bigA;
}

// A parameter's c and a from its range.
double BaseC(const SpsaSettings& s, const SpsaRange& r)
{
    // A twentieth of the range's width at scale 1, so a range of 0..200 gives a perturbation of 10
    // at the first pair.
    return s.cScale * (r.high - r.low) / 20;
}

// The power of BigA + 1 cancels the divisor that Step applies at pair 0, so the size of the first
// move does not depend on BigA.
double BaseA(const SpsaSettings& s, double c)
{
    // At the first pair, one point of difference moves it by a fiftieth of c.
    return s.aScale * 0.02 * c * c * std::pow(BigA(s) + 1, 0.602);
}

// The SplitMix64 step. It maps different inputs to different outputs and keeps no state, so a
// value can be computed again at will.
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
    // Seed and pair fill separate halves of the word, so no two combinations start from the same
    // value. The parameter index is added between the two mixes, and the top bit of the result
    // decides the sign.
    const std::uint64_t h = Mix(Mix((static_cast<std::uint64_t>(seed) << 32) | static_cast<std::uint32_t>(pair)) + i);
    return (h >> 63) != 0 ? 1 : -1;
}

std::string Number(double x)
{
    char text[40];
    // Seventeen significant digits bring a double back exactly when read, so a saved state resumes
    // with the same values. The longest such text is well under 40 characters.
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

// Accepts a number only when it is the whole text: "12x", " 12" and an empty string are refused.
// The type T sets the range, and overflow counts as a failure.
template <typename T>
bool ParseNumber(const std::string& text, T& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars reads "inf" and "nan" as valid floating-point numbers, so they have to be refused
    // separately.
    if constexpr (std::is_floating_point_v<T>)
        if (ec == std::errc{} && !std::isfinite(out))
            return false;
    return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

// Empty parts are kept: "a,,b" gives three names with an empty one in the middle, and an empty
// text gives one empty name.
std::vector<std::string> SplitNames(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        // At the last name comma is npos, and the very large count makes substr take the rest of
        // the text.
        names.push_back(text.substr(from, comma - from));
        if (comma == std::string::npos)
            return names;
        from = comma + 1;
    }
}

std::string JoinNames(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

// The first line of a saved state, compared exactly when it is read. Changing this text makes
// existing state files unreadable.
constexpr const char* StateHeader = "duvora-spsa 1";

}  // namespace

// Looks among the evaluation parameters first and then among the search parameters. The range is
// built around the default for the given rules, so the same name can have different ranges under
// different rules. error is written only when nothing is returned.
std::optional<SpsaRange> SpsaRangeOf(const std::string& name, RuleSet rules, std::string& error)
{
    chance::EvalParams eval = chance::EvalParams::For(rules);
    if (const int* field = chance::ParamByName(eval, name)) {
        // The family is the part before the first dot. In a name without a dot find gives npos,
        // and the whole name is the family.
        const std::string family = name.substr(0, name.find('.'));
        for (const Family& f : EvalFamilies)
            if (family == f.name)
                return Around(f, *field);
    }
    const SearchParams search = SearchParams::For(rules);
    for (const SearchFamily& f : SearchFamilies)
        if (name == f.range.name)
            return Around(f.range, search.*f.field);
    // Separates a name the engine knows but that has no numeric range here from one it does not
    // know at all, so that the user can tell a switch from a typing error.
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

// Checks the settings and starts theta at the defaults, in the order of the names. The parser uses
// it too, so a state read from a file passes the same checks as one given by options. Names are
// checked before the numbers, so a bad name is the error reported when both are wrong.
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
        if (!seen.insert(name).second) {
            error = "--params names '" + name + "' twice";
            return std::nullopt;
        }
        const std::optional<SpsaRange> range = SpsaRangeOf(name, s.rules, error);
        if (!range)
            return std::nullopt;
        state.theta.push_back(range->start);
    }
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

// Writes one field per line in the form that ParseSpsaState reads. A field added here must also be
// added to the parser's set of names, or the parser refuses the file.
std::string SpsaStateText(const SpsaState& state)
{
    const SpsaSettings& s = state.settings;
    std::ostringstream out;
    out << StateHeader << '\n'
        << "rules " << RuleSetName(s.rules) << '\n'
        << "params " << JoinNames(s.names) << '\n'
        << "iterations " << s.iterations << '\n'
        << "seed " << s.seed << '\n'
        << "movetime " << s.moveTimeMs << '\n'
        << "nodes " << s.nodes << '\n'
        << "jobs " << s.jobs << '\n'
        << "a-scale " << Number(s.aScale) << '\n'
        << "c-scale " << Number(s.cScale) << '\n'
        << "A " << Number(s.bigA) << '\n'
        << "pairs " << state.pairs << '\n'
        << "steps " << state.steps << '\n'
        << "games " << state.wins << ' ' << state.draws << ' ' << state.losses << '\n';
    // The theta lines follow the order of the names, which the parser insists on. theta must hold
    // a value for each name.
    for (std::size_t i = 0; i < s.names.size(); ++i)
        out << "theta " << s.names[i] << ' ' << Number(state.theta[i]) << '\n';
    return out.str();
}

// Reads strictly: each field exactly once and no unknown ones, though their order is free. The
// lines are collected first, then converted, then checked against each other, so nothing is
// returned from a file that is only partly valid.
std::optional<SpsaState> ParseSpsaState(const std::string& text, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != StateHeader) {
        error = "not a tuning state (the first line must be '" + std::string(StateHeader) + "')";
        return std::nullopt;
    }
    static const std::set<std::string> Fields = {"rules", "params", "iterations", "seed", "movetime", "nodes",
        "jobs", "a-scale", "c-scale", "A", "pairs", "steps", "games"};
    std::map<std::string, std::string> fields;
    std::vector<std::pair<std::string, std::string>> theta;
    for (int number = 2; std::getline(in, line); ++number) {
        const std::size_t space = line.find(' ');
        // Without a space the whole line is the key and the value is empty. A blank line therefore
        // has an empty key and is refused as an unknown field.
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        const std::string where = "line " + std::to_string(number) + ": ";
        if (key == "theta") {
            const std::size_t gap = value.find(' ');
            if (gap == std::string::npos) {
                error = where + "theta needs NAME VALUE";
                return std::nullopt;
            }
            theta.emplace_back(value.substr(0, gap), value.substr(gap + 1));
        } else if (!Fields.contains(key)) {
            error = where + "unknown field '" + key + "'";
            return std::nullopt;
        } else if (!fields.emplace(key, value).second) {
            error = where + "'" + key + "' given twice";
            return std::nullopt;
        }
    }
    // With duplicates and unknown names already refused, this leaves each field present, so the
    // lookups by key below do not add empty entries.
    for (const std::string& key : Fields)
        if (!fields.contains(key)) {
            error = "missing field '" + key + "'";
            return std::nullopt;
        }

    SpsaSettings s;
    const std::optional<RuleSet> rules = ParseRuleSet(fields["rules"]);
    std::istringstream games(fields["games"]);
    SpsaState read;
    std::string rest;
    // Sets the message and returns nullopt, so that a failing field can be reported in a single
    // return statement.
    const auto bad = [&](const std::string& key) {
        error = "field '" + key + "' has a bad value '" + fields[key] + "'";
        return std::nullopt;
    };
    if (!rules)
        return bad("rules");
    s.rules = *rules;
    s.names = SplitNames(fields["params"]);
    if (!ParseNumber(fields["iterations"], s.iterations))
        return bad("iterations");
    if (!ParseNumber(fields["seed"], s.seed))
        return bad("seed");
    if (!ParseNumber(fields["movetime"], s.moveTimeMs))
        return bad("movetime");
    if (!ParseNumber(fields["nodes"], s.nodes))
        return bad("nodes");
    if (!ParseNumber(fields["jobs"], s.jobs))
        return bad("jobs");
    if (!ParseNumber(fields["a-scale"], s.aScale))
        return bad("a-scale");
    if (!ParseNumber(fields["c-scale"], s.cScale))
        return bad("c-scale");
    if (!ParseNumber(fields["A"], s.bigA))
        return bad("A");
    if (!ParseNumber(fields["pairs"], read.pairs))
        return bad("pairs");
    if (!ParseNumber(fields["steps"], read.steps))
        return bad("steps");
    // Exactly three whole numbers are wanted. The second extraction succeeds only when something
    // follows them, and then the line is refused.
    if (!(games >> read.wins >> read.draws >> read.losses) || (games >> rest))
        return bad("games");

    // Gives a new state with theta at the defaults. The loop below replaces each value with the
    // saved one.
    std::optional<SpsaState> state = NewSpsaState(s, error);
    if (!state)
        return std::nullopt;
    // A step plays at least one pair, so there can never be more steps than pairs. Either mismatch
    // is reported under "pairs".
    if (read.pairs < 0 || read.pairs > s.iterations || read.steps < 0 || read.steps > read.pairs)
        return bad("pairs");
    // Each pair is two games, so after 10 pairs the three tallies must add up to 20.
    if (read.wins < 0 || read.draws < 0 || read.losses < 0 || read.wins + read.draws + read.losses != 2 * read.pairs)
        return bad("games");
    if (theta.size() != s.names.size()) {
        error = "theta has " + std::to_string(theta.size()) + " values for " + std::to_string(s.names.size())
                + " parameters";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < theta.size(); ++i) {
        const auto& [name, valueText] = theta[i];
        // The names are compared position by position, so the same theta lines in another order
        // are refused and a value cannot end up at the wrong parameter.
        if (name != s.names[i]) {
            error = "theta names '" + name + "' where params has '" + s.names[i] + "'";
            return std::nullopt;
        }
        double value = 0;
        if (!ParseNumber(valueText, value)) {
            error = "theta of '" + name + "' has a bad value '" + valueText + "'";
            return std::nullopt;
        }
        // SpsaRangeOf holds a value here, since NewSpsaState has accepted the same names under the
        // same rules.
        const SpsaRange range = *SpsaRangeOf(name, s.rules, error);
        // The range is computed from the engine's present defaults. If those change, a saved value
        // can fall outside and the state no longer loads.
        if (value < range.low || value > range.high) {
            error = "theta of '" + name + "' is " + valueText + ", outside " + Number(range.low) + ".."
                    + Number(range.high);
            return std::nullopt;
        }
        state->theta[i] = value;
    }
    state->pairs = read.pairs;
    state->steps = read.steps;
    state->wins = read.wins;
    state->draws = read.draws;
    state->losses = read.losses;
    return state;
}

bool SaveSpsaState(const std::filesystem::path& path, const SpsaState& state, std::string& error)
{
    return WriteFileSafely(path, SpsaStateText(state), error);
}

std::optional<SpsaState> LoadSpsaState(const std::filesystem::path& path, std::string& error)
{
    std::error_code ec;
    // The overload with an error code does not throw. A missing path, a directory or a failed
    // query all end in the message below.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path.string() + ": not a regular file";
        return std::nullopt;
    }
    // Binary mode hands over the bytes as stored. Lines must end in a bare newline, because a
    // carriage return would stay in the header line and make the comparison fail.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof()) {
        error = path.string() + ": cannot be read";
        return std::nullopt;
    }
    std::optional<SpsaState> state = ParseSpsaState(bytes.str(), error);
    if (!state)
        error = path.string() + ": " + error;
    return state;
}

// Returns the first difference found, as in "--seed 1, not 2" with the saved value first, or an
// empty string when the settings agree. A new setting needs its own test here, or a run could go
// on under another value unnoticed.
std::string SpsaSettingsDifference(const SpsaSettings& saved, const SpsaSettings& wanted)
{
    const auto differs = [](const std::string& option, const std::string& was, const std::string& now) {
        return "--" + option + " " + was + ", not " + now;
    };
    if (saved.rules != wanted.rules)
        return differs("rules", std::string(RuleSetName(saved.rules)), std::string(RuleSetName(wanted.rules)));
    if (saved.names != wanted.names)
        return differs("params", JoinNames(saved.names), JoinNames(wanted.names));
    if (saved.iterations != wanted.iterations)
        return differs("iterations", std::to_string(saved.iterations), std::to_string(wanted.iterations));
    if (saved.seed != wanted.seed)
        return differs("seed", std::to_string(saved.seed), std::to_string(wanted.seed));
    if (saved.moveTimeMs != wanted.moveTimeMs)
        return differs("movetime", std::to_string(saved.moveTimeMs), std::to_string(wanted.moveTimeMs));
    if (saved.nodes != wanted.nodes)
        return differs("nodes", std::to_string(saved.nodes), std::to_string(wanted.nodes));
    if (saved.jobs != wanted.jobs)
        return differs("jobs", std::to_string(saved.jobs), std::to_string(wanted.jobs));
    // An exact comparison of doubles works here because the saved text restores them bit for bit.
    if (saved.aScale != wanted.aScale)
        return differs("a-scale", Number(saved.aScale), Number(wanted.aScale));
    if (saved.cScale != wanted.cScale)
        return differs("c-scale", Number(saved.cScale), Number(wanted.cScale));
    if (saved.bigA != wanted.bigA)
        return differs("A", saved.bigA < 0 ? "unset" : Number(saved.bigA), wanted.bigA < 0 ? "unset" : Number(wanted.bigA));
    return {};
}

// Plays two games for each task with the sides exchanged, and gives the outcomes in the order of
// the tasks. The players are made on the calling thread, the games are shared out among the
// threads, and the scores are added up after the threads have been joined.
std::vector<SpsaPairOutcome> CMatchResultSource::Play(const std::vector<SpsaPairTask>& tasks)
{
    const SpsaSettings& s = m_settings;
    const TurnBudget budget{s.moveTimeMs, s.nodes, 0};
    const auto settingsOf = [&](const std::vector<double>& values) {
        std::vector<std::pair<std::string, std::string>> settings;
        // The engine takes whole numbers, so theta is rounded for play alone. 12.6 plays as 13,
        // and a plus of 12.4 and a minus of 12.3 both play as 12.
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
        // The deal depends on the run's seed and the pair number, so both games of a pair start
        // from the same deal and its luck falls on both sides.
        game.setup = MatchDeal(s.seed, task.pair);
        game.setup.rules = s.rules;
        const std::uint32_t index = static_cast<std::uint32_t>(task.pair) * 2 + (plusFirst ? 0 : 1);
        // The seeds of different games do not overlap. Pair 3 has games 6 and 7, which add 13 and
        // 14, then 15 and 16, to the same base. The arithmetic wraps at 32 bits, which is well
        // defined for unsigned values.
        game.setup.seeds[0] = s.seed * 2654435761u + index * 2 + 1;
        game.setup.seeds[1] = game.setup.seeds[0] + 1;
        for (int side = 0; side < 2; ++side) {
            ThinkerSetup setup;
            setup.rules = s.rules;
            setup.drawPlies = game.setup.drawRules.noProgressPlies;
            setup.repetition = game.setup.drawRules.repetition;
            // In an even game side 0 gets the plus values, in an odd game side 1 does.
            setup.settings = settingsOf((side == 0) == plusFirst ? task.plus : task.minus);
            std::string error;
            std::unique_ptr<CThinker> thinker = MakeThinker("chance", setup, error);
            // Thrown before the first thread is started, so no running thread is left behind.
            if (!thinker)
                throw std::runtime_error(error);
            (side == 0 ? game.first : game.second) = std::make_unique<CThinkerPlayer>(std::move(thinker), budget);
        }
    }

    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // fetch_add gives each index to one thread only, and a thread writes to no game but its
        // own. The games need no lock for that reason.
        for (std::size_t g; (g = next.fetch_add(1)) < games.size();) {
            Game& game = games[g];
            CMatchPlayer* players[2] = {game.first.get(), game.second.get()};
            game.firstScore = PlayMatchGame(game.setup, players).firstScore;
            // The players are released as soon as their game is over, so finished games do not
            // hold engine memory until the end of the batch.
            game.first.reset();
            game.second.reset();
        }
    };
    const std::size_t threads = std::min<std::size_t>(static_cast<std::size_t>(s.jobs), games.size());
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works as well: with 4 jobs and enough games, three
    // threads are added.
    for (std::size_t t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();

    std::vector<SpsaPairOutcome> outcomes(tasks.size());
    for (std::size_t g = 0; g < games.size(); ++g) {
        // firstScore belongs to the side that moved first, which is minus in odd games, so it is
        // turned round there.
        const double plus = g % 2 == 0 ? games[g].firstScore : 1 - games[g].firstScore;
        SpsaPairOutcome& o = outcomes[g / 2];
        // Adds 1 for a win of plus, 0 for a draw and -1 for a loss, so a pair lies between -2 and
        // 2.
        o.difference += plus - (1 - plus);
        // The limits 0.25 and 0.75 lie between the scores 0, 0.5 and 1, so no exact comparison of
        // doubles is needed.
        ++(plus > 0.75 ? o.wins : plus < 0.25 ? o.losses : o.draws);
    }
    return outcomes;
}

// Plays one batch of pairs and moves theta once. Each pair shifts every parameter up or down at
// the same time and plays the two shifted sets against each other, so the cost in games does not
// grow with the number of parameters. The state is changed only after the source has answered, so
// an exception from Play leaves it as it was and the batch can be repeated with the same signs.
void CSpsaTuner::Step(CSpsaResultSource& source)
{
    SpsaState& st = m_state;
    const SpsaSettings& s = st.settings;
    // A pair is two games, so 8 jobs give 4 pairs and a single job still gives one. The last batch
    // is cut to the pairs that remain, and with none left the step does nothing.
    const int count = std::min(std::max(1, s.jobs / 2), s.iterations - st.pairs);
    if (count <= 0)
        return;
    std::vector<SpsaRange> ranges;
    for (const std::string& name : s.names) {
        std::string error;
        // NewSpsaState has checked the names, so each range is expected to be there. A state built
        // in another way must meet the same condition.
        ranges.push_back(*SpsaRangeOf(name, s.rules, error));
    }
    const std::size_t n = s.names.size();
    std::vector<SpsaPairTask> tasks(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j) {
        SpsaPairTask& task = tasks[static_cast<std::size_t>(j)];
        task.pair = st.pairs + j;
        for (std::size_t i = 0; i < n; ++i) {
            // The perturbation shrinks slowly with the pair number. From c = 10 it is 10 at pair 0
            // and about 6.3 at pair 99, where it is divided by 100 to the power 0.101.
            const double ck = BaseC(s, ranges[i]) / std::pow(task.pair + 1, 0.101);
            const int d = Delta(s.seed, task.pair, i);
            // Near the edge of a range the clamp makes the two sides unequal. With theta at 198 in
            // 0..200 and a shift of 10 upwards, plus is 200 and minus is 188.
            task.plus.push_back(std::clamp(st.theta[i] + ck * d, ranges[i].low, ranges[i].high));
            task.minus.push_back(std::clamp(st.theta[i] - ck * d, ranges[i].low, ranges[i].high));
        }
    }
    const std::vector<SpsaPairOutcome> outcomes = source.Play(tasks);
    // The outcomes are matched to the tasks by index below, so a shorter answer would be read past
    // its end.
    if (outcomes.size() != tasks.size())
        throw std::logic_error("a result source answered " + std::to_string(outcomes.size()) + " pairs of "
                               + std::to_string(tasks.size()));

    // The moves of the batch are summed and applied together, because each of its pairs was played
    // around the same theta.
    std::vector<double> move(n, 0.0);
    for (std::size_t j = 0; j < tasks.size(); ++j) {
        const int k = tasks[j].pair;
        for (std::size_t i = 0; i < n; ++i) {
            const double c = BaseC(s, ranges[i]);
            const double ck = c / std::pow(k + 1, 0.101);
            const double ak = BaseA(s, c) / std::pow(BigA(s) + k + 1, 0.602);
            // A positive difference moves each parameter towards its plus value. At pair 0 with c
            // = 10 and scale 1, ak is 2 and ck is 10, so a difference of 2 moves it by 0.4. Delta
            // must get the same seed, pair and index as above, or the sign would not be the one
            // that was played.
            move[i] += ak / ck * outcomes[j].difference * Delta(s.seed, k, i);
        }
        st.wins += outcomes[j].wins;
        st.draws += outcomes[j].draws;
        st.losses += outcomes[j].losses;
    }
    for (std::size_t i = 0; i < n; ++i)
        st.theta[i] = std::clamp(st.theta[i] + move[i], ranges[i].low, ranges[i].high);
    // The next batch takes its pair numbers from here, so the deals, signs and step sizes carry on
    // without repeating, also after a reload.
    st.pairs += count;
    ++st.steps;
}

std::string SpsaPlayerText(const std::vector<std::string>& names, const std::vector<double>& theta)
{
    std::string text = "chance";
    for (std::size_t i = 0; i < names.size() && i < theta.size(); ++i)
        text += ":" + names[i] + "=" + std::to_string(std::lround(theta[i]));
    return text;
}
