// The chance engine in the game: its turn through the controller (a flip on
// the square it chose, a move, the time it is given), what it is told of
// the game, the odds its flip text gives, and the hint.

#include "controllerkit.h"

#include "play/chanceturn.h"
#include "records/gametexts.h"
#include "search/enginefactory.h"

#include <string>
#include <vector>

using namespace testkit;

namespace {

class ChanceTurnTest : public ControllerTest {
protected:
    ChanceTurnTest()
    {
        m_game->SetSynchronousTurns(true);
        GameSettingsValues values;
        values.m_engineIndex = 6;
        values.m_hashMiB = 4;
        values.m_timeLimit = 0;
        values.m_drawPlies = 0;
        values.m_repetition = false;
        m_game->RestoreSettings(values, 0);
    }

    // One computer turn on the calling thread, landed; no random draw is
    // taken for it.
    void ComputerPlays()
    {
        const int draws = m_drawCount;
        m_game->PlayComputerTurnNow();
        LandFlight();
        EXPECT_EQ(m_drawCount, draws);
        EXPECT_FALSE(m_game->State().computerThinking);
    }

};

TEST_F(ChanceTurnTest, FlipsTheSquareItChoseAndSaysHowSafeItIs)
{
    // Black, the computer, has nothing face up: it must flip one of three
    // squares, one beside White's King.
    const Board board = MakeBoard({{0, 0, BlackCar, FaceDown}, {4, 1, BlackPawn, FaceDown},
        {7, 3, WhitePawn, FaceDown}, {1, 0, WhiteKing}, {6, 0, WhiteHorse}});
    StartOn(board, White);
    ComputerPlays();

    const ComputerTurnReport& turn = m_game->LastTurn();
    ASSERT_EQ(turn.chosen.piece, FlipMark);
    const int col = turn.chosen.fromCol, row = turn.chosen.fromRow;
    EXPECT_EQ(turn.action, ComputerAction::Flip);
    EXPECT_EQ(turn.col, col);
    EXPECT_EQ(turn.row, row);
    int faceDown = 0;
    for (int r2 = 0; r2 < BoardRows; ++r2)
        for (int c = 0; c < BoardCols; ++c)
            faceDown += m_game->State().board[r2][c].cover == FaceDown;
    EXPECT_EQ(faceDown, 2);
    EXPECT_EQ(m_game->State().board[row][col].cover, FaceUp);
    const StackEntry& ring = m_game->TakeBackRing().Last();
    EXPECT_EQ(ring.isMove, 0);
    EXPECT_EQ(ring.side, Black);
    EXPECT_EQ(ring.fromCol, col);
    EXPECT_EQ(ring.fromRow, row);
    const LoggedAction& logged = m_game->GameLog().Entries().back();
    EXPECT_TRUE(logged.byComputer);
    EXPECT_EQ(logged.kind, LoggedAction::Flip);
    EXPECT_EQ(logged.fromCol, col);
    EXPECT_EQ(logged.fromRow, row);
    EXPECT_TRUE(m_game->State().humanToMove);

    const std::string text = m_view.Text(ViewText::Analysis);
    EXPECT_EQ(text.rfind(gametext::Format("机会搜索到第%d层,估值%d,", turn.depth, turn.chosen.value), 0), 0u) << text;
    EXPECT_NE(text.find(gametext::Format("最好走法为翻（%d,%d）", row, col)), std::string::npos) << text;
    const std::string odds =
        gametext::Format("翻出的棋子有%d%%的机会不会被吃", FlipSafePercent(board, col, row, White, RuleSet::Duvora));
    EXPECT_NE(text.find(odds), std::string::npos) << text;
}

TEST_F(ChanceTurnTest, TakesAFreePieceWithItsOwnMove)
{
    const Board board = MakeBoard({{3, 1, BlackCar}, {3, 2, WhitePawn}, {7, 3, WhiteKing}});
    StartOn(board, White);
    ComputerPlays();

    const ComputerTurnReport& turn = m_game->LastTurn();
    ASSERT_NE(turn.chosen.piece, FlipMark);
    EXPECT_EQ(turn.action, ComputerAction::Move);
    EXPECT_FALSE(turn.secondChosen);
    EXPECT_EQ(turn.chosen.fromCol, 3);
    EXPECT_EQ(turn.chosen.fromRow, 1);
    EXPECT_EQ(turn.chosen.toCol, 3);
    EXPECT_EQ(turn.chosen.toRow, 2);
    EXPECT_EQ(m_game->State().board[2][3], (BoardCell{BlackCar, FaceUp}));
    EXPECT_EQ(m_game->State().board[1][3].piece, 0);
    const std::string text = m_view.Text(ViewText::Analysis);
    EXPECT_NE(text.find("最好走法为（1,3）到（2,3）"), std::string::npos) << text;
    EXPECT_EQ(text.find("翻出的棋子"), std::string::npos) << text;
    EXPECT_EQ(m_view.Text(ViewText::Stats).rfind(gametext::Format("共访问%lld个结点", turn.nodes), 0),
              0u);
}

TEST_F(ChanceTurnTest, ThinksForItsLevelNeverPastTheLimitAndAlone)
{
    struct Case {
        int difficulty, limit, ms;
    };
    const Case cases[] = {
        {0, 0, 100},  {1, 0, 1000}, {2, 0, 10000}, {0, 1, 100},   {1, 1, 1000},
        {2, 1, 1000}, {2, 3, 3000}, {1, 30, 1000}, {2, 30, 30000}, {2, 10, 10000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChanceThinkMs(c.difficulty, c.limit), c.ms) << c.difficulty << " " << c.limit;
        if (c.limit > 0) {
            EXPECT_LE(ChanceThinkMs(c.difficulty, c.limit), c.limit * 1000);
        }
    }

    // The turn hands the engine that time; no timed turn runs beside it.
    int hooked = 0;
    m_game->SetTurnHookForTest([&hooked](TurnPoint, int, const CSearchEngine&) { ++hooked; });
    const Board board = MakeBoard({{3, 1, BlackCar}, {3, 2, WhitePawn}, {7, 3, WhiteKing}});
    for (const Case& c : {Case{2, 1, 1000}, Case{0, 3, 100}}) {
        m_game->SetTimeLimit(c.limit);
        StartOn(board, White);
        m_game->SetLevel(c.difficulty, 5);
        ComputerPlays();
        EXPECT_EQ(m_game->LastTurn().thinkMs, c.ms);
        EXPECT_EQ(m_game->LastTurn().cutBaseDepth, 0);
    }
    EXPECT_EQ(hooked, 0);
}

TEST_F(ChanceTurnTest, HintShowsTheChanceEnginesAction)
{
    // White, the player, can take a free Pawn.
    StartOn(MakeBoard({{3, 1, WhiteCar}, {3, 2, BlackPawn}, {7, 3, BlackKing}}), White);
    m_game->OnHint();
    EXPECT_EQ(m_view.Text(ViewText::Stats).rfind("提示：（1,3）到（2,3），估值", 0), 0u) << m_view.Text(ViewText::Stats);
    EXPECT_EQ(m_game->Marks().hintFrom, 1 * BoardCols + 3);
    EXPECT_EQ(m_game->Marks().hintTo, 2 * BoardCols + 3);

    // With nothing face up to move, it names the square to flip.
    StartOn(MakeBoard({{0, 0, WhiteCar, FaceDown}, {5, 2, WhitePawn, FaceDown}, {7, 3, BlackKing}}), White);
    m_game->OnHint();
    EXPECT_EQ(m_view.Text(ViewText::Stats).rfind("提示：翻（", 0), 0u) << m_view.Text(ViewText::Stats);
    EXPECT_EQ(m_game->Marks().hintFrom, NoSquare);
    const int to = m_game->Marks().hintTo;
    ASSERT_NE(to, NoSquare);
    EXPECT_EQ(m_game->State().board[to / BoardCols][to % BoardCols].cover, FaceDown);
}

// The positions the engine is told of: those since the last flip or
// capture, without the board now; a step back shows fewer.
TEST(ChanceHistory, PositionsSinceTheLastFlipOrCaptureOfTheStepShown)
{
    const Board deal = MakeBoard({{0, 0, BlackCar}, {7, 3, WhiteCar}, {3, 1, BlackPawn, FaceDown}, {5, 3, BlackHorse}});
    CGameLog log;
    log.Reset(GameDeal{deal, White, false, RuleSet::Duvora});
    EXPECT_TRUE(QuietBoardsBefore(log).empty());
    log.Add(LoggedAction{LoggedAction::Move, 0, 0, 1, 0, BlackCar});   // quiet from the deal
    ASSERT_EQ(QuietBoardsBefore(log).size(), 1u);
    EXPECT_EQ(QuietBoardsBefore(log)[0], deal);
    log.Add(LoggedAction{LoggedAction::Flip, 3, 1, 0, 0, BlackPawn});
    EXPECT_TRUE(QuietBoardsBefore(log).empty());
    log.Add(LoggedAction{LoggedAction::Move, 7, 3, 6, 3, WhiteCar});
    log.Add(LoggedAction{LoggedAction::Swap});
    log.Add(LoggedAction{LoggedAction::Move, 1, 0, 2, 0, BlackCar});
    const std::vector<Board> quiet = QuietBoardsBefore(log);
    ASSERT_EQ(quiet.size(), 2u);
    EXPECT_EQ(quiet[0][1][3].cover, FaceUp);   // after the flip
    EXPECT_EQ(quiet[0][3][7].piece, WhiteCar);
    EXPECT_EQ(quiet[1][3][6].piece, WhiteCar);   // after the White Car's move
    EXPECT_EQ(quiet[1][0][1].piece, BlackCar);
    log.Add(LoggedAction{LoggedAction::Move, 6, 3, 5, 3, WhiteCar, BlackHorse});   // a capture
    log.Add(LoggedAction{LoggedAction::Move, 2, 0, 3, 0, BlackCar});
    ASSERT_EQ(QuietBoardsBefore(log).size(), 1u);
    EXPECT_EQ(QuietBoardsBefore(log)[0][3][5].piece, WhiteCar);
    log.Show(5);   // back at the Black Car's second move
    EXPECT_EQ(QuietBoardsBefore(log).size(), 2u);
}

// The odds of a flip: each face-down piece as likely as it is common; the
// player's own pieces and those none of its face-up pieces reaches are safe.
TEST(ChanceFlipOdds, CountTheHiddenPiecesThePlayerCouldNotTake)
{
    struct Case {
        const char* name;
        Board board;
        int percent;
    };
    // The flip is on a4 (0, 0); White, the player, has a King on b4.
    const Case cases[] = {
        {"nothing face up", MakeBoard({{0, 0, BlackCar, FaceDown}, {5, 2, WhitePawn, FaceDown}}), 100},
        {"a Car beside the King, or White's Pawn",
            MakeBoard({{0, 0, BlackCar, FaceDown}, {5, 2, WhitePawn, FaceDown}, {1, 0, WhiteKing}}), 50},
        {"the King may not take a Pawn",
            MakeBoard({{0, 0, BlackPawn, FaceDown}, {5, 2, BlackPawn, FaceDown}, {1, 0, WhiteKing}}), 100},
        {"three of four within the King's reach",
            MakeBoard({{0, 0, BlackCar, FaceDown}, {5, 2, BlackHorse, FaceDown}, {6, 2, BlackCanon, FaceDown},
                {7, 2, BlackPawn, FaceDown}, {1, 0, WhiteKing}}),
            25},
        {"a Canon over a screen",
            MakeBoard({{0, 0, BlackKing, FaceDown}, {5, 2, WhitePawn, FaceDown}, {0, 1, BlackPawn},
                {0, 2, WhiteCanon}}),
            50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlipSafePercent(c.board, 0, 0, White, RuleSet::Duvora), c.percent) << c.name;
}

}  // namespace
