// The status line, the analysis panel and the game after a decided one, in
// the situations where they used to go stale: a load, a take-back to the
// start, a loss in the test position, a game begun from a record.

#include "controllerkit.h"

#include "game/deal.h"
#include "records/gamerecord.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace testkit;

namespace {

class StatusTest : public ControllerTest {
protected:
    StatusTest()
    {
        UseScriptedEngine();
        m_game->Initialise();
        m_dir = fs::temp_directory_path()
            / ("duvora-status-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    ~StatusTest() override { fs::remove_all(m_dir); }

    void Load(const Board& board, Side humanSide)
    {
        const fs::path file = m_dir / "game.cm";
        std::string error;
        ASSERT_TRUE(WriteGameRecord(file, humanSide, board, error)) << error;
        m_view.m_openChoices = {file};
        m_view.m_answers = {true};
        m_game->OnLoadRecord();
        ASSERT_EQ(m_game->State().dealOption, KeepBoardDeal);
    }

    std::string Status() const { return m_view.Text(ViewText::Status); }

    fs::path m_dir;
};

TEST_F(StatusTest, BeforeAnyColourTheStartTextShows)
{
    EXPECT_TRUE(m_game->State().sideUndecided);
    EXPECT_EQ(Status(), "欢迎使用本系统，祝您旗开得胜！");
}

TEST_F(StatusTest, ALoadedGameNamesThePlayersColourAndTheSideToMove)
{
    const struct {
        Side human;
        int mode;
        std::string expected;
    } cases[] = {
        {Black, HumanVsComputer, YouPlayBlack + BlackToMove},
        {White, HumanVsComputer, YouPlayWhite + WhiteToMove},
        {Black, HumanVsHuman, BlackToMove},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        StartOn(MakeBoard({{2, 2, 5}}), White, c.mode);
        m_view.ShowText(ViewText::Status, "stale");
        Load(MakeBoard({{3, 1, 12}, {5, 3, 4}, {0, 0, 7, FaceDown}}), c.human);
        EXPECT_EQ(Status(), c.expected);
    }
}

TEST_F(StatusTest, TakingBackToTheAllFaceDownStartKeepsThePlayersColour)
{
    m_script.best = Flip(0);
    m_script.second = Flip(0);
    Click(0, 0);   // the first flip decides the colour
    const Side human = m_game->State().humanSide;
    FinishWorker();
    ASSERT_EQ(m_game->TakeBackRing().Count(), 2);
    m_view.ShowText(ViewText::Status, "stale");
    m_game->OnTakeBack();
    EXPECT_EQ(m_game->PieceList(Black, true).Count() + m_game->PieceList(White, true).Count(), 32);
    EXPECT_EQ(Status(), (human == Black ? YouPlayBlack : YouPlayWhite) + (human == Black ? BlackToMove : WhiteToMove));
}

TEST_F(StatusTest, ALossInTheTestPositionStartsItAgainWithTheRightSide)
{
    m_game->OnDebugSwitch();
    ASSERT_EQ(m_game->State().board, TestPositionBoard());
    // The Car steps beside the Horse, which takes it.
    m_script.best = Move(BlackHorse, 4, 2, 5, 3, 500);
    m_script.second = Move(BlackHorse, 4, 2, 5, 3, 500);
    HumanMove(3, 3, 5, 3);
    FinishWorker();
    LandFlight();
    ASSERT_EQ(m_view.m_messages.size(), 1u);
    EXPECT_EQ(m_game->State().lastWinner, Black);
    EXPECT_EQ(m_game->State().board, TestPositionBoard());
    EXPECT_EQ(Status(), YouPlayWhite + WhiteToMove);
}

TEST_F(StatusTest, AGameBegunFromARecordIsFollowedByTheDealInForceBeforeTheLoad)
{
    for (const bool testSeries : {false, true}) {
        SCOPED_TRACE(testSeries ? "test position series" : "random deals");
        if (testSeries)
            m_game->OnDebugSwitch();
        ASSERT_EQ(m_game->State().dealOption, testSeries ? TestPositionDeal : RandomDeal);
        m_view.m_messages.clear();
        // White takes Black's last piece: the fireworks, then the next game.
        Load(MakeBoard({{0, 0, WhiteCar}, {0, 1, BlackPawn}}), White);
        HumanMove(0, 0, 0, 1);
        ASSERT_TRUE(m_game->State().celebrating);
        FireworksFrame frame;
        for (int i = 0; i < 100 && AdvanceFireworks(frame); ++i) {
        }
        ASSERT_FALSE(m_game->State().celebrating);
        if (testSeries) {
            EXPECT_EQ(m_game->State().board, TestPositionBoard());
        } else {
            EXPECT_EQ(m_game->State().dealOption, RandomDeal);
            EXPECT_EQ(m_game->PieceList(Black, true).Count() + m_game->PieceList(White, true).Count(), 32);
        }
        // Play goes on: an action no longer shows the win again.
        const auto messages = m_view.m_messages.size();
        m_script.best = Flip(0);
        m_script.second = Flip(0);
        Click(0, 0);
        FinishWorker();
        ASSERT_FALSE(m_game->State().computerThinking);
        EXPECT_EQ(m_view.m_messages.size(), messages);
    }
}

TEST_F(StatusTest, ReplayLoadAndAChangeOfModeClearTheAnalysis)
{
    const Board board = MakeBoard({{3, 1, 12}, {5, 3, 4}, {0, 0, 7, FaceDown}});
    const fs::path file = m_dir / "keep.cm";
    std::string error;
    ASSERT_TRUE(WriteGameRecord(file, White, board, error)) << error;
    const struct {
        const char* name;
        std::function<void()> command;
    } cases[] = {
        {"replay", [this] { m_game->OnReplay(); }},
        {"load",
            [this, file] {
                m_view.m_openChoices = {file};
                m_view.m_answers = {true};
                m_game->OnLoadRecord();
            }},
        {"mode", [this] {
             m_view.m_settingsScript = [](GameSettingsValues& v) { v.m_gameMode = HumanVsHuman; };
             m_game->OnSettings();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartOn(board, White);
        m_script.best = Move(BlackHorse, 5, 3, 6, 2, 0);
        m_script.second = Move(BlackHorse, 5, 3, 4, 2, -900);
        HumanMove(3, 1, 3, 0);
        FinishWorker();
        LandFlight();
        ASSERT_NE(m_view.Text(ViewText::Analysis), "");
        c.command();
        EXPECT_EQ(m_view.Text(ViewText::Analysis), "");
        m_view.m_settingsScript = [](GameSettingsValues& v) { v.m_gameMode = HumanVsComputer; };
        m_game->OnSettings();
        m_view.m_settingsScript = nullptr;
    }
}

// Texts that outlived what they spoke of: the analysis of a decided game on
// the next deal, the refusal of a drop after the right button put the piece
// back, the welcome text in a game whose colours are still open (a demo, a
// step back to the deal).
TEST_F(StatusTest, TextsThatSpokeOfSomethingGoneAreReplaced)
{
    // The computer's Horse takes White's last piece: the next game.
    m_game->OnDebugSwitch();
    m_script.best = Move(BlackHorse, 4, 2, 5, 3, 500);
    m_script.second = Move(BlackHorse, 4, 2, 5, 3, 500);
    HumanMove(3, 3, 5, 3);
    FinishWorker();
    ASSERT_NE(m_view.Text(ViewText::Analysis), "");
    LandFlight();
    ASSERT_EQ(m_view.m_messages.size(), 1u);
    EXPECT_EQ(m_view.Text(ViewText::Analysis), "");

    // The Car (3, 3) cannot go to (4, 2); the right button ends the lift.
    Click(3, 3);
    m_pointer->Drag(PixelX(4), PixelY(2));
    Click(4, 2);
    ASSERT_EQ(Status(), "这一步不合规则");
    m_game->OnCancelLift();
    EXPECT_EQ(Status(), YouPlayWhite + WhiteToMove);

    // A demo's flips leave the player's colour open; the status names the
    // side to move, also back at the deal, and greets only a game with no
    // action yet.
    m_game->OnDebugSwitch();
    m_game->OnReplay();
    ASSERT_EQ(Status(), "欢迎使用本系统，祝您旗开得胜！");
    m_script.best = Flip(0);
    m_script.second = Flip(0);
    m_game->OnDemo();
    m_now += 2000;
    m_game->OnTick();
    FinishWorker();
    m_game->OnDemo();
    ASSERT_TRUE(m_game->State().sideUndecided);
    const auto turnText = [this] { return std::string(m_game->SideToMove() == Black ? BlackToMove : WhiteToMove); };
    EXPECT_EQ(Status(), turnText());
    m_game->OnStepBack();
    m_game->OnStepBack();
    ASSERT_EQ(m_game->GameLog().Shown(), 0u);
    EXPECT_EQ(Status(), turnText());
    m_game->OnReplay();
    EXPECT_EQ(Status(), "欢迎使用本系统，祝您旗开得胜！");
}

} // namespace
