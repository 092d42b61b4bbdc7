// Properties that tie the engines to each other on many seeded positions:
// the same root values, the same best move, the second pass, untouched
// caller state, and the aspiration windows.

#include "searchfixture.h"

#include "search/ab_hh_ttengine.h"
#include "search/ab_hhengine.h"
#include "search/ab_ttengine.h"
#include "search/absearchengine.h"
#include "search/aspirationsearch.h"
#include "search/enginefactory.h"
#include "search/fabsearchengine.h"
#include "search/negamaxsearchengine.h"

#include <memory>

using namespace searchtest;

namespace {

class EnginePropertyTest : public SearchFixture {
protected:
    struct Result {
        MoveRecord best;
        MoveRecord second;
        int evals;
    };

    Result Run(CSearchEngine& engine, Side opp, int depth, bool wantSecond = true)
    {
        Load(m_board);
        Attach(engine, opp, depth);
        Board board = m_board;
        engine.SearchBestMove(board, wantSecond);
        return {engine.m_bestMove, engine.m_secondMove, m_eval.GetEvalCount()};
    }
};

TEST_F(EnginePropertyTest, PruningEnginesAgreeWithMinimaxOnValuesAndBestMove)
{
    std::mt19937 rng(7);
    int flipBest = 0;
    for (int trial = 0; trial < 60; ++trial) {
        m_board = RandomPosition(rng);
        const Side opp = trial % 2;
        const int depth = trial < 45 ? 3 : 4;
        SCOPED_TRACE("trial " + std::to_string(trial));

        CNegaMaxSearchEngine minimax;
        const Result mm = Run(minimax, opp, depth);
        flipBest += mm.best.piece == FlipMark;

        CABSearchEngine ab;
        CFABSearchEngine fab;
        CAB_HHEngine hh;
        const Result abr = Run(ab, opp, depth);
        const Result fabr = Run(fab, opp, depth);
        const Result hhr = Run(hh, opp, depth);

        EXPECT_TRUE(SameMove(abr.best, mm.best)) << MoveText(abr.best) << " vs " << MoveText(mm.best);
        EXPECT_TRUE(SameMove(fabr.best, mm.best)) << MoveText(fabr.best) << " vs " << MoveText(mm.best);
        for (const Result* r : {&abr, &fabr, &hhr}) {
            EXPECT_EQ(r->best.value, mm.best.value);
            // The second pass finds the best of all the other root moves.
            EXPECT_EQ(r->second.value, mm.second.value);
            if (r->second.value != NoMoveValue) {
                EXPECT_FALSE(SameMove(r->second, r->best));
            }
            // Pruning never costs more leaves than the full tree, even over
            // two passes it stays within twice.
            EXPECT_LE(r->evals, 2 * mm.evals);
        }
    }
    // The seeds cover roots whose best action is a flip.
    EXPECT_GT(flipBest, 0);
}

TEST_F(EnginePropertyTest, AspirationMatchesOpenWindowValueOffTheWindowEdges)
{
    std::mt19937 rng(11);
    for (int trial = 0; trial < 40; ++trial) {
        m_board = RandomPosition(rng);
        const Side opp = trial % 2;
        const int depth = 2 + trial % 3;
        SCOPED_TRACE("trial " + std::to_string(trial));

        CFABSearchEngine fab;
        const Result open = Run(fab, opp, depth, false);
        const Result guess = Run(fab, opp, depth - 1, false);

        CAspirationSearch asp;
        const Result a = Run(asp, opp, depth, false);
        EXPECT_EQ(asp.m_fullDepth, depth);
        EXPECT_EQ(asp.m_rootDepth, depth);
        if (open.best.value == NoMoveValue) {
            EXPECT_EQ(a.best.value, NoMoveValue);
            continue;
        }
        const int x = guess.best.value;
        if (a.best.value != x - CAspirationSearch::HalfWindow && a.best.value != x + CAspirationSearch::HalfWindow) {
            EXPECT_EQ(a.best.value, open.best.value);
        }
        // Strictly inside the window every root value is exact, so the
        // first move to reach the maximum is recorded, as with the open one.
        if (a.best.value > x - CAspirationSearch::HalfWindow && a.best.value < x + CAspirationSearch::HalfWindow) {
            EXPECT_TRUE(SameMove(a.best, open.best)) << MoveText(a.best) << " vs " << MoveText(open.best);
        }

        // Same evaluations as the guess, the windowed search and, when the
        // value falls outside, the one re-search on that side.
        Load(m_board);
        Attach(fab, opp, depth);
        PrepareNode(fab);
        const int y = fab.AlphaBeta(depth, x - 80, x + 80, 0);
        if (y < x - 80)
            fab.AlphaBeta(depth, -WindowBound, y, 0);
        else if (y > x + 80)
            fab.AlphaBeta(depth, y, WindowBound, 0);
        EXPECT_EQ(a.evals, guess.evals + m_eval.GetEvalCount());
    }
}

TEST_F(EnginePropertyTest, EverySearchLeavesBoardAndListsAsItFoundThem)
{
    std::mt19937 rng(23);
    std::vector<std::unique_ptr<CSearchEngine>> engines;
    for (const auto name : EngineNames())
        engines.push_back(CreateEngineByName(name));
    for (int trial = 0; trial < 12; ++trial) {
        m_board = RandomPosition(rng);
        for (std::size_t e = 0; e < engines.size(); ++e) {
            SCOPED_TRACE(std::string(EngineNames()[e]) + " trial " + std::to_string(trial));
            Load(m_board);
            Attach(*engines[e], trial % 2, 3);
            const auto lists = ListSnapshot();
            Board board = m_board;
            engines[e]->SearchBestMove(board, true);
            EXPECT_EQ(board, m_board);
            EXPECT_EQ(ListSnapshot(), lists);
            // A second search starts from the position the first left.
            engines[e]->m_rootDepth = 2;
            Board again = engines[e]->m_pos.GetBoard();
            engines[e]->SearchBestMove(again, false);
            EXPECT_EQ(again, m_board);
            EXPECT_EQ(engines[e]->m_pos.GetBoard(), m_board);
            EXPECT_EQ(ListSnapshot(), lists);
        }
    }
}

TEST_F(EnginePropertyTest, FlipEvaluationWithEveryEngineValuesEachHiddenSquareOnce)
{
    // The flip evaluation searches once per hidden square and candidate
    // piece, and leaves the board and lists as it found them.
    std::mt19937 rng(37);
    for (int trial = 0; trial < 3; ++trial) {
        m_board = RandomPosition(rng);
        int hidden = 0;
        for (int r = 0; r < BoardRows; ++r)
            for (int c = 0; c < BoardCols; ++c)
                hidden += m_board[r][c].cover == FaceDown;
        for (const auto name : EngineNames()) {
            SCOPED_TRACE(std::string(name) + " trial " + std::to_string(trial));
            auto engine = CreateEngineByName(name);
            Load(m_board);
            Attach(*engine, trial % 2, 3);
            const auto lists = ListSnapshot();
            Board board = m_board;
            engine->PrepareFlips(board, trial % 2, 0);
            EXPECT_EQ(engine->m_flips.m_safeCount + engine->m_flips.m_dangerousCount, hidden);
            EXPECT_EQ(board, m_board);
            EXPECT_EQ(ListSnapshot(), lists);
        }
    }
}

TEST_F(EnginePropertyTest, IncrementalKeysMatchFullKeysThroughMakeAndUnmake)
{
    std::mt19937 rng(31);
    CAB_TTEngine tt;
    int captures = 0;
    for (int trial = 0; trial < 40; ++trial) {
        Load(RandomPosition(rng));
        Board board = m_board;
        for (int ply = 1; ply <= 2; ++ply) {
            // Plies 1 and 2 generate for the two sides.
            const int n = m_gen.Generate(board, 2, ply, Black);
            for (int i = 0; i < n; ++i) {
                const MoveRecord m = m_gen.m_moves[ply][i];
                tt.ComputeBoardKey(board);
                const std::uint32_t k32 = tt.m_key32;
                const std::uint64_t k64 = tt.m_key64;

                tt.KeyMakeMove(m, board);
                const PieceCode captured = m_game.MakeMove(board, m.fromCol, m.fromRow, m.toCol, m.toRow);
                captures += captured != 0;
                const std::uint32_t inc32 = tt.m_key32;
                const std::uint64_t inc64 = tt.m_key64;
                tt.ComputeBoardKey(board);
                EXPECT_EQ(inc32, tt.m_key32);
                EXPECT_EQ(inc64, tt.m_key64);

                tt.KeyUnmakeMove(m, captured, board);
                m_game.UnmakeMove(board, m.fromCol, m.fromRow, m.toCol, m.toRow, captured);
                EXPECT_EQ(tt.m_key32, k32);
                EXPECT_EQ(tt.m_key64, k64);
            }
        }
        EXPECT_EQ(board, m_board);
    }
    EXPECT_GT(captures, 0);
}

}  // namespace
