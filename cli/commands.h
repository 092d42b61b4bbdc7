#pragma once
// The whole-game commands of duvora-cli: computer-against-computer games
// (selfplay) and a deterministic replay of the computer's own turn code from
// a game record (play). Both drive CGameController through a headless view
// and print JSON lines. Bad input throws CCliError (see analysiscommands.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SelfplayOptions {
    int games = 1;
    std::string black = "combined/0";   // ENGINE/LEVEL, LEVEL 0..2
    std::string white = "combined/0";
    std::uint32_t seed = 1;
    int maxPlies = 400;
    int drawPlies = 0;               // no-progress draw after this many plies; 0 off
    std::string repetition = "off";  // third-repetition draw: on or off
    int timeLimit = 0;   // seconds, 0..30; 0: none, so that a seed gives the same games
    std::string rules = "duvora";   // duvora or tcga
};

struct PlayOptions {
    std::string file;
    std::string engine = "combined";
    int baseDepth = 3;   // 1..10
    int level = 0;       // 0..2
    int turns = 1;
    std::string rules = "duvora";
};

// match: paired games between two players, ours or protocol programs.
struct MatchCliOptions {
    std::string a, b;   // the two players, as ENGINE[/LEVEL][:NAME=VALUE...] or uci:COMMAND
    int games = 2;
    std::uint32_t seed = 1;
    std::string rules = "duvora";
    int moveTime = 0;        // ms
    long long nodes = 0;
    int depth = 0;
    int drawPlies = 60;
    std::string repetition = "on";
    int maxPlies = 1000;
    int jobs = 1;
    std::string save;        // folder for the games as .dvg files
    std::string sprt;        // "ELO0,ELO1"
};

// tune: the chance evaluation's table fitted to the results of saved games.
struct TuneCliOptions {
    std::vector<std::string> folders;   // of .dvg games played to their end
    std::string rules = "duvora";
    int skip = 4;         // positions before this many actions are left out
    int passes = 8;
    int holdOut = 4;      // every this-th game checks the fit instead (0: none)
    int drawPlies = 60;
};

// spsa: the chance engine's parameters tuned by self-play (game/spsa.h).
struct SpsaCliOptions {
    std::string params;      // NAME,NAME,... or all
    int iterations = 0;      // game pairs
    int moveTime = 0;        // ms
    long long nodes = 0;
    int jobs = 2;
    std::uint32_t seed = 1;
    std::string state;       // file written after every step, resumed from
    std::string rules = "duvora";
    double aScale = 1;
    double cScale = 1;
    std::optional<double> bigA;
};

int RunSelfplay(const SelfplayOptions& options);
int RunMatchCommand(const MatchCliOptions& options);
// uci: the engine protocol on standard input and output.
int RunUci(const std::string& rules);
int RunPlay(const PlayOptions& options);
int RunTune(const TuneCliOptions& options);
int RunSpsa(const SpsaCliOptions& options);
