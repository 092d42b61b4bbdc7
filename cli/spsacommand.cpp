// spsa: the chance engine's parameters tuned by self-play. A line per step
// on standard error; the final values as one chance: player on standard
// output. With --state the state is written after every step, and a rerun
// with the same options goes on from there.

#include "analysiscommands.h"
#include "commands.h"

#include "match/spsa.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace {

// Tunes the named parameters step by step and prints the result as a player text. RunSpsa builds a
// fresh state from the options, which also checks them, and replaces it with the saved one if the
// state file exists and its settings agree. The tuner then owns the state, and each pass of the
// loop plays a step, saves it and reports it, in that order.
std::vector<std::string> NamesOf(const std::string& text)
{
    if (text == "all")
        return SpsaEvaluationNames();
    std::vector<std::string> names;
    std::size_t from = 0;
    while (true) {
        // Without a further comma, npos - from is longer than the text, and substr cuts it at the
        // end, giving the last name.
        const std::size_t comma = text.find(',', from);
        names.push_back(text.substr(from, comma - from));
        // Catches an empty text, a doubled comma and one at either end: "a,,b" fails at its second
        // name.
        if (names.back().empty())
            throw CCliError("--params must be NAME,NAME,... or all, got '" + text + "'");
        if (comma == std::string::npos)
            return names;
        from = comma + 1;
    }
}

void Report(const SpsaState& st)
{
    const int games = st.wins + st.draws + st.losses;
    // A draw counts half: +3 =2 -1 is 4 of 6, 66.7%. Before any game 50% is shown, avoiding a
    // division by zero.
    std::fprintf(stderr, "step %d  pairs %d/%d  games %d  plus +%d =%d -%d (%.1f%%)  theta", st.steps, st.pairs,
                 st.settings.iterations, games, st.wins, st.draws, st.losses,
                 games > 0 ? 100.0 * (st.wins + 0.5 * st.draws) / games : 50.0);
    for (std::size_t i = 0; i < st.theta.size(); ++i)
        std::fprintf(stderr, " %s=%.1f", st.settings.names[i].c_str(), st.theta[i]);
    std::fprintf(stderr, "\n");
}

}  // namespace

int RunSpsa(const SpsaCliOptions& o)
{
    SpsaSettings settings;
    settings.rules = ParseRules(o.rules);
    settings.names = NamesOf(o.params);
    settings.iterations = o.iterations;
    settings.seed = o.seed;
    settings.moveTimeMs = o.moveTime;
    settings.nodes = o.nodes;
    settings.jobs = o.jobs;
    settings.aScale = o.aScale;
    settings.cScale = o.cScale;
    // The negated test refuses NaN as well as negative numbers.
    if (o.bigA && !(*o.bigA >= 0))
        throw CCliError("--A must be 0 or more");
    // -1 marks "not given"; no accepted value can collide with it.
    settings.bigA = o.bigA ? *o.bigA : -1;
    std::string error;
    std::optional<SpsaState> state = NewSpsaState(settings, error);
    if (!state)
        throw CCliError(error);

    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link counts as present. Only a
    // clear "not found" starts afresh; in any other case the path is loaded, so an existing file
    // is not overwritten.
    const bool resume = !o.state.empty() && std::filesystem::symlink_status(o.state, ec).type()
                                               != std::filesystem::file_type::not_found;
    if (resume) {
        state = LoadSpsaState(o.state, error);
        if (!state)
            throw CCliError("--state " + error);
        const std::string difference = SpsaSettingsDifference(state->settings, settings);
        if (!difference.empty())
            throw CCliError("--state " + o.state + " belongs to a run with " + difference);
        // Saving the fresh state before the first step shows an unwritable path before any games
        // are played.
        std::cerr << "resuming " << o.state << " after pair " << state->pairs << '\n';
    } else if (!o.state.empty() && !SaveSpsaState(o.state, *state, error)) {
        throw CCliError("--state " + error);
    }

    // state is moved from here; read the progress through tuner.State() from now on.
    CSpsaTuner tuner(std::move(*state));
    CMatchResultSource source(settings);
    while (!tuner.Done()) {
        try {
            tuner.Step(source);
        } catch (const std::exception& e) {
            std::cerr << "error: " << e.what() << '\n';
            return 1;
        }
        // Saved before it is reported, so a step shown on standard error is already in the file.
        if (!o.state.empty() && !SaveSpsaState(o.state, tuner.State(), error)) {
            std::cerr << "--state: " << error << "; stopped after pair " << tuner.State().pairs << '\n';
            return 1;
        }
        Report(tuner.State());
    }
    std::cout << SpsaPlayerText(tuner.State().settings.names, tuner.State().theta) << std::endl;
    return 0;
}
