// Stepping through a game against the demo, the colours a take-back to the
// deal keeps, the side each line of the move list names, and the finished
// game that stays readable until the first action on the new deal.

#include "controllerkit.h"

#include "records/gamefile.h"
#include "records/movenotation.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace testkit;

namespace {

int FaceUpCount(const Board& board)
{
    int n = 0;
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c)
            n += board[r][c].piece != 0 && board[r][c].cover != FaceDown;
    return n;
}

class SteppingTest : public ControllerTest {
protected:
    SteppingTest()
    {
        UseScriptedEngine();
        m_game->SetTimeLimit(0);
        m_game->Initialise();
        m_script.best = Flip(0);
        m_script.second = Flip(0);
        std::filesystem::create_directories(m_dir);
    }
    ~SteppingTest() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // The demo's next beat, its turn searched, posted and landed.
    void Beat()
    {
        m_now += 2000;
        m_game->OnTick();
        FinishWorker();
        LandFlight();
    }

    // A face-down square holding a piece of this colour.
    SquarePos FaceDownOf(Side colour) const
    {
        const Board& b = m_game->State().board;
        for (int r = 0; r < BoardRows; ++r)
            for (int c = 0; c < BoardCols; ++c)
                if (b[r][c].cover == FaceDown && CMoveGenerator::BelongsTo(b[r][c].piece, colour))
                    return SquarePos{c, r};
        ADD_FAILURE() << "no face-down piece of that colour";
        return SquarePos{};
    }

    std::string Saved(const char* name)
    {
        const auto path = m_dir / name;
        m_view.m_saveChoices.push_back(path);
        m_game->OnSaveRecord();
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void Open(const char* name)
    {
        m_view.m_openChoices.push_back(m_dir / name);
        m_view.m_answers.push_back(true);
        m_game->OnLoadRecord();
    }

    std::filesystem::path m_dir =
        std::filesystem::temp_directory_path() / ("duvora-stepping-" + std::to_string(::getpid()));
};

// Two Cars shuttle on their files until the third repetition draws the demo
// game; on the next deal the demo flips, and a step back (what a stray Return
// on the move list did) must not take the board from under it: the board
// used to sit at the deal while each beat's flip replaced the list's first
// line.
TEST_F(SteppingTest, TheDemoOwnsTheBoardAfterADrawnGame)
{
    m_game->SetDrawRules(DrawRules{0, true});
    StartOn(MakeBoard({{0, 0, BlackCar}, {7, 3, WhiteCar}, {3, 1, BlackPawn, FaceDown}}), Black);
    m_game->OnDemo();
    const int decided = m_game->State().gamesDecided;
    for (int i = 0; i < 20 && m_game->State().gamesDecided == decided; ++i) {
        const Board& b = m_game->State().board;
        const bool black = m_game->SideToMove() == Black;
        const int col = black ? 0 : 7;
        const int row = black ? (b[0][0].piece != 0 ? 0 : 1) : (b[3][7].piece != 0 ? 3 : 2);
        const int to = black ? 1 - row : 5 - row;
        m_script.best = Move(black ? BlackCar : WhiteCar, col, row, col, to, 0);
        m_script.second = m_script.best;
        Beat();
    }
    ASSERT_EQ(m_view.m_messages.back().text, "和棋：同一局面出现三次");
    ASSERT_FALSE(m_game->State().demoOn);
    ASSERT_EQ(FaceUpCount(m_game->State().board), 0);

    m_script.best = Flip(0);
    m_script.second = Flip(0);
    m_game->OnDemo();
    Beat();
    ASSERT_EQ(m_game->GameLog().ActionsIn(m_game->GameLog().Shown()), 1);
    m_game->OnStepBack();
    m_game->OnStepForward();
    EXPECT_FALSE(m_game->GameLog().Reviewing());
    EXPECT_EQ(FaceUpCount(m_game->State().board), 1);
    Beat();
    EXPECT_EQ(m_game->GameLog().ActionsIn(m_game->GameLog().Entries().size()), 2);
    EXPECT_EQ(FaceUpCount(m_game->State().board), 2);
    EXPECT_EQ(MoveListLines(m_game->GameLog()).size(), 2u);

    // Stepped back with the demo off, the demo plays on from the step shown
    // at once: the later actions go.
    m_game->OnDemo();
    m_game->OnStepBack();
    m_game->OnStepBack();
    ASSERT_EQ(FaceUpCount(m_game->State().board), 1);
    m_game->OnDemo();
    EXPECT_FALSE(m_game->GameLog().Reviewing());
    EXPECT_EQ(m_game->GameLog().ActionsIn(m_game->GameLog().Entries().size()), 1);
    Beat();
    EXPECT_EQ(FaceUpCount(m_game->State().board), 2);
    EXPECT_EQ(m_game->GameLog().ActionsIn(m_game->GameLog().Entries().size()), 2);
}

// The player turns White, takes everything back to the deal and flips a
// Black piece: White stays, through a step back and forward, in the saved
// game file and in the game opened from it.
TEST_F(SteppingTest, ATakeBackToTheDealKeepsTheColourInStepsAndFiles)
{
    const SquarePos white = FaceDownOf(White);
    Click(white.col, white.row);
    FinishWorker();
    ASSERT_EQ(m_game->State().humanSide, White);
    m_game->OnTakeBack();
    ASSERT_EQ(FaceUpCount(m_game->State().board), 0);
    ASSERT_EQ(m_game->State().humanSide, White);

    const SquarePos black = FaceDownOf(Black);
    Click(black.col, black.row);
    FinishWorker();
    EXPECT_EQ(m_game->State().humanSide, White);
    m_game->OnStepBack();
    m_game->OnStepForward();
    EXPECT_EQ(m_game->State().humanSide, White);
    EXPECT_FALSE(m_game->State().sideUndecided);
    EXPECT_NE(MoveListLines(m_game->GameLog())[0].find("白"), std::string::npos);

    const std::string text = Saved("white.dvg");
    EXPECT_NE(text.find("Human: white\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Colour-Chosen: yes\n"), std::string::npos) << text;
    m_game->OnReplay();
    Open("white.dvg");
    EXPECT_EQ(m_game->State().humanSide, White);
    EXPECT_EQ(m_game->GameLog().ActionsIn(m_game->GameLog().Shown()), 2);
}

// The side column names who acted, not the colour of the piece: the player
// (White) flips a Black piece, then the computer or the other player
// (Black) a White one.
TEST_F(SteppingTest, TheMoveListNamesTheSideThatActed)
{
    const Board board = MakeBoard({{0, 0, BlackPawn, FaceDown}, {1, 0, WhitePawn, FaceDown}, {7, 3, WhiteCar},
        {6, 1, BlackCar}});
    for (const int mode : {HumanVsComputer, HumanVsHuman}) {
        SCOPED_TRACE(mode);
        StartOn(board, White, mode);
        Click(0, 0);
        if (mode == HumanVsComputer)
            FinishWorker();
        else
            Click(1, 0);
        ASSERT_EQ(m_game->State().board[0][1].cover, FaceUp);
        const std::vector<std::string> lines = MoveListLines(m_game->GameLog());
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].rfind("  1  白  a4=p", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1].rfind("  2  黑  b4=P", 0), 0u) << lines[1];
    }
}

// A decided game stays in the move list until the first action on the new
// deal: its steps show on the board, it saves as a game file, a click
// brings back the new deal, and it never counts as a game in progress.
TEST_F(SteppingTest, AFinishedGameCanBeReadAndSavedUntilTheNextAction)
{
    // White's Car takes a Pawn, the computer flips its last piece beside
    // it, the Car takes that too: the fireworks, then the next deal.
    StartOn(MakeBoard({{0, 0, WhiteCar}, {1, 0, BlackPawn}, {2, 0, BlackPawn, FaceDown}}), White);
    HumanMove(0, 0, 1, 0);
    FinishWorker();
    ASSERT_EQ(m_game->State().board[0][2].cover, FaceUp);
    HumanMove(1, 0, 2, 0);
    ASSERT_TRUE(m_game->State().celebrating);
    FireworksFrame frame;
    for (int i = 0; i < 500 && AdvanceFireworks(frame); ++i) {
    }
    ASSERT_FALSE(m_game->State().celebrating);
    const Board newDeal = m_game->State().board;
    ASSERT_EQ(FaceUpCount(newDeal), 0);

    ASSERT_TRUE(m_game->ShowsFinishedGame());
    EXPECT_EQ(m_game->GameLog().Entries().size(), 3u);
    EXPECT_FALSE(m_game->GameLog().Reviewing());
    EXPECT_FALSE(m_game->GameLog().HasPlayedActions());   // leaving asks nothing for it
    const std::string saved = Saved("finished.dvg");
    EXPECT_NE(saved.find("\n\na4xb4\nc4=p computer"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nb4xc4\n"), std::string::npos) << saved;

    // One step back shows the finished game before its last capture.
    m_game->OnStepBack();
    EXPECT_EQ(m_game->GameLog().Shown(), 2u);
    EXPECT_EQ(m_game->State().board[0][1].piece, WhiteCar);
    EXPECT_EQ(m_game->State().board[0][2].piece, BlackPawn);
    EXPECT_EQ(m_view.Text(ViewText::Status), "这是已结束的一局，点击棋盘回到新的一局");
    EXPECT_EQ(Saved("again.dvg"), saved);
    m_game->OnStepForward();
    EXPECT_EQ(m_game->State().board[0][2].piece, WhiteCar);

    // A click brings back the new deal and does nothing else.
    Click(0, 0);
    EXPECT_EQ(m_game->State().board, newDeal);
    EXPECT_TRUE(m_game->State().humanToMove);
    EXPECT_TRUE(m_game->ShowsFinishedGame());
    EXPECT_EQ(m_game->GameLog().Entries().size(), 3u);

    // The first action on the new deal lets the finished game go.
    m_script.best = Flip(0);
    m_script.second = Flip(0);
    Click(0, 0);
    FinishWorker();
    EXPECT_FALSE(m_game->ShowsFinishedGame());
    EXPECT_EQ(m_game->GameLog().ActionsIn(m_game->GameLog().Entries().size()), 2);

    // Opened again, it shows its final position and plays on from a step.
    Open("finished.dvg");
    EXPECT_EQ(m_game->GameLog().Shown(), 3u);
    EXPECT_EQ(m_game->State().board[0][2].piece, WhiteCar);
    EXPECT_EQ(m_game->PieceList(Black, false).Count() + m_game->PieceList(Black, true).Count(), 0);
    for (int i = 0; i < 3; ++i)
        m_game->OnStepBack();
    ASSERT_EQ(m_game->State().board[0][0].piece, WhiteCar);
    HumanMove(0, 0, 1, 0);
    FinishWorker();
    EXPECT_EQ(m_game->GameLog().Entries().size(), 2u);
    EXPECT_FALSE(m_game->GameLog().Reviewing());
}

} // namespace
