// The deal, the piece lists built from it, and what a new game resets.

#include "controllerkit.h"

#include <functional>

namespace {

using namespace testkit;

// The cover an older build stored for a piece in the hand; it reads face up.
constexpr std::int32_t HandCover = 2;

class DealTest : public ControllerTest {
protected:
    // Scripted engines as the kit makes them, with a handle on the one the
    // controller plays with now (the controller owns it).
    DealTest()
    {
        m_game->SetEngineFactory([this](int) {
            ++m_script.created;
            m_engine = new CScriptedEngine(&m_script);
            return m_engine;
        });
    }

    CSearchEngine* m_engine = nullptr;
};

TEST_F(DealTest, RandomDealHoldsEachSidesSixteenPiecesFaceDownOrInMeleeFaceUp)
{
    struct Case {
        int mode;
        int cover;
        const char* title;
    };
    const Case cases[] = {
        {HumanVsComputer, FaceDown, "Duvora:人机大战"},
        {HumanVsHuman, FaceDown, "Duvora:人人大战"},
        {Melee, FaceUp, "Duvora:混战"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        m_game->SetMode(c.mode);
        m_draws = {5, 17, 3, 30, 11, 2, 8, 0, 19, 23};
        m_game->OnReplay();
        ExpectListsMatchBoard();
        int counts[15] = {};
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 8; ++col) {
                EXPECT_EQ(m_game->State().board[r][col].cover, c.cover);
                counts[m_game->State().board[r][col].piece]++;
            }
        const int perKind[8] = {0, 1, 2, 2, 2, 2, 2, 5};
        for (int code = 1; code <= 14; ++code)
            EXPECT_EQ(counts[code], perKind[PieceKind(code)]) << code;
        EXPECT_EQ(m_game->TakeBackRing().Count(), 0);
        EXPECT_EQ(m_view.m_title, c.title);
        const char* const full = "将：1;士：2;象：2;马：2;车：2;炮：2;兵：5;";
        const char* const none = "将：0;士：0;象：0;马：0;车：0;炮：0;兵：0;";
        const bool melee = c.mode == Melee;
        EXPECT_EQ(m_view.Text(ViewText::DownBlack), std::string("黑方：") + (melee ? none : full));
        EXPECT_EQ(m_view.Text(ViewText::DownWhite), std::string("白方: ") + (melee ? none : full));
        EXPECT_EQ(m_view.Text(ViewText::UpBlack), std::string("黑方：") + (melee ? full : none));
        EXPECT_EQ(m_view.Text(ViewText::UpWhite), std::string("白方: ") + (melee ? full : none));
        // No piece face up: the deepest search; all face up: the base depth.
        EXPECT_EQ(m_engine->m_fullDepth, m_game->State().baseDepth + (melee ? 0 : 4));
        EXPECT_EQ(m_game->State().humanSide, melee ? White : Black);
        EXPECT_TRUE(m_game->State().sideUndecided);
    }
}

TEST_F(DealTest, ShuffleExchangesInTheGivenOrder)
{
    // All draws 0: step i swaps a[0] and a[31 - i], which rotates the
    // indices so that square k holds index k + 1 and the last square index 0.
    m_defaultDraw = 0;
    m_game->OnReplay();
    EXPECT_EQ(m_drawCount, 32);
    EXPECT_GE(m_seeds, 1);
    const int expected[8] = {7, 7, 7, 7, 14, 14, 14, 14};   // indices 1..8
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(m_game->State().board[0][k].piece, expected[k]) << k;
    EXPECT_EQ(m_game->State().board[3][6].piece, 8);   // index 31: White King
    EXPECT_EQ(m_game->State().board[3][7].piece, 7);   // index 0: Black Pawn
}

TEST_F(DealTest, FixedTestPositionSwitchesToHumanWhiteAgainstComputer)
{
    m_game->SetMode(Melee);
    m_game->OnDebugSwitch();
    ExpectListsMatchBoard();
    EXPECT_EQ(m_game->State().mode, HumanVsComputer);
    EXPECT_EQ(m_game->State().humanSide, White);
    EXPECT_FALSE(m_game->State().sideUndecided);
    EXPECT_EQ(m_view.Text(ViewText::DebugButton), "正式");
    const Board expected = MakeBoard({{0, 0, 7}, {3, 0, 6}, {1, 1, 3}, {6, 1, 2}, {4, 2, 4}, {3, 3, 12}});
    EXPECT_EQ(m_game->State().board, expected);

    // A new game after a decided one stays on the test position...
    m_game->StartGame();
    EXPECT_EQ(m_game->State().board, expected);
    // ...but the new-game command deals at random and keeps the button text.
    m_game->OnReplay();
    EXPECT_NE(m_game->State().board, expected);
    EXPECT_EQ(m_view.Text(ViewText::DebugButton), "正式");
    // The switch tests the option, not the text: it turns the test position on.
    m_game->OnDebugSwitch();
    EXPECT_EQ(m_game->State().board, expected);
    m_game->OnDebugSwitch();
    EXPECT_EQ(m_view.Text(ViewText::DebugButton), "调试");
    EXPECT_NE(m_game->State().board, expected);
    ExpectListsMatchBoard();
}

TEST_F(DealTest, KeptBoardRebuildsListsWithHandCoverAsFaceUpAndEmptiesTheStack)
{
    // A flip of the game before leaves an entry in the take-back ring.
    StartOn(MakeBoard({{0, 0, 7, FaceDown}, {7, 3, 8, FaceDown}}), Black, HumanVsHuman);
    Click(0, 0);
    ASSERT_EQ(m_game->TakeBackRing().Count(), 1);

    const Board board = MakeBoard({{0, 0, 5, HandCover}, {1, 0, 9, FaceDown}, {2, 3, 14}, {7, 3, 1, FaceDown}});
    StartOn(board, White);
    EXPECT_EQ(m_game->State().board, board);
    EXPECT_EQ(m_game->TakeBackRing().Count(), 0);
    EXPECT_FALSE(m_game->State().sideUndecided);
    EXPECT_EQ(m_game->State().humanSide, White);
    EXPECT_EQ(m_game->PieceList(Black, false).CountOf(5), 1);
}

TEST_F(DealTest, StartGameReplacesTheEngineClearsTransientStateAndEndsTheDemo)
{
    struct Case {
        const char* name;
        std::function<void()> reach;
    };
    const Case cases[] = {
        {"fireworks running and a piece lifted on the final position",
            [this] {
                StartOn(MakeBoard({{3, 1, 12}, {5, 1, 4}, {0, 3, 14}}), White);
                HumanMove(3, 1, 5, 1);
                ASSERT_TRUE(m_game->State().celebrating);
                Click(0, 3);
                ASSERT_TRUE(m_game->State().lift.active);
            }},
        {"the computer thinking after the human's move",
            [this] {
                StartOn(MakeBoard({{3, 1, 12}, {5, 1, 4}, {0, 3, 7}}), White);
                m_script.best = Move(7, 0, 3, 0, 2, 0);
                m_script.second = m_script.best;
                HumanMove(3, 1, 3, 2);
                // The search is over but its result waits for the window.
                m_game->WaitForWorkerForTest();
                ASSERT_EQ(m_view.PendingCount(), 1);
                ASSERT_TRUE(m_game->State().computerThinking);
                ASSERT_FALSE(m_game->State().humanToMove);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.reach());
        m_engine->Plan().SetHolds(true);
        m_game->OnDemo();
        ASSERT_TRUE(m_game->State().demoOn);
        const int created = m_script.created;
        m_game->StartGame();
        EXPECT_EQ(m_script.created, created + 1);
        EXPECT_FALSE(m_engine->Plan().Holds());
        EXPECT_FALSE(m_game->State().celebrating);
        EXPECT_FALSE(m_game->State().lift.active);
        EXPECT_TRUE(m_game->State().humanToMove);
        EXPECT_FALSE(m_game->State().computerThinking);
        EXPECT_FALSE(m_game->State().demoOn);
        EXPECT_EQ(m_view.Text(ViewText::DemoButton), "演示");
        EXPECT_EQ(m_game->DemoButtonText(), "演示");
        ExpectListsMatchBoard();
        // Whatever the old game's turn posted never lands in the new one.
        const Board board = m_game->State().board;
        m_view.RunPending();
        EXPECT_EQ(m_game->State().board, board);
        EXPECT_FALSE(m_game->InFlight());
        EXPECT_TRUE(m_game->State().humanToMove);
    }
}

TEST_F(DealTest, TitleFollowsTheModeOnlyAtTheNextGame)
{
    m_game->OnReplay();
    EXPECT_EQ(m_view.m_title, "Duvora:人机大战");
    m_view.m_settingsScript = [](GameSettingsValues& s) { s.m_gameMode = HumanVsHuman; };
    m_game->OnSettings();
    EXPECT_EQ(m_game->State().mode, HumanVsHuman);
    EXPECT_EQ(m_view.m_title, "Duvora:人机大战");
    m_game->OnReplay();
    EXPECT_EQ(m_view.m_title, "Duvora:人人大战");
}

TEST_F(DealTest, InitialiseStartsAMediumFaceDownGameWithTheHumanAsBlack)
{
    m_game->Initialise();
    ExpectListsMatchBoard();
    EXPECT_EQ(m_game->State().difficulty, 1);
    EXPECT_EQ(m_game->State().baseDepth, 5);
    EXPECT_EQ(m_game->State().humanSide, Black);
    EXPECT_EQ(m_game->PieceList(Black, true).Count(), 16);
    EXPECT_EQ(m_game->Settings().m_engineIndex, 5);
}

} // namespace
