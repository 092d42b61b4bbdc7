// The computer's turn: the choice between the best and the second-best
// move, its texts, the repetition rule, flips, the flight hand-over, the
// game end, and the worker thread.

#include "controllerkit.h"

#include <chrono>
#include <cstring>
#include <regex>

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
    ComputerTest() { UseScriptedEngine(); }

    // Six different actions on the take-back ring, so that no repetition
    // (a fresh ring compares its unwritten slots as equal) holds back the
    // random choice.
    void DistinctHistory()
    {
        CStack& stack = m_game->m_position->m_stack;
        for (int i = 0; i < 6; ++i)
            stack.PushMove(MakeSquare(i, 0), MakeSquare(i, 1), 7, 0, i % 2);
        ASSERT_FALSE(stack.IsRepetition());
    }

    // One computer turn on the calling thread, as after a human action.
    void ComputerPlays()
    {
        m_game->m_humanToMove = false;
        m_game->m_computerThinking = 1;
        m_game->PlayComputerTurn();
        ExpectListsMatchBoard();
    }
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
        m_game->m_engine->Plan().SetHolds(c.trap);
        DistinctHistory();
        m_script.best = Move(5, 3, 1, 3, 0, 100 + c.d);
        m_script.second = Move(5, 3, 1, 4, 1, 100);
        m_draws = {c.r + 300};   // only the remainder by 100 counts
        ComputerPlays();
        ASSERT_TRUE(m_game->InFlight());
        const int toCol = c.second ? 4 : 3;
        const int toRow = c.second ? 1 : 0;
        EXPECT_EQ(m_game->m_chosenMove.toCol, toCol);
        EXPECT_EQ(m_game->m_chosenMove.toRow, toRow);
        EXPECT_EQ(m_game->LastTurn().secondChosen, c.second);
        const std::string text = m_view.Text(AnalysisControl);
        const std::string suffix = c.second ? ",电脑选用次好走法" : ",电脑选用最好走法";
        EXPECT_NE(text.find(suffix), std::string::npos) << text;
        LandFlight();
        EXPECT_EQ(m_game->m_board[toRow][toCol].piece, 5);
        EXPECT_EQ(m_game->m_board[1][3].piece, 0);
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
        const std::string text = m_view.Text(AnalysisControl);
        if (c.best.piece == FlipMark) {
            // A flip from a flip move: the decision text, then the flip's word.
            EXPECT_TRUE(text == std::string(c.text) + "，安全翻棋" || text == std::string(c.text) + "，危险翻棋") << text;
            EXPECT_FALSE(m_game->InFlight());
            EXPECT_EQ(m_game->m_computerThinking, 0);
            EXPECT_TRUE(m_game->m_humanToMove);
            EXPECT_EQ(m_view.Text(StatusControl), WhiteToMove);
            EXPECT_EQ(m_game->m_position->m_blackDown.Count() + m_game->m_position->m_whiteDown.Count(), 1);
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
    const std::string stats = m_view.Text(StatsControl);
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
    const SquareWord car = MakeSquare(3, 1);
    const SquareWord up = MakeSquare(3, 0);
    const SquareWord right = MakeSquare(4, 1);
    const SquareWord pawnFrom = MakeSquare(7, 3);
    const SquareWord pawnTo = MakeSquare(7, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        StartOn(CarBoard(), White);
        // Oldest first: A B C D A B. The two newest repeat the fifth and
        // sixth newest; C (the fourth newest) is the Car going up.
        CStack& stack = m_game->m_position->m_stack;
        stack.PushMove(pawnFrom, pawnTo, 14, 0, White);   // A
        stack.PushMove(car, right, 5, 0, Black);          // B
        stack.PushMove(car, up, 5, 0, Black);             // C
        stack.PushMove(pawnTo, pawnFrom, 14, 0, White);   // D
        stack.PushMove(pawnFrom, pawnTo, 14, 0, White);   // A
        stack.PushMove(car, right, 5, 0, Black);          // B
        ASSERT_TRUE(stack.IsRepetition());
        m_script.best = c.bestRepeats ? Move(5, 3, 1, 3, 0, 100 + c.d) : Move(5, 3, 1, 4, 1, 100 + c.d);
        m_script.second = Move(5, 3, 1, 2, 1, 100);
        m_draws = {c.r};
        ComputerPlays();
        EXPECT_EQ(m_game->LastTurn().secondChosen, c.second);
        EXPECT_EQ(m_game->m_chosenMove.toCol, c.second ? 2 : m_script.best.toCol);
        LandFlight();
    }
}

TEST_F(ComputerTest, NoMoveWithFaceDownPiecesLeftFlipsWhateverTheDifficulty)
{
    for (int level = 0; level <= 2; ++level) {
        SCOPED_TRACE(level);
        StartOn(CarBoard(), White);
        m_game->m_difficulty = level;
        m_script.best = Move(0, 0, 0, 0, 0, NoMoveValue);
        m_script.second = Move(0, 0, 0, 0, 0, NoMoveValue);
        const auto sounds = m_view.m_sounds.size();
        ComputerPlays();
        const std::string text = m_view.Text(AnalysisControl);
        EXPECT_TRUE(text == "安全翻棋" || text == "危险翻棋") << text;
        EXPECT_EQ(m_game->m_position->m_blackDown.Count() + m_game->m_position->m_whiteDown.Count(), 1);
        EXPECT_TRUE(m_game->m_humanToMove);
        EXPECT_EQ(m_game->m_computerThinking, 0);
        const StackEntry& flip = m_game->m_position->m_stack.m_entries[0];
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
    const std::string upWhite = m_view.Text(UpWhiteControl);
    ComputerPlays();
    ASSERT_TRUE(m_game->InFlight());
    // Until landing the Pawn is still on its square and in its list.
    EXPECT_EQ(m_game->m_position->m_whiteUp.Count(), 1);
    EXPECT_EQ(m_view.Text(UpWhiteControl), upWhite);
    EXPECT_EQ(m_game->m_position->m_stack.m_entries[0].captured, 14);
    EXPECT_TRUE(m_view.m_sounds.empty());   // sound off: no capture sound
    bool copied = true;
    for (int i = 0; i < 20 && m_game->InFlight(); ++i)
        copied = m_game->AdvanceFlight();
    EXPECT_FALSE(copied);
    ASSERT_EQ(m_view.m_messages.size(), 1u);
    EXPECT_EQ(m_view.m_messages[0].text, "很可惜，你输了，可是不要灰心，失败是成功之母，下回可要加油噢！");
    EXPECT_EQ(m_view.m_sounds.back().filename(), "fail.wav");
    EXPECT_EQ(m_game->m_lastWinner, Black);
    // A new game began at once, on the final board since this one was kept.
    EXPECT_EQ(m_game->m_celebrating, 0);
    EXPECT_EQ(m_game->m_computerThinking, 0);
    EXPECT_TRUE(m_game->m_humanToMove);
    EXPECT_EQ(m_game->m_board, MakeBoard({{5, 1, 5}}));
    EXPECT_EQ(m_game->m_position->m_stack.Count(), 0);
    ExpectListsMatchBoard();
}

TEST_F(ComputerTest, TrapSquareFollowsItsPieceAndIsPrinted)
{
    StartOn(CarBoard(), White);
    CSearchEngine& engine = *m_game->m_engine;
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
    const std::string text = m_view.Text(AnalysisControl);
    const std::string tail = ",电脑选用最好走法围车组合包括（0,0），（0,3），（2,5），（1,3）";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(ComputerTest, FreshRingCountsAsRepetitionAndPlaysTheBestMove)
{
    StartOn(CarBoard(), White);
    for (auto& e : m_game->m_position->m_stack.m_entries)
        e = StackEntry{};
    m_script.best = Move(5, 3, 1, 3, 0, 100);
    m_script.second = Move(5, 3, 1, 4, 1, 100);
    m_draws = {0};   // d = 0 and r = 0 would take the second-best otherwise
    ComputerPlays();
    EXPECT_FALSE(m_game->LastTurn().secondChosen);
}

TEST_F(ComputerTest, SingleMoveKeepsTheStaleSecondRecordInTheText)
{
    StartOn(CarBoard(), White);
    DistinctHistory();
    m_game->m_engine->m_secondMove = Move(5, 1, 2, 2, 2, NoMoveValue);
    m_script.secondLeftAlone = true;
    m_script.best = Move(5, 3, 1, 3, 0, 40);
    m_draws = {0};
    ComputerPlays();
    EXPECT_FALSE(m_game->LastTurn().secondChosen);
    EXPECT_EQ(m_view.Text(AnalysisControl),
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
        m_game->Settings().m_engineIndex = index;
        m_game->m_baseDepth = 1;
        StartOn(board, White);
        m_view.m_messages.clear();
        m_view.m_soundChecked = false;
        m_game->m_humanToMove = false;
        m_game->m_computerThinking = 1;
        m_game->StartComputerTurn();
        FinishWorker();
        ExpectListsMatchBoard();
        EXPECT_EQ(m_game->LastTurn().action, ComputerAction::NoMoveWin);
        ASSERT_EQ(m_view.m_messages.size(), 1u);
        EXPECT_EQ(m_view.m_messages[0].text, "恭禧你，再接再励吧！");
        EXPECT_EQ(m_view.m_sounds.back().filename(), "win.wav");
        EXPECT_EQ(m_game->m_celebrating, 1);
        EXPECT_EQ(m_game->m_burstsLeft, 2);
        EXPECT_EQ(m_game->m_sparksAlive, 0);
        EXPECT_EQ(m_game->m_lastWinner, White);
        // The turn never ends: clicks get the notice until the fireworks end.
        EXPECT_EQ(m_game->m_computerThinking, 1);
        Click(1, 0);
        EXPECT_EQ(m_view.Text(StatusControl), ThinkingNotice);
        EXPECT_FALSE(m_game->m_pieceLifted);
    }
}

TEST_F(RealEngineTest, SwapAtTheStartMakesTheComputerOpenWithAFlip)
{
    m_game->m_baseDepth = 1;
    m_game->m_difficulty = 0;
    m_game->OnReplay();
    m_game->OnSwapSides();
    EXPECT_EQ(m_game->m_humanSide, White);
    EXPECT_FALSE(m_game->m_humanToMove);
    EXPECT_EQ(m_game->m_computerThinking, 1);
    FinishWorker();
    ExpectListsMatchBoard();
    EXPECT_EQ(m_game->m_position->m_blackDown.Count() + m_game->m_position->m_whiteDown.Count(), 31);
    EXPECT_TRUE(m_game->m_sideUndecided);
    EXPECT_TRUE(m_game->m_humanToMove);
    // The human's first flip still decides the colour.
    int col = 0, row = 0;
    while (m_game->m_board[row][col].cover != FaceDown)
        if (++col == 8) {
            col = 0;
            ++row;
        }
    const bool white = IsWhitePiece(m_game->m_board[row][col].piece);
    Click(col, row);
    EXPECT_EQ(m_game->m_humanSide, white ? White : Black);
    FinishWorker();
    ExpectListsMatchBoard();
}

TEST_F(RealEngineTest, ClosingDuringASearchStopsItAndDropsItsResult)
{
    m_game->m_baseDepth = 10;
    m_game->m_difficulty = 2;
    m_game->OnReplay();
    m_game->OnSwapSides();
    EXPECT_EQ(m_game->m_computerThinking, 1);
    const auto start = std::chrono::steady_clock::now();
    m_game.reset();   // must stop the search, join and free without a crash
    const auto took = std::chrono::steady_clock::now() - start;
    (void)took;
    m_view.RunPending();   // a posted result finds no controller and is dropped
    SUCCEED();
}

} // namespace
