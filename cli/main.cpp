// duvora-cli: analysis, benchmark, self-play, matches and the engine
// protocol from the command line.
// Every command prints JSON on stdout; bad input prints one "error:" line on
// stderr and exits with 2.

#include "analysiscommands.h"
#include "commands.h"

#include "search/transpositiontable.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

namespace {

// Shared by parser errors and CCliError; a request for help returns 0 instead.
constexpr int BadInput = 2;

// --keys FILE: an existing file, or a new one in an existing folder (the
// tables write fresh keys there).
void UseKeyFile(const std::string& file)
{
    namespace fs = std::filesystem;
    // With an error code the file queries report failure as false instead of throwing a filesystem
    // exception, which main has no handler for.
    std::error_code error;
    const fs::path path(file);
    if (file.empty() || fs::is_directory(path, error))
        throw CCliError("--keys: " + file + " is not a file");
    // A bare name such as "keys.txt" has an empty parent path, so the current folder stands in for
    // it.
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    // An existing file passes at once. For a new one only the folder has to exist: "new/keys.txt"
    // is refused while there is no folder "new".
    if (!fs::exists(path, error) && !fs::is_directory(folder, error))
        throw CCliError("--keys: there is no folder " + folder.string());
    // Only the path is stored here; nothing is opened or created yet.
    CTranspositionTable::SetKeyFilePath(file);
}

} // namespace

// Declares all commands and options, parses once, then runs the chosen command. The parser keeps
// references to the variables bound below and fills them while parsing, so they must stay alive
// until then and hold their defaults beforehand.
int main(int argc, char** argv)
{
    CLI::App app{"Duvora analysis command line"};
    // Exactly one command is required; none at all is a parse error, so one of the tests in the
    // dispatch below will match.
    app.require_subcommand(1);
    // Options of the program may also follow the command's own.
    app.fallthrough();
    // Optional, so that an option left out differs from an empty value, which UseKeyFile refuses.
    std::optional<std::string> keys;
    app.add_option("--keys", keys, "key file of the position tables (default: randkeys.txt in the current folder)");

    // Several commands bind the same variables. That works because only one command runs, so the
    // values can come from its options alone.
    std::string file, side, toMove, engine = "combined";
    // Left empty, sideOpt means the computer's side and benchEngine means all engines of the
    // fixed-depth run.
    std::optional<std::string> sideOpt, benchEngine;
    // The depth default takes effect in bench only, since search requires the option. The level
    // default is likewise always replaced, as flips requires its own.
    int depth = 4, level = 1;
    bool second = false;
    std::string rulesName = "duvora";
    constexpr const char* RulesHelp = "duvora (default) or tcga";

    auto* moves = app.add_subcommand("moves", "legal moves of a side, in generation order");
    // A name without dashes makes the argument positional.
    moves->add_option("file", file, "game record")->required();
    moves->add_option("--side", sideOpt, "black or white (default: the computer's side)");
    moves->add_option("--rules", rulesName, RulesHelp);

    auto* eval = app.add_subcommand("eval", "static value for the side to move");
    eval->add_option("file", file, "game record")->required();
    eval->add_option("--to-move", toMove, "black or white")->required();
    eval->add_option("--rules", rulesName, RulesHelp);

    auto* search = app.add_subcommand("search", "best and second-best move of an engine");
    search->add_option("file", file, "game record")->required();
    search->add_option("--engine", engine, "engine name")->required();
    // The range is only described here: the parser checks that the text is a whole number, and
    // CheckDepth applies the limits. The level of flips is checked in RunFlips in the same way.
    search->add_option("--depth", depth, "search depth 1..14")->required();
    search->add_flag("--second", second, "also search the second-best move");
    search->add_option("--rules", rulesName, RulesHelp);

    auto* flips = app.add_subcommand("flips", "safe and dangerous flips of the computer");
    flips->add_option("file", file, "game record")->required();
    flips->add_option("--engine", engine, "engine name")->required();
    flips->add_option("--level", level, "difficulty 0..2")->required();
    flips->add_option("--rules", rulesName, RulesHelp);

    auto* bench = app.add_subcommand("bench", "evaluations per second of every engine on fixed positions");
    bench->add_option("--engine", benchEngine, "only this engine");
    bench->add_option("--depth", depth, "search depth 1..14 (default 4)");
    bench->add_option("--rules", rulesName, RulesHelp);
    // A vector gathers repeated --set options in the order given. The texts stay unsplit;
    // RunChanceBench separates name and value.
    std::vector<std::string> chanceSettings;
    bench->add_option("--set", chanceSettings, "chance engine only: NAME=VALUE of a parameter (repeatable)");

    // The defaults come from the member initialisers of the option structs. The help texts repeat
    // them by hand, so a changed default must be changed in both places.
    SelfplayOptions selfplayOptions;
    auto* selfplay = app.add_subcommand("selfplay", "whole games, computer against computer");
    selfplay->add_option("--games", selfplayOptions.games, "number of games")->required();
    selfplay->add_option("--black", selfplayOptions.black, "ENGINE/LEVEL of Black (level 0..2)")->required();
    selfplay->add_option("--white", selfplayOptions.white, "ENGINE/LEVEL of White (level 0..2)")->required();
    selfplay->add_option("--seed", selfplayOptions.seed, "seed of the deals and draws")->required();
    selfplay->add_option("--max-plies", selfplayOptions.maxPlies, "ply cap of a game (default 400)");
    selfplay->add_option("--draw-plies", selfplayOptions.drawPlies,
        "draw after this many plies without a flip or capture (0 off, the default)");
    // Bound to a string, so the parser lets through other words than on and off.
    selfplay->add_option("--repetition", selfplayOptions.repetition, "draw at the third repetition: on or off (default)");
    selfplay->add_option("--time-limit", selfplayOptions.timeLimit,
        "thinking-time limit of a turn in seconds, 1..30 (default none)");
    selfplay->add_option("--rules", selfplayOptions.rules, RulesHelp);

    // Apart from the rules, the options of this command are all required, so the other defaults of
    // the struct never take effect from here.
    PlayOptions playOptions;
    auto* play = app.add_subcommand("play", "the computer plays both sides of a record");
    play->add_option("file", playOptions.file, "game record")->required();
    play->add_option("--engine", playOptions.engine, "engine name")->required();
    play->add_option("--base-depth", playOptions.baseDepth, "base depth 1..10")->required();
    play->add_option("--level", playOptions.level, "difficulty 0..2")->required();
    play->add_option("--turns", playOptions.turns, "turns at most")->required();
    play->add_option("--rules", playOptions.rules, RulesHelp);

    // Its defaults differ from those of selfplay: a no-progress draw after 60 plies instead of
    // none, repetition on instead of off, and a cap of 1000 plies instead of 400.
    MatchCliOptions matchOptions;
    auto* match = app.add_subcommand("match", "paired games between two players, ours or protocol engines");
    // The whole player description is one argument, so a uci command containing spaces has to be
    // quoted in the shell.
    match->add_option("--a", matchOptions.a, "player A: ENGINE[/LEVEL][:NAME=VALUE...] or uci:COMMAND")->required();
    match->add_option("--b", matchOptions.b, "player B, as --a")->required();
    match->add_option("--games", matchOptions.games, "number of games (pairs share a deal)")->required();
    match->add_option("--seed", matchOptions.seed, "seed of the deals and random choices")->required();
    match->add_option("--rules", matchOptions.rules, "duvora (default) or tcga");
    match->add_option("--movetime", matchOptions.moveTime, "milliseconds a turn");
    // Bound to a 64-bit number, so budgets beyond the range of int can be given.
    match->add_option("--nodes", matchOptions.nodes, "evaluations a turn");
    match->add_option("--depth", matchOptions.depth, "base depth of our engines, 1..10");
    match->add_option("--draw-plies", matchOptions.drawPlies, "draw after this many plies without a flip or capture (default 60, 0 off)");
    match->add_option("--repetition", matchOptions.repetition, "draw at the third repetition: on (default) or off");
    match->add_option("--max-plies", matchOptions.maxPlies, "a game reaching this many plies is drawn (default 1000)");
    match->add_option("--jobs", matchOptions.jobs, "games played side by side (default 1)");
    match->add_option("--save", matchOptions.save, "folder to write every game to as a .dvg file");
    // Both bounds arrive as one text with a comma; it stays empty when no test is asked for.
    match->add_option("--sprt", matchOptions.sprt, "ELO0,ELO1: sequential test, stops once decided");

    TuneCliOptions tuneOptions;
    auto* tune = app.add_subcommand("tune", "the chance evaluation fitted to the results of saved games");
    // A positional vector takes one or more folders; required() refuses an empty list.
    tune->add_option("folders", tuneOptions.folders, "folders of .dvg games played to their end")->required();
    tune->add_option("--rules", tuneOptions.rules, RulesHelp);
    tune->add_option("--skip", tuneOptions.skip, "leave out the positions before this many actions (default 4)");
    tune->add_option("--passes", tuneOptions.passes, "passes over the parameters, 1..100 (default 8)");
    tune->add_option("--hold-out", tuneOptions.holdOut, "every this-th game checks the fit instead (default 4, 0 none)");
    tune->add_option("--draw-plies", tuneOptions.drawPlies, "the no-progress limit of the games (default 60)");

    SpsaCliOptions spsaOptions;
    auto* spsa = app.add_subcommand("spsa", "the chance engine's parameters tuned by self-play (perturbation pairs)");
    // Of the options of this command only --params and --iterations are required.
    spsa->add_option("--params", spsaOptions.params, "NAME,NAME,... of chance parameters, or all (the evaluation)")
        ->required();
    spsa->add_option("--iterations", spsaOptions.iterations, "game pairs in all")->required();
    spsa->add_option("--movetime", spsaOptions.moveTime, "milliseconds a turn");
    spsa->add_option("--nodes", spsaOptions.nodes, "evaluations a turn (the same games every run)");
    spsa->add_option("--jobs", spsaOptions.jobs, "games side by side; a step plays jobs/2 pairs (default 2)");
    spsa->add_option("--seed", spsaOptions.seed, "seed of the deals and perturbations (default 1)");
    spsa->add_option("--state", spsaOptions.state, "file written after every step; a rerun resumes from it");
    spsa->add_option("--rules", spsaOptions.rules, RulesHelp);
    // Both scales are multipliers, so their default of 1 leaves the underlying sizes as they are.
    spsa->add_option("--a-scale", spsaOptions.aScale, "step size, times the default from each range (default 1)");
    spsa->add_option("--c-scale", spsaOptions.cScale, "perturbation, times range/20 (default 1)");
    // Optional because its default depends on another option: by the help text, 500 iterations
    // give 50. A plain number could not tell a typed 0 from an option left out.
    spsa->add_option("--A", spsaOptions.bigA, "stability constant of the step size (default iterations/10)");

    // Kept apart from rulesName and handed to RunUci as text, without a call to ParseRules here.
    std::string uciRules = "duvora";
    auto* uci = app.add_subcommand("uci", "the engine protocol on standard input and output");
    uci->add_option("--rules", uciRules, "default of the Rules option: duvora or tcga");

    // Parsing and running share one try block, so a CCliError from a command ends in the same
    // handlers as a mistake in the options.
    try {
        app.parse(argc, argv);
        // The path must be set before a command builds an engine, so this comes ahead of the
        // dispatch.
        if (keys) {
            // RunBench sets its own key file and would override this one, so the combination is
            // refused instead of being ignored.
            if (*bench)
                throw CCliError("--keys: bench always uses its own fixed keys");
            UseKeyFile(*keys);
        }
        // A command converts to true when it was given on the command line. As exactly one was,
        // the order of these tests does not matter.
        if (*match)
            return RunMatchCommand(matchOptions);
        if (*uci)
            return RunUci(uciRules);
        if (*tune)
            return RunTune(tuneOptions);
        if (*spsa)
            return RunSpsa(spsaOptions);
        // The commands with an option struct receive the rules as text inside it; those further
        // down get a RuleSet already parsed here.
        if (*selfplay)
            return RunSelfplay(selfplayOptions);
        if (*play)
            return RunPlay(playOptions);
        // ParseRules runs before RunMoves is entered, so a wrong rules name is reported before the
        // record is opened.
        if (*moves)
            return RunMoves(file, sideOpt, ParseRules(rulesName));
        if (*eval)
            return RunEval(file, toMove, ParseRules(rulesName));
        if (*search)
            return RunSearch(file, engine, depth, second, ParseRules(rulesName));
        if (*flips)
            return RunFlips(file, engine, level, ParseRules(rulesName));
        // The depth is 4 unless given. It is passed on for the chance engine too, where RunBench
        // leaves it unused.
        if (*bench)
            return RunBench(benchEngine, depth, ParseRules(rulesName), chanceSettings);
    } catch (const CLI::CallForHelp&) {
        // The two help exceptions derive from ParseError, so their handlers must stand before it;
        // otherwise asking for help would print an error and return 2.
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        // The All mode also writes out the options of every command.
        std::cout << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& e) {
        // The library's own exit function is bypassed, as it would return a different code for
        // each kind of error.
        std::cerr << "error: " << e.what() << '\n';
        return BadInput;
    } catch (const CCliError& e) {
        std::cerr << "error: " << e.what() << '\n';
        return BadInput;
    }
    // Reached only if a command was parsed but has no test above. A new command therefore needs
    // its own line in the dispatch, or it ends here with code 2 and no message.
    return BadInput;
}
