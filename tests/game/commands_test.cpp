// Take-back, side swap, demo, difficulty, settings and engine creation,
// game records, sounds, and the refusal of game-changing commands while the
// computer is thinking.

#include "controllerkit.h"

#include "records/gamerecord.h"
#include "records/safefile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using namespace testkit;
namespace fs = std::filesystem;

// What the engine had been told when the computer's turn asked it for the
// root search.
struct RootSearch {
    Side oppSide = Black;
    int rootDepth = 0;
};

class CRecordingEngine : public CScriptedEngine {
public:
    CRecordingEngine(EngineScript* script, std::vector<RootSearch>* roots)
        : CScriptedEngine(script)
        , m_roots(roots)
    {
    }
    void SearchBestMove(Board& board, bool wantSecond) override
    {
        if (wantSecond)
            m_roots->push_back(RootSearch{m_oppSide, m_rootDepth});
        CScriptedEngine::SearchBestMove(board, wantSecond);
    }

private:
    std::vector<RootSearch>* m_roots;
};

class CommandTest : public ControllerTest {
protected:
    CommandTest()
    {
        // The kit's scripted engines, the newest kept in view: it is the one
        // the controller plays with.
        m_game->SetEngineFactory([this](int) {
            ++m_script.created;
            m_engine = new CRecordingEngine(&m_script, &m_roots);
            return m_engine;
        });
    }

    CRecordingEngine* m_engine = nullptr;
    // Filled on the worker thread; read only after it has been joined.
    std::vector<RootSearch> m_roots;
};

TEST_F(CommandTest, TakeBackUndoesAHumanFlipAndAComputerCapture)
{
    // Human White flips (2, 2); the computer's Car takes the White Horse.
    const Board board = MakeBoard({{3, 1, 5}, {5, 1, 11}, {2, 2, 14, FaceDown}, {7, 3, 2, FaceDown}});
    StartOn(board, White);
    m_script.best = Move(5, 3, 1, 5, 1, 400);
    m_script.second = Move(5, 3, 1, 3, 0, 0);
    const std::string downWhite = m_view.Text(ViewText::DownWhite);
    const std::string upWhite = m_view.Text(ViewText::UpWhite);
    Click(2, 2);
    FinishWorker();
    LandFlight();
    ASSERT_EQ(m_game->State().board[1][5].piece, 5);
    ASSERT_EQ(m_game->TakeBackRing().Count(), 2);

    m_game->OnTakeBack();
    ExpectListsMatchBoard();
    EXPECT_EQ(m_game->State().board, board);
    EXPECT_EQ(m_view.Text(ViewText::DownWhite), downWhite);
    EXPECT_EQ(m_view.Text(ViewText::UpWhite), upWhite);
    // The turn and the colour stay: the human is to move and still White.
    EXPECT_TRUE(m_game->State().humanToMove);
    EXPECT_EQ(m_game->State().humanSide, White);
    EXPECT_FALSE(m_game->State().sideUndecided);
}

TEST_F(CommandTest, TakeBackNeedsTwoActionsAndReachesTheFirstPosition)
{
    const Board board = MakeBoard({{0, 0, 12}, {7, 3, 7}});
    StartOn(board, White, HumanVsHuman);
    const int repaints = m_view.m_repaints;
    m_game->OnTakeBack();   // nothing played
    EXPECT_EQ(m_game->State().board, board);
    EXPECT_EQ(m_view.m_repaints, repaints + 1);
    HumanMove(0, 0, 0, 1);   // one action: still nothing to undo
    const Board afterOne = m_game->State().board;
    m_game->OnTakeBack();
    EXPECT_EQ(m_game->State().board, afterOne);

    // Fourteen moves back and forth, more than the ring of ten holds: seven
    // take-backs walk back through every second position to the deal.
    std::vector<Board> seen{board, afterOne};
    const auto move = [&](int fc, int fr, int tc, int tr) {
        HumanMove(fc, fr, tc, tr);
        seen.push_back(m_game->State().board);
    };
    move(7, 3, 7, 2);
    for (int i = 0; i < 3; ++i) {
        move(0, 1, 0, 0);
        move(7, 2, 7, 3);
        move(0, 0, 0, 1);
        move(7, 3, 7, 2);
    }
    ASSERT_EQ(seen.size(), 15u);
    ASSERT_EQ(m_game->TakeBackRing().Count(), 10);
    for (int left = 12; left >= 0; left -= 2) {
        m_game->OnTakeBack();
        ExpectListsMatchBoard();
        EXPECT_EQ(m_game->State().board, seen[static_cast<std::size_t>(left)]) << left << " actions left";
        EXPECT_EQ(m_game->TakeBackRing().Count(), std::min(left, 10));
        EXPECT_TRUE(m_game->State().humanToMove);   // the same player moves again
    }
    m_game->OnTakeBack();
    EXPECT_EQ(m_game->State().board, board);
}

TEST_F(CommandTest, TakeBackWithAPieceLiftedPutsItBackFirst)
{
    const Board board = MakeBoard({{0, 0, 12}, {7, 3, 7}});
    StartOn(board, White, HumanVsHuman);
    HumanMove(0, 0, 0, 1);
    HumanMove(7, 3, 7, 2);
    Click(0, 1);
    ASSERT_TRUE(m_game->State().lift.active);
    m_game->OnTakeBack();
    EXPECT_FALSE(m_game->State().lift.active);
    EXPECT_EQ(m_game->State().board[0][0], (BoardCell{12, FaceUp}));
    EXPECT_EQ(m_game->State().board[1][0], (BoardCell{0, FaceUp}));
    ExpectListsMatchBoard();
}

TEST_F(CommandTest, SwapHandsTheSideToMoveToTheComputer)
{
    const Board board = MakeBoard({{3, 1, 5}, {5, 3, 11}, {0, 0, 7, FaceDown}});
    StartOn(board, Black);
    m_script.best = Move(5, 3, 1, 3, 0, 0);
    m_script.second = Move(5, 3, 1, 3, 2, -900);
    const std::string status = m_view.Text(ViewText::Status);
    m_game->OnSwapSides();
    EXPECT_EQ(m_game->State().humanSide, White);
    EXPECT_TRUE(m_game->State().computerThinking);
    EXPECT_EQ(m_view.Text(ViewText::Status), status);

    // A second swap while the computer thinks is refused.
    m_game->OnSwapSides();
    EXPECT_EQ(m_game->State().humanSide, White);
    EXPECT_EQ(m_view.Text(ViewText::Status), ThinkingNotice);
    FinishWorker();
    // One search, played against the human's new colour.
    ASSERT_EQ(m_roots.size(), 1u);
    EXPECT_EQ(m_roots[0].oppSide, White);
    LandFlight();
    EXPECT_EQ(m_game->State().board[0][3].piece, 5);
    EXPECT_TRUE(m_game->State().humanToMove);
    EXPECT_EQ(m_view.Text(ViewText::Status), YouPlayWhite + WhiteToMove);

    // Between two humans the swap only exchanges the labels.
    StartOn(board, Black, HumanVsHuman);
    const int searches = m_script.rootSearches;
    m_game->OnSwapSides();
    EXPECT_EQ(m_game->State().humanSide, White);
    EXPECT_FALSE(m_game->State().humanToMove);
    EXPECT_EQ(m_game->SideToMove(), Black);
    EXPECT_FALSE(m_game->State().computerThinking);
    EXPECT_EQ(m_script.rootSearches, searches);
}

TEST_F(CommandTest, DemoStepsEveryTwoSecondsOfTheTickClock)
{
    const Board board = MakeBoard({{3, 1, 5}, {5, 3, 11}, {0, 0, 7, FaceDown}, {7, 0, 9, FaceDown}});
    StartOn(board, Black);
    m_script.best = Flip(0);
    m_script.second = Flip(0);
    m_now = 0xFFFFF000u;   // the difference wraps at 32 bits
    m_game->OnDemo();
    EXPECT_EQ(m_view.Text(ViewText::DemoButton), "停演");
    Click(0, 0);   // clicks are ignored during the demo
    EXPECT_EQ(m_game->State().board[0][0].cover, FaceDown);

    m_now += 1999;
    m_game->OnTick();
    EXPECT_EQ(m_script.rootSearches, 0);
    m_now += 1;
    m_game->OnTick();
    EXPECT_TRUE(m_game->State().computerThinking);
    FinishWorker();
    EXPECT_EQ(m_script.rootSearches, 1);
    ExpectListsMatchBoard();
    EXPECT_EQ(m_game->State().humanSide, White);

    m_now += 1000;
    m_game->OnTick();
    EXPECT_EQ(m_script.rootSearches, 1);
    m_now += 1000;
    m_game->OnTick();
    FinishWorker();
    EXPECT_EQ(m_script.rootSearches, 2);
    EXPECT_EQ(m_game->State().humanSide, Black);
    ExpectListsMatchBoard();

    m_game->OnDemo();
    EXPECT_EQ(m_view.Text(ViewText::DemoButton), "演示");
    m_now += 5000;
    m_game->OnTick();
    EXPECT_EQ(m_script.rootSearches, 2);
}

// The settings dialog runs its own event loop, in which the timer goes on.
// A demo beat there used to start a turn whose result waited while the
// dialog's engine replaced the one it searched with: its flip found the new
// engine's empty flip lists, nothing was flipped and the turn was handed
// back with only a swap in the log. The beat now waits for the dialog.
TEST_F(CommandTest, TheSettingsDialogHoldsTheDemoSoNoTurnOutlivesItsEngine)
{
    const Board board = MakeBoard({{3, 1, 5}, {5, 3, 11}, {0, 0, 7, FaceDown}, {7, 0, 9, FaceDown}});
    StartOn(board, Black);
    m_game->SetTimeLimit(0);
    m_script.best = Flip(0);
    m_script.second = Flip(0);
    m_game->OnDemo();
    bool thinkingInDialog = false;
    m_view.m_settingsScript = [this, &thinkingInDialog](GameSettingsValues& values) {
        m_now += 2500;
        m_game->OnTick();   // the beat is due while the dialog is open
        thinkingInDialog = m_game->State().computerThinking;
        m_game->WaitForWorkerForTest();
        values.m_searchDepth = 10;
        values.m_engineIndex = 2;
    };
    const int created = m_script.created;
    m_game->OnSettings();
    m_view.m_settingsScript = nullptr;
    EXPECT_FALSE(thinkingInDialog);
    EXPECT_EQ(m_script.created, created + 1);
    m_view.RunPending();
    EXPECT_TRUE(m_game->GameLog().Entries().empty());

    // The beat comes with the next tick, played by the new engine.
    m_now += 100;
    m_game->OnTick();
    FinishWorker();
    ASSERT_EQ(m_game->GameLog().Entries().size(), 2u);
    EXPECT_EQ(m_game->GameLog().Entries()[1].kind, LoggedAction::Flip);
    EXPECT_TRUE(m_game->State().board[0][0].cover == FaceUp || m_game->State().board[0][7].cover == FaceUp);
    EXPECT_EQ(m_script.rootSearches, 1);
}

TEST_F(CommandTest, DemoKeepsALiftAndTheTickRepaintsOnlyWhileSomethingMoves)
{
    const Board board = MakeBoard({{3, 1, 5}, {5, 3, 11}});
    StartOn(board, Black);
    int repaints = m_view.m_repaints;
    m_game->OnTick();
    EXPECT_EQ(m_view.m_repaints, repaints);
    Click(3, 1);
    repaints = m_view.m_repaints;
    m_game->OnDemo();
    EXPECT_TRUE(m_game->State().lift.active);
    m_game->OnTick();
    EXPECT_EQ(m_view.m_repaints, repaints + 1);
    m_game->OnCancelLift();   // the right button still works
    EXPECT_FALSE(m_game->State().lift.active);
    EXPECT_EQ(m_game->State().board[1][3].cover, FaceUp);
}

TEST_F(CommandTest, ALiftDoesNotSurviveTheComputerMovingThePieceOrAChangeOfSides)
{
    // Demo: the computer takes over White and moves the very Car that the
    // human holds; the lift ends with it.
    const Board board = MakeBoard({{3, 1, 12}, {5, 3, 4}, {0, 0, 7, FaceDown}});
    StartOn(board, White);
    Click(3, 1);
    ASSERT_TRUE(m_game->State().lift.active);
    m_script.best = Move(12, 3, 1, 3, 0, 500);
    m_script.second = Move(12, 3, 1, 4, 1, 0);
    m_game->OnDemo();
    m_now += 2000;
    m_game->OnTick();
    FinishWorker();
    EXPECT_FALSE(m_game->State().lift.active);
    LandFlight();
    EXPECT_EQ(m_game->State().board[0][3], (BoardCell{12, FaceUp}));
    m_game->OnDemo();

    // A swap under a lifted piece: the piece now belongs to the computer,
    // so the next click puts it back instead of moving it. The computer's
    // reply moves a Pawn, far from the lift.
    const Board withPawn = MakeBoard({{3, 1, 12}, {5, 3, 4}, {0, 0, 7, FaceDown}, {7, 0, 14}});
    StartOn(withPawn, White);
    Click(3, 1);
    m_script.best = Move(14, 7, 0, 7, 1, 500);
    m_script.second = Move(14, 7, 0, 6, 0, 0);
    m_game->OnSwapSides();
    FinishWorker();
    LandFlight();
    ASSERT_EQ(m_game->State().board[1][7].piece, 14);
    ASSERT_TRUE(m_game->State().humanToMove);
    ASSERT_EQ(m_game->State().humanSide, Black);
    ASSERT_TRUE(m_game->State().lift.active);
    m_pointer->Drag(PixelX(0), PixelY(0));
    Click(0, 0);   // ends the lift, and flips nothing
    EXPECT_FALSE(m_game->State().lift.active);
    EXPECT_EQ(m_game->State().board[0][0].cover, FaceDown);
    EXPECT_EQ(m_game->State().board[1][3], (BoardCell{12, FaceUp}));
    EXPECT_EQ(m_game->State().board[0][3].piece, 0);
}

TEST_F(CommandTest, DifficultySetsLevelAndBaseDepthOnly)
{
    struct Case {
        void (CGameController::*handler)();
        int difficulty;
        int depth;
    };
    const Case cases[] = {
        {&CGameController::OnEasy, 0, 3},
        {&CGameController::OnHard, 2, 7},
        {&CGameController::OnMedium, 1, 5},
    };
    const Board board = MakeBoard({{3, 1, 5}, {5, 3, 11}});
    StartOn(board, White);
    m_script.best = Move(5, 3, 1, 3, 0, 0);
    m_script.second = Move(5, 3, 1, 3, 2, -900);
    for (const Case& c : cases) {
        (m_game.get()->*c.handler)();
        EXPECT_EQ(m_game->State().difficulty, c.difficulty);
        EXPECT_EQ(m_game->State().baseDepth, c.depth);
        EXPECT_EQ(m_game->State().board, board);
        EXPECT_TRUE(m_game->State().humanToMove);
    }
    // The new depth reaches the engine at the next change of turn.
    m_game->OnHard();
    HumanMove(5, 3, 4, 2);
    m_game->OnMedium();   // refused: the computer is thinking
    EXPECT_EQ(m_game->State().baseDepth, 7);
    EXPECT_EQ(m_view.Text(ViewText::Status), ThinkingNotice);
    FinishWorker();
    // Two pieces face up: the depth rule adds 4 to the hard base depth.
    ASSERT_EQ(m_roots.size(), 1u);
    EXPECT_EQ(m_roots[0].rootDepth, 7 + 4);
    LandFlight();
}

TEST_F(CommandTest, GameCommandsAreRefusedWhileTheComputerThinks)
{
    const Board board = MakeBoard({{3, 1, 5}, {5, 3, 11}, {0, 0, 7, FaceDown}});
    StartOn(board, White);
    const fs::path file = fs::temp_directory_path() / "duvora-refused.cm";
    fs::remove(file);
    m_view.m_saveChoices = {file};
    m_view.m_openChoices = {file};
    m_view.m_settingsScript = [](GameSettingsValues& s) { s.m_searchDepth = 2; };
    // The human's move hands the turn to the computer; its result stays
    // posted and unrun, so the computer is still thinking.
    m_script.best = Move(5, 3, 1, 3, 0, 0);
    HumanMove(5, 3, 4, 2);
    m_game->WaitForWorkerForTest();
    ASSERT_TRUE(m_game->State().computerThinking);
    const int created = m_script.created;
    const Board before = m_game->State().board;
    void (CGameController::*commands[])() = {
        &CGameController::OnTakeBack, &CGameController::OnReplay, &CGameController::OnSwapSides,
        &CGameController::OnLoadRecord, &CGameController::OnSaveRecord, &CGameController::OnDebugSwitch,
        &CGameController::OnEasy, &CGameController::OnHard, &CGameController::OnSettings,
    };
    for (auto command : commands) {
        m_view.ShowText(ViewText::Status, "");
        (m_game.get()->*command)();
        EXPECT_EQ(m_view.Text(ViewText::Status), ThinkingNotice);
    }
    EXPECT_EQ(m_game->State().board, before);
    EXPECT_EQ(m_script.created, created);
    EXPECT_EQ(m_game->State().baseDepth, 5);
    EXPECT_EQ(m_game->State().dealOption, KeepBoardDeal);
    EXPECT_EQ(m_view.m_settingsRuns, 0);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(m_game->State().computerThinking);
    // Demo on/off still works.
    m_game->OnDemo();
    EXPECT_TRUE(m_game->State().demoOn);
    EXPECT_EQ(m_game->DemoButtonText(), "停演");
}

TEST_F(CommandTest, SettingsCopyValuesBackClampTheDepthAndRebuildTheEngine)
{
    struct Case {
        int depthTyped;
        int mode;
        int engine;
        bool ok;
        int depth;   // stored afterwards
    };
    const Case cases[] = {
        {7, Melee, 4, true, 7},
        {3, HumanVsHuman, 0, true, 3},
        {0, HumanVsComputer, 5, true, 1},     // text without digits reads as 0
        {-4, HumanVsComputer, 2, true, 1},
        {14, HumanVsComputer, 3, true, 10},
        {9, Melee, 1, false, 5},              // cancel: nothing changes
    };
    const CEvaluate* evaluator = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depthTyped);
        // Back to depth 5, the first mode and engine 5 through the dialog.
        m_view.m_settingsScript = [](GameSettingsValues& s) {
            s.m_searchDepth = 5;
            s.m_gameMode = HumanVsComputer;
            s.m_engineIndex = 5;
        };
        m_game->OnSettings();
        ASSERT_EQ(m_game->State().baseDepth, 5);
        ASSERT_EQ(m_game->State().mode, HumanVsComputer);
        ASSERT_EQ(m_game->Settings().m_engineIndex, 5);
        const int created = m_script.created;
        GameSettingsValues shown;
        m_view.m_settingsScript = [&](GameSettingsValues& s) {
            shown = s;
            if (c.ok) {
                s.m_searchDepth = c.depthTyped;
                s.m_gameMode = c.mode;
                s.m_engineIndex = c.engine;
            }
        };
        m_game->OnSettings();
        EXPECT_EQ(shown.m_searchDepth, 5);
        EXPECT_EQ(shown.m_gameMode, HumanVsComputer);
        EXPECT_EQ(m_game->State().baseDepth, c.depth);
        EXPECT_EQ(m_game->State().mode, c.ok ? c.mode : HumanVsComputer);
        EXPECT_EQ(m_game->Settings().m_engineIndex, c.ok ? c.engine : 5);
        EXPECT_EQ(m_script.created, created + 1);   // a new engine even after Cancel
        // The new engine has a depth at once, the game's generator (the
        // one holding the piece lists) and the one evaluator every engine
        // shares.
        ASSERT_NE(m_engine->m_game, nullptr);
        EXPECT_EQ(&m_engine->m_game->m_blackDown, &m_game->PieceList(Black, true));
        EXPECT_EQ(&m_engine->m_game->m_whiteUp, &m_game->PieceList(White, false));
        ASSERT_NE(m_engine->m_evaluator, nullptr);
        if (evaluator) {
            EXPECT_EQ(m_engine->m_evaluator, evaluator);
        }
        evaluator = m_engine->m_evaluator;
        EXPECT_GE(m_engine->m_fullDepth, c.depth);
    }
}

TEST_F(CommandTest, CreateEngineBuildsTheKindOfTheSettings)
{
    m_game->SetEngineFactory({});
    std::vector<int> asked;
    m_game->SetEngineFactory([&](int index) {
        asked.push_back(index);
        return new CScriptedEngine(&m_script);
    });
    for (int index = 0; index <= 5; ++index) {
        m_view.m_settingsScript = [index](GameSettingsValues& s) { s.m_engineIndex = index; };
        m_game->OnSettings();
    }
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(CommandTest, SoundsAreBuiltFromTheStartDirectory)
{
    const fs::path dir = fs::path("/some/long") / std::string(120, 'd');
    m_game->SetStartDir(dir);
    struct Case {
        int index;
        const char* file;
    };
    const Case cases[] = {
        {5, "car.wav"}, {12, "car.wav"}, {3, "elephant.wav"}, {14, "pawn.wav"}, {20, "move.wav"},
        {21, "win.wav"}, {22, "fail.wav"}, {23, "click.wav"}, {24, "fire.wav"}, {25, "draw.wav"},
        {0, nullptr}, {15, nullptr}, {19, nullptr}, {26, nullptr}, {255, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        if (c.file) {
            EXPECT_EQ(m_game->SoundPath(c.index), dir / "sound" / c.file);   // never cut off
        } else {
            EXPECT_TRUE(m_game->SoundPath(c.index).empty());
        }
    }

    // What the game plays comes from there too: a capture by the Car, a flip
    // and a plain move.
    StartOn(MakeBoard({{3, 1, 12}, {3, 0, 7}, {0, 0, 2, FaceDown}}), White, HumanVsHuman);
    m_view.m_sounds.clear();
    HumanMove(3, 1, 3, 0);
    Click(0, 0);
    HumanMove(3, 0, 4, 0);
    const std::vector<fs::path> played = {dir / "sound" / "car.wav", dir / "sound" / "click.wav",
        dir / "sound" / "move.wav"};
    EXPECT_EQ(m_view.m_sounds, played);
}

class RecordTest : public CommandTest {
protected:
    RecordTest()
    {
        m_dir = fs::temp_directory_path()
            / ("duvora-controller-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    ~RecordTest() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

TEST_F(RecordTest, SaveAndLoadGiveBackBoardAndColourWithAnEmptyStack)
{
    const Board board = MakeBoard({{3, 1, 5}, {5, 3, 11}, {0, 0, 7, FaceDown}, {2, 2, 13, FaceDown}});
    StartOn(board, Black, HumanVsHuman);
    Click(0, 0);   // a flip, so the ring is not empty
    const Board saved = m_game->State().board;
    const fs::path file = m_dir / "game";   // no extension added
    m_view.m_saveChoices = {file};
    m_game->OnSaveRecord();
    ASSERT_TRUE(fs::exists(file));

    m_game->OnReplay();
    m_view.m_openChoices = {file};
    m_view.m_answers = {true};
    m_game->OnLoadRecord();
    ExpectListsMatchBoard();
    ASSERT_EQ(m_view.m_questions.size(), 1u);
    EXPECT_EQ(m_view.m_questions[0].text, "是否覆盖当前棋局?");
    EXPECT_EQ(m_view.m_questions[0].caption, "友情提醒");
    EXPECT_EQ(m_game->State().board, saved);
    EXPECT_EQ(m_game->State().humanSide, Black);
    EXPECT_TRUE(m_game->State().humanToMove);
    EXPECT_FALSE(m_game->State().sideUndecided);
    EXPECT_EQ(m_game->TakeBackRing().Count(), 0);
    EXPECT_EQ(m_game->State().dealOption, KeepBoardDeal);
}

TEST_F(RecordTest, LoadInMeleePlaysWhiteAndLiftedSquaresComeFaceUp)
{
    // A file of an older build, saved while the White Car was lifted: its
    // square has cover 2. The piece was seen, so it loads face up even where
    // the replaced game had a face-down piece.
    const Board board = MakeBoard({{3, 1, 12}, {5, 3, 4}, {0, 0, 7, FaceDown}});
    StartOn(board, Black);
    ASSERT_EQ(m_game->State().humanSide, Black);
    const fs::path file = m_dir / "lifted.cm";
    std::string text = FormatGameRecord(Black, board);
    const std::size_t carCover = 4 + (1 * 8 + 3) * 6 + 1 * 1 + 3;   // "12 0  " on row 1, column 3
    ASSERT_EQ(text.substr(carCover - 3, 3), "12 ");
    text[carCover] = '2';
    {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }

    // The game being replaced has a face-down piece on (3, 1) and (6, 2).
    const Board current = MakeBoard({{3, 1, 2, FaceDown}, {6, 2, 9, FaceDown}, {1, 1, 5}});
    StartOn(current, Black, Melee);
    m_view.m_openChoices = {file};
    m_view.m_answers = {true};
    m_game->OnLoadRecord();
    ExpectListsMatchBoard();
    EXPECT_EQ(m_game->State().humanSide, White);   // melee: White whatever the file says
    EXPECT_EQ(m_game->State().board[1][3], (BoardCell{12, FaceUp}));
    EXPECT_EQ(m_game->State().board[2][6], (BoardCell{0, FaceUp}));
    EXPECT_EQ(m_game->State().board[3][5], (BoardCell{4, FaceUp}));
}

TEST_F(RecordTest, SavingWithAPieceLiftedStoresItFaceUp)
{
    const Board board = MakeBoard({{3, 1, 12}, {5, 3, 4}, {0, 0, 7, FaceDown}});
    StartOn(board, White);
    Click(3, 1);
    ASSERT_TRUE(m_game->State().lift.active);
    const fs::path file = m_dir / "held.cm";
    m_view.m_saveChoices = {file};
    m_game->OnSaveRecord();
    GameRecord record;
    std::string error;
    ASSERT_TRUE(ReadGameRecord(file, record, error)) << error;
    EXPECT_EQ(record.board[1][3], (BoardCell{12, FaceUp}));
    EXPECT_EQ(record.board[0][0], (BoardCell{7, FaceDown}));
    EXPECT_TRUE(m_game->State().lift.active);   // saving leaves the piece in the hand
}

TEST_F(RecordTest, BadFilesDeclinedQuestionsAndCancelsLeaveTheGameAlone)
{
    const Board board = MakeBoard({{3, 1, 12}, {5, 3, 4}, {0, 0, 7, FaceDown}});
    StartOn(board, White);
    m_script.best = Move(4, 5, 3, 6, 2, 0);
    m_script.second = Move(4, 5, 3, 4, 2, -900);
    HumanMove(3, 1, 3, 0);
    FinishWorker();
    LandFlight();
    const Board before = m_game->State().board;
    const int stack = m_game->TakeBackRing().Count();

    auto write = [&](const std::string& name, const std::string& text) {
        const fs::path p = m_dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    };
    const std::string good = FormatGameRecord(Black, MakeBoard({{0, 0, 1}}));
    // The good record with its number i replaced.
    auto withNumber = [&](int i, const std::string& value) {
        std::istringstream in(good);
        std::string out, token;
        for (int k = 0; in >> token; ++k)
            out += (k == i ? value : token) + " ";
        return out;
    };
    // Each says why, at which line of the layout the game writes.
    const struct {
        fs::path file;
        const char* message;
    } files[] = {
        {m_dir / "missing.cm", "打开文件出错：文件不存在"},
        {write("short.cm", "1 0 0 0 0"), "棋谱有误：第1行应有1个数，这里有5个"},
        {write("shortrow.cm", good.substr(0, good.find('\n', good.find('\n', 4) + 1) + 1) + "0 0 0 0\n"),
         "棋谱有误：第4行应有16个数，这里有4个"},
        {write("text.cm", withNumber(20, "x")), "棋谱有误：第1行：x 不是整数"},
        {write("piece.cm", withNumber(1, "15")), "棋谱有误：第1行：棋子代码 15 不在 0 到 14 之间"},
        {write("cover.cm", withNumber(2, "3")), "棋谱有误：第1行：翻面值 3 不在 0 到 2 之间"},
        {write("emptydown.cm", withNumber(4, "1")), "棋谱有误：第1行：空格不能扣着"},
    };
    for (const auto& [f, message] : files) {
        SCOPED_TRACE(f.filename().string());
        m_view.m_messages.clear();
        m_view.m_questions.clear();
        m_view.m_openChoices = {f};
        m_view.m_answers = {true};
        m_game->OnLoadRecord();
        ASSERT_EQ(m_view.m_messages.size(), 1u);
        EXPECT_EQ(m_view.m_messages[0].text, message);
        EXPECT_EQ(m_view.m_messages[0].caption, "错误提示");
        EXPECT_EQ(m_view.m_messages[0].icon, MessageIcon::Warning);
        EXPECT_TRUE(m_view.m_questions.empty());   // asked only about a good file
        EXPECT_EQ(m_game->State().board, before);
        EXPECT_EQ(m_game->TakeBackRing().Count(), stack);
    }

    // A good file but No: nothing changes. A cancelled dialog: nothing asked.
    const fs::path ok = write("ok.cm", good);
    m_view.m_openChoices = {ok};
    m_view.m_answers = {false};
    m_game->OnLoadRecord();
    EXPECT_EQ(m_game->State().board, before);
    m_game->OnLoadRecord();
    m_game->OnSaveRecord();
    EXPECT_EQ(m_view.m_questions.size(), 1u);
    EXPECT_EQ(m_game->State().board, before);
    ExpectListsMatchBoard();
}

TEST_F(RecordTest, FailedSaveWarnsAndKeepsTheOldFile)
{
    const Board board = MakeBoard({{3, 1, 12}, {5, 3, 4}});
    StartOn(board, White);
    // A directory in the way: the file cannot be written.
    const fs::path blocked = m_dir / "blocked.cm";
    fs::create_directories(blocked);
    m_view.m_saveChoices = {blocked};
    m_game->OnSaveRecord();
    ASSERT_EQ(m_view.m_messages.size(), 1u);
    EXPECT_EQ(m_view.m_messages[0].text, "打开文件出错");
    EXPECT_EQ(m_view.m_messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(fs::is_directory(blocked));

    const fs::path file = m_dir / "kept.cm";
    std::ofstream(file) << "old";
    const fs::path missingDir = m_dir / "no" / "such" / "dir.cm";
    m_view.m_saveChoices = {missingDir};
    m_game->OnSaveRecord();
    EXPECT_EQ(m_view.m_messages.size(), 2u);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "old");
}

// A write that fails after the file was opened (a full disk at write, flush
// or rename) warns like one that cannot open, and the old file, record or
// game file, is left byte for byte.
TEST_F(RecordTest, AWriteFailingAtAnyStepWarnsAndKeepsTheOldFile)
{
    StartOn(MakeBoard({{3, 1, 12}, {5, 3, 4}}), White, HumanVsHuman);
    HumanMove(3, 1, 3, 2);
    const std::string old = "old\n\x00\xff bytes";
    for (const char* name : {"kept.cm", "kept.dvg"}) {
        for (const WriteStep step : {WriteStep::Open, WriteStep::Write, WriteStep::Flush, WriteStep::Rename}) {
            SCOPED_TRACE(std::string(name) + " step " + std::to_string(static_cast<int>(step)));
            const fs::path file = m_dir / name;
            std::ofstream(file, std::ios::binary) << old;
            m_view.m_messages.clear();
            m_view.m_saveChoices = {file};
            {
                const CInjectedWriteFault fault(step);
                m_game->OnSaveRecord();
            }
            ASSERT_EQ(m_view.m_messages.size(), 1u);
            EXPECT_EQ(m_view.m_messages[0].text, "打开文件出错");
            EXPECT_EQ(m_view.m_messages[0].icon, MessageIcon::Warning);
            std::ifstream in(file, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_EQ(text.str(), old);
            EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
            fs::remove(file);
        }
    }
}

} // namespace
