#include "common/boardtext.h"
#include "common/referenceeval.h"
#include "eval/evaluate.h"

#include <bit>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using testutil::TextBoard;

namespace {

// The cover an older build stored for a piece in the hand; it reads face up.
constexpr std::int32_t HandCover = 2;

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
        {"all face down", "r? P? . . . . . .\n" + std::string(Empty3), 0, 0},
        {"lone car in corner", "r . . . . . . .\n" + std::string(Empty3), 1651, -1651},
        // Car reaches the pawn and column 0 (1621); the pawn, threatened,
        // scores 103 less 10h or 2h and its threat of 1.
        {"car attacks pawn", "r P . . . . . .\n" + std::string(Empty3), 1579, -1531},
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
    eval.CountRepeat();   // a leaf valued once and counted twice
    EXPECT_EQ(eval.GetEvalCount(), 3);
    eval.ResetEvalCount();
    EXPECT_EQ(eval.GetEvalCount(), 0);
}

std::string PadRows(std::string text)
{
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    for (int i = lines; i < 3; ++i)
        text += "\n. . . . . . . .";
    return text;
}

TEST(Evaluate, ThreatBonusGrowsWithCheaperAttacker)
{
    // e = ((value(T) - value(P)) / 10 + 30) / 10, truncating; added when > 0.
    CEvaluate eval;
    struct Case {
        std::string board;
        int col, row;
        int threat;
    } cases[] = {
        {"e R . . . . . .", 1, 0, 1 + 15},   // elephant on car: 1200 -> 15
        {"p K . . . . . .", 1, 0, 1 + 7},    // pawn on king: 400 -> 7
        {"h R . . . . . .", 1, 0, 0},        // horse not adjacent orthogonally -> no reach
        {"r P . . . . . .", 1, 0, 1},        // car on pawn: -1500 -> -12, not added
        {"e H . . . . . .", 1, 0, 1 + 4},    // 100 -> 4
        {"h . . . . . . .\n. K . . . . . .", 1, 0, 0},
        {"h . . . . . . .\n. K . . . . . .", 1, 1, 1 + 3},   // horse's diagonal on a king: 0 -> 3
    };
    for (const auto& c : cases) {
        TextBoard b(PadRows(c.board));
        EXPECT_EQ(testutil::RelationsByRuleTest(b.cells).threat[c.row][c.col], c.threat) << c.board;
        // The threat is paid in full by the threatened piece's side.
        for (int odd = 0; odd < 2; ++odd) {
            EXPECT_EQ(eval.Evaluate(b.cells, odd, Black), testutil::ValueByRuleTest(b.cells, odd, Black)) << c.board;
        }
    }
}

std::vector<std::pair<int, int>> SquaresOf(Bitboard set)
{
    std::vector<std::pair<int, int>> v;
    for (; set != 0; set &= set - 1)
        v.emplace_back(IndexCol(std::countr_zero(set)), IndexRow(std::countr_zero(set)));
    return v;
}

std::vector<std::pair<int, int>> SortedRowMajor(std::vector<std::pair<int, int>> v)
{
    std::sort(v.begin(), v.end(), [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
    return v;
}

TEST(Reach, FaceDownBlocksButIsNeverReached)
{
    // The car stops before the face-down piece; the canon uses it as a screen.
    TextBoard b("r . P? . . . . .\n. . . . . . . .\nc . p? K . . . .\n. . . . . . . .");
    const BoardSets sets = SetsOf(b.cells);
    struct Case {
        int col, row;
        std::vector<std::pair<int, int>> reached;   // (col, row), row by row
    } cases[] = {
        // The Car may move onto its own Canon only with the own-piece
        // allowance, which evaluation uses: the Canon is defended.
        {0, 0, {{1, 0}, {0, 1}, {0, 2}}},
        {0, 2, {{0, 1}, {1, 2}, {3, 2}, {0, 3}}},
    };
    for (const auto& c : cases) {
        const int code = b.cells[c.row][c.col].piece;
        EXPECT_EQ(SquaresOf(Reach(sets, SquareIndex(c.col, c.row), code)), c.reached) << c.col << "," << c.row;
        EXPECT_EQ(SortedRowMajor(testutil::ReachableByRuleTest(b.cells, c.col, c.row)), c.reached);
    }
    EXPECT_TRUE(testutil::ReachableByRuleTest(b.cells, 5, 0).empty());   // empty square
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
        for (auto& row : testutil::RelationsByRuleTest(b.cells).threat)
            for (auto t : row)
                threatened |= t != 0;
        const int white = eval.Evaluate(b.cells, 0, Black);
        if (!threatened) {
            EXPECT_EQ(black, -white) << testutil::BoardToText(b.cells);
        }
    }
}

// Random boards of three kinds: anything at any density, the lone-Car
// positions of the chariot plan, and end games of a few pieces.
Board RandomBoard(std::mt19937& rng, int kind)
{
    Board b;
    auto place = [&](std::uint8_t code, int cover) {
        for (;;) {
            const int sq = static_cast<int>(rng() % 32);
            if (b[sq / 8][sq % 8].piece == 0) {
                b[sq / 8][sq % 8] = {code, cover};
                return;
            }
        }
    };
    auto randomCover = [&] {
        const int c = static_cast<int>(rng() % 5);
        return c == 0 ? FaceDown : c == 1 ? HandCover : FaceUp;
    };
    if (kind == 0) {
        const int density = 30 + static_cast<int>(rng() % 70);
        for (int row = 0; row < BoardRows; ++row)
            for (int col = 0; col < BoardCols; ++col)
                if (static_cast<int>(rng() % 100) < density)
                    b[row][col] = {static_cast<std::uint8_t>(1 + rng() % 14), randomCover()};
    } else if (kind == 1) {
        const bool carWhite = rng() % 2 != 0;
        place(carWhite ? WhiteCar : BlackCar, FaceUp);
        const int own = 4 + static_cast<int>(rng() % 9);
        for (int i = 0; i < own; ++i)
            place(static_cast<std::uint8_t>((carWhite ? 1 : 8) + rng() % 7), rng() % 6 == 0 ? FaceDown : FaceUp);
        if (rng() % 2 != 0)
            place(static_cast<std::uint8_t>((carWhite ? 8 : 1) + rng() % 7), FaceDown);
    } else {
        const int pieces = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < pieces; ++i)
            place(static_cast<std::uint8_t>(1 + rng() % 14), FaceUp);
    }
    return b;
}

// The evaluator scans sets of squares; the reference asks the rule test
// about every square. Both must reach the same squares and give the same
// value for either side to move.
TEST(Evaluate, SetScansGiveTheValuesOfTheRuleTest)
{
    std::mt19937 rng(20261216);
    CEvaluate eval;
    for (int n = 0; n < 6000; ++n) {
        const Board b = RandomBoard(rng, n % 3);
        const BoardSets sets = SetsOf(b);
        for (int sq = 0; sq < SquareCount; ++sq) {
            const BoardCell& cell = b[IndexRow(sq)][IndexCol(sq)];
            if (cell.piece == 0 || cell.cover == FaceDown)
                continue;
            ASSERT_EQ(SquaresOf(Reach(sets, sq, cell.piece)),
                      SortedRowMajor(testutil::ReachableByRuleTest(b, IndexCol(sq), IndexRow(sq))))
                << n << " square " << sq << "\n" << testutil::BoardToText(b);
        }
        for (int odd = 0; odd < 2; ++odd)
            for (Side opp : {Black, White}) {
                ASSERT_EQ(eval.Evaluate(b, odd, opp), testutil::ValueByRuleTest(b, odd, opp))
                    << n << " oddPly " << odd << " opponent " << opp << "\n" << testutil::BoardToText(b);
            }
    }
}

} // namespace
