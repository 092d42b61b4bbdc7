// The hot path of every search: generation, make/unmake and evaluation on a
// busy mid-game position.

#include "eval/evaluate.h"
#include "rules/movegenerator.h"

#include <benchmark/benchmark.h>

namespace {

// Mid-game: most pieces face up, a few face down, Cars and Canons open.
void MidGame(Board& b)
{
    const char* rows[4][8] = {
        {"c", "p", ".", "H", "k", ".", "N", "P"},
        {"n", ".", "e", "P", ".", "b", "C", "?"},
        {".", "h", "B", ".", "p", "E", ".", "p"},
        {"K", "?", "c", "P", "n", ".", "?", "h"},
    };
    const char* letters = "kbehcnp";
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c) {
            const char ch = rows[r][c][0];
            b[r][c] = BoardCell{};
            if (ch == '.')
                continue;
            if (ch == '?') {
                b[r][c] = {BlackBishop, FaceDown};
                continue;
            }
            for (int k = 0; k < 7; ++k) {
                if (letters[k] == ch)
                    b[r][c].piece = static_cast<std::uint8_t>(k + 1);
                if (letters[k] == ch + ('a' - 'A'))
                    b[r][c].piece = static_cast<std::uint8_t>(k + 8);
            }
        }
}

void BM_Generate(benchmark::State& state)
{
    Board b;
    MidGame(b);
    CMoveGenerator gen;
    int ply = 0;
    for (auto _ : state) {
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
    const int n = gen.Generate(pos, 1, 1, Black);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const MoveRecord& m = gen.m_moves[1][i];
            const PieceCode cap = pos.MakeMove(m.fromCol, m.fromRow, m.toCol, m.toRow);
            pos.UnmakeMove(m.fromCol, m.fromRow, m.toCol, m.toRow, cap);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MakeUnmakeAll);

} // namespace
