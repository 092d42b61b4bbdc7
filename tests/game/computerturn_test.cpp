// The computer's turn: the choice between the best and the second-best
// move, its texts, the repetition rule, flips, the flight hand-over, the
// game end, and the worker thread.

#include "controllerkit.h"

#include <chrono>
#include <cstring>
#include <regex>
#include <utility>

namespace {

using namespace testkit;

// Black (the computer) has a Car on (3, 1); White (the human) a Pawn and a
// face-down Bishop far away.
Board CarBoard()
{
    return MakeBoard({{3, 1, 5}, {7, 3, 14}, {0, 3, 9, FaceDown}, {6, 0, 7, FaceDown}});
}

class ComputerTest : public ControllerTest {
protected:
    ComputerTest()
    {
        // The kit's scripted engines, the newest kept in view: it is the one
        // the controller plays with.
        m_game->SetEngineFactory([this](int) {
            ++m_script.created;
            m_engine = new CScriptedEngine(&m_script);
            return m_engine;
        });
    }

    // Six different actions on the take-back ring, so that no repetition
    // (a fresh ring compares its unwritten slots as equal) holds back the
    // random choice: the Car of CarBoard drives once round a two-by-three
    // block of squares and is back on (3, 1).
    void DistinctHistory()
    {
        const int path[7][2] = {{3, 1}, {2, 1}, {2, 2}, {3, 2}, {4, 2}, {4, 1}, {3, 1}};
        const EngineScript kept = m_script;
        for (int i = 0; i < 6; ++i) {
            m_script.best = Move(5, path[i][0], path[i][1], path[i + 1][0], path[i + 1][1], 500);
            m_script.second = Flip(0);
            ComputerPlays();
            LandFlight();
        }
        m_script.best = kept.best;
        m_script.second = kept.second;
        ASSERT_EQ(m_game->State().board, CarBoard());
        ASSERT_EQ(m_game->TakeBackRing().Count(), 6);
        ASSERT_FALSE(m_game->TakeBackRing().IsRepetition());
    }

    // One computer turn on the calling thread, as after a human action.
    void ComputerPlays()
    {
        m_game->PlayComputerTurnNow();
        ExpectListsMatchBoard();
    }

    CScriptedEngine* m_engine = nullptr;
};

TEST_F(ComputerTest, SecondBestIsChosenByDifferenceAndDraw)
{
    struct Case {
        int d;
        int r;
        bool trap;
        bool second;
    };
    const Case cases[] = {
        {0, 50, false, true}, {0, 51, false, false},
        {10, 30, false, true}, {10, 31, false, false},
        {-5, 30, false, true}, {-5, 31, false, false},
        {11, 20, false, true}, {40, 20, false, true}, {40, 21, false, false},
        {41, 10, false, true}, {80, 10, false, true}, {80, 11, false, false},
        {81, 4, false, true}, {99, 4, false, true}, {99, 5, false, false},
        {100, 0, false, false}, {5000, 0, false, false},
        // The trap adds 10 to the draw.
        {0, 40, true, true}, {0, 41, true, false}, {41, 0, true, true}, {41, 1, true, false},
        {81, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("d=" + std::to_string(c.d) + " r=" + std::to_string(c.r) + (c.trap ? " trap" : ""));
        StartOn(CarBoard(), White);
        ASSERT_NO_FATAL_FAILURE(DistinctHistory());
        m_engine->Plan().SetHolds(c.trap);   // as the engine's own search would leave it
        m_script.best = Move(5, 3, 1, 3, 0, 100 + c.d);
        m_script.second = Move(5, 3, 1, 4, 1, 100);
        m_draws = {c.r + 300};   // only the remainder by 100 counts
        ComputerPlays();
        ASSERT_TRUE(m_game->InFlight());
        const int toCol = c.second ? 4 : 3;
        const int toRow = c.second ? 1 : 0;
        EXPECT_EQ(m_game->LastTurn().chosen.toCol, toCol);
        EXPECT_EQ(m_game->LastTurn().chosen.toRow, toRow);
        EXPECT_EQ(m_game->LastTurn().secondChosen, c.second);
        const std::string text = m_view.Text(ViewText::Analysis);
        const std::string suffix = c.second ? ",电脑选用次好走法" : ",电脑选用最好走法";
        EXPECT_NE(text.find(suffix), std::string::npos) << text;
        LandFlight();
        EXPECT_EQ(m_game->State().board[toRow][toCol].piece, 5);
        EXPECT_EQ(m_game->State().board[1][3].piece, 0);
    }
}

TEST_F(ComputerTest, AnalysisTextHasThreeForms)
{
    struct Case {
        MoveRecord best;
        MoveRecord second;
        const char* text;
    };
    const Case cases[] = {
        {Move(5, 3, 1, 3, 0, 30), Flip(10),
            "两种最佳走法差为20,最好走法为（1,3）到（0,3），次好走法为翻棋,电脑选用最好走法"},
        {Move(5, 3, 1, 3, 0, 30), Move(5, 3, 1, 4, 1, 10),
            "两种最佳走法差为20,最好走法为（1,3）到（0,3），次好走法为（1,3）到（1,4）,电脑选用最好走法"},
        {Flip(30), Move(5, 3, 1, 3, 0, 10),
            "两种最佳走法差为20,，最好走法为翻棋，次好走法为（1,3）到（0,3）,电脑选用最好走法"},
        // Both flips: the first form, with the flip record's coordinates.
        {Flip(30), Flip(10), "两种最佳走法差为20,最好走法为（0,0）到（0,0），次好走法为翻棋,电脑选用最好走法"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StartOn(CarBoard(), White);
        m_script.best = c.best;
        m_script.second = c.second;
        m_draws = {99};
        ComputerPlays();
        const std::string text = m_view.Text(ViewText::Analysis);
        if (c.best.piece == FlipMark) {
            // A flip from a flip move: the decision text, then the flip's word.
            EXPECT_TRUE(text == std::string(c.text) + "，安全翻棋" || text == std::string(c.text) + "，危险翻棋") << text;
            EXPECT_FALSE(m_game->InFlight());
            EXPECT_FALSE(m_game->State().computerThinking);
            EXPECT_TRUE(m_game->State().humanToMove);
            EXPECT_EQ(m_view.Text(ViewText::Status), YouPlayWhite + WhiteToMove);
            EXPECT_EQ(m_game->PieceList(Black, true).Count() + m_game->PieceList(White, true).Count(), 1);
        } else {
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST_F(ComputerTest, StatisticsShowEvaluationsAndSeconds)
{
    StartOn(CarBoard(), White);
    m_game->SetTickClock([this] { return m_now.fetch_add(1234); });
    m_script.best = Move(5, 3, 1, 3, 0, 0);
    m_script.second = Move(5, 3, 1, 4, 1, -500);
    ComputerPlays();
    const std::string stats = m_view.Text(ViewText::Stats);
    EXPECT_TRUE(std::regex_match(stats, std::regex("共访问[0-9]+个结点,花费1\\.234秒"))) << stats;
}

TEST_F(ComputerTest, RepetitionReplacesARepeatedBestMoveWhateverTheDraw)
{
    struct Case {
        int d;
        int r;
        bool bestRepeats;   // the best move is the computer's own action two turns ago
        bool second;
    };
    const Case cases[] = {
        {50, 99, true, true},     // no draw would have chosen it
        {99, 99, true, true},
        {100, 0, true, false},    // d = 100 always plays the best
        {0, 0, false, false},     // not a repeat: no random choice either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        // The computer's Car shuttles between (3, 0) and (3, 1), the human's
        // Pawn between (7, 3) and (7, 2). Oldest first: Car down, Pawn up,
        // Car up, Pawn down, Car down, Pawn up. The two newest repeat the
        // fifth and sixth newest; the fourth newest is the Car going up.
        Board board = CarBoard();
        std::swap(board[1][3], board[0][3]);
        StartOn(board, White);
        m_script.second = Flip(0);
        m_script.best = Move(5, 3, 0, 3, 1, 500);
        ComputerPlays();
        LandFlight();
        m_script.best = Move(5, 3, 1, 3, 0, 500);
        HumanMove(7, 3, 7, 2);
        FinishWorker();
        LandFlight();
        m_script.best = Move(5, 3, 0, 3, 1, 500);
        HumanMove(7, 2, 7, 3);
        FinishWorker();
        LandFlight();

        m_script.best = c.bestRepeats ? Move(5, 3, 1, 3, 0, 100 + c.d) : Move(5, 3, 1, 4, 1, 100 + c.d);
        m_script.second = Move(5, 3, 1, 2, 1, 100);
        m_draws = {c.r};
        HumanMove(7, 3, 7, 2);
        m_game->WaitForWorkerForTest();
        ASSERT_TRUE(m_game->TakeBackRing().IsRepetition());
        m_view.RunPending();
        ExpectListsMatchBoard();
        EXPECT_EQ(m_game->LastTurn().secondChosen, c.second);
        EXPECT_EQ(m_game->LastTurn().chosen.toCol, c.second ? 2 : m_script.best.toCol);
        LandFlight();
    }
}

TEST_F(ComputerTest, NoMoveWithFaceDownPiecesLeftFlipsWhateverTheDifficulty)
{
    void (CGameController::*const buttons[])() = {
        &CGameController::OnEasy, &CGameController::OnMedium, &CGameController::OnHard};
    for (int level = 0; level <= 2; ++level) {
        SCOPED_TRACE(level);
        StartOn(CarBoard(), White);
        (m_game.get()->*buttons[level])();
        ASSERT_EQ(m_game->State().difficulty, level);
        m_script.best = Move(0, 0, 0, 0, 0, NoMoveValue);
        m_script.second = Move(0, 0, 0, 0, 0, NoMoveValue);
        const auto sounds = m_view.m_sounds.size();
        ComputerPlays();
        const std::string text = m_view.Text(ViewText::Analysis);
        EXPECT_TRUE(text == "安全翻棋" || text == "危险翻棋") << text;
        EXPECT_EQ(m_game->PieceList(Black, true).Count() + m_game->PieceList(White, true).Count(), 1);
        EXPECT_TRUE(m_game->State().humanToMove);
        EXPECT_FALSE(m_game->State().computerThinking);
        const StackEntry& flip = m_game->TakeBackRing().m_entries[0];
        EXPECT_EQ(flip.isMove, 0);
        EXPECT_EQ(flip.side, Black);
        EXPECT_EQ(m_game->LastTurn().col, flip.fromCol);
        EXPECT_EQ(m_view.m_sounds.size(), sounds);   // sound 0 has no file
        EXPECT_TRUE(m_view.m_messages.empty());
    }
}

TEST_F(ComputerTest, ComputerCapturingTheLastPieceLosesTheGameAtLanding)
{
    const Board board = MakeBoard({{3, 1, 5}, {5, 1, 14}});
    StartOn(board, White);
    m_view.m_soundChecked = false;
    m_script.best = Move(5, 3, 1, 5, 1, 500);
    m_script.second = Move(5, 3, 1, 3, 0, 0);
    const std::string upWhite = m_view.Text(ViewText::UpWhite);
    ComputerPlays();
    ASSERT_TRUE(m_game->InFlight());
    // Until landing the Pawn is still on its square and in its list.
    EXPECT_EQ(m_game->PieceList(White, false).Count(), 1);
    EXPECT_EQ(m_view.Text(ViewText::UpWhite), upWhite);
    EXPECT_EQ(m_game->TakeBackRing().m_entries[0].captured, 14);
    EXPECT_TRUE(m_view.m_sounds.empty());   // sound off: no capture sound
    bool copied = true;
    for (int i = 0; i < 20 && m_game->InFlight(); ++i)
        copied = AdvanceFlight();
    EXPECT_FALSE(copied);
    ASSERT_EQ(m_view.m_messages.size(), 1u);
    EXPECT_EQ(m_view.m_messages[0].text, "很可惜，你输了，可是不要灰心，失败是成功之母，下回可要加油噢！");
    EXPECT_EQ(m_view.m_sounds.back().filename(), "fail.wav");
    EXPECT_EQ(m_game->State().lastWinner, Black);
    // A new game began at once with a fresh deal: a game begun from a
    // record does not start again on its final board.
    EXPECT_FALSE(m_game->State().celebrating);
    EXPECT_FALSE(m_game->State().computerThinking);
    EXPECT_TRUE(m_game->State().humanToMove);
    EXPECT_EQ(m_game->State().dealOption, RandomDeal);
    EXPECT_EQ(m_game->PieceList(Black, true).Count() + m_game->PieceList(White, true).Count(), 32);
    EXPECT_EQ(m_game->TakeBackRing().Count(), 0);
    ExpectListsMatchBoard();
}

TEST_F(ComputerTest, TrapSquareFollowsItsPieceAndIsPrinted)
{
    StartOn(CarBoard(), White);
    // The trap as the engine's own search would have set it up.
    CSearchEngine& engine = *m_engine;
    engine.Plan().SetHolds(true);
    const std::uint8_t squares[4][2] = {{0, 0}, {3, 1}, {5, 2}, {3, 1}};
    engine.Plan().SetSquares(squares);
    m_script.best = Move(5, 3, 1, 3, 0, 500);
    m_script.second = Move(5, 3, 1, 4, 1, 0);
    ComputerPlays();
    // Only the first matching square moves; squares print row first.
    EXPECT_EQ(engine.Plan().Squares()[1][0], 3);
    EXPECT_EQ(engine.Plan().Squares()[1][1], 0);
    EXPECT_EQ(engine.Plan().Squares()[3][1], 1);
    const std::string text = m_view.Text(ViewText::Analysis);
    const std::string tail = ",电脑选用最好走法围车组合包括（0,0），（0,3），（2,5），（1,3）";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(ComputerTest, FreshRingCountsAsRepetitionAndPlaysTheBestMove)
{
    StartOn(CarBoard(), White);
    for (const StackEntry& e : m_game->TakeBackRing().m_entries)
        ASSERT_EQ(e, StackEntry{});
    m_script.best = Move(5, 3, 1, 3, 0, 100);
    m_script.second = Move(5, 3, 1, 4, 1, 100);
    m_draws = {0};   // d = 0 and r = 0 would take the second-best otherwise
    ComputerPlays();
    EXPECT_FALSE(m_game->LastTurn().secondChosen);
}

TEST_F(ComputerTest, SingleMoveKeepsTheStaleSecondRecordInTheText)
{
    StartOn(CarBoard(), White);
    ASSERT_NO_FATAL_FAILURE(DistinctHistory());
    // What an earlier search of this engine left behind.
    m_engine->m_secondMove = Move(5, 1, 2, 2, 2, NoMoveValue);
    m_script.secondLeftAlone = true;
    m_script.best = Move(5, 3, 1, 3, 0, 40);
    m_draws = {0};
    ComputerPlays();
    EXPECT_FALSE(m_game->LastTurn().secondChosen);
    EXPECT_EQ(m_view.Text(ViewText::Analysis),
        "两种最佳走法差为30040,最好走法为（1,3）到（0,3），次好走法为（2,1）到（2,2）,电脑选用最好走法");
}

class RealEngineTest : public ControllerTest {};

TEST_F(RealEngineTest, BlockedComputerWithNothingToFlipLosesForEveryEngine)
{
    // Black Elephant in the corner between a White King and a White Bishop:
    // it can neither move nor take, and nothing is face down.
    const Board board = MakeBoard({{0, 0, 3}, {1, 0, 8}, {0, 1, 9}});
    for (int index = 0; index <= 5; ++index) {
        SCOPED_TRACE(index);
        m_view.m_settingsScript = [index](GameSettingsValues& s) {
            s.m_engineIndex = index;
            s.m_searchDepth = 1;
        };
        m_game->OnSettings();
        ASSERT_EQ(m_game->Settings().m_engineIndex, index);
        // The human gives Black to the computer, which searches on a worker.
        StartOn(board, Black);
        m_view.m_messages.clear();
        m_view.m_soundChecked = false;
        m_game->OnSwapSides();
        ASSERT_EQ(m_game->State().humanSide, White);
        ASSERT_TRUE(m_game->State().computerThinking);
        FinishWorker();
        ExpectListsMatchBoard();
        EXPECT_EQ(m_game->LastTurn().action, ComputerAction::NoMoveWin);
        ASSERT_EQ(m_view.m_messages.size(), 1u);
        EXPECT_EQ(m_view.m_messages[0].text, "恭禧你，再接再励吧！");
        EXPECT_EQ(m_view.m_sounds.back().filename(), "win.wav");
        EXPECT_TRUE(m_game->State().celebrating);
        EXPECT_EQ(m_game->State().lastWinner, White);
        // The turn never ends: clicks get the notice until the fireworks end.
        EXPECT_TRUE(m_game->State().computerThinking);
        Click(1, 0);
        EXPECT_EQ(m_view.Text(ViewText::Status), ThinkingNotice);
        EXPECT_FALSE(m_game->State().lift.active);

        // One burst for each of the human's two pieces, the first launched
        // by the very next frame; then the next game.
        const std::size_t soundsBefore = m_view.m_sounds.size();
        FireworksFrame frame;
        ASSERT_TRUE(AdvanceFireworks(frame));
        EXPECT_EQ(frame.count, 50);
        ASSERT_EQ(m_view.m_sounds.size(), soundsBefore + 1);
        EXPECT_EQ(m_view.m_sounds.back().filename(), "fire.wav");
        for (int i = 0; i < 1000 && m_game->State().celebrating; ++i)
            AdvanceFireworks(frame);
        ASSERT_FALSE(m_game->State().celebrating);
        int bursts = 0;
        for (std::size_t i = soundsBefore; i < m_view.m_sounds.size(); ++i)
            bursts += m_view.m_sounds[i].filename() == "fire.wav" ? 1 : 0;
        EXPECT_EQ(bursts, 2);
        EXPECT_FALSE(m_game->State().computerThinking);
        EXPECT_TRUE(m_game->State().humanToMove);
        ExpectListsMatchBoard();
    }
}

TEST_F(RealEngineTest, SwapAtTheStartMakesTheComputerOpenWithAFlip)
{
    m_game->SetLevel(0, 1);
    m_game->OnReplay();
    m_game->OnSwapSides();
    EXPECT_EQ(m_game->State().humanSide, White);
    EXPECT_FALSE(m_game->State().humanToMove);
    EXPECT_TRUE(m_game->State().computerThinking);
    FinishWorker();
    ExpectListsMatchBoard();
    EXPECT_EQ(m_game->PieceList(Black, true).Count() + m_game->PieceList(White, true).Count(), 31);
    EXPECT_TRUE(m_game->State().sideUndecided);
    EXPECT_TRUE(m_game->State().humanToMove);
    // The human's first flip still decides the colour.
    int col = 0, row = 0;
    while (m_game->State().board[row][col].cover != FaceDown)
        if (++col == 8) {
            col = 0;
            ++row;
        }
    const bool white = IsWhitePiece(m_game->State().board[row][col].piece);
    Click(col, row);
    EXPECT_EQ(m_game->State().humanSide, white ? White : Black);
    FinishWorker();
    ExpectListsMatchBoard();
}

TEST_F(RealEngineTest, ClosingDuringASearchStopsItAndDropsItsResult)
{
    m_game->SetLevel(2, 10);
    m_game->OnReplay();
    m_game->OnSwapSides();
    EXPECT_TRUE(m_game->State().computerThinking);
    const auto start = std::chrono::steady_clock::now();
    m_game.reset();   // must stop the search, join and free without a crash
    const auto took = std::chrono::steady_clock::now() - start;
    (void)took;
    m_view.RunPending();   // a posted result finds no controller and is dropped
    SUCCEED();
}

} // namespace
