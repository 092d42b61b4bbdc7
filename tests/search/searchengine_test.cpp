/*
 * Checks what an engine does around its search: extending the depth, scoring a side with no
 * pieces, choosing the side for the plan, and valuing and taking flips. A stub engine stands in
 * for the real search and runs the m_onSearch callback, so a test can dictate the value of each
 * search and look at the board and depths it was given. PrepareFlips fills the safe and dangerous
 * candidate lists in m_flips, and TakeSafeFlip and TakeDangerousFlip then pick from them. Some
 * tests fill those lists by hand to fix the values being compared.
 */
#include "stubengine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testutil::TextBoard;

namespace {

// n face-up pieces (Black Pawns and White Pawns alternately) in row-major
// order, the rest empty, plus one face-down Black Bishop in the last square.
std::string FaceUpCount(int n)
{
    std::string s;
    for (int i = 0; i < 31; ++i) {
        s += i < n ? (i % 2 == 0 ? "p " : "P ") : ". ";
    }
    // The hidden Bishop shows that only face-up pieces count. With n = 10 the board holds 11
    // pieces, and counting the Bishop would give depth 5 instead of the expected 7.
    return s + "b?";
}

// The cases sit on both sides of each threshold: from a base of 5, 11 or more face-up pieces add
// nothing, 6 to 10 add 2, and 5 or fewer add 4.
TEST(ApplyDepthRule, DeeperWithFewerFaceUpPieces)
{
    const struct {
        int faceUp;
        int depth;
    } cases[] = {{16, 5}, {11, 5}, {10, 7}, {6, 7}, {5, 9}, {0, 9}};
    for (const auto& c : cases) {
        EngineFixture f(FaceUpCount(c.faceUp));
        f.engine.ApplyDepthRule(5);
        EXPECT_EQ(f.engine.m_fullDepth, c.depth) << c.faceUp << " face up";
    }
}

// The score is -(16000 + 50 * depth), so depth 3 gives -16150. More remaining depth means the loss
// came sooner and scores worse. A side that is not to move may have nothing left and the score is
// still 0.
TEST(LossScore, OnlyWhenTheSideToMoveHasNothingLeft)
{
    const struct {
        const char* name;
        const char* board;
        Side opponent;
        int oddPly;
        int depth;
        int score;
    } cases[] = {
        // Engine White (opponent Black): oddPly 0 is White to move.
        {"white gone, white to move", "p . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .", Black, 0,
         3, -16150},
        {"white gone, black to move", "p . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .", Black, 1,
         3, 0},
        {"black gone, black to move", "P . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .", Black, 1,
         0, -16000},
        {"one face-down piece saves", "p P? . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .", Black, 0,
         3, 0},
        {"engine Black, nothing at all", ". . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .", White,
         0, 7, -16350},
        {"engine Black, opponent to move", "p . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .", White,
         1, 2, -16100},
    };
    for (const auto& c : cases) {
        EngineFixture f(c.board, c.opponent);
        EXPECT_EQ(f.engine.LossScore(c.depth, c.oddPly), c.score) << c.name;
    }
}

// Both runs use the same pieces, so only the side handed to SetOppSide can change the answer.
TEST(SetOppSide, ThePlanWeighsTheEngineSideAgainstTheOpponentCar)
{
    // A lone White Car against four Black pieces: only a Black engine
    // (opponent White) has a plan.
    const char* board = "R k b e h . . . . . . . . . . . . . . . . . . . . . . . . . . .";
    for (Side opponent : {Black, White}) {
        EngineFixture f(board, opponent);
        EXPECT_EQ(f.engine.Plan().Test(f.engine.m_pos, f.engine.m_oppSide), opponent == White) << opponent;
        EXPECT_EQ(f.engine.m_oppSide, opponent);
    }
}

// Engine White against Black. Face down, row-major: Black Pawn (2,0),
// White Bishop (5,2), Black Elephant (0,3). Own candidates first: 9, then
// the Black list 7, 3.
constexpr const char* FlipBoard =
    "K . p? . . . . .\n"
    ". . . . . . . .\n"
    ". . . . . B? . .\n"
    "e? . . . . . . .";

// One square where the searched board differs from the game's board, with the depths in force at
// that moment. The defaulted comparison lets whole vectors of these be checked at once, order
// included.
struct Placed {
    int col, row, piece, cover, fullDepth, rootDepth;
    bool operator==(const Placed&) const = default;
};

TEST(PrepareFlips, AveragesEveryCandidateAndSortsBySign)
{
    EngineFixture f(FlipBoard);
    CEvaluate reference;
    // A flip's gain is the negated search value minus this base, because the search answers for
    // the opponent. The callback returns -(base + gain), so exactly the chosen gain comes back
    // out.
    const int base = -reference.Evaluate(f.board.cells, 1, Black);
    // Gains per search: square (2,0) sums -2 -> 0, safe; (5,2) sums -3 ->
    // -1, dangerous; (0,3) sums 4 -> 1, safe.
    const int gains[9] = {-1, -1, 0, -1, -1, -1, 4, 0, 0};
    std::vector<Placed> seen;
    // The comparison needs the search to run on a board separate from f.board, or no square would
    // ever differ. Nine entries for nine searches also show that each placement is undone before
    // the next one.
    f.engine.m_onSearch = [&](CStubEngine& e, Board& b) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 8; ++c)
                if (b[r][c].piece != f.board.cells[r][c].piece || b[r][c].cover != f.board.cells[r][c].cover)
                    seen.push_back({c, r, b[r][c].piece, b[r][c].cover, e.m_fullDepth, e.m_rootDepth});
        return -(base + gains[e.m_searches - 1]);
    };
    const TextBoard before = f.board;
    f.engine.PrepareFlips(f.board.cells, Black, 1);

    const std::vector<Placed> expected = {
        {2, 0, 9, FaceUp, 4, 3}, {2, 0, 7, FaceUp, 4, 3}, {2, 0, 3, FaceUp, 4, 3},
        {5, 2, 9, FaceUp, 4, 3}, {5, 2, 7, FaceUp, 4, 3}, {5, 2, 3, FaceUp, 4, 3},
        {0, 3, 9, FaceUp, 4, 3}, {0, 3, 7, FaceUp, 4, 3}, {0, 3, 3, FaceUp, 4, 3},
    };
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(f.engine.m_flips.m_safeCount, 2);
    EXPECT_EQ(f.engine.m_flips.m_safeFlips[0].col, 2);
    EXPECT_EQ(f.engine.m_flips.m_safeFlips[0].row, 0);
    // Integer division drops the fraction toward zero: -2 / 3 is 0, and a value of 0 counts as
    // safe.
    EXPECT_EQ(f.engine.m_flips.m_safeFlips[0].value, 0);
    EXPECT_EQ(f.engine.m_flips.m_safeFlips[1].col, 0);
    EXPECT_EQ(f.engine.m_flips.m_safeFlips[1].row, 3);
    EXPECT_EQ(f.engine.m_flips.m_safeFlips[1].value, 1);
    ASSERT_EQ(f.engine.m_flips.m_dangerousCount, 1);
    EXPECT_EQ(f.engine.m_flips.m_dangerousFlips[0].col, 5);
    EXPECT_EQ(f.engine.m_flips.m_dangerousFlips[0].row, 2);
    EXPECT_EQ(f.engine.m_flips.m_dangerousFlips[0].value, -1);
    // The game's board is untouched.
    EXPECT_EQ(f.board, before);
}

// The full depth is 2 * level + 2 with the level capped at 2, so level 7 gets the same 6 as level
// 2. The root depth is one less, as the flip itself has used a ply. Both depths stay set on the
// engine after the call.
TEST(PrepareFlips, DepthByLevel)
{
    const struct {
        int level, full, root;
    } cases[] = {{0, 2, 1}, {1, 4, 3}, {2, 6, 5}, {7, 6, 5}};
    for (const auto& c : cases) {
        EngineFixture f(FlipBoard);
        int full = -1;
        int root = -1;
        f.engine.m_onSearch = [&](CStubEngine& e, Board&) {
            full = e.m_fullDepth;
            root = e.m_rootDepth;
            return 0;
        };
        f.engine.PrepareFlips(f.board.cells, Black, c.level);
        EXPECT_EQ(full, c.full) << "level " << c.level;
        EXPECT_EQ(root, c.root) << "level " << c.level;
        EXPECT_EQ(f.engine.m_fullDepth, c.full);
        EXPECT_EQ(f.engine.m_rootDepth, c.root);
    }
}

TEST(PrepareFlips, NoReplyIsValuedByTheEvaluator)
{
    // One face-down square, Black engine (opponent White): own Black
    // candidates first. With no recorded move the placed position's own
    // value counts.
    EngineFixture f(". . . . . . . .\n. r . . . . . .\n. . P? . . . . .\n. . . . . . . c?", White);
    CEvaluate reference;
    const int base = -reference.Evaluate(f.board.cells, 1, White);
    int sum = 0;
    for (std::uint8_t p : {BlackCanon, WhitePawn}) {
        TextBoard placed = f.board;
        // Only this square changes. The hidden Canon at (7,3) stays where it is even while a Canon
        // is being tried here.
        placed.cells[2][2] = {p, FaceUp};
        sum += -reference.Evaluate(placed.cells, 1, White) - base;
    }
    f.engine.m_onSearch = [](CStubEngine&, Board&) { return NoMoveValue; };
    f.engine.PrepareFlips(f.board.cells, White, 0);
    // Two face-down squares, two candidates each.
    ASSERT_EQ(f.engine.m_flips.m_safeCount + f.engine.m_flips.m_dangerousCount, 2);
    // The sign of the average depends on the evaluator, so the square may be in either list.
    // Squares are visited row by row, which puts (2,2) ahead of (7,3) at index 0 of whichever list
    // holds it.
    const FlipCandidate& first = f.engine.m_flips.m_safeCount > 0 && f.engine.m_flips.m_safeFlips[0].row == 2
        ? f.engine.m_flips.m_safeFlips[0]
        : f.engine.m_flips.m_dangerousFlips[0];
    EXPECT_EQ(first.col, 2);
    EXPECT_EQ(first.row, 2);
    EXPECT_EQ(first.value, sum / 2);
}

TEST(PrepareFlips, EverySearchSeesTheTrueFaceUpLists)
{
    EngineFixture f(FlipBoard);
    const std::vector<int> blackUp(f.gen.m_blackUp.m_pieces, f.gen.m_blackUp.m_pieces + f.gen.m_blackUp.Count());
    const std::vector<int> whiteUp(f.gen.m_whiteUp.m_pieces, f.gen.m_whiteUp.m_pieces + f.gen.m_whiteUp.Count());
    int mismatches = 0;
    // The lists are compared in order, not just by content. Each call then disturbs them, so
    // PrepareFlips has to restore them before the next search and once more after the last.
    f.engine.m_onSearch = [&](CStubEngine&, Board&) {
        const std::vector<int> b(f.gen.m_blackUp.m_pieces, f.gen.m_blackUp.m_pieces + f.gen.m_blackUp.Count());
        const std::vector<int> w(f.gen.m_whiteUp.m_pieces, f.gen.m_whiteUp.m_pieces + f.gen.m_whiteUp.Count());
        mismatches += b != blackUp || w != whiteUp;
        // A search that captured the placed piece leaves the lists disturbed.
        f.gen.m_blackUp.Append(BlackHorse);
        f.gen.m_whiteUp.Remove(WhiteKing);
        return 0;
    };
    f.engine.PrepareFlips(f.board.cells, Black, 0);
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(std::vector<int>(f.gen.m_blackUp.m_pieces, f.gen.m_blackUp.m_pieces + f.gen.m_blackUp.Count()), blackUp);
    EXPECT_EQ(std::vector<int>(f.gen.m_whiteUp.m_pieces, f.gen.m_whiteUp.m_pieces + f.gen.m_whiteUp.Count()), whiteUp);
}

TEST(TakeFlip, NothingToFlipLeavesEverythingAlone)
{
    EngineFixture f("K . p . . . . . . . . . . . . . . . . . . . . . . . . . . . . .");
    f.engine.m_onSearch = [](CStubEngine&, Board&) { return 0; };
    f.engine.PrepareFlips(f.board.cells, Black, 0);
    EXPECT_EQ(f.engine.m_searches, 0);
    const TextBoard before = f.board;
    EXPECT_FALSE(f.engine.TakeSafeFlip(f.board.cells));
    EXPECT_FALSE(f.engine.TakeDangerousFlip(f.board.cells));
    EXPECT_EQ(f.board, before);
    EXPECT_EQ(f.gen.m_stack.Count(), 0);
}

// The two sixes tie, and the earlier entry (5,2) must win. The flip also has to move the piece
// from the face-down to the face-up list and push one undo record.
TEST(TakeFlip, FlipsTheBestCandidateFirstOfEquals)
{
    // Engine White. Candidates: (2,0) Black Pawn, (5,2) White Bishop, (0,3).
    EngineFixture f(FlipBoard);
    f.engine.m_flips.m_safeCount = 3;
    f.engine.m_flips.m_safeFlips[0] = {2, 0, 4};
    f.engine.m_flips.m_safeFlips[1] = {5, 2, 6};
    f.engine.m_flips.m_safeFlips[2] = {0, 3, 6};
    ASSERT_TRUE(f.engine.TakeSafeFlip(f.board.cells));
    EXPECT_EQ(f.board.cells[2][5].cover, FaceUp);
    EXPECT_EQ(f.board.cells[3][0].cover, FaceDown);
    EXPECT_EQ(f.board.cells[0][2].cover, FaceDown);
    ASSERT_EQ(f.gen.m_stack.Count(), 1);
    const StackEntry e = f.gen.m_stack.Pop();
    EXPECT_EQ(e.isMove, 0);
    EXPECT_EQ(e.fromCol, 5);
    EXPECT_EQ(e.fromRow, 2);
    EXPECT_EQ(e.side, White);
    EXPECT_EQ(f.gen.m_whiteDown.CountOf(WhiteBishop), 0);
    EXPECT_EQ(f.gen.m_whiteUp.CountOf(WhiteBishop), 1);
}

// Dangerous values are negative, so the least bad is still the maximum: -2 at (0,3) beats -5 and
// -9.
TEST(TakeFlip, DangerousTakesTheLeastBadAndStaleSquaresAreRefused)
{
    EngineFixture f(FlipBoard);
    f.engine.m_flips.m_dangerousCount = 3;
    f.engine.m_flips.m_dangerousFlips[0] = {2, 0, -5};
    f.engine.m_flips.m_dangerousFlips[1] = {0, 3, -2};
    f.engine.m_flips.m_dangerousFlips[2] = {5, 2, -9};
    ASSERT_TRUE(f.engine.TakeDangerousFlip(f.board.cells));
    EXPECT_EQ(f.board.cells[3][0].cover, FaceUp);
    EXPECT_EQ(f.gen.m_blackUp.CountOf(BlackElephant), 1);
    EXPECT_EQ(f.gen.m_blackDown.CountOf(BlackElephant), 0);
    // The record names the side that flipped, not the owner of the piece: a Black Elephant turned
    // up by the White engine gives White. Popping it also empties the stack for the count below.
    EXPECT_EQ(f.gen.m_stack.Pop().side, White);

    // The same list again names a square already face up: no second flip.
    const TextBoard before = f.board;
    // The refusal does not fall back on the next best square, (2,0) at -5, although that one is
    // still face down.
    EXPECT_FALSE(f.engine.TakeDangerousFlip(f.board.cells));
    EXPECT_EQ(f.board, before);
    EXPECT_EQ(f.gen.m_stack.Count(), 0);
    EXPECT_EQ(f.gen.m_blackUp.CountOf(BlackElephant), 1);
}

} // namespace
