// The tuner's state file: its text, read back, and the settings it was
// made with.
#include "match/spsa.h"

#include "records/safefile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// Seventeen significant digits are enough for a double to read back as exactly the same value, so
// a state can be saved and loaded over and over without drift, and SpsaSettingsDifference can
// compare doubles with !=. For example, 0.1 is written as 0.10000000000000001. The longest result,
// with sign, point and exponent, is 24 characters and fits the buffer.
std::string Number(double x)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

// Succeeds only if the whole text is one number. from_chars skips no blanks and stops at the first
// character it can't use, so " 12", "12x" and "" all fail, as does a value too large for T.
template <typename T>
bool ParseNumber(const std::string& text, T& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars takes "inf" and "nan" as valid floating-point text. They are refused here because
    // a NaN would pass the later range test, where both comparisons with it are false.
    if constexpr (std::is_floating_point_v<T>)
        if (ec == std::errc{} && !std::isfinite(out))
            return false;
    return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

// Keeps empty pieces: "a,,b" gives three names, the middle one empty, and an empty text gives one
// empty name, so the result has at least one element.
std::vector<std::string> SplitNames(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        // At the last name comma is npos, and npos - from is still no less than what remains, so
        // substr simply runs to the end of the text.
        names.push_back(text.substr(from, comma - from));
        if (comma == std::string::npos)
            return names;
        from = comma + 1;
    }
}

// The reverse of SplitNames, as long as no name is empty or holds a comma.
std::string JoinNames(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

// Compared with the whole first line on reading, so changing this text makes every state saved
// with the old one unreadable.
constexpr const char* StateHeader = "duvora-spsa 1";

}  // namespace

// Each line is a key, one space and the value. The keys must stay the same as Fields in
// ParseSpsaState, which refuses unknown and missing ones alike. state.theta needs a value for each
// name, in the order of params.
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
    for (std::size_t i = 0; i < s.names.size(); ++i)
        out << "theta " << s.names[i] << ' ' << Number(state.theta[i]) << '\n';
    return out.str();
}

// Works in two stages: the lines are first gathered as raw text by key, so their order after the
// header is free except among the theta lines, and then converted and checked against each other.
// Any failure returns nullopt and no partly filled state gets out.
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
        const std::string key = line.substr(0, space);
        // Only the first space splits the line, so "games 5 3 4" keeps "5 3 4" as its value.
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
            // emplace leaves the first value in place and reports the clash.
            error = where + "'" + key + "' given twice";
            return std::nullopt;
        }
    }
    // With all the keys known to be present, the fields[...] lookups below find real text and
    // never insert an empty entry.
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
    // Quotes the raw text of the field, so the message shows what the file holds even when nothing
    // could be converted.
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
    // Exactly three numbers: a fourth token makes the read into rest succeed, and that counts as
    // an error.
    if (!(games >> read.wins >> read.draws >> read.losses) || (games >> rest))
        return bad("games");

    // The settings are judged here as a whole. The state that comes back is then filled with the
    // saved theta and counts.
    std::optional<SpsaState> state = NewSpsaState(s, error);
    if (!state)
        return std::nullopt;
    // Needs 0 <= steps <= pairs <= iterations. With 10 iterations, 6 pairs and 7 steps are
    // refused, and the message names pairs even when steps is at fault.
    if (read.pairs < 0 || read.pairs > s.iterations || read.steps < 0 || read.steps > read.pairs)
        return bad("pairs");
    // A pair is two games, so 6 pairs need 12 results: 5 wins, 3 draws and 4 losses fit.
    if (read.wins < 0 || read.draws < 0 || read.losses < 0 || read.wins + read.draws + read.losses != 2 * read.pairs)
        return bad("games");
    // Must come before the loop, which uses one index for both lists.
    if (theta.size() != s.names.size()) {
        error = "theta has " + std::to_string(theta.size()) + " values for " + std::to_string(s.names.size())
                + " parameters";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < theta.size(); ++i) {
        const auto& [name, valueText] = theta[i];
        // The theta lines must follow the order of params, since the value is stored by index and
        // not by name.
        if (name != s.names[i]) {
            error = "theta names '" + name + "' where params has '" + s.names[i] + "'";
            return std::nullopt;
        }
        double value = 0;
        if (!ParseNumber(valueText, value)) {
            error = "theta of '" + name + "' has a bad value '" + valueText + "'";
            return std::nullopt;
        }
        // The name now equals one from the accepted settings, which is what the direct dereference
        // relies on. Both ends of the range are allowed values.
        const SpsaRange range = *SpsaRangeOf(name, s.rules, error);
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

// Errors from the parser get the path put in front, so the caller can show the text as it is.
std::optional<SpsaState> LoadSpsaState(const std::filesystem::path& path, std::string& error)
{
    std::error_code ec;
    // The overload with an error code doesn't throw; an absent file, a directory and a failed
    // query all end in the same message.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path.string() + ": not a regular file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Catches a file that did not open. An empty file passes, as reading through rdbuf leaves the
    // state of in alone, and the parser then refuses it for its header.
    if (!in && !in.eof()) {
        error = path.string() + ": cannot be read";
        return std::nullopt;
    }
    std::optional<SpsaState> state = ParseSpsaState(bytes.str(), error);
    if (!state)
        error = path.string() + ": " + error;
    return state;
}

// Gives the first difference only, in the order tested, such as "--seed 1, not 2"; an empty string
// means the settings agree.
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
    if (saved.aScale != wanted.aScale)
        return differs("a-scale", Number(saved.aScale), Number(wanted.aScale));
    if (saved.cScale != wanted.cScale)
        return differs("c-scale", Number(saved.cScale), Number(wanted.cScale));
    // A negative bigA is shown as "unset" instead of its number.
    if (saved.bigA != wanted.bigA)
        return differs("A", saved.bigA < 0 ? "unset" : Number(saved.bigA), wanted.bigA < 0 ? "unset" : Number(wanted.bigA));
    return {};
}
