// Clicks, lifts and drops on the board, and the turn flow of each mode.

#include "controllerkit.h"

namespace {

using namespace testkit;

class InputTest : public ControllerTest {
protected:
    InputTest() { UseScriptedEngine(); }
};

TEST_F(InputTest, FirstFlipGivesTheFlipperItsColourAndStartsTheComputer)
{
    // A White piece under (2, 1): the human becomes White whatever the
    // previous game said, the computer (Black) answers by flipping.
    m_game->m_humanSide = Black;
    const Board board = MakeBoard({{2, 1, 11, FaceDown}, {5, 2, 4, FaceDown}, {6, 3, 7, FaceDown}});
    m_game->m_board = board;
    m_game->m_dealOption = 2;
    m_game->StartGame();
    m_game->m_sideUndecided = true;   // as after a random deal
    m_script.best = Flip(0);
    m_script.second = Flip(0);
    Click(2, 1);
    EXPECT_EQ(m_game->m_humanSide, White);
    EXPECT_FALSE(m_game->m_sideUndecided);
    EXPECT_EQ(m_game->m_computerThinking, 1);
    EXPECT_FALSE(m_game->m_humanToMove);
    EXPECT_EQ(m_view.Text(StatusControl), BlackToMove);
    const StackEntry flip = m_game->m_position->m_stack.m_entries[0];
    EXPECT_EQ(flip.isMove, 0);
    EXPECT_EQ(flip.side, Black);   // the side before the flip decided it
    EXPECT_EQ(m_view.m_sounds.back().filename(), "click.wav");

    // Clicks during the computer's turn are refused with the notice.
    Click(5, 2);
    EXPECT_EQ(m_view.Text(StatusControl), ThinkingNotice);
    EXPECT_EQ(m_game->m_board[2][5].cover, FaceDown);

    FinishWorker();
    ExpectListsMatchBoard();
    EXPECT_EQ(m_game->m_computerThinking, 0);
    EXPECT_TRUE(m_game->m_humanToMove);
    EXPECT_EQ(m_view.Text(StatusControl), WhiteToMove);
    EXPECT_EQ(m_game->m_position->m_whiteDown.Count() + m_game->m_position->m_blackDown.Count(), 1);

    // A second flip by the same player keeps the colour.
    const int faceDown = m_game->m_board[2][5].cover == FaceDown ? 5 : 6;
    const int row = faceDown == 5 ? 2 : 3;
    Click(faceDown, row);
    EXPECT_EQ(m_game->m_humanSide, White);
    FinishWorker();
    ExpectListsMatchBoard();
}

TEST_F(InputTest, TwoHumansAlternateAndNoComputerTurnStarts)
{
    const Board board = MakeBoard({{0, 0, 12, FaceDown}, {1, 0, 3, FaceDown}, {7, 3, 10, FaceDown}, {6, 3, 6, FaceDown}});
    StartOn(board, Black, HumanVsHuman);
    m_game->m_sideUndecided = true;
    Click(0, 0);   // White Car: the first player is White
    ExpectListsMatchBoard();
    EXPECT_EQ(m_game->m_humanSide, White);
    EXPECT_FALSE(m_game->m_humanToMove);
    EXPECT_EQ(m_game->m_computerThinking, 0);
    EXPECT_EQ(m_script.rootSearches, 0);
    EXPECT_EQ(m_view.Text(StatusControl), BlackToMove);

    // Black to move: the White Car cannot be lifted.
    Click(0, 0);
    EXPECT_FALSE(m_game->m_pieceLifted);
    Click(1, 0);   // Black flips an Elephant
    EXPECT_TRUE(m_game->m_humanToMove);
    EXPECT_EQ(m_view.Text(StatusControl), WhiteToMove);
    HumanMove(0, 0, 1, 0);   // the Car takes the Elephant
    ExpectListsMatchBoard();
    EXPECT_EQ(m_game->m_board[0][1].piece, 12);
    EXPECT_EQ(m_game->m_board[0][0].piece, 0);
    EXPECT_EQ(m_game->m_board[0][0].cover, Lifted);   // the origin keeps its cover
    EXPECT_EQ(m_view.m_sounds.back().filename(), "car.wav");
    EXPECT_EQ(m_script.rootSearches, 0);
    EXPECT_TRUE(m_view.m_messages.empty());
}

TEST_F(InputTest, TwoHumansGameEndsWithoutSoundAndStartsAgain)
{
    const Board board = MakeBoard({{0, 0, 12}, {1, 0, 3}});
    StartOn(board, White, HumanVsHuman);
    const auto sounds = m_view.m_sounds.size();
    HumanMove(0, 0, 1, 0);
    ExpectListsMatchBoard();
    ASSERT_EQ(m_view.m_messages.size(), 1u);
    EXPECT_EQ(m_view.m_messages[0].text, "黑方已输，恭禧白方");
    EXPECT_EQ(m_view.m_messages[0].caption, "");
    EXPECT_EQ(m_view.m_sounds.size(), sounds + 1);   // only the capture sound
    EXPECT_EQ(m_game->m_lastWinner, White);
    EXPECT_EQ(m_game->m_celebrating, 0);
}

TEST_F(InputTest, DropSquareIsTakenFromTheImageCentreWithoutTheMargin)
{
    // Drag (pointer x, y) -> drop square, from a Car lifted on (3, 1).
    struct Case {
        int x, y;
        int col, row;
    };
    const Case cases[] = {
        {300, 130, 3, 1},    // inside column 3 (spans 250..329)
        {319, 130, 3, 1},
        {320, 130, 4, 1},    // the 10 rightmost pixels count for column 4
        {329, 130, 4, 1},
        {290, 160, 3, 2},    // row 1 spans 90..169: its last 10 pixels are row 2
        {700, 130, 7, 1},    // clamped: image at 580, still column 7
        {-50, 130, 0, 1},
        {300, 900, 3, 3},
        {300, -9, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const Board board = MakeBoard({{3, 1, 12}, {0, 3, 7, FaceDown}, {7, 3, 1, FaceDown}});
        StartOn(board, White);
        Click(3, 1);
        ASSERT_TRUE(m_game->m_pieceLifted);
        EXPECT_EQ(m_game->m_board[1][3].cover, Lifted);
        m_game->OnBoardDrag(c.x, c.y);
        EXPECT_GE(m_game->m_dragX, 0);
        EXPECT_LE(m_game->m_dragX, 580);
        EXPECT_GE(m_game->m_dragY, 0);
        EXPECT_LE(m_game->m_dragY, 260);
        // Click anywhere: the drop goes by the image, not by the click.
        m_script.best = Flip(0);
        m_script.second = Flip(0);
        m_game->OnBoardClick(20, 20);
        FinishWorker();
        ExpectListsMatchBoard();
        if (c.col == 3 && c.row == 1) {
            EXPECT_TRUE(m_game->m_pieceLifted);   // a move onto its own square is never legal
        } else {
            EXPECT_FALSE(m_game->m_pieceLifted);
            EXPECT_EQ(m_game->m_board[c.row][c.col].piece, 12);
        }
    }
}

TEST_F(InputTest, LiftPutBackCancelAndRefusedDrops)
{
    const Board board = MakeBoard({{3, 1, 12}, {5, 1, 1}, {4, 1, 2, FaceDown}, {0, 3, 7}});
    StartOn(board, White);
    // Clicks outside the board and on the other side's piece do nothing.
    const int repaints = m_view.m_repaints;
    m_game->OnBoardClick(650, 100);
    m_game->OnBoardClick(100, 330);
    m_game->OnBoardClick(9, 100);
    Click(0, 3);   // Black Pawn, not White's
    EXPECT_FALSE(m_game->m_pieceLifted);
    EXPECT_EQ(m_view.m_repaints, repaints);

    // Lift, then click on its own square without moving: put back.
    Click(3, 1);
    EXPECT_EQ(m_game->m_dragX, PixelX(3) - 40);
    Click(3, 1);
    EXPECT_FALSE(m_game->m_pieceLifted);
    EXPECT_EQ(m_game->m_board[1][3].cover, FaceUp);

    // A drop across the face-down piece is refused; the piece stays lifted.
    Click(3, 1);
    m_game->OnBoardDrag(PixelX(5), PixelY(1));
    Click(6, 2);
    EXPECT_TRUE(m_game->m_pieceLifted);
    EXPECT_EQ(m_game->m_board[1][5].piece, 1);
    ExpectListsMatchBoard();

    // The right button puts it back; with nothing lifted it does nothing.
    m_game->OnCancelLift();
    EXPECT_FALSE(m_game->m_pieceLifted);
    EXPECT_EQ(m_game->m_board[1][3].cover, FaceUp);
    const int after = m_view.m_repaints;
    m_game->OnCancelLift();
    EXPECT_EQ(m_view.m_repaints, after);
    // Dragging with nothing lifted changes nothing.
    m_game->OnBoardDrag(500, 200);
    EXPECT_EQ(m_game->m_dragX, PixelX(5) - 40);
    ExpectListsMatchBoard();
}

TEST_F(InputTest, LiftAtTheBottomRightEdgeNeverDropsOffTheBoard)
{
    // Lifted at x = 645, y = 325 and clicked again without a drag: the image
    // centre lies past the last column and row, so nothing moves.
    const Board board = MakeBoard({{7, 3, 12}, {0, 0, 7, FaceDown}});
    StartOn(board, White);
    m_game->OnBoardClick(645, 325);
    ASSERT_TRUE(m_game->m_pieceLifted);
    m_game->OnBoardClick(645, 325);
    EXPECT_FALSE(m_game->m_pieceLifted);   // its own square: put back
    EXPECT_EQ(m_game->m_board[3][7], (BoardCell{12, FaceUp}));
    ExpectListsMatchBoard();
}

TEST_F(InputTest, CapturingTheComputersLastPieceWinsInsideTheClick)
{
    const Board board = MakeBoard({{3, 1, 12}, {5, 1, 4}, {0, 3, 14}, {1, 3, 9, FaceDown}});
    StartOn(board, White);
    m_view.m_soundChecked = false;
    m_view.SetControlText(StatusControl, "earlier");
    m_game->OnBoardDrag(PixelX(5), PixelY(1));   // nothing lifted: ignored
    Click(3, 1);
    EXPECT_EQ(m_view.Text(StatusControl), WhiteToMove);
    m_view.SetControlText(StatusControl, "earlier");
    m_game->OnBoardDrag(PixelX(5), PixelY(1));
    Click(5, 1);
    ExpectListsMatchBoard();
    ASSERT_EQ(m_view.m_messages.size(), 1u);
    EXPECT_EQ(m_view.m_messages[0].text, "恭禧你，再接再励吧！");
    EXPECT_EQ(m_view.m_sounds.back().filename(), "win.wav");   // plays with sound off
    EXPECT_EQ(m_game->m_celebrating, 1);
    EXPECT_EQ(m_game->m_sparksAlive, 0);
    EXPECT_EQ(m_game->m_burstsLeft, 3);   // White's three pieces left
    EXPECT_EQ(m_game->m_computerThinking, 0);
    EXPECT_TRUE(m_game->m_humanToMove);
    EXPECT_EQ(m_view.Text(StatusControl), "earlier");
    EXPECT_EQ(m_script.rootSearches, 0);

    // The final position still takes clicks; another move repeats the win.
    HumanMove(5, 1, 5, 2);
    EXPECT_EQ(m_view.m_messages.size(), 2u);
    EXPECT_EQ(m_game->m_burstsLeft, 3);
    ExpectListsMatchBoard();
}

TEST_F(InputTest, MeleeHumanPlaysWhiteAndAFlipDoesNotStartTheComputer)
{
    const Board board = MakeBoard({{3, 1, 12}, {5, 1, 4}, {0, 0, 2, FaceDown}, {7, 3, 6}});
    StartOn(board, Black, Melee);
    EXPECT_EQ(m_game->m_humanSide, White);
    Click(0, 0);
    ExpectListsMatchBoard();
    EXPECT_EQ(m_game->m_computerThinking, 0);
    EXPECT_FALSE(m_game->m_humanToMove);
    EXPECT_EQ(m_game->m_humanSide, White);   // a loaded board: the side is fixed

    StartOn(board, Black, Melee);
    m_script.best = Move(6, 7, 3, 7, 2, 0);
    m_script.second = Move(6, 7, 3, 6, 3, 0);
    m_defaultDraw = 99;
    HumanMove(3, 1, 3, 2);
    EXPECT_EQ(m_game->m_computerThinking, 1);
    FinishWorker();
    EXPECT_EQ(m_game->m_board[3][7].piece, 0);   // the flying piece left its square
    EXPECT_TRUE(m_game->InFlight());
    ExpectListsMatchBoard();
    LandFlight();
    EXPECT_EQ(m_game->m_board[2][7].piece, 6);
    EXPECT_EQ(m_game->m_computerThinking, 0);
    EXPECT_TRUE(m_game->m_humanToMove);
    EXPECT_EQ(m_view.Text(StatusControl), WhiteToMove);
}

} // namespace
