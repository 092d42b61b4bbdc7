/*
 * Times searches on fixed positions and prints the results as JSON. RunBench sends the chance
 * engine to a run with a time budget and the others to a run at a fixed depth, where the
 * evaluations and seconds of all positions are summed per engine. Each position gets a new engine,
 * so no engine object carries anything over from the search before. The key file path is shared by
 * the whole process and is set before the measured engines are built.
 */
#include "analysiscommands.h"

#include "eval/evaluate.h"
#include "records/gamerecord.h"
#include "rules/boardnotation.h"
#include "rules/namedpositions.h"
#include "rules/position.h"
#include "search/chanceengine.h"
#include "search/searchengine.h"
#include "search/transpositiontable.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

using nlohmann::json;

namespace {

// Every engine, from the slowest to the default.
constexpr const char* Names[] = {"minimax", "alphabeta", "failsoft", "aspiration", "history", "hash", "combined"};

// The key file of the bench is fixed, so its evaluation counts are the same
// on every machine and every run.
std::filesystem::path FixedKeyFile()
{
    const auto path = std::filesystem::temp_directory_path() / "duvora-bench-randkeys.txt";
    std::string text;
    // The generator only shifts and xors, so a state of zero would stay zero for ever; the start
    // must not be zero.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    char buf[64];
    // Each round draws twice: the upper half of one draw becomes a 32-bit number, the whole of the
    // next a 64-bit one. They are padded with spaces to 20 and 40 characters, so the text is 512 ×
    // 60 = 30720 bytes. Changing the order or number of draws changes the keys.
    for (int i = 0; i < 512; ++i) {
        std::snprintf(buf, sizeof buf, "%-20d", static_cast<std::int32_t>(next() >> 32));
        text += buf;
        std::snprintf(buf, sizeof buf, "%-40lld", static_cast<long long>(next()));
        text += buf;
    }
    // Mode "wb" replaces the file of an earlier run.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw CCliError("cannot write " + path.string());
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

// The chance engine thinks for a second on each of its own positions: the
// depth of its last completed iteration and its nodes per second.
int RunChanceBench(RuleSet rules, const std::vector<std::string>& settings)
{
    json results = json::array();
    for (const NamedPosition& bp : ChanceBenchPositions) {
        Board board;
        if (!ParseBoardText(bp.board, board))
            throw CCliError(std::string("bad bench position ") + bp.name);
        // Settings are applied before the search, so a bad one stops the command at the first
        // position, before any thinking.
        CChanceEngine engine;
        engine.SetOppSide(bp.humanSide);
        engine.SetRules(rules);
        engine.SetHashMiB(64);
        engine.SetBudget({.movetimeMs = 1000});
        for (const std::string& setting : settings) {
            const auto eq = setting.find('=');
            int value = 0;
            // Without "=" the pointer falls back to the start of the text, which keeps it valid
            // until the test below refuses the setting.
            const char* first = setting.data() + (eq == std::string::npos ? 0 : eq + 1);
            const char* last = setting.data() + setting.size();
            // The number must reach exactly to the end of the text: "NAME=-12" gives -12, while
            // "NAME=", "NAME=12x" and "NAME=+12" are refused. SetParameter is called only once the
            // number has passed.
            const auto [end, ec] = std::from_chars(first, last, value);
            if (eq == std::string::npos || ec != std::errc{} || end != last
                || !engine.SetParameter(std::string_view(setting).substr(0, eq), value))
                throw CCliError("bad chance setting '" + setting + "' (NAME=VALUE with a known name and a whole number from -2000 to 2000)");
        }
        engine.SearchBestMove(board, false);
        const chance::SearchResult& r = engine.LastResult();
        // A search reported as 0 ms counts as one millisecond, which avoids a division by zero.
        // With 50000 nodes in 250 ms the rate is 200000.
        const double seconds = r.ms > 0 ? r.ms / 1000.0 : 0.001;
        results.push_back({{"position", bp.name},
                           {"depth", r.depth},
                           {"nodes", r.nodes},
                           {"ms", r.ms},
                           {"nodes_per_second", static_cast<long long>(static_cast<double>(r.nodes) / seconds)}});
    }
    std::cout << json{{"engine", "chance"}, {"results", results}}.dump() << '\n';
    return 0;
}

} // namespace

int RunBench(const std::optional<std::string>& engineName, int depth, RuleSet rules,
             const std::vector<std::string>& chanceSettings)
{
    // This comes before the depth check because the chance run is limited by time and takes no
    // depth.
    if (engineName && *engineName == "chance")
        return RunChanceBench(rules, chanceSettings);
    // Settings would have no effect on the other engines, so they are refused rather than ignored.
    if (!chanceSettings.empty())
        throw CCliError("--set is for --engine chance");
    CheckDepth(depth);
    if (engineName)
        MakeEngine(*engineName);   // refuses an unknown name before any work
    CTranspositionTable::SetKeyFilePath(FixedKeyFile().string());

    json results = json::array();
    for (const char* name : Names) {
        if (engineName && *engineName != name)
            continue;
        long long evals = 0;
        double seconds = 0;
        for (const NamedPosition& bp : BenchPositions) {
            Board board;
            if (!ParseBoardText(bp.board, board))
                throw CCliError(std::string("bad bench position ") + bp.name);
            // Declared before the engine, which holds their addresses, and so destroyed after it.
            CPosition position;
            CEvaluate evaluator;
            evaluator.SetRules(rules);
            RebuildPieceListsFrom(board, position);
            auto engine = MakeEngine(name);
            engine->SetPosition(&position);
            engine->SetEvaluator(&evaluator);
            engine->SetRules(rules);
            engine->SetOppSide(bp.humanSide);
            engine->m_fullDepth = depth;
            engine->m_rootDepth = depth;
            // The clock covers the search alone, not the setup above. A steady clock is not moved
            // by changes to the system time.
            const auto t0 = std::chrono::steady_clock::now();
            engine->SearchBestMove(board, true);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            // The evaluator is new for each position, so its count can simply be added.
            evals += evaluator.GetEvalCount();
        }
        // The rate is total evaluations over total seconds, not a mean of rates: 3000 in 1 s and
        // 1000 in 3 s give 4000 / 4 = 1000.
        results.push_back({{"engine", name},
                           {"depth", depth},
                           {"evals", evals},
                           {"seconds", seconds},
                           {"evals_per_second", seconds > 0 ? static_cast<long long>(static_cast<double>(evals) / seconds) : 0}});
    }
    std::cout << json{{"results", results}}.dump() << '\n';
    return 0;
}
