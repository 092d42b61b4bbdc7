// The curve from the chance engine's value to the side to move's expected
// score: its shape for both rule sets, the search's won and lost values,
// and the fitted scales.

#include "searchfixture.h"

#include "search/chanceengine.h"
#include "search/chancesearch.h"
#include "search/winchance.h"

#include <cmath>

namespace {

constexpr RuleSet BothRules[] = {RuleSet::Duvora, RuleSet::Tcga};

// The search's won and lost values: a win at the root, the latest win the
// tree scores, and the edge of the solved endings' band.
constexpr int Lowest = chance::WinScore - 2 * chance::MaxPly;

}  // namespace

TEST(WinChance, ValuesToExpectedScores)
{
    struct Case {
        int value;
        double low;    // the expected score lies in low..high
        double high;
        int percentLow;
        int percentHigh;
    };
    const Case cases[] = {
        {0, 0.5, 0.5, 50, 50},
        {100, 0.5, 0.6, 51, 60},
        {1000, 0.6, 0.95, 60, 95},
        {5000, 0.95, 1.0, 95, 99},
        {Lowest - 1, 0.99, 1.0, 99, 99},   // not proved: never shown as certain
        {Lowest, 1.0, 1.0, 100, 100},
        {chance::WinScore - chance::MaxPly, 1.0, 1.0, 100, 100},
        {chance::WinScore, 1.0, 1.0, 100, 100},
    };
    for (const RuleSet rules : BothRules)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(RuleSetName(rules)) + " value " + std::to_string(c.value));
            const double e = ExpectedScore(c.value, rules);
            EXPECT_GE(e, c.low);
            EXPECT_LE(e, c.high);
            EXPECT_GE(ExpectedScorePercent(c.value, rules), c.percentLow);
            EXPECT_LE(ExpectedScorePercent(c.value, rules), c.percentHigh);
            // The other side's view of the same position.
            EXPECT_DOUBLE_EQ(ExpectedScore(-c.value, rules), 1.0 - e);
            EXPECT_EQ(ExpectedScorePercent(-c.value, rules), 100 - ExpectedScorePercent(c.value, rules));
            EXPECT_EQ(IsDecidedValue(c.value), c.value >= Lowest);
        }
}

TEST(WinChance, RisesWithTheValueAndInvertsBack)
{
    for (const RuleSet rules : BothRules) {
        SCOPED_TRACE(RuleSetName(rules));
        double last = -1.0;
        for (int v = -chance::WinScore; v <= chance::WinScore; v += 37) {
            const double e = ExpectedScore(v, rules);
            ASSERT_GE(e, last) << v;
            ASSERT_EQ(ExpectedScorePercent(-v, rules), 100 - ExpectedScorePercent(v, rules)) << v;
            if (std::abs(v) < 4000) {
                ASSERT_GT(e, last) << v;
                ASSERT_NEAR(ValueOfExpectedScore(e, rules), v, 1) << v;
            }
            last = e;
        }
        // A certainty asks for the largest value not proved.
        EXPECT_EQ(ValueOfExpectedScore(1.0, rules), Lowest - 1);
        EXPECT_EQ(ValueOfExpectedScore(0.0, rules), -(Lowest - 1));
        EXPECT_EQ(ValueOfExpectedScore(0.5, rules), 0);
    }
}

// The scales fitted to self-play games (docs/winchance.md).
TEST(WinChance, FittedScales)
{
    EXPECT_DOUBLE_EQ(WinChanceScale(RuleSet::Duvora), 1315.0);
    EXPECT_DOUBLE_EQ(WinChanceScale(RuleSet::Tcga), 505.0);
    for (const RuleSet rules : BothRules)
        EXPECT_NEAR(ExpectedScore(static_cast<int>(WinChanceScale(rules)), rules), 1.0 / (1.0 + std::exp(-1.0)), 1e-9);
}

// A won ending as the search scores it reads as certain, for either side.
TEST(WinChance, TheSearchsWinIsCertain)
{
    chance::CChanceSearch search;
    search.SetHashMiB(1);
    search.SetDrawRules(60, true);
    const Board board = searchtest::ParseBoard("R . . . . . . p / . . . . . . . . / . . . . . . . . / . . . . . . . .");
    const chance::SearchResult won = search.Search(CChanceEngine::ChanceBoardOf(board, White, 0), {}, {.depth = 6});
    EXPECT_EQ(ExpectedScore(won.score, RuleSet::Duvora), 1.0);
    EXPECT_EQ(ExpectedScorePercent(won.score, RuleSet::Duvora), 100);
    const chance::SearchResult lost = search.Search(CChanceEngine::ChanceBoardOf(board, Black, 0), {}, {.depth = 6});
    EXPECT_EQ(ExpectedScore(lost.score, RuleSet::Duvora), 0.0);
    EXPECT_EQ(ExpectedScorePercent(lost.score, RuleSet::Duvora), 0);
}
