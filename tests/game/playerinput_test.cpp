// Clicks, lifts and drops on the board, and the turn flow of each mode.

#include "controllerkit.h"

namespace {

using namespace testkit;

class InputTest : public ControllerTest {
protected:
    InputTest() { UseScriptedEngine(); }

    // A random deal as a new game makes it, no colour chosen yet, with every
    // draw 0 (square k gets deal index k + 1, the last square index 0):
    //   7  7  7  7  14 14 14 14
    //   14 3  3  10 10 2  2  9
    //   9  6  6  13 13 4  4  11
    //   11 5  5  12 12 1  8  7
    void StartZeroDeal(Side humanSide, int mode)
    {
        m_defaultDraw = 0;
        m_game->SetMode(mode);
        m_game->StartDealAs(humanSide);
        m_defaultDraw = 99;
        ExpectListsMatchBoard();
        ASSERT_TRUE(m_game->State().sideUndecided);
    }
};

TEST_F(InputTest, FirstFlipGivesTheFlipperItsColourAndStartsTheComputer)
{
    // A White Horse under (7, 2): the human becomes White whatever the new
    // game said, the computer (Black) answers by flipping.
    ASSERT_NO_FATAL_FAILURE(StartZeroDeal(Black, HumanVsComputer));
    ASSERT_EQ(m_game->State().humanSide, Black);
    const Board& board = m_game->State().board;
    ASSERT_EQ(board[2][7].piece, WhiteHorse);
    ASSERT_EQ(board[2][5].piece, BlackHorse);
    ASSERT_EQ(board[2][6].piece, BlackHorse);
    m_script.best = Flip(0);
    m_script.second = Flip(0);
    Click(7, 2);
    EXPECT_EQ(m_game->State().humanSide, White);
    EXPECT_FALSE(m_game->State().sideUndecided);
    EXPECT_TRUE(m_game->State().computerThinking);
    EXPECT_FALSE(m_game->State().humanToMove);
    EXPECT_EQ(m_view.Text(ViewText::Status), YouPlayWhite + BlackToMove);
    const StackEntry flip = m_game->TakeBackRing().m_entries[0];
    EXPECT_EQ(flip.isMove, 0);
    EXPECT_EQ(flip.side, Black);   // the side before the flip decided it
    EXPECT_EQ(m_view.m_sounds.back().filename(), "click.wav");

    // Clicks during the computer's turn are refused with the notice.
    Click(5, 2);
    EXPECT_EQ(m_view.Text(ViewText::Status), ThinkingNotice);
    EXPECT_EQ(board[2][5].cover, FaceDown);

    FinishWorker();
    ExpectListsMatchBoard();
    EXPECT_FALSE(m_game->State().computerThinking);
    EXPECT_TRUE(m_game->State().humanToMove);
    EXPECT_EQ(m_view.Text(ViewText::Status), YouPlayWhite + WhiteToMove);
    // One flip each.
    EXPECT_EQ(m_game->PieceList(White, true).Count() + m_game->PieceList(Black, true).Count(), 30);

    // A second flip by the same player, of a Black piece, keeps the colour.
    const int col = board[2][5].cover == FaceDown ? 5 : 6;
    Click(col, 2);
    EXPECT_EQ(m_game->State().humanSide, White);
    FinishWorker();
    ExpectListsMatchBoard();
}

TEST_F(InputTest, TwoHumansAlternateAndNoComputerTurnStarts)
{
    ASSERT_NO_FATAL_FAILURE(StartZeroDeal(Black, HumanVsHuman));
    const Board& board = m_game->State().board;
    ASSERT_EQ(board[3][3].piece, WhiteCar);
    ASSERT_EQ(board[3][2].piece, BlackCar);
    Click(3, 3);   // White Car: the first player is White
    ExpectListsMatchBoard();
    EXPECT_EQ(m_game->State().humanSide, White);
    EXPECT_FALSE(m_game->State().humanToMove);
    EXPECT_FALSE(m_game->State().computerThinking);
    EXPECT_EQ(m_script.rootSearches, 0);
    EXPECT_EQ(m_view.Text(ViewText::Status), BlackToMove);

    // Black to move: the White Car cannot be lifted.
    Click(3, 3);
    EXPECT_FALSE(m_game->State().lift.active);
    Click(2, 3);   // Black flips a Car
    EXPECT_TRUE(m_game->State().humanToMove);
    EXPECT_EQ(m_view.Text(ViewText::Status), WhiteToMove);
    HumanMove(3, 3, 2, 3);   // the White Car takes it
    ExpectListsMatchBoard();
    EXPECT_EQ(board[3][2].piece, WhiteCar);
    EXPECT_EQ(board[3][3].piece, 0);
    EXPECT_EQ(board[3][3].cover, FaceUp);   // the origin is left empty, face up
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
    EXPECT_EQ(m_game->State().lastWinner, White);
    EXPECT_FALSE(m_game->State().celebrating);
}

TEST_F(InputTest, DropGoesToTheSquareUnderThePointerForEveryPixelOfItsEdges)
{
    // A Car lifted on (3, 1) of an otherwise open board reaches its row and
    // its column. Every square is clicked on its four corners and the middle
    // of its four edges, wherever the picture was dragged: the square under
    // the pointer receives the piece when the rules allow it.
    const Board board = MakeBoard({{3, 1, 12}, {0, 3, 7, FaceDown}, {7, 3, 1, FaceDown}});
    for (int row = 0; row < BoardRows; ++row)
        for (int col = 0; col < BoardCols; ++col) {
            const int left = 10 + 80 * col, top = 10 + 80 * row;
            const int xs[8] = {left, left + 79, left, left + 79, left + 40, left + 40, left, left + 79};
            const int ys[8] = {top, top, top + 79, top + 79, top, top + 79, top + 40, top + 40};
            for (int k = 0; k < 8; ++k) {
                SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row) + " pixel " + std::to_string(xs[k]) +
                    "," + std::to_string(ys[k]));
                StartOn(board, White);
                Click(3, 1);
                ASSERT_TRUE(m_game->State().lift.active);
                // The picture follows the pointer but stays inside the frame.
                m_pointer->Drag(xs[k] + 37, ys[k] - 23);
                EXPECT_GE(m_pointer->LiftX(), 0);
                EXPECT_LE(m_pointer->LiftX(), 580);
                EXPECT_GE(m_pointer->LiftY(), 0);
                EXPECT_LE(m_pointer->LiftY(), 260);
                m_script.best = Flip(0);
                m_script.second = Flip(0);
                m_pointer->Click(xs[k], ys[k]);
                FinishWorker();
                const bool self = col == 3 && row == 1;
                const bool reachable = !self && (col == 3 || row == 1);
                if (reachable) {
                    EXPECT_FALSE(m_game->State().lift.active);
                    EXPECT_EQ(m_game->State().board[row][col].piece, 12);
                    EXPECT_EQ(m_game->State().board[1][3].piece, 0);
                } else {
                    // Its own square puts it back; any other leaves it lifted.
                    EXPECT_EQ(m_game->State().lift.active, !self);
                    EXPECT_EQ(m_game->State().board[1][3].piece, 12);
                }
            }
        }
}

TEST_F(InputTest, LiftPutBackCancelAndRefusedDrops)
{
    const Board board = MakeBoard({{3, 1, 12}, {5, 1, 1}, {4, 1, 2, FaceDown}, {0, 3, 7}});
    StartOn(board, White);
    // Clicks outside the board and on the other side's piece do nothing.
    const int repaints = m_view.m_repaints;
    m_pointer->Click(650, 100);
    m_pointer->Click(100, 330);
    m_pointer->Click(9, 100);
    Click(0, 3);   // Black Pawn, not White's
    EXPECT_FALSE(m_game->State().lift.active);
    EXPECT_EQ(m_view.m_repaints, repaints);

    // Lift, then click on its own square without moving: put back.
    Click(3, 1);
    EXPECT_EQ(m_pointer->LiftX(), PixelX(3) - 40);
    Click(3, 1);
    EXPECT_FALSE(m_game->State().lift.active);
    EXPECT_EQ(m_game->State().board[1][3].cover, FaceUp);

    // A drop across the face-down piece is refused; the piece stays lifted.
    Click(3, 1);
    m_pointer->Drag(PixelX(5), PixelY(1));
    Click(6, 2);
    EXPECT_TRUE(m_game->State().lift.active);
    EXPECT_EQ(m_game->State().board[1][5].piece, 1);
    ExpectListsMatchBoard();

    // The right button puts it back; with nothing lifted it does nothing.
    m_game->OnCancelLift();
    EXPECT_FALSE(m_game->State().lift.active);
    EXPECT_EQ(m_game->State().board[1][3].cover, FaceUp);
    const int after = m_view.m_repaints;
    m_game->OnCancelLift();
    EXPECT_EQ(m_view.m_repaints, after);
    // Dragging with nothing lifted changes nothing.
    m_pointer->Drag(500, 200);
    EXPECT_EQ(m_pointer->LiftX(), PixelX(5) - 40);
    ExpectListsMatchBoard();
}

TEST_F(InputTest, LiftAtTheBottomRightEdgeNeverDropsOffTheBoard)
{
    // Lifted at x = 645, y = 325 and clicked again without a drag: the image
    // centre lies past the last column and row, so nothing moves.
    const Board board = MakeBoard({{7, 3, 12}, {0, 0, 7, FaceDown}});
    StartOn(board, White);
    m_pointer->Click(645, 325);
    ASSERT_TRUE(m_game->State().lift.active);
    m_pointer->Click(645, 325);
    EXPECT_FALSE(m_game->State().lift.active);   // its own square: put back
    EXPECT_EQ(m_game->State().board[3][7], (BoardCell{12, FaceUp}));
    ExpectListsMatchBoard();
}

TEST_F(InputTest, CapturingTheComputersLastPieceWinsInsideTheClick)
{
    const Board board = MakeBoard({{3, 1, 12}, {5, 1, 4}, {0, 3, 14}, {1, 3, 9, FaceDown}});
    StartOn(board, White);
    m_view.m_soundChecked = false;
    m_view.ShowText(ViewText::Status, "earlier");
    m_pointer->Drag(PixelX(5), PixelY(1));   // nothing lifted: ignored
    Click(3, 1);
    EXPECT_EQ(m_view.Text(ViewText::Status), YouPlayWhite + WhiteToMove);
    m_view.ShowText(ViewText::Status, "earlier");
    m_pointer->Drag(PixelX(5), PixelY(1));
    Click(5, 1);
    ExpectListsMatchBoard();
    ASSERT_EQ(m_view.m_messages.size(), 1u);
    EXPECT_EQ(m_view.m_messages[0].text, "恭禧你，再接再励吧！");
    EXPECT_EQ(m_view.m_sounds.back().filename(), "win.wav");   // plays with sound off
    EXPECT_TRUE(m_game->State().celebrating);
    EXPECT_FALSE(m_game->State().computerThinking);
    EXPECT_TRUE(m_game->State().humanToMove);
    EXPECT_EQ(m_view.Text(ViewText::Status), "earlier");
    EXPECT_EQ(m_script.rootSearches, 0);
    // Fresh fireworks launch a burst at the first repaint.
    FireworksFrame frame;
    auto sounds = m_view.m_sounds.size();
    ASSERT_TRUE(AdvanceFireworks(frame));
    EXPECT_EQ(frame.count, 50);
    ASSERT_EQ(m_view.m_sounds.size(), sounds + 1);
    EXPECT_EQ(m_view.m_sounds.back().filename(), "fire.wav");

    // The final position still takes clicks; another move repeats the win.
    HumanMove(5, 1, 5, 2);
    EXPECT_EQ(m_view.m_messages.size(), 2u);
    ExpectListsMatchBoard();
    // The fireworks start over: a new burst at once although the sparks of
    // the first are still alive, and one burst for each of White's three
    // pieces left.
    int bursts = 0;
    for (int i = 0; i < 100; ++i) {
        sounds = m_view.m_sounds.size();
        if (!AdvanceFireworks(frame))
            break;
        if (i == 0) {
            EXPECT_EQ(m_view.m_sounds.size(), sounds + 1);
        }
        bursts += m_view.m_sounds.size() > sounds;
    }
    EXPECT_EQ(bursts, 3);
    EXPECT_FALSE(m_game->State().celebrating);
}

TEST_F(InputTest, MeleeHumanPlaysWhiteAndAFlipDoesNotStartTheComputer)
{
    const Board board = MakeBoard({{3, 1, 12}, {5, 1, 4}, {0, 0, 2, FaceDown}, {7, 3, 6}});
    StartOn(board, Black, Melee);
    EXPECT_EQ(m_game->State().humanSide, White);
    Click(0, 0);
    ExpectListsMatchBoard();
    EXPECT_FALSE(m_game->State().computerThinking);
    EXPECT_FALSE(m_game->State().humanToMove);
    EXPECT_EQ(m_game->State().humanSide, White);   // a loaded board: the side is fixed

    StartOn(board, Black, Melee);
    m_script.best = Move(6, 7, 3, 7, 2, 0);
    m_script.second = Move(6, 7, 3, 6, 3, 0);
    m_defaultDraw = 99;
    HumanMove(3, 1, 3, 2);
    EXPECT_TRUE(m_game->State().computerThinking);
    FinishWorker();
    EXPECT_EQ(m_game->State().board[3][7].piece, 0);   // the flying piece left its square
    EXPECT_TRUE(m_game->InFlight());
    ExpectListsMatchBoard();
    LandFlight();
    EXPECT_EQ(m_game->State().board[2][7].piece, 6);
    EXPECT_FALSE(m_game->State().computerThinking);
    EXPECT_TRUE(m_game->State().humanToMove);
    EXPECT_EQ(m_view.Text(ViewText::Status), YouPlayWhite + WhiteToMove);
}

} // namespace
