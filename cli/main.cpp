// duvora-cli: analysis, benchmark and self-play from the command line.
// Every command prints JSON on stdout; bad input prints one "error:" line on
// stderr and exits with 2.

#include "analysiscommands.h"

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

    try {
        app.parse(argc, argv);
        if (*moves)
            return RunMoves(file, sideOpt);
        if (*eval)
            return RunEval(file, toMove);
        if (*search)
            return RunSearch(file, engine, depth, second);
        if (*flips)
            return RunFlips(file, engine, level);
        if (*bench)
            return RunBench(benchEngine, depth);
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
