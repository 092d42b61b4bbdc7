// duvora-soak: computer-against-computer games through the game controller,
// checking the position after every action. Prints a line per game with
// --verbose and the figures at the end; exits 1 when a check broke.
//
//   duvora-soak [--games N] [--first K] [--seed S] [--max-plies P] [--verbose]
//
// The full soak is --games 210 (every engine pairing, every engine at every
// level it plays); the CI slice takes the first games of the same schedule.
// --max-plies replaces the schedule's caps (0: keep them).

#include "soakrunner.h"

#include "search/enginefactory.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: duvora-soak [--games N] [--first K] [--seed S] [--max-plies P] [--verbose]\n");
    return 2;
}

bool ReadInt(const char* text, long long lo, long long hi, long long& out)
{
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    long long games = 210;
    long long first = 0;
    long long seed = 20261215;
    long long maxPlies = 0;   // each game's own cap
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long long* target = nullptr;
        long long lo = 0, hi = 0;
        if (arg == "--verbose") {
            verbose = true;
            continue;
        }
        if (arg == "--games")
            target = &games, lo = 1, hi = 100000;
        else if (arg == "--first")
            target = &first, lo = 0, hi = 100000;
        else if (arg == "--seed")
            target = &seed, lo = 0, hi = 0xFFFFFFFFLL;
        else if (arg == "--max-plies")
            target = &maxPlies, lo = 0, hi = 100000;
        if (!target || i + 1 >= argc || !ReadInt(argv[i + 1], lo, hi, *target))
            return Usage();
        ++i;
    }

    const auto start = std::chrono::steady_clock::now();
    CSoakRunner runner(static_cast<std::uint32_t>(seed), static_cast<int>(maxPlies));
    for (long long g = first; g < first + games; ++g) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!runner.PlayGame(static_cast<int>(g))) {
            std::printf("FAILED: %s\n", runner.Failure().c_str());
            return 1;
        }
        if (verbose) {
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            std::printf("%s (%.1f s)\n", runner.LastGameLine().c_str(), s);
            std::fflush(stdout);
        }
    }

    const SoakTotals& t = runner.Totals();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("soak: %d games (from %lld, seed %lld), %lld actions checked, %.0f s\n", t.games, first, seed,
                t.actions, seconds);
    std::printf("wins: black %d, white %d; unfinished %d\n", t.wins[Black], t.wins[White], t.unfinished);
    std::printf("wins by level: easy %d, medium %d, hard %d\n", t.winsByLevel[0], t.winsByLevel[1], t.winsByLevel[2]);
    const auto names = EngineNames();
    for (std::size_t e = 0; e < names.size() && e < t.winsByEngine.size(); ++e)
        std::printf("  %-10.*s sides played %3d, wins %3d\n", static_cast<int>(names[e].size()), names[e].data(),
                    t.gamesByEngine[e], t.winsByEngine[e]);
    return 0;
}
