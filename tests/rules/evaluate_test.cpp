#include "common/boardtext.h"
#include "eval/evaluate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using testutil::TextBoard;

namespace {

constexpr const char* Empty3 = ". . . . . . . .\n. . . . . . . .\n. . . . . . . .\n";

// Black to move: (oddPly 1, opponent Black) or (oddPly 0, opponent White).
struct EvalCase {
    const char* name;
    std::string board;
    int blackToMove;
    int whiteToMove;
};

TEST(Evaluate, ValuesOfSmallPositions)
{
    const std::vector<EvalCase> cases = {
        {"all face down", "c? P? . . . . . .\n" + std::string(Empty3), 0, 0},
        {"lone car in corner", "c . . . . . . .\n" + std::string(Empty3), 1651, -1651},
        // Car reaches the pawn and column 0 (1621); the pawn, threatened,
        // scores 103 less 10h or 2h and its threat of 1.
        {"car attacks pawn", "c P . . . . . .\n" + std::string(Empty3), 1579, -1531},
        // The pawn threatens the king with 1 + 7.
        {"pawn attacks king", ". . . . . . . .\n. k P . . . . .\n. . . . . . . .\n. . . . . . . .", 329, -81},
        // Two black kings defend each other: 1 + 3 + 500 + 5 each.
        {"defended pieces gain five", ". . . . . . . .\n. k k . . . . .\n. . . . . . . .\n. . . . . . . .", 1018,
         -1018},
        // Black king (1,1) defended by the king at (0,1); threatened by the
        // pawn (1 + 7): both sides lose h = 31 and the threat.
        //   king(1,1): 1 + 2 + 500 - 31 - 8 = 464; king(0,1): 1 + 2 + 500 + 5 = 508
        //   pawn: 1 + 4 + 100 = 105
        {"threatened and defended", ". k . . . . . .\n. k P . . . . .\n. . . . . . . .\n. . . . . . . .",
         464 + 508 - 105, 105 - 464 - 508},
    };
    CEvaluate eval;
    for (const auto& c : cases) {
        TextBoard b(c.board);
        EXPECT_EQ(eval.Evaluate(b.cells, 1, Black), c.blackToMove) << c.name;
        EXPECT_EQ(eval.Evaluate(b.cells, 0, White), c.blackToMove) << c.name;
        EXPECT_EQ(eval.Evaluate(b.cells, 0, Black), c.whiteToMove) << c.name;
        EXPECT_EQ(eval.Evaluate(b.cells, 1, White), c.whiteToMove) << c.name;
    }
}

TEST(Evaluate, CountsEveryCallUntilReset)
{
    CEvaluate eval;
    TextBoard b("p? . . . . . . .\n" + std::string(Empty3));
    EXPECT_EQ(eval.GetEvalCount(), 0);
    eval.Evaluate(b.cells, 0, Black);
    eval.Evaluate(b.cells, 1, Black);
    EXPECT_EQ(eval.GetEvalCount(), 2);
    eval.ResetEvalCount();
    EXPECT_EQ(eval.GetEvalCount(), 0);
}

TEST(Evaluate, ThreatBonusGrowsWithCheaperAttacker)
{
    // e = ((value(T) - value(P)) / 10 + 30) / 10, truncating; added when > 0.
    CEvaluate eval;
    struct Case {
        std::string board;
        int threat;   // on the square (col 1, row 0)
    } cases[] = {
        {"e C . . . . . .", 1 + 15},   // elephant on car: 1200 -> 15
        {"p K . . . . . .", 1 + 7},    // pawn on king: 400 -> 7
        {"h C . . . . . .", 0},        // horse not adjacent orthogonally -> no reach
        {"c P . . . . . .", 1},        // car on pawn: -1500 -> -12, not added
        {"e H . . . . . .", 1 + 4},    // 100 -> 4
        {"h . . . . . . .\n. K . . . . . .", 0},
    };
    for (const auto& c : cases) {
        std::string text = c.board;
        const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        for (int i = lines; i < 3; ++i)
            text += "\n. . . . . . . .";
        TextBoard b(text);
        eval.Evaluate(b.cells, 0, Black);
        EXPECT_EQ(eval.m_threat[0][1], c.threat) << c.board;
    }
    // The horse's diagonal attack on a king: (500 - 500) -> 3.
    TextBoard b("h . . . . . . .\n. K . . . . . .\n. . . . . . . .\n. . . . . . . .");
    eval.Evaluate(b.cells, 0, Black);
    EXPECT_EQ(eval.m_threat[1][1], 1 + 3);
}

TEST(ListReachableSquares, FaceDownBlocksButIsNeverReached)
{
    CEvaluate eval;
    // The car stops before the face-down piece; the canon uses it as a screen.
    TextBoard b("c . P? . . . . .\n. . . . . . . .\nn . p? K . . . .\n. . . . . . . .");
    ASSERT_EQ(eval.ListReachableSquares(b.cells, 0, 0), 3);
    std::vector<std::pair<int, int>> reached;
    for (int i = 0; i < eval.m_reachCount; ++i)
        reached.emplace_back(eval.m_reach[i].col, eval.m_reach[i].row);
    // The Car may move onto its own Canon only with the own-piece allowance,
    // which the evaluator uses: the Canon is defended.
    EXPECT_EQ(reached, (std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {0, 2}}));

    ASSERT_EQ(eval.ListReachableSquares(b.cells, 0, 2), 4);
    reached.clear();
    for (int i = 0; i < eval.m_reachCount; ++i)
        reached.emplace_back(eval.m_reach[i].col, eval.m_reach[i].row);
    EXPECT_EQ(reached, (std::vector<std::pair<int, int>>{{1, 2}, {3, 2}, {0, 1}, {0, 3}}));

    EXPECT_EQ(eval.ListReachableSquares(b.cells, 5, 0), 0);   // empty square
}

TEST(Evaluate, IsAntisymmetricInTheSideToMoveWithoutThreats)
{
    // With no threats anywhere the value only changes sign with the mover.
    std::mt19937 rng(11);
    CEvaluate eval;
    for (int trial = 0; trial < 50; ++trial) {
        TextBoard b;
        for (int i = 0; i < 6; ++i) {
            const int sq = std::uniform_int_distribution<int>(0, 31)(rng);
            b.cells[sq / 8][sq % 8].piece = static_cast<std::uint8_t>(std::uniform_int_distribution<int>(1, 14)(rng));
        }
        const int black = eval.Evaluate(b.cells, 1, Black);
        bool threatened = false;
        for (auto& row : eval.m_threat)
            for (auto t : row)
                threatened |= t != 0;
        const int white = eval.Evaluate(b.cells, 0, Black);
        if (!threatened) {
            EXPECT_EQ(black, -white) << testutil::BoardToText(b.cells);
        }
    }
}

} // namespace

namespace {

// The evaluator walks steps and rays instead of asking the rule test for
// every square; both must find the same threats, defenders and mobility.
TEST(Evaluate, RayScansFindWhatTheRuleTestFinds)
{
    std::mt19937 rng(20261216);
    CEvaluate fast;
    CEvaluate reference;
    for (int n = 0; n < 3000; ++n) {
        Board b;
        const int density = 30 + static_cast<int>(rng() % 70);
        for (int row = 0; row < BoardRows; ++row)
            for (int col = 0; col < BoardCols; ++col) {
                if (static_cast<int>(rng() % 100) >= density)
                    continue;
                const int cover = static_cast<int>(rng() % 5);
                b[row][col] = {static_cast<std::uint8_t>(1 + rng() % 14),
                               cover == 0 ? FaceDown : cover == 1 ? Lifted : FaceUp};
            }
        fast.Evaluate(b, static_cast<int>(rng() % 2), static_cast<Side>(rng() % 2));
        reference.BuildRelationsByRuleTest(b);
        for (int row = 0; row < BoardRows; ++row)
            for (int col = 0; col < BoardCols; ++col) {
                ASSERT_EQ(fast.m_threat[row][col], reference.m_threat[row][col]) << n << " " << row << "," << col;
                ASSERT_EQ(fast.m_defenders[row][col], reference.m_defenders[row][col]) << n << " " << row << "," << col;
                ASSERT_EQ(fast.m_mobility[row][col], reference.m_mobility[row][col]) << n << " " << row << "," << col;
            }
    }
}

} // namespace
