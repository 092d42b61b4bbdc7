// The hot path of every search: generation, make/unmake and evaluation on a
// busy mid-game position.

#include "eval/evaluate.h"
#include "rules/boardnotation.h"
#include "rules/movegenerator.h"
#include "rules/namedpositions.h"

#include <benchmark/benchmark.h>

namespace {

void MidGame(Board& b)
{
    ParseBoardText(BusyMiddleGame.board, b);
}

void BM_Generate(benchmark::State& state)
{
    // Set up before the loop, so parsing the text is not timed.
    Board b;
    MidGame(b);
    CMoveGenerator gen;
    int ply = 0;
    for (auto _ : state) {
        // The third argument cycles through 1, 2, 3, 4; DoNotOptimize keeps the compiler from
        // dropping the unused result.
        benchmark::DoNotOptimize(gen.Generate(b, 5, 1 + (ply & 3), Black));
        ++ply;
    }
}
BENCHMARK(BM_Generate);

void BM_Evaluate(benchmark::State& state)
{
    Board b;
    MidGame(b);
    CEvaluate eval;
    for (auto _ : state)
        benchmark::DoNotOptimize(eval.Evaluate(b, 0, Black));
}
BENCHMARK(BM_Evaluate);

void BM_MakeUnmakeAll(benchmark::State& state)
{
    Board b;
    MidGame(b);
    CMoveGenerator gen;
    CPosition pos;
    pos.SetBoard(b);
    pos.RebuildPieceLists(b);
    // Generated once, untimed; the loop replays this list from m_moves[1].
    const int n = gen.Generate(pos, 1, 1, Black);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const MoveRecord& m = gen.m_moves[1][i];
            const PieceCode cap = pos.MakeMove(m.fromCol, m.fromRow, m.toCol, m.toRow);
            // Undone before the next move, because every move in the list was generated for the
            // starting position.
            pos.UnmakeMove(m.fromCol, m.fromRow, m.toCol, m.toRow, cap);
        }
        benchmark::ClobberMemory();
    }
    // One item is a make and unmake pair, so 10 iterations over 40 moves count as 400.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MakeUnmakeAll);

} // namespace
