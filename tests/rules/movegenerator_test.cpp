/*
 * Pins the movement and capture rules, the order in which moves are generated, and the making and
 * unmaking of moves. Small hand-drawn boards come first, with the expected answers written out.
 * Random boards follow, where Generate and IsLegal must agree with a separate rule test that is
 * asked about one pair of squares at a time. The last test plays generated moves on two positions
 * side by side, one working on a board the caller keeps and one on its own board, and takes each
 * move back before the next.
 */
#include "common/boardtext.h"
#include "common/referenceeval.h"
#include "rules/movegenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using testutil::RandomBoard;
using testutil::TextBoard;

namespace {

// The cover an older build stored for a piece in the hand; it reads face up.
constexpr std::int32_t HandCover = 2;

constexpr const char* EmptyRows = ". . . . . . . .\n";

// EmptyRows already ends in a newline and Rows adds another between rows, so the joined text can
// hold blank lines. The tests rely on the board reader passing over them.
std::string Rows(const std::string& r0, const std::string& r1 = EmptyRows, const std::string& r2 = EmptyRows,
                 const std::string& r3 = EmptyRows)
{
    return r0 + "\n" + r1 + "\n" + r2 + "\n" + r3;
}

TEST(CanCapture, MatchesTheKindTable)
{
    // Rows: attacker King..Pawn; columns: target King..Pawn.
    const char* table[7] = {
        "1111110",   // King
        "0111111",   // Bishop
        "0011111",   // Elephant
        "1111111",   // Horse
        "1111111",   // Car
        "1111111",   // Canon
        "1000001",   // Pawn
    };
    for (int a = 1; a <= 7; ++a)
        for (int t = 1; t <= 7; ++t) {
            // White codes are the Black codes plus 7, so one table serves both directions. With a
            // = 1 and t = 7 it reads table[0][6], which is '0', so code 1 may not take 14 and code
            // 8 may not take 7.
            const bool expected = table[a - 1][t - 1] == '1';
            EXPECT_EQ(CMoveGenerator::CanCapture(a, t + 7), expected) << "black " << a << " takes white " << t;
            EXPECT_EQ(CMoveGenerator::CanCapture(a + 7, t), expected) << "white " << a << " takes black " << t;
            // A pair from the same side is refused whatever the table holds: code 1 on code 2 is
            // false although table[0][1] is '1'.
            EXPECT_FALSE(CMoveGenerator::CanCapture(a, t)) << "same side " << a << "," << t;
            EXPECT_FALSE(CMoveGenerator::CanCapture(a + 7, t + 7)) << "same side " << a << "," << t;
        }
    // Codes 0 and 15 are no pieces, yet the answer is true. A true result therefore does not prove
    // that the attacker is a piece; a caller has to rule out empty squares itself.
    EXPECT_TRUE(CMoveGenerator::CanCapture(0, 5));
    EXPECT_TRUE(CMoveGenerator::CanCapture(15, 5));
}

TEST(BelongsTo, SplitsCodesBySide)
{
    // Codes 7 and 14 are the last of their sides and 8 is the first of White, so a range that is
    // off by one shows up here. Code 0, the empty square, belongs to neither side.
    EXPECT_TRUE(CMoveGenerator::BelongsTo(7, Black));
    EXPECT_TRUE(CMoveGenerator::BelongsTo(14, White));
    EXPECT_FALSE(CMoveGenerator::BelongsTo(0, Black));
    EXPECT_FALSE(CMoveGenerator::BelongsTo(0, White));
    EXPECT_FALSE(CMoveGenerator::BelongsTo(8, Black));
    EXPECT_FALSE(CMoveGenerator::BelongsTo(15, White));
    // Any side other than 1 means Black.
    EXPECT_TRUE(CMoveGenerator::BelongsTo(3, 2));
}

struct LegalCase {
    const char* name;
    std::string board;
    int fromCol, fromRow, toCol, toRow;
    // Lets the target be a piece of the mover's own side. The movement rules still apply, and so
    // does the capture table against the other side.
    bool allowOwn;
    bool legal;
};

TEST(IsLegal, CaptureMovementAndCoverRules)
{
    // The canon captures over exactly one piece in between, of either side, face up or face down.
    // In "c . . p? . K . ." only column 3 is filled between 0 and 5, so the capture is legal; "c P
    // . p . K . ." has pieces at columns 1 and 3 and is refused. Without a screen it may only step
    // to an adjacent empty square. A face-down piece can be a screen but never a target.
    const std::vector<LegalCase> cases = {
        {"king cannot take pawn", Rows("k P . . . . . ."), 0, 0, 1, 0, false, false},
        {"pawn takes king", Rows("k P . . . . . ."), 1, 0, 0, 0, false, true},
        {"pawn takes pawn", Rows("p P . . . . . ."), 0, 0, 1, 0, false, true},
        {"bishop cannot take king", Rows("b K . . . . . ."), 0, 0, 1, 0, false, false},
        {"elephant cannot take bishop", Rows("e B . . . . . ."), 0, 0, 1, 0, false, false},
        {"elephant takes elephant", Rows("e E . . . . . ."), 0, 0, 1, 0, false, true},
        {"horse takes king diagonally", Rows("h . . . . . . .", ". K . . . . . ."), 0, 0, 1, 1, false, true},
        {"horse cannot step straight", Rows("h . . . . . . ."), 0, 0, 1, 0, false, false},
        {"pawn moves backwards too", Rows(EmptyRows, ". . . p . . . ."), 3, 1, 3, 0, false, true},
        {"king no two steps", Rows("k . . . . . . ."), 0, 0, 2, 0, false, false},
        {"king no diagonal", Rows("k . . . . . . ."), 0, 0, 1, 1, false, false},
        {"no move to self", Rows("k . . . . . . ."), 0, 0, 0, 0, false, false},
        {"face-down target refused", Rows("r P? . . . . . ."), 0, 0, 1, 0, false, false},
        {"own piece refused", Rows("k b . . . . . ."), 0, 0, 1, 0, false, false},
        {"own piece allowed by movement", Rows("k b . . . . . ."), 0, 0, 1, 0, true, true},
        {"own piece, movement still applies", Rows("k . b . . . . ."), 0, 0, 2, 0, true, false},
        {"allowOwn does not lift capture rights", Rows("k P . . . . . ."), 0, 0, 1, 0, true, false},
        {"car slides along row", Rows(EmptyRows, "r . . P? . . . ."), 0, 1, 2, 1, false, true},
        {"car stops at face-down", Rows(EmptyRows, "r . . P? . . . ."), 0, 1, 4, 1, false, false},
        {"car cannot take face-down", Rows(EmptyRows, "r . . P? . . . ."), 0, 1, 3, 1, false, false},
        {"car slides down column", Rows("r . . . . . . ."), 0, 0, 0, 3, false, true},
        {"car takes at distance", Rows("r . . . . . . K"), 0, 0, 7, 0, false, true},
        {"car not diagonal", Rows("r . . . . . . ."), 0, 0, 1, 1, false, false},
        {"canon over face-down screen", Rows("c . . p? . K . ."), 0, 0, 5, 0, false, true},
        {"canon over face-up enemy screen", Rows("c P . . . K . ."), 0, 0, 5, 0, false, true},
        {"canon not over two screens", Rows("c P . p . K . ."), 0, 0, 5, 0, false, false},
        {"canon needs a screen", Rows("c . . . . K . ."), 0, 0, 5, 0, false, false},
        {"canon never takes adjacent", Rows("c K . . . . . ."), 0, 0, 1, 0, false, false},
        {"canon steps to adjacent empty", Rows("c . . . . . . ."), 0, 0, 1, 0, false, true},
        {"canon never slides two", Rows("c . . . . . . ."), 0, 0, 2, 0, false, false},
        {"canon not onto face-down behind screen", Rows("c p . K? . . . ."), 0, 0, 3, 0, false, false},
        {"canon jumps in a column", Rows("c . . . . . . .", "p? . . . . . . .", "K . . . . . . ."), 0, 0, 0, 2, false,
         true},
        {"canon onto own piece over screen", Rows("c p b . . . . ."), 0, 0, 2, 0, true, true},
        {"lifted target is visible", Rows("r P^ . . . . . ."), 0, 0, 1, 0, false, true},
    };
    for (const auto& c : cases) {
        TextBoard b(c.board);
        EXPECT_EQ(CMoveGenerator::IsLegal(b.cells, c.fromCol, c.fromRow, c.toCol, c.toRow, c.allowOwn), c.legal)
            << c.name;
    }
}

TEST(IsLegal, OffBoardSquaresAreRefused)
{
    TextBoard b(Rows("r . . . . . . .", EmptyRows, EmptyRows, ". . . . . . . R"));
    // Columns run from 0 to 7 and rows from 0 to 3, and each entry has one end just outside. The
    // range has to be tested before a cell is read: with eight cells to a row, column 8 of row 0
    // would otherwise fall on column 0 of row 1.
    const int squares[][4] = {{0, 0, 8, 0}, {0, 0, 0, 4}, {0, 0, -1, 0}, {0, 0, 0, -1}, {8, 0, 7, 0}, {7, 3, 7, 4}};
    for (const auto& s : squares)
        EXPECT_FALSE(CMoveGenerator::IsLegal(b.cells, s[0], s[1], s[2], s[3], false))
            << s[0] << "," << s[1] << " -> " << s[2] << "," << s[3];
}

TEST(IsLegal, HandCoverEmptyOriginDoesNotBlock)
{
    TextBoard b(Rows("r . . . . . . K"));
    b.cells[0][3].cover = HandCover;   // an older record's origin of a human move, now empty
    // The car has to pass column 3, so a square must count as empty by its piece code of 0 and not
    // by its cover.
    EXPECT_TRUE(CMoveGenerator::IsLegal(b.cells, 0, 0, 7, 0, false));
}

using Move = std::tuple<int, int, int, int, int>;   // piece, fromCol, fromRow, toCol, toRow

std::vector<Move> Generated(CMoveGenerator& gen, const Board& board, int fullDepth, int ply, Side opp)
{
    // Generate returns the number of moves it wrote to the row of m_moves for this ply, and only
    // that many are read. Order and duplicates are kept, because the tests below check both.
    const int n = gen.Generate(board, fullDepth, ply, opp);
    std::vector<Move> out;
    for (int i = 0; i < n; ++i) {
        const MoveRecord& m = gen.m_moves[ply][i];
        out.emplace_back(m.piece, m.fromCol, m.fromRow, m.toCol, m.toRow);
    }
    return out;
}

TEST(Generate, FollowsScanAndDestinationOrder)
{
    // Black Pawn at (1,1), Black Horse at (7,3) in the corner, Black Car at
    // (3,2); a face-down Black piece and White pieces are not generated.
    TextBoard b(Rows(". . . . . . . .", ". p . . K . . .", "e? . . r . . . .", ". . . . . . . h"));
    CMoveGenerator gen;
    // White engine (opponent Black): fullDepth 3, ply 2 is the opponent.
    const auto moves = Generated(gen, b.cells, 3, 2, Black);
    // Squares are scanned row by row from row 0, left to right, so the pawn at (1,1) comes before
    // the car at (3,2) and the horse at (7,3). The car's row is listed before its column, each in
    // rising order. The face-down piece at column 0 stops it, so its row gives columns 1 to 7
    // without its own 3, and its column then gives rows 0, 1 and 3.
    const std::vector<Move> expected = {
        {7, 1, 1, 1, 2}, {7, 1, 1, 1, 0}, {7, 1, 1, 2, 1}, {7, 1, 1, 0, 1},   // pawn: down, up, right, left
        {5, 3, 2, 1, 2}, {5, 3, 2, 2, 2}, {5, 3, 2, 4, 2}, {5, 3, 2, 5, 2}, {5, 3, 2, 6, 2}, {5, 3, 2, 7, 2},
        {5, 3, 2, 3, 0}, {5, 3, 2, 3, 1}, {5, 3, 2, 3, 3},
        {4, 7, 3, 6, 2},   // corner horse: one candidate
    };
    EXPECT_EQ(moves, expected);
    EXPECT_EQ(gen.m_moveCount, static_cast<int>(expected.size()));
    EXPECT_EQ(gen.m_ply, 2);
}

TEST(Generate, RootGeneratesTheEngineSide)
{
    TextBoard b(Rows("k . . . . . . K"));
    CMoveGenerator gen;
    struct Case {
        int fullDepth, ply;
        Side opp;
        int piece;
    };
    // Ply counts down from fullDepth at the root, and the side alternates with it: the engine
    // moves when fullDepth - ply + 1 is odd. For {3, 2, Black} that is 2, so the opponent moves
    // and the piece is the Black king, 1. For {2, 0, White} it is 3, so the engine, which is
    // Black, moves king 1 again.
    const Case cases[] = {
        {3, 3, Black, 8}, {3, 2, Black, 1}, {3, 1, Black, 8},
        {4, 4, White, 1}, {4, 3, White, 8}, {2, 0, White, 1},
    };
    for (const auto& c : cases) {
        const auto moves = Generated(gen, b.cells, c.fullDepth, c.ply, c.opp);
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(moves.empty());
        for (const auto& m : moves)
            EXPECT_EQ(std::get<0>(m), c.piece) << c.fullDepth << "/" << c.ply << "/" << c.opp;
    }
}

TEST(Generate, OutOfRangePlyWritesNothing)
{
    TextBoard b(Rows("k . . . . . . K"));
    CMoveGenerator gen;
    // The ply picks the row of m_moves to write, so one outside the array must give no moves, even
    // when it is smaller than fullDepth as 15 is here.
    EXPECT_EQ(gen.Generate(b.cells, 20, 15, Black), 0);
    EXPECT_EQ(gen.Generate(b.cells, 3, -1, Black), 0);
}

TEST(MakeMove, CaptureUpdatesListsAndUnmakeRestores)
{
    TextBoard b(Rows("r H . . . . . .", "p . . . . . . ."));
    b.cells[1][0].cover = HandCover;   // an older record's piece in the hand
    CPosition gen;
    testutil::FillLists(gen, b.cells);
    // A full copy, covers included, so the comparison after UnmakeMove also catches a lost hand
    // cover.
    const TextBoard before = b;

    EXPECT_EQ(gen.MakeMove(b.cells, 0, 0, 1, 0), WhiteHorse);
    EXPECT_EQ(b.cells[0][1].piece, BlackCar);
    EXPECT_EQ(b.cells[0][1].cover, FaceUp);
    EXPECT_EQ(b.cells[0][0].piece, 0);
    EXPECT_TRUE(gen.m_whiteUp.IsEmpty());
    // The captured code has to be handed back as MakeMove returned it; the board alone no longer
    // tells which piece stood on the target.
    gen.UnmakeMove(b.cells, 0, 0, 1, 0, WhiteHorse);
    EXPECT_EQ(b, before);
    EXPECT_EQ(testutil::Sorted(gen.m_whiteUp), std::vector<int>{WhiteHorse});

    // Onto an empty square from that origin: nothing captured, the origin
    // keeps its cover.
    EXPECT_EQ(gen.MakeMove(b.cells, 0, 1, 1, 1), 0);
    // Such a cover left on an empty square is the case that HandCoverEmptyOriginDoesNotBlock
    // covers for IsLegal.
    EXPECT_EQ(b.cells[1][0].cover, HandCover);
    EXPECT_EQ(b.cells[1][0].piece, 0);
    EXPECT_EQ(testutil::Sorted(gen.m_blackUp), (std::vector<int>{BlackCar, BlackPawn}));
}

TEST(PieceLists, RevealAndCaptureMoveOneCode)
{
    CPosition gen;
    for (std::uint8_t c : {7, 14, 7, 3})
        (c > 7 ? gen.m_whiteDown : gen.m_blackDown).Append(c);
    // The Black face-down list holds 7, 7 and 3. Revealing a 7 must move one copy only, which
    // leaves 3 and 7 face down and one 7 face up.
    gen.PieceRevealed(7);
    EXPECT_EQ(testutil::Sorted(gen.m_blackDown), (std::vector<int>{3, 7}));
    EXPECT_EQ(testutil::Sorted(gen.m_blackUp), std::vector<int>{7});
    gen.PieceRevealed(14);
    EXPECT_TRUE(gen.m_whiteDown.IsEmpty());
    gen.PieceCaptured(14);
    EXPECT_TRUE(gen.m_whiteUp.IsEmpty());
    gen.PieceCaptured(5);   // absent: nothing happens
    EXPECT_EQ(gen.m_blackUp.Count(), 1);
}

TEST(GenerateProperty, GeneratesExactlyTheLegalMovesOfTheSideToMove)
{
    std::mt19937 rng(20261215);
    CMoveGenerator gen;
    for (int trial = 0; trial < 400; ++trial) {
        const TextBoard b = RandomBoard(rng);
        const Side opp = trial % 2 == 0 ? Black : White;
        const int ply = trial % 3 + 1;
        const int fullDepth = 3;
        // The same parity as in the root test, worked out here on its own: with fullDepth 3, plies
        // 3 and 1 give the engine's moves and ply 2 the opponent's. As opp changes every trial and
        // ply runs through three values, six trials in a row meet every pairing.
        const bool ownMoves = (fullDepth - ply + 1) % 2 == 1;
        const Side mover = ownMoves ? 1 - opp : opp;

        std::set<Move> expected;
        for (int fr = 0; fr < 4; ++fr)
            for (int fc = 0; fc < 8; ++fc) {
                const BoardCell& cell = b.cells[fr][fc];
                // The rule test is asked about squares and not about whose turn it is, so empty,
                // face-down and other-side origins are dropped here.
                if (cell.piece == 0 || cell.cover == FaceDown || !CMoveGenerator::BelongsTo(cell.piece, mover))
                    continue;
                for (int tr = 0; tr < 4; ++tr)
                    for (int tc = 0; tc < 8; ++tc)
                        if (testutil::LegalByRuleTest(b.cells, fc, fr, tc, tr, false))
                            expected.emplace(cell.piece, fc, fr, tc, tr);
            }
        const auto moves = Generated(gen, b.cells, fullDepth, ply, opp);
        const std::set<Move> got(moves.begin(), moves.end());
        // A set hides repeats, so the sizes are compared first. Order is not checked here;
        // FollowsScanAndDestinationOrder does that.
        ASSERT_EQ(got.size(), moves.size()) << "duplicate move\n" << testutil::BoardToText(b.cells);
        ASSERT_EQ(got, expected) << testutil::BoardToText(b.cells);
    }
}

TEST(GenerateProperty, IsLegalAnswersAsTheSquareBySquareRuleTest)
{
    std::mt19937 rng(99);
    for (int trial = 0; trial < 300; ++trial) {
        const TextBoard b = RandomBoard(rng);
        for (int from = 0; from < 32; ++from) {
            const BoardCell& cell = b.cells[from / 8][from % 8];
            // Empty and face-down origins are left out, so this test says nothing about what
            // IsLegal answers for them. The target runs over all 32 squares, the origin itself
            // included.
            if (cell.piece == 0 || cell.cover == FaceDown)
                continue;
            for (int to = 0; to < 32; ++to)
                for (bool allowOwn : {false, true})
                    ASSERT_EQ(CMoveGenerator::IsLegal(b.cells, from % 8, from / 8, to % 8, to / 8, allowOwn),
                              testutil::LegalByRuleTest(b.cells, from % 8, from / 8, to % 8, to / 8, allowOwn))
                        << from << "->" << to << (allowOwn ? " own" : "") << "\n" << testutil::BoardToText(b.cells);
        }
    }
}

// Making and unmaking on a position's own board keeps its sets in step
// with its board; both the position's board and a board the caller keeps
// come back as they were, and so do the lists.
TEST(GenerateProperty, MakeUnmakeRestoresBoardSetsAndLists)
{
    std::mt19937 rng(7);
    CMoveGenerator gen;
    CPosition game;
    CPosition search;
    for (int trial = 0; trial < 300; ++trial) {
        TextBoard b = RandomBoard(rng);
        testutil::FillLists(game, b.cells);
        // Both positions start from the same board and lists, but game is handed b on each call
        // while search changes the board it holds. Any difference between the two forms of
        // MakeMove then shows up in the comparisons below.
        search.SetBoard(b.cells);
        search.CopyListsFrom(game);
        const TextBoard before = b;
        const auto blackUp = testutil::Sorted(game.m_blackUp);
        const auto whiteUp = testutil::Sorted(game.m_whiteUp);
        for (Side opp : {Black, White}) {
            // With fullDepth and ply both 1 the engine's side is generated, so the two values of
            // opp cover the moves of both sides.
            const int n = gen.Generate(search, 1, 1, opp);
            for (int i = 0; i < n; ++i) {
                const MoveRecord m = gen.m_moves[1][i];
                const PieceCode captured = game.MakeMove(b.cells, m.fromCol, m.fromRow, m.toCol, m.toRow);
                EXPECT_EQ(search.MakeMove(m.fromCol, m.fromRow, m.toCol, m.toRow), captured);
                EXPECT_EQ(search.GetBoard(), b.cells);
                // The sets that search holds after the move must equal sets built afresh from the
                // board.
                ASSERT_EQ(search.Sets(), SetsOf(b.cells)) << testutil::BoardToText(b.cells);
                // The comparison counts as 1 for a capture and 0 otherwise: nine face-up pieces
                // become eight after a capture and stay nine after a plain move. Captured pieces
                // are face up, since a face-down target is refused.
                EXPECT_EQ(game.m_blackUp.Count() + game.m_whiteUp.Count(),
                          static_cast<int>(blackUp.size() + whiteUp.size()) - (captured != 0));
                game.UnmakeMove(b.cells, m.fromCol, m.fromRow, m.toCol, m.toRow, captured);
                search.UnmakeMove(m.fromCol, m.fromRow, m.toCol, m.toRow, captured);
                // Assertions that end the test are used from here on, because the remaining moves
                // were generated for the starting board and mean nothing on one that was not
                // restored.
                ASSERT_EQ(b, before) << testutil::BoardToText(before.cells);
                ASSERT_EQ(search.GetBoard(), before.cells);
                ASSERT_EQ(search.Sets(), SetsOf(before.cells));
                // Sorted copies are compared, so a capture taken back may leave the codes in
                // another order within the list.
                ASSERT_EQ(testutil::Sorted(game.m_blackUp), blackUp);
                ASSERT_EQ(testutil::Sorted(game.m_whiteUp), whiteUp);
                ASSERT_EQ(testutil::Sorted(search.m_blackUp), blackUp);
                ASSERT_EQ(testutil::Sorted(search.m_whiteUp), whiteUp);
            }
        }
    }
}

} // namespace
