// The history table and its stable merge sort, and which moves a node of
// the history engine rewards.

#include "searchfixture.h"

#include "search/ab_hhengine.h"
#include "search/historyheuristic.h"

#include <algorithm>
#include <numeric>

using namespace searchtest;

namespace {

TEST(HistoryHeuristicTest, SortIsStableAndDescendingForEveryLength)
{
    CHistoryHeuristic history;
    std::mt19937 rng(3);
    for (int n = 0; n <= 80; ++n) {
        SCOPED_TRACE("n = " + std::to_string(n));
        MoveRecord moves[80];
        for (int i = 0; i < n; ++i) {
            moves[i].fromCol = static_cast<std::uint8_t>(i);   // identity
            // Few distinct keys, so ties are common; -1 as for a flip.
            moves[i].value = std::uniform_int_distribution<int>(-1, 4)(rng) * 4;
        }
        MoveRecord expected[80];
        std::copy(moves, moves + n, expected);
        std::stable_sort(expected, expected + n,
                         [](const MoveRecord& a, const MoveRecord& b) { return a.value > b.value; });
        history.SortMoves(moves, n);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(moves[i].fromCol, expected[i].fromCol) << "at " << i;
            EXPECT_EQ(moves[i].value, expected[i].value) << "at " << i;
        }
    }
}

TEST(HistoryHeuristicTest, RewardGrowsWithDepthAndClearEmptiesTable)
{
    CHistoryHeuristic history;
    MoveRecord m;
    m.fromCol = 2;
    m.fromRow = 1;
    m.toCol = 2;
    m.toRow = 2;
    history.RewardMove(m, 3);
    EXPECT_EQ(history.m_history[10][18], 16);
    history.RewardMove(m, 11);
    EXPECT_EQ(history.HistoryScore(m), 16 + 4096);
    history.ClearHistory();
    EXPECT_EQ(history.HistoryScore(m), 0);
}

class HistoryRewardTest : public SearchFixture {
protected:
    int TableSum(const CAB_HHEngine& e) const
    {
        int sum = 0;
        for (const auto& row : e.m_history)
            sum = std::accumulate(row, row + 32, sum);
        return sum;
    }
};

TEST_F(HistoryRewardTest, NodeRewardsOnlyItsCuttingMoveOrNothing)
{
    // The Black Car's last move, taking the Horse down its column, is best.
    Load(ParseBoard("r . . . . . . . / . . . . . . . . / . . . . . . . . / H . . . . . . P"));
    CAB_HHEngine engine;
    Attach(engine, White, 1);
    const int n = m_gen.Generate(m_board, 1, 1, White);
    ASSERT_GE(n, 3);
    const MoveRecord capture = m_gen.m_moves[1][n - 1];
    ASSERT_EQ(capture.toRow, 3);
    Board after = m_board;
    m_game.MakeMove(after, capture.fromCol, capture.fromRow, capture.toCol, capture.toRow);
    const int captureValue = -m_eval.Evaluate(after, 1, White);
    Load(m_board);

    // Earlier moves raise alpha on the way, but only the cut is rewarded.
    PrepareNode(engine);
    EXPECT_EQ(engine.AlphaBeta(1, -WindowBound, captureValue, 0), captureValue);
    EXPECT_EQ(engine.HistoryScore(capture), 4);
    EXPECT_EQ(TableSum(engine), 4);

    // Without a cut the last move that raised alpha is rewarded.
    PrepareNode(engine);
    engine.AlphaBeta(1, -WindowBound, WindowBound, 0);
    EXPECT_EQ(TableSum(engine), 4);
    EXPECT_EQ(engine.HistoryScore(capture), 4);

    // Nothing beats alpha: nothing is rewarded.
    PrepareNode(engine);
    EXPECT_EQ(engine.AlphaBeta(1, WindowBound - 1, WindowBound, 0), WindowBound - 1);
    EXPECT_EQ(TableSum(engine), 0);
}

}  // namespace
