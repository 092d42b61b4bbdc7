// Speed of the hot path: evaluation, generation, make/unmake, and one
// game search per engine on fixed positions. The "evals/s" counter is the
// number of static evaluations per second of search.

#include "eval/evaluate.h"
#include "rules/movegenerator.h"
#include "rules/position.h"
#include "search/searchengine.h"
#include "search/enginefactory.h"
#include "search/transpositiontable.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace {

// "." empty, K B E H R C P Black (R Car, C Canon), lower case White, '?'
// before a face-down piece; rows separated by '/'.
Board ParseBoard(const std::string& text)
{
    static const std::string kinds = "KBEHRCP";
    Board board;
    std::istringstream rows(text);
    std::string rowText;
    int row = 0;
    while (std::getline(rows, rowText, '/')) {
        std::istringstream cells(rowText);
        std::string cell;
        int col = 0;
        while (cells >> cell) {
            if (cell != ".") {
                const bool down = cell[0] == '?';
                const char c = cell[down ? 1 : 0];
                const auto upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                const int kind = static_cast<int>(kinds.find(upper)) + 1;
                board[row][col].piece = static_cast<std::uint8_t>(kind + (c != upper ? 7 : 0));
                board[row][col].cover = down ? FaceDown : FaceUp;
            }
            ++col;
        }
        ++row;
    }
    return board;
}

// One key file for every run, kept out of the working folder, so that the
// table engines meet the same slot collisions each time.
const bool KeyFileSet = [] {
    CTranspositionTable::SetKeyFilePath(
        (std::filesystem::temp_directory_path() / "duvora_bench_randkeys.txt").string());
    return true;
}();

struct BenchPosition {
    const char* board;
    Side opp;
    int depth;
};

const BenchPosition Positions[] = {
    {"?p ?P ?H E C ?C e k / P B e . ?h r H P / p b . p . B P r / R . c . ?h ?P ?b .", White, 4},
    {"R . h . P . . c / . B . k . e . . / p . C . . P H . / . E . r . . p K", Black, 4},
    {". c . . . . . . / . . . . . . ?R b / . p . . . . E ?P / k . . . ?r . P .", White, 6},
};

void BM_PositionEvaluate(benchmark::State& state)
{
    const Board board = ParseBoard(Positions[state.range(0)].board);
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
    const Board board = ParseBoard(Positions[state.range(0)].board);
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
    const Board board = ParseBoard(Positions[state.range(0)].board);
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
    const BenchPosition& p = Positions[state.range(0)];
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
        engine->SetOppSide(p.opp);
        engine->m_fullDepth = p.depth;
        engine->m_rootDepth = p.depth;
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
