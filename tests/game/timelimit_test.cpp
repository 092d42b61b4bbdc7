// The thinking-time limit: a limit that never fires changes nothing; a limit
// that fires plays the deepest finished fallback pass (its move, the extra
// analysis line, its piece-list order); commands are refused and closing is
// quick during a cut; the thinking time shown while the computer thinks.
// The hand-turned clock and the turn hook decide when the limit fires, so no
// outcome depends on how fast the threads run.

#include "controllerkit.h"

#include "records/gamerecord.h"
#include "search/searchfixture.h"

#include <chrono>
#include <random>
#include <thread>

namespace {

using namespace testkit;


// White (the computer after the swap) has a Car beside a Black Horse and a
// Pawn; Black a King and a Canon; two pieces of each side lie face down.
Board CutBoard()
{
    return MakeBoard({{0, 0, 12}, {1, 0, 4}, {5, 2, 1}, {6, 3, 14}, {2, 3, 6}, {3, 1, 7, FaceDown},
        {7, 0, 14, FaceDown}, {4, 3, 10, FaceDown}, {0, 2, 3, FaceDown}});
}

// What a fallback pass finds, searched here on its own.
struct PassResult {
    MoveRecord best{};
    CLList lists[4];
};

class TimeLimitTest : public ControllerTest {
protected:
    static void SetUpTestSuite()
    {
        searchtest::UseFixedKeys(7);
    }
    static void TearDownTestSuite() { std::filesystem::remove(searchtest::FixedKeyPath()); }

    TimeLimitTest()
    {
        m_game->SetEngineFactory([this](int) {
            auto* engine = new CAB_HH_TTEngine;
            m_exact.store(engine);
            return engine;
        });
    }

    // The human plays White and swaps: the computer plays White with the
    // hard level's flips on base depth 5 (fallback passes 1 and 3).
    void StartCutGame()
    {
        m_game->SetLevel(2, 5);
        StartOn(CutBoard(), White);
    }

    // Both fallback passes as the turn runs them, one after the other on one
    // engine and generator.
    std::vector<PassResult> FallbackPasses(const Board& board, Side humanSide)
    {
        CAB_HH_TTEngine engine;
        CPosition generator;
        CEvaluate evaluator;
        RebuildPieceListsFrom(board, generator);
        engine.SetPosition(&generator);
        engine.SetEvaluator(&evaluator);
        std::vector<PassResult> passes;
        const int depths[2][2] = {{1, 0}, {3, 1}};
        for (const auto& d : depths) {
            Board b = board;
            engine.ApplyDepthRule(d[0]);
            engine.SetOppSide(humanSide);
            engine.m_rootDepth = engine.m_fullDepth;
            engine.SearchBestMove(b, true);
            PassResult r;
            r.best = engine.m_bestMove;
            engine.PrepareFlips(b, humanSide, d[1]);
            r.lists[0] = generator.m_blackDown;
            r.lists[1] = generator.m_whiteDown;
            r.lists[2] = generator.m_blackUp;
            r.lists[3] = generator.m_whiteUp;
            passes.push_back(r);
        }
        return passes;
    }

    static std::vector<std::uint8_t> Codes(const CLList& list)
    {
        return std::vector<std::uint8_t>(list.m_pieces, list.m_pieces + list.Count());
    }

    // The limit passes: the clock jumps beyond it, and the turn goes on once
    // the exact engine has been told to stop.
    void FireLimit()
    {
        m_now += 3001;
        EXPECT_TRUE(Await([this] { return m_exact.load()->StopRequested(); }));
        m_fired = true;
    }

    std::atomic<CSearchEngine*> m_exact{nullptr};
    std::atomic<bool> m_fired{false};
    std::atomic<int> m_passesDone{0};
};

// Limit on with a clock that never reaches it, against limit off: the
// same view calls, turn after turn, from a seeded deal.
TEST_F(TimeLimitTest, LimitThatNeverFiresChangesNoViewCall)
{
    const auto session = [](int limit) {
        CHeadlessView view;
        CGameController game(view);
        std::mt19937 rng(12);
        game.SetRandomSource([&rng] { return static_cast<int>(rng() & 0x7FFFFFFF); }, [] {});
        game.SetTickClock([] { return 5000u; });
        game.SetSynchronousTurns(true);
        game.SetTimeLimit(limit);
        game.Initialise();
        game.SetLevel(1, 5);
        for (int turn = 0; turn < 24 && game.State().gamesDecided == 0; ++turn) {
            game.OnSwapSides();
            if (game.InFlight())
                game.OnMoveLanded();
        }
        return view.m_calls;
    };
    const std::vector<std::string> off = session(0);
    ASSERT_GT(off.size(), 100u);
    EXPECT_EQ(session(30), off);
}

struct CutCase {
    const char* name;
    TurnPoint fireAt;
    int firePass;     // 1 or 2 for a fallback point, 0 for the exact search
    int playedPass;   // the fallback pass the turn plays
};

class CutTest : public TimeLimitTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutTest, LimitPlaysTheDeepestFinishedFallbackPass)
{
    const CutCase c = GetParam();
    StartCutGame();
    const std::vector<PassResult> expected = FallbackPasses(CutBoard(), Black);
    // The board tells the passes apart, so playing the wrong one shows.
    ASSERT_NE(expected[0].best.value, expected[1].best.value);
    const auto all = [](const PassResult& r) {
        std::vector<std::uint8_t> codes;
        for (const CLList& list : r.lists) {
            const auto c = Codes(list);
            codes.insert(codes.end(), c.begin(), c.end());
            codes.push_back(0);
        }
        return codes;
    };
    ASSERT_NE(all(expected[0]), all(expected[1]));

    m_game->SetTurnHookForTest([this, c](TurnPoint point, int pass, const CSearchEngine& engine) {
        const bool exactSide = point == TurnPoint::ExactSearch || point == TurnPoint::ExactFlips;
        const bool firedByExact = c.firePass == 0;
        if (point == TurnPoint::FallbackDone) {
            m_passesDone = pass;
            return;
        }
        if (point == c.fireAt && pass == c.firePass) {
            if (exactSide) {
                EXPECT_TRUE(Await([this] { return m_passesDone.load() == 2; }));
            }
            FireLimit();
        }
        // The exact turn waits for the limit, so it cannot finish first.
        if (exactSide && !firedByExact) {
            EXPECT_TRUE(Await([this] { return m_fired.load(); }));
        }
        // After the limit, the second pass runs only until the turn stops it.
        if (!exactSide && pass == 2 && c.playedPass == 1 && m_fired) {
            EXPECT_TRUE(Await([&engine] { return engine.StopRequested(); }));
        }
    });
    m_game->OnSwapSides();
    ASSERT_TRUE(Await([this] { return m_fired.load(); }));
    // A cut turn is still a turn: the commands that change the game wait.
    m_game->OnTakeBack();
    EXPECT_EQ(m_view.Text(ViewText::Status), ThinkingNotice);
    m_game->WaitForWorkerForTest();
    m_view.RunPending();

    const PassResult& played = expected[static_cast<std::size_t>(c.playedPass - 1)];
    const int depth = c.playedPass == 1 ? 1 : 3;
    const ComputerTurnReport& turn = m_game->LastTurn();
    EXPECT_EQ(turn.cutBaseDepth, depth);
    EXPECT_EQ(turn.best.value, played.best.value);
    EXPECT_EQ(turn.best.piece, played.best.piece);
    EXPECT_EQ(turn.best.fromCol, played.best.fromCol);
    EXPECT_EQ(turn.best.fromRow, played.best.fromRow);
    EXPECT_EQ(turn.best.toCol, played.best.toCol);
    EXPECT_EQ(turn.best.toRow, played.best.toRow);
    const std::string line = "\n思考超时，采用第" + std::to_string(depth) + "层搜索的结果";
    const std::string analysis = m_view.Text(ViewText::Analysis);
    ASSERT_GE(analysis.size(), line.size());
    EXPECT_EQ(analysis.substr(analysis.size() - line.size()), line);
    // The piece in flight has not landed: the lists are the pass's own.
    ASSERT_TRUE(m_game->InFlight());
    EXPECT_EQ(Codes(m_game->PieceList(Black, true)), Codes(played.lists[0]));
    EXPECT_EQ(Codes(m_game->PieceList(White, true)), Codes(played.lists[1]));
    EXPECT_EQ(Codes(m_game->PieceList(Black, false)), Codes(played.lists[2]));
    EXPECT_EQ(Codes(m_game->PieceList(White, false)), Codes(played.lists[3]));
    LandFlight();
    ExpectListsMatchBoard();
}

INSTANTIATE_TEST_SUITE_P(Points, CutTest,
    ::testing::Values(CutCase{"DuringTheFirstFallbackPass", TurnPoint::FallbackSearch, 1, 1},
        CutCase{"DuringTheSecondFallbackPass", TurnPoint::FallbackSearch, 2, 1},
        CutCase{"DuringTheSecondPassFlipExpectation", TurnPoint::FallbackFlips, 2, 1},
        CutCase{"DuringTheExactSearch", TurnPoint::ExactSearch, 0, 2},
        CutCase{"DuringTheExactFlipExpectation", TurnPoint::ExactFlips, 0, 2}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

// The limit has passed and the turn waits for the first fallback pass, which
// is held: closing stops it and returns, and nothing of the turn lands.
TEST_F(TimeLimitTest, ClosingDuringACutStopsTheFallbackToo)
{
    StartCutGame();
    std::atomic<bool> held{false};
    m_game->SetTurnHookForTest([&](TurnPoint point, int pass, const CSearchEngine& engine) {
        if (point == TurnPoint::ExactSearch) {
            EXPECT_TRUE(Await([&] { return held.load(); }));
        }
        if (point == TurnPoint::FallbackSearch && pass == 1) {
            FireLimit();
            held = true;
            EXPECT_TRUE(Await([&engine] { return engine.StopRequested(); }));
        }
    });
    m_game->OnSwapSides();
    ASSERT_TRUE(Await([&] { return held.load(); }));
    const Board before = m_game->State().board;
    m_game->OnReplay();
    EXPECT_EQ(m_view.Text(ViewText::Status), ThinkingNotice);
    EXPECT_EQ(m_game->State().board, before);
    m_game->Shutdown();
    m_view.RunPending();
    EXPECT_EQ(m_game->State().board, before);
    EXPECT_FALSE(m_game->InFlight());
}

// The statistics line while a threaded turn thinks, from the tick clock:
// nothing before half a second, then renewed on every half second.
TEST_F(TimeLimitTest, ThinkingTimeIsShownEveryHalfSecond)
{
    for (const int limit : {3, 0}) {
        SCOPED_TRACE(limit);
        m_game->SetTimeLimit(limit);
        StartCutGame();
        std::atomic<bool> release{false};
        m_game->SetTurnHookForTest([&](TurnPoint point, int, const CSearchEngine&) {
            if (point == TurnPoint::ExactSearch) {
                EXPECT_TRUE(Await([&] { return release.load(); }));
            }
        });
        const std::uint32_t start = m_now;
        m_game->OnSwapSides();
        m_view.m_textLog.clear();
        for (const std::uint32_t ms : {0u, 499u, 500u, 700u, 999u, 1000u, 2400u, 2500u}) {
            m_now = start + ms;
            m_game->OnTick();
        }
        std::vector<std::string> shown;
        for (const auto& [control, text] : m_view.m_textLog)
            if (control == ViewText::Stats)
                shown.push_back(text);
        // Whole seconds, rounded: renewed at 0.5, 1.0, 2.0 (2.4 s) and 2.5 s.
        const std::string tail = limit ? "，限时3秒" : "";
        EXPECT_EQ(shown, (std::vector<std::string>{"已思考1秒" + tail, "已思考1秒" + tail, "已思考2秒" + tail,
                             "已思考3秒" + tail}));
        m_now = start;            // never past the limit
        release = true;
        m_game->WaitForWorkerForTest();
        m_view.RunPending();
        EXPECT_NE(m_view.Text(ViewText::Stats).find("共访问"), std::string::npos);
        m_game->OnTick();
        EXPECT_NE(m_view.Text(ViewText::Stats).find("共访问"), std::string::npos);
        LandFlight();
        m_game->SetTurnHookForTest(nullptr);
    }
}

}  // namespace
