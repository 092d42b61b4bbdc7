// tune: fits the chance evaluation's table to the results of saved games.

#include "analysiscommands.h"
#include "commands.h"

#include "match/tunesamples.h"
#include "records/gamefile.h"
#include "search/chanceeval.h"
#include "search/chancetune.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>

using nlohmann::json;

// Fits evaluation parameters to the results of saved games and prints them as one JSON object. The
// .dvg files of all folders are gathered and sorted, and each game's positions go either to the
// fit or to a held-out set. A scale is fitted to the starting parameters, then the parameters are
// fitted under that scale, and the prediction error is measured before and after on both sets. Any
// unreadable folder or game ends the command before fitting starts.
int RunTune(const TuneCliOptions& options)
{
    namespace fs = std::filesystem;
    const RuleSet rules = ParseRules(options.rules);
    if (options.skip < 0)
        throw CCliError("--skip must be 0 or more");
    if (options.passes < 1 || options.passes > 100)
        throw CCliError("--passes must be 1..100");
    if (options.holdOut < 0)
        throw CCliError("--hold-out must be 0 or more");
    if (options.drawPlies < 0)
        throw CCliError("--draw-plies must be 0 or more");

    std::vector<fs::path> files;
    for (const std::string& folder : options.folders) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            throw CCliError("there is no folder " + folder);
        // Looks at the folder itself, not its subfolders. increment reports failure through ec,
        // which ends the loop and is turned into an error below, so a half-read folder is not
        // taken for a whole one.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".dvg")
                files.push_back(it->path());
        if (ec)
            throw CCliError("cannot read the folder " + folder + ": " + ec.message());
    }
    // Directory order is unspecified. Sorting makes the choice of held-out games, which goes by
    // position in the list, the same on every run over the same paths.
    std::sort(files.begin(), files.end());
    if (files.empty())
        throw CCliError("no .dvg games in the folders given");

    // Every holdOut-th game is kept out of the fit to check it.
    std::vector<chance::TuneSample> fit, held;
    for (std::size_t i = 0; i < files.size(); ++i) {
        GameFile game;
        int line = 0;
        std::string error;
        // With --hold-out 5 games 0, 5, 10 and so on are held out. 0 holds out none, and testing
        // it first avoids a modulo by zero; 1 holds out every game and so ends in the error for an
        // empty fit.
        const bool heldOut = options.holdOut > 0 && i % static_cast<std::size_t>(options.holdOut) == 0;
        // A line number above 0 is put after the file name, as in "name.dvg:12: ...".
        if (!ReadGameFile(files[i], game, line, error)
            || !AddTuneSamples(game, rules, options.skip, heldOut ? held : fit, error))
            throw CCliError(files[i].string() + (line > 0 ? ":" + std::to_string(line) : "") + ": " + error);
    }
    if (fit.empty())
        throw CCliError("the games hold no positions to fit");

    const chance::CChanceRules chanceRules = chance::CChanceRules::For(rules);
    const chance::EvalParams start = chance::EvalParams::For(rules);
    chance::TuneOptions tuneOptions;
    tuneOptions.passes = options.passes;
    tuneOptions.drawPlies = options.drawPlies;
    // Fitted once, with the starting parameters, and reused for every error below, so that before
    // and after differ by the parameters alone.
    const double scale = chance::FitScale(fit, chanceRules, start, options.drawPlies);
    const double before = chance::PredictionError(fit, chanceRules, start, options.drawPlies, scale);
    // Progress goes to standard error, leaving only the JSON object on standard output.
    chance::EvalParams fitted = chance::FitParams(fit, chanceRules, start, scale, tuneOptions, [](int pass, double e) {
        std::cerr << "pass " << pass << ": error " << e << '\n';
    });

    json params = json::object();
    std::string settings;
    for (const std::string& name : chance::ParamNames()) {
        const int value = *chance::ParamByName(fitted, name);
        params[name] = value;
        // Joins the values as "name=1:other=2" in the order of ParamNames, while the params object
        // sorts its keys by name.
        settings += (settings.empty() ? "" : ":") + name + "=" + std::to_string(value);
    }
    json out{{"games", files.size()},
             {"positions", fit.size()},
             {"scale", scale},
             {"error_before", before},
             {"error_after", chance::PredictionError(fit, chanceRules, fitted, options.drawPlies, scale)},
             {"params", params},
             {"settings", settings}};
    // These games had no part in the fit: an error that falls on the fitted positions but rises
    // here points to overfitting.
    if (!held.empty()) {
        out["held_out_positions"] = held.size();
        out["held_out_before"] = chance::PredictionError(held, chanceRules, start, options.drawPlies, scale);
        out["held_out_after"] = chance::PredictionError(held, chanceRules, fitted, options.drawPlies, scale);
    }
    std::cout << out.dump() << '\n';
    return 0;
}
