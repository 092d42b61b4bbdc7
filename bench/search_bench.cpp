// Speed of the hot path: evaluation, generation, make/unmake, and one
// game search per engine on fixed positions. The "evals/s" counter is the
// number of static evaluations per second of search.

#include "eval/evaluate.h"
#include "rules/boardnotation.h"
#include "rules/movegenerator.h"
#include "rules/namedpositions.h"
#include "rules/position.h"
#include "search/searchengine.h"
#include "search/enginefactory.h"
#include "search/transpositiontable.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <filesystem>
#include <memory>
#include <string>

namespace {

Board ParseBoard(const char* text)
{
    Board board;
    ParseBoardText(text, board);
    return board;
}

// One key file for every run, kept out of the working folder, so that the
// table engines meet the same slot collisions each time.
const bool KeyFileSet = [] {
    CTranspositionTable::SetKeyFilePath(
        (std::filesystem::temp_directory_path() / "duvora_bench_randkeys.txt").string());
    return true;
}();

// Search depth of each of SearchPositions.
constexpr int SearchDepths[] = {4, 4, 6};
static_assert(std::size(SearchDepths) == std::size(SearchPositions));

void BM_PositionEvaluate(benchmark::State& state)
{
    const Board board = ParseBoard(SearchPositions[state.range(0)].board);
    CEvaluate eval;
    int oddPly = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(eval.Evaluate(board, oddPly, White));
        oddPly ^= 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PositionEvaluate)->DenseRange(0, 2);

void BM_PositionGenerate(benchmark::State& state)
{
    const Board board = ParseBoard(SearchPositions[state.range(0)].board);
    CMoveGenerator gen;
    int ply = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gen.Generate(board, 2, ply, White));
        ply = 3 - ply;   // both sides in turn
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PositionGenerate)->DenseRange(0, 2);

void BM_PositionMakeUnmake(benchmark::State& state)
{
    const Board board = ParseBoard(SearchPositions[state.range(0)].board);
    CMoveGenerator gen;
    CPosition pos;
    pos.SetBoard(board);
    pos.RebuildPieceLists(board);
    const int n = gen.Generate(pos, 2, 1, White);
    const int m = gen.Generate(pos, 2, 2, White);
    for (auto _ : state) {
        for (int ply = 1; ply <= 2; ++ply) {
            const int count = ply == 1 ? n : m;
            for (int i = 0; i < count; ++i) {
                const MoveRecord& mv = gen.m_moves[ply][i];
                const PieceCode captured = pos.MakeMove(mv.fromCol, mv.fromRow, mv.toCol, mv.toRow);
                pos.UnmakeMove(mv.fromCol, mv.fromRow, mv.toCol, mv.toRow, captured);
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (n + m));
}
BENCHMARK(BM_PositionMakeUnmake)->DenseRange(0, 2);

// One game search (both passes) of the named engine on position index.
void BM_Search(benchmark::State& state, const char* name)
{
    const NamedPosition& p = SearchPositions[state.range(0)];
    const int depth = SearchDepths[state.range(0)];
    const Board start = ParseBoard(p.board);
    CPosition game;
    CEvaluate eval;
    double evals = 0;
    for (auto _ : state) {
        // A fresh engine each time: table engines start with empty tables,
        // as in a new game.
        state.PauseTiming();
        std::unique_ptr<CSearchEngine> engine = CreateEngineByName(name);
        engine->SetPosition(&game);
        engine->SetEvaluator(&eval);
        game.RebuildPieceLists(start);
        engine->SetOppSide(p.humanSide);
        engine->m_fullDepth = depth;
        engine->m_rootDepth = depth;
        Board board = start;
        state.ResumeTiming();

        engine->SearchBestMove(board, true);
        evals += eval.GetEvalCount();

        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["evals"] = benchmark::Counter(evals / static_cast<double>(state.iterations()));
    state.counters["evals/s"] = benchmark::Counter(evals, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Search, minimax, "minimax")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, alphabeta, "alphabeta")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, failsoft, "failsoft")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, aspiration, "aspiration")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, history, "history")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, hash, "hash")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, combined, "combined")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
