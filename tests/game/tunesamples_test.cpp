/*
 * Plays short seeded matches, writes each game log out as game-file text, reads it back and turns
 * it into labelled tuning samples. The labels and sides to move are then held against what the
 * match runner recorded for the same game. Since the samples come from the re-read text and not
 * from the log itself, a ply lost in writing or parsing shows up here too.
 */
#include "match/match.h"
#include "match/tunesamples.h"
#include "records/gamefile.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<CMatchPlayer> FastEngine(const char* name)
{
    ThinkerSetup setup;
    setup.level = 0;
    std::string error;
    return std::make_unique<CThinkerPlayer>(MakeThinker(name, setup, error), TurnBudget{0, 0, 1});
}

// A parse failure is reported with its line but does not stop the caller, which still gets the
// file as far as it was filled.
GameFile Reopened(const CGameLog& log)
{
    GameFile file;
    int line = 0;
    std::string error;
    EXPECT_TRUE(ParseGameFile(FormatGameFile(GameFileSettings{}, log), file, line, error)) << line << ": " << error;
    return file;
}

}  // namespace

// The labels must agree with the match runner's own verdict, for the side
// to move of every position, in won and drawn games alike.
TEST(TuneSamples, LabelEveryPositionWithTheRunnersResult)
{
    MatchOptions options;
    options.games = 6;
    options.seed = 5;
    const auto games = RunMatch(options, [](int which) { return FastEngine(which == 0 ? "combined" : "alphabeta"); }, {});
    bool decided = false;
    for (const MatchGameRecord& g : games) {
        ASSERT_TRUE(g.result.badPosition.empty()) << g.result.reason;
        const GameFile file = Reopened(g.result.log);
        std::vector<chance::TuneSample> samples;
        std::string error;
        ASSERT_TRUE(AddTuneSamples(file, RuleSet::Duvora, 0, samples, error)) << error;
        ASSERT_EQ(static_cast<int>(samples.size()), g.result.plies);
        decided = decided || g.result.firstScore != 0.5;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // The score belongs to whoever moves first, so odd plies take its complement: a
            // first-player win of 1.0 gives 1, 0, 1, 0.
            const double own = i % 2 == 0 ? g.result.firstScore : 1.0 - g.result.firstScore;
            EXPECT_EQ(samples[i].result, own) << g.result.reason << " ply " << i;
            EXPECT_EQ(samples[i].board.ToMove(), samples[0].board.ToMove() ^ static_cast<Side>(i % 2));
        }
        // The first positions are left out when asked.
        std::vector<chance::TuneSample> later;
        // Leaving out 4 drops plies 0 to 3, so the new first sample must be the old sample 4.
        ASSERT_TRUE(AddTuneSamples(file, RuleSet::Duvora, 4, later, error));
        ASSERT_EQ(later.size(), samples.size() - 4);
        EXPECT_EQ(later[0].board.Key(), samples[4].board.Key());
    }
    // In a draw both sides get 0.5, so labels given to the wrong side would pass unnoticed if no
    // game were decided.
    EXPECT_TRUE(decided) << "the fixture needs a decided game";
}

// A game of flips only still tells its turns: the first flip gives its
// player the colour, as the runner plays it.
TEST(TuneSamples, FlipsOnlyGameTakesItsColoursFromTheFirstFlip)
{
    MatchOptions options;
    options.games = 2;
    options.seed = 5;
    options.maxPlies = 2;
    const auto games = RunMatch(options, [](int) { return FastEngine("combined"); }, {});
    for (const MatchGameRecord& g : games) {
        const GameFile flipsOnly = Reopened(g.result.log);
        std::vector<chance::TuneSample> samples;
        std::string error;
        ASSERT_TRUE(AddTuneSamples(flipsOnly, RuleSet::Duvora, 0, samples, error)) << error;
        ASSERT_EQ(samples.size(), 2u);
        EXPECT_EQ(samples[0].board.ToMove(), g.result.firstColour);
        EXPECT_EQ(samples[1].board.ToMove(), 1 - g.result.firstColour);
        // A game stopped by the ply limit counts as a draw.
        EXPECT_EQ(samples[0].result, 0.5f);
    }
}

TEST(TuneSamples, RefuseGamesOfOtherRules)
{
    MatchOptions options;
    options.games = 2;
    options.seed = 5;
    options.maxPlies = 60;
    std::vector<chance::TuneSample> samples;
    std::string error;
    const GameFile played = Reopened(RunMatch(options, [](int) { return FastEngine("combined"); }, {})[0].result.log);
    EXPECT_FALSE(AddTuneSamples(played, RuleSet::Tcga, 0, samples, error));
    EXPECT_NE(error.find("rules"), std::string::npos) << error;
    // A refusal must leave no samples behind, not even from the plies before it.
    EXPECT_TRUE(samples.empty());
}
