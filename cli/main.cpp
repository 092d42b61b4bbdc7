// duvora-cli: analysis, benchmark and self-play from the command line.
// Every command prints JSON on stdout; bad input prints one "error:" line on
// stderr and exits with 2.

#include "analysiscommands.h"
#include "commands.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace {

constexpr int BadInput = 2;

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Duvora analysis command line"};
    app.require_subcommand(1);

    std::string file, side, toMove, engine = "combined";
    std::optional<std::string> sideOpt, benchEngine;
    int depth = 4, level = 1;
    bool second = false;

    auto* moves = app.add_subcommand("moves", "legal moves of a side, in generation order");
    moves->add_option("file", file, "game record")->required();
    moves->add_option("--side", sideOpt, "black or white (default: the computer's side)");

    auto* eval = app.add_subcommand("eval", "static value for the side to move");
    eval->add_option("file", file, "game record")->required();
    eval->add_option("--to-move", toMove, "black or white")->required();

    auto* search = app.add_subcommand("search", "best and second-best move of an engine");
    search->add_option("file", file, "game record")->required();
    search->add_option("--engine", engine, "engine name")->required();
    search->add_option("--depth", depth, "search depth 1..14")->required();
    search->add_flag("--second", second, "also search the second-best move");

    auto* flips = app.add_subcommand("flips", "safe and dangerous flips of the computer");
    flips->add_option("file", file, "game record")->required();
    flips->add_option("--engine", engine, "engine name")->required();
    flips->add_option("--level", level, "difficulty 0..2")->required();

    auto* bench = app.add_subcommand("bench", "evaluations per second of every engine on fixed positions");
    bench->add_option("--engine", benchEngine, "only this engine");
    bench->add_option("--depth", depth, "search depth 1..14 (default 4)");
    std::vector<std::string> chanceSettings;
    bench->add_option("--set", chanceSettings, "chance engine only: NAME=VALUE of a parameter (repeatable)");

    SelfplayOptions selfplayOptions;
    auto* selfplay = app.add_subcommand("selfplay", "whole games, computer against computer");
    selfplay->add_option("--games", selfplayOptions.games, "number of games")->required();
    selfplay->add_option("--black", selfplayOptions.black, "ENGINE/LEVEL of Black (level 0..2)")->required();
    selfplay->add_option("--white", selfplayOptions.white, "ENGINE/LEVEL of White (level 0..2)")->required();
    selfplay->add_option("--seed", selfplayOptions.seed, "seed of the deals and draws")->required();
    selfplay->add_option("--max-plies", selfplayOptions.maxPlies, "ply cap of a game (default 400)");
    selfplay->add_option("--draw-plies", selfplayOptions.drawPlies,
        "draw after this many plies without a flip or capture (0 off, the default)");
    selfplay->add_option("--repetition", selfplayOptions.repetition, "draw at the third repetition: on or off (default)");
    selfplay->add_option("--time-limit", selfplayOptions.timeLimit,
        "thinking-time limit of a turn in seconds, 1..30 (default none)");

    PlayOptions playOptions;
    auto* play = app.add_subcommand("play", "the computer plays both sides of a record");
    play->add_option("file", playOptions.file, "game record")->required();
    play->add_option("--engine", playOptions.engine, "engine name")->required();
    play->add_option("--base-depth", playOptions.baseDepth, "base depth 1..10")->required();
    play->add_option("--level", playOptions.level, "difficulty 0..2")->required();
    play->add_option("--turns", playOptions.turns, "turns at most")->required();

    try {
        app.parse(argc, argv);
        if (*selfplay)
            return RunSelfplay(selfplayOptions);
        if (*play)
            return RunPlay(playOptions);
        if (*moves)
            return RunMoves(file, sideOpt);
        if (*eval)
            return RunEval(file, toMove);
        if (*search)
            return RunSearch(file, engine, depth, second);
        if (*flips)
            return RunFlips(file, engine, level);
        if (*bench)
            return RunBench(benchEngine, depth, chanceSettings);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        std::cout << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "error: " << e.what() << '\n';
        return BadInput;
    } catch (const CCliError& e) {
        std::cerr << "error: " << e.what() << '\n';
        return BadInput;
    }
    return BadInput;
}
