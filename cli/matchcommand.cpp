// match: paired games between two players, one JSON line per game, then the
// summary (score with its interval over deal pairs, Elo, the sequential
// test). A progress line goes to standard error.

#include "analysiscommands.h"
#include "commands.h"

#include "match/match.h"
#include "match/matchstats.h"
#include "protocol/uciplayer.h"
#include "records/gamefile.h"
#include "records/outsidetext.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace {

using nlohmann::ordered_json;

// Plays a match from checked command-line options and reports it as JSON. PlayMatch refuses bad
// options before the first game, then hands RunMatch two callbacks: one builds a player for side 0
// (A) or 1 (B), the other prints, saves and tallies a game. The records RunMatch returns are then
// reduced to A's scores, from which the summary and the optional sequential test are worked out.
// Results go to standard output, progress and save errors to standard error, so the output can be
// parsed line by line.
long long Ms(double ms) { return static_cast<long long>(ms + 0.5); }

// Rounds to one decimal; no value becomes JSON null. Adding 0.0 turns a negative zero into plain
// zero: -0.04 rounds to -0.0, which would print with its sign.
ordered_json EloJson(const std::optional<double>& elo)
{
    return elo ? ordered_json(std::round(*elo * 10) / 10 + 0.0) : ordered_json(nullptr);
}

// Both halves must be numbers to their last character, because std::stod stops quietly at the
// first character it cannot use: "0,5x" gives 5 with used1 = 1 against a size of 2, and is
// refused. Every failure, including those std::stod throws, ends in the one message below.
std::pair<double, double> ParseSprt(const std::string& text)
{
    const std::size_t comma = text.find(',');
    try {
        if (comma == std::string::npos)
            throw std::invalid_argument("no comma");
        std::size_t used0 = 0, used1 = 0;
        const std::string first = text.substr(0, comma), second = text.substr(comma + 1);
        const double elo0 = std::stod(first, &used0);
        const double elo1 = std::stod(second, &used1);
        // Written as !(elo1 > elo0) so that a NaN, which compares false with everything, is
        // refused along with equal or reversed bounds.
        if (used0 != first.size() || used1 != second.size() || !(elo1 > elo0))
            throw std::invalid_argument("order");
        return {elo0, elo1};
    } catch (const std::exception&) {
        throw CCliError("--sprt must be ELO0,ELO1 with ELO0 < ELO1, got '" + text + "'");
    }
}

// Every string goes out as JSON: bytes that are not UTF-8 (a command line,
// an engine's answer) are replaced, never fatal.
std::string Json(const ordered_json& j)
{
    return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

int PlayMatch(const MatchCliOptions& o)
{
    MatchOptions options;
    const std::optional<RuleSet> rules = ParseRuleSet(o.rules);
    if (!rules)
        throw CCliError("--rules must be duvora or tcga, got '" + o.rules + "'");
    options.rules = *rules;
    if (o.games < 1)
        throw CCliError("--games must be at least 1");
    if (o.maxPlies < 2)
        throw CCliError("--max-plies must be at least 2");
    if (o.drawPlies < 0)
        throw CCliError("--draw-plies must not be negative");
    if (o.repetition != "on" && o.repetition != "off")
        throw CCliError("--repetition must be on or off, got '" + o.repetition + "'");
    if (o.jobs < 1 || o.jobs > 64)
        throw CCliError("--jobs must be 1..64");
    // Each comparison counts as 0 or 1, so the sum is the number of limits given. A limit of 0
    // counts as not given, and all three may be left out.
    if ((o.moveTime > 0) + (o.nodes > 0) + (o.depth > 0) > 1)
        throw CCliError("give at most one of --movetime, --nodes and --depth");
    // Negative values slip through the count above, so they are caught here.
    if (o.moveTime < 0 || o.nodes < 0 || o.depth < 0 || o.depth > 10)
        throw CCliError("--movetime and --nodes must be positive, --depth 1..10");
    std::string error;
    const std::optional<PlayerSpec> parsed[2] = {ParsePlayerSpec(o.a, error), ParsePlayerSpec(o.b, error)};
    if (!parsed[0] || !parsed[1])
        throw CCliError(error);
    // Builds each engine once and throws it away, so that an unknown engine or bad setting stops
    // the command here and not in the middle of a match. makePlayer relies on this when it ignores
    // its own error text.
    for (const auto& player : parsed) {
        if (player->uci && o.depth > 0)
            throw CCliError("--depth cannot be given to a uci: player");
        ThinkerSetup setup;
        setup.settings = player->settings;
        if (!player->uci && !MakeThinker(player->engine, setup, error))
            throw CCliError(error);
    }
    options.games = o.games;
    options.seed = o.seed;
    options.budget = TurnBudget{o.moveTime, o.nodes, o.depth};
    options.drawRules = DrawRules{o.drawPlies, o.repetition == "on"};
    options.maxPlies = o.maxPlies;
    options.jobs = o.jobs;
    // Left unset without --sprt, which also keeps the "sprt" entry out of the summary.
    if (!o.sprt.empty())
        options.sprt = ParseSprt(o.sprt);
    // Made before play starts, so that an unusable path costs no games. A folder that already
    // exists is no error.
    if (!o.save.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.save, ec);
        if (ec)
            throw CCliError("--save: cannot make folder '" + o.save + "': " + ec.message());
    }
    // Twenty times the move time, but at least 15 seconds: 500 ms gives 10000, raised to 15000;
    // 2000 ms gives 40000. Without a move time 1000 stands in, giving 20000.
    const int timeoutMs = std::max(15000, 20 * (o.moveTime > 0 ? o.moveTime : 1000));

    // Captures by reference, so it must not outlive this function's locals; RunMatch is done with
    // it before they go. A uci: player gets its command, the budget and the timeout, any other a
    // thinker set up with the match's rules and draw rules.
    const auto makePlayer = [&](int which) -> std::unique_ptr<CMatchPlayer> {
        const PlayerSpec& player = *parsed[which];
        if (player.uci)
            return std::make_unique<CUciPlayer>(player.command, options.budget, timeoutMs);
        ThinkerSetup setup;
        setup.rules = options.rules;
        setup.level = player.level;
        setup.drawPlies = o.drawPlies;
        setup.repetition = o.repetition == "on";
        setup.settings = player.settings;
        std::string ignored;
        return std::make_unique<CThinkerPlayer>(MakeThinker(player.engine, setup, ignored), options.budget);
    };

    int finished = 0;
    std::vector<double> scores(static_cast<std::size_t>(o.games), 0.5);
    std::vector<bool> have(static_cast<std::size_t>(o.games), false);
    int tally[3] = {0, 0, 0};   // A's wins, draws, losses
    int unsaved = 0;            // games --save could not write
    // Updates finished, tally and unsaved without a lock, so it relies on being called for one
    // game at a time.
    const auto onGame = [&](const MatchGameRecord& r) {
        const MatchGameResult& g = r.result;
        // times is indexed by who moved first, not by player: entry 0 is A's only when A began.
        const SideTimes& ta = g.times[r.aFirst ? 0 : 1];
        const SideTimes& tb = g.times[r.aFirst ? 1 : 0];
        // A's score is sorted by thresholds halfway between 0, 0.5 and 1, which avoids exact
        // comparison of doubles. The tally below must use the same limits, or the progress line
        // would disagree with the results.
        const char* result = r.aScore > 0.75 ? "a" : r.aScore < 0.25 ? "b" : "draw";
        // The index counts from 0, the printed game number from 1. A side that made no move
        // reports a mean of 0 instead of dividing by zero.
        ordered_json line = {{"game", r.index + 1}, {"a", o.a}, {"b", o.b},
            {"a_colour", r.aColour == White ? "white" : "black"}, {"first", r.aFirst ? "a" : "b"},
            {"result", result}, {"reason", g.reason}, {"plies", g.plies},
            {"a_mean_ms", Ms(ta.moves ? ta.totalMs / ta.moves : 0)}, {"a_longest_ms", Ms(ta.longestMs)},
            {"b_mean_ms", Ms(tb.moves ? tb.totalMs / tb.moves : 0)}, {"b_longest_ms", Ms(tb.longestMs)}};
        if (!g.badPosition.empty()) {
            line["bad_position"] = g.badPosition;
            line["bad_answer"] = g.badAnswer;
        }
        // std::endl flushes, so a reader of the output gets each game as soon as it ends.
        std::cout << Json(line) << std::endl;
        if (!o.save.empty()) {
            std::string saveError;
            // A failed save does not stop the match; it is counted and turns the exit code into 1
            // at the end.
            if (!SaveMatchGame(o.save, r, options.drawRules, saveError)) {
                std::cerr << "\n--save: " << saveError << '\n';
                ++unsaved;
            }
        }
        ++finished;
        ++tally[r.aScore > 0.75 ? 0 : r.aScore < 0.25 ? 2 : 1];
        std::cerr << "\rgames " << finished << '/' << o.games << "  a +" << tally[0] << " =" << tally[1] << " -"
                  << tally[2] << std::flush;
    };

    const std::vector<MatchGameRecord> records = RunMatch(options, makePlayer, onGame);
    std::cerr << '\n';

    // Keeps the order of the records: ScoreMatch and SprtOfPairs get only this list, so its order
    // is all they have to tell the deal pairs by.
    std::vector<double> aScores;
    double longest[2] = {0, 0};
    int faults = 0;
    for (const MatchGameRecord& r : records) {
        aScores.push_back(r.aScore);
        longest[0] = std::max(longest[0], r.result.times[r.aFirst ? 0 : 1].longestMs);
        longest[1] = std::max(longest[1], r.result.times[r.aFirst ? 1 : 0].longestMs);
        // Adds 1 for a game with a bad position recorded, the same test that adds bad_position to
        // its line.
        faults += !r.result.badPosition.empty();
    }
    const MatchScore m = ScoreMatch(aScores);
    const auto round3 = [](double x) { return std::round(x * 1000) / 1000; };
    ordered_json summary = {{"games", m.games}, {"a_wins", m.wins}, {"draws", m.draws}, {"a_losses", m.losses},
        {"pairs", m.pairs}, {"score", round3(m.score)}, {"score_low", round3(m.low)}, {"score_high", round3(m.high)},
        {"elo", EloJson(m.elo)}, {"elo_low", EloJson(m.eloLow)}, {"elo_high", EloJson(m.eloHigh)},
        {"a_longest_ms", Ms(longest[0])}, {"b_longest_ms", Ms(longest[1])}, {"bad_answers", faults}};
    if (options.sprt) {
        const SprtVerdict v = SprtOfPairs(aScores, options.sprt->first, options.sprt->second);
        summary["sprt"] = {{"elo0", options.sprt->first}, {"elo1", options.sprt->second}, {"llr", round3(v.llr)},
            {"lower", round3(v.lower)}, {"upper", round3(v.upper)}, {"decision", v.decision}};
    }
    // Present whenever --save was given, even at 0, so that a reader can tell "all saved" from
    // "not asked to save".
    if (!o.save.empty())
        summary["unsaved"] = unsaved;
    std::cout << Json(summary) << std::endl;
    // Games asked to be kept and lost are a failure of the run.
    return unsaved > 0 ? 1 : 0;
}

}  // namespace

// Returns PlayMatch's exit code. Only CCliError is caught and rethrown with printable text; other
// exceptions pass through unchanged.
int RunMatchCommand(const MatchCliOptions& o)
{
    try {
        return PlayMatch(o);
    } catch (const CCliError& e) {
        // Errors quote the command line, which goes to a terminal.
        throw CCliError(PrintableText(e.what()));
    }
}
