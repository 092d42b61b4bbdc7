// The draw rules on their own: plies without a flip or capture, the third
// time a position stands with the same side to move, and take-backs.

#include "rules/drawwatch.h"

#include <gtest/gtest.h>

namespace {

Board CarsAt(int blackCol, int whiteCol)
{
    Board b{};
    b[0][blackCol] = BoardCell{BlackCar, FaceUp};
    b[3][whiteCol] = BoardCell{WhiteCar, FaceUp};
    b[1][7] = BoardCell{BlackPawn, FaceDown};
    return b;
}

TEST(DrawWatch, QuietPliesDrawAtTheLimitAndProgressStartsThemAgain)
{
    const struct {
        int limit;
        int pliesToDraw;   // -1: never within 200
    } cases[] = {{40, 40}, {60, 60}, {0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        const DrawRules rules{c.limit, false};
        CDrawWatch watch;
        watch.Reset(CarsAt(0, 0), Black);
        // A capture or flip after 10 quiet plies sets the count back.
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(watch.Record(CarsAt(i % 8, 0), i % 2, false, rules), DrawVerdict::None);
        ASSERT_EQ(watch.Record(CarsAt(1, 1), 0, true, rules), DrawVerdict::None);
        EXPECT_EQ(watch.QuietPlies(), 0);
        int drawnAt = -1;
        for (int ply = 1; ply <= 200 && drawnAt < 0; ++ply)
            if (watch.Record(CarsAt(ply % 8, (ply / 8) % 8), ply % 2, false, rules) == DrawVerdict::NoProgress)
                drawnAt = ply;
        EXPECT_EQ(drawnAt, c.pliesToDraw);
        EXPECT_EQ(watch.PliesLeft(rules), c.limit > 0 ? 0 : -1);
    }
}

TEST(DrawWatch, TheThirdTimeAPositionStandsWithTheSameSideToMoveDraws)
{
    const DrawRules rules{0, true};
    CDrawWatch watch;
    watch.Reset(CarsAt(0, 0), Black);
    // Black shuttles 0->1->0, White 0->1->0: the start comes back every four plies.
    const int cycle[4][3] = {{1, 0, White}, {1, 1, Black}, {0, 1, White}, {0, 0, Black}};
    std::vector<DrawVerdict> verdicts;
    for (int round = 0; round < 2; ++round)
        for (const auto& s : cycle)
            verdicts.push_back(watch.Record(CarsAt(s[0], s[1]), s[2], false, rules));
    // The start stood at ply 0, 4 and 8: drawn at the eighth.
    for (std::size_t i = 0; i + 1 < verdicts.size(); ++i)
        EXPECT_EQ(verdicts[i], DrawVerdict::None) << i;
    EXPECT_EQ(verdicts.back(), DrawVerdict::Repetition);

    // The same squares with the other side to move are another position.
    CDrawWatch other;
    other.Reset(CarsAt(0, 0), Black);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(other.Record(CarsAt(0, 0), i % 2 == 0 ? White : Black, false, rules) == DrawVerdict::Repetition,
                  i == 3);
}

TEST(DrawWatch, ProgressAndTakeBackForgetWhatCanNoLongerRepeat)
{
    const DrawRules rules{0, true};
    CDrawWatch watch;
    watch.Reset(CarsAt(0, 0), Black);
    watch.Record(CarsAt(1, 0), White, false, rules);
    watch.Record(CarsAt(0, 0), Black, false, rules);   // the start, second time
    // A flip: the earlier stands of the start no longer count.
    Board flipped = CarsAt(0, 0);
    flipped[1][7].cover = FaceUp;
    watch.Record(flipped, White, true, rules);
    EXPECT_EQ(watch.Record(CarsAt(0, 0), Black, false, rules), DrawVerdict::None);

    // Taking back two actions rewinds both the count and the positions.
    CDrawWatch back;
    back.Reset(CarsAt(0, 0), Black);
    back.Record(CarsAt(1, 0), White, false, rules);
    back.Record(CarsAt(0, 0), Black, false, rules);
    back.TakeBack(2);
    EXPECT_EQ(back.QuietPlies(), 0);
    EXPECT_EQ(back.Record(CarsAt(1, 0), White, false, rules), DrawVerdict::None);
    EXPECT_EQ(back.Record(CarsAt(0, 0), Black, false, rules), DrawVerdict::None);   // second stand only
    back.TakeBack(100);   // never past the start
    EXPECT_EQ(back.QuietPlies(), 0);
}

} // namespace
