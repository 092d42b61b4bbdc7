/*
 * Checks that the board text reader and writer agree with each other and that faulty text is
 * refused with a message. The same reader then loads each position of the two named lists and the
 * single BusyMiddleGame, and the pieces found there are counted against one full set.
 */
#include "rules/boardnotation.h"
#include "rules/namedpositions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BoardNotation, LettersCasesAndCovers)
{
    Board b;
    // A slash parts the rows here, while BoardText parts them with a newline; the reader has to
    // take both for the round trip below to work.
    ASSERT_TRUE(ParseBoardText("K b? E^ h R c? P k / . . . . . . . . / . . . . . . . . / . . . . . . . p?", b));
    const BoardCell expected[] = {{WhiteKing, FaceUp},   {BlackBishop, FaceDown}, {WhiteElephant, FaceUp},
                                  {BlackHorse, FaceUp},  {WhiteCar, FaceUp},      {BlackCanon, FaceDown},
                                  {WhitePawn, FaceUp},   {BlackKing, FaceUp}};
    for (int col = 0; col < 8; ++col)
        EXPECT_EQ(b[0][col], expected[col]) << col;
    EXPECT_EQ(b[3][7], (BoardCell{BlackPawn, FaceDown}));
    EXPECT_EQ(b[1][0], BoardCell{});
    // Written back row by row, and read again to the same board.
    Board again;
    ASSERT_TRUE(ParseBoardText(BoardText(b), again));
    EXPECT_EQ(again, b);
    // A piece in the hand (^) stands face up on its square.
    EXPECT_EQ(BoardText(b).substr(0, 23), "K b? E h R c? P k\n. . .");
}

TEST(BoardNotation, MalformedTextsAreRefusedWithAReason)
{
    const char* bad[] = {
        ". . .",                                                                 // too few squares
        "K . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .",   // 33
        "A . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .",     // no such letter
        "K* . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .",    // not a cover mark
        "K?? . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .",
        "?K . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .",
    };
    for (const char* text : bad) {
        Board b;
        std::string error;
        EXPECT_FALSE(ParseBoardText(text, b, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// Every named position is a board of at most the pieces of one set.
TEST(NamedPositions, AreWellFormedSubsetsOfTheSet)
{
    // When a text cannot be read, ASSERT_TRUE leaves only this lambda, so the positions after it
    // are still checked.
    auto check = [](const NamedPosition& p) {
        Board b;
        std::string error;
        ASSERT_TRUE(ParseBoardText(p.board, b, &error)) << p.name << ": " << error;
        int count[15] = {};
        for (int r = 0; r < BoardRows; ++r)
            for (int c = 0; c < BoardCols; ++c)
                ++count[b[r][c].piece];
        // Indexed by piece kind: one of kind 1, two each of kinds 2 to 6 and five of kind 7, 16 a
        // side. Cover is ignored, so face-down pieces count too. Empty squares land in count[0],
        // which the loop skips by starting at 1.
        const int set[8] = {0, 1, 2, 2, 2, 2, 2, 5};
        for (int code = 1; code <= 14; ++code)
            EXPECT_LE(count[code], set[PieceKind(code)]) << p.name << " code " << code;
    };
    for (const NamedPosition& p : BenchPositions)
        check(p);
    for (const NamedPosition& p : SearchPositions)
        check(p);
    check(BusyMiddleGame);
    EXPECT_EQ(std::size(BenchPositions), 4u);
}

} // namespace
