// The seven engines' thinker under a thinking-time limit, as the protocol
// and the match runner use it: a hand-turned clock and the turn hook decide
// when the limit fires, and the turn plays the deepest finished fallback
// pass, which a thinker searching that pass alone would also play.

#include "controllerkit.h"

#include "play/thinker.h"
#include "records/publicposition.h"

#include <atomic>
#include <memory>
#include <string>

using testkit::Await;

namespace {

ProtocolPosition PositionOf(const std::string& fen)
{
    ProtocolPosition position;
    std::string error;
    const std::string command = "fen " + fen;
    const std::vector<std::string_view> words = ProtocolWords(command);
    EXPECT_TRUE(ParsePositionCommand(RuleSet::Duvora, words, position, error)) << error;
    return position;
}

// What a thinker of the pass's base depth and flip level alone answers.
ThinkResult PassAlone(const ProtocolPosition& position, int level, int baseDepth)
{
    ThinkerSetup setup;
    setup.level = level;
    setup.seed = 7;
    std::string error;
    std::unique_ptr<CThinker> thinker = MakeThinker("alphabeta", setup, error);
    ThinkLimits limits;
    limits.baseDepth = baseDepth;
    return thinker->Think(position, limits, {});
}

struct CutCase {
    const char* name;
    const char* fen;
    bool flips;         // the position's only actions are flips
    bool stopped;       // Stop comes after the first pass instead of the limit after the second
};

class SeedThinkerTimeTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(SeedThinkerTimeTest, ACutTurnPlaysTheDeepestFinishedPass)
{
    const CutCase c = GetParam();
    const ProtocolPosition position = PositionOf(c.fen);
    std::atomic<std::uint32_t> now{1000};
    std::atomic<int> passesDone{0};
    CThinker* self = nullptr;
    ThinkerSetup setup;
    setup.level = 1;   // base depth 5: fallback passes at 1 and 3, both at flip level 0
    setup.seed = 7;
    setup.tick = [&now] { return now.load(); };
    setup.hook = [&](TurnPoint point, int pass, const CSearchEngine& engine) {
        if (point == TurnPoint::FallbackDone) {
            passesDone = pass;
        } else if (point == TurnPoint::FallbackSearch && pass == 2 && c.stopped) {
            EXPECT_TRUE(Await([&engine] { return engine.StopRequested(); }));
        } else if (point == TurnPoint::ExactSearch) {
            // The exact search waits for the passes, so it cannot finish first.
            EXPECT_TRUE(Await([&] { return passesDone.load() == (c.stopped ? 1 : 2); }));
            if (c.stopped)
                self->Stop();
            else
                now = 1000 + 1000;
            EXPECT_TRUE(Await([&engine] { return engine.StopRequested(); }));
        }
    };
    std::string error;
    std::unique_ptr<CThinker> thinker = MakeThinker("alphabeta", setup, error);
    ASSERT_NE(thinker, nullptr) << error;
    self = thinker.get();
    ThinkLimits limits;
    limits.moveTimeMs = 1000;
    int lines = 0;
    const ThinkResult result = thinker->Think(position, limits, [&lines](const ThinkInfo&) { ++lines; });

    const ThinkResult alone = PassAlone(position, 0, c.stopped ? 1 : 3);
    ASSERT_FALSE(result.none);
    EXPECT_EQ(result.action.flip, c.flips);
    EXPECT_EQ(ProtocolActionText(result.action), ProtocolActionText(alone.action));
    EXPECT_EQ(result.value, alone.value);
    EXPECT_EQ(result.depth, alone.depth);
    EXPECT_EQ(result.nodes, alone.nodes);
    EXPECT_EQ(lines, 1);

    // Once the stop is cleared, the next turn searches whole: neither the
    // limit's cut nor the stop reaches it.
    now = 5000;
    thinker->ClearStop();
    const ThinkResult next = thinker->Think(position, ThinkLimits{}, {});
    EXPECT_FALSE(next.none);
    EXPECT_GT(next.nodes, 0);
    EXPECT_EQ(next.depth, PassAlone(position, 1, 5).depth);
}

INSTANTIATE_TEST_SUITE_P(Cuts, SeedThinkerTimeTest,
    ::testing::Values(CutCase{"moves", "Rc2s3/1h1S2S1/A7/s3sc2 b - 0 1", false, false},
        CutCase{"flips", "XXX5/8/8/4g3 r S1s1a1 0 1", true, false},
        CutCase{"stopped", "Rc2s3/1h1S2S1/A7/s3sc2 b - 0 1", false, true}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

}  // namespace
