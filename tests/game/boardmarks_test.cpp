// The board marks: the lifted piece with the squares it may go to, the
// computer's last action until the next action, and the status line of a
// drop the rules refuse.

#include "controllerkit.h"

#include <set>
#include <utility>

namespace {

using namespace testkit;

using Squares = std::set<std::pair<int, int>>;   // (col, row)

Squares TargetsOf(const BoardMarks& marks)
{
    Squares squares;
    for (int square = 0; square < BoardRows * BoardCols; ++square)
        if (marks.targets & (1u << square))
            squares.insert({square % BoardCols, square / BoardCols});
    return squares;
}

class MarksTest : public ControllerTest {
protected:
    MarksTest() { UseScriptedEngine(); }

    void ComputerPlays()
    {
        m_game->PlayComputerTurnNow();
        m_view.RunPending();
        ExpectListsMatchBoard();
    }
};

TEST_F(MarksTest, LiftedPieceAndTheSquaresItMayGoTo)
{
    struct Case {
        const char* name;
        Board board;
        Side human;
        int col, row;
        Squares targets;
    };
    const Case cases[] = {
        // Slides up to a face-down piece, never onto it or its own piece;
        // takes the enemy at the end of the open line.
        {"car", MakeBoard({{3, 1, 12}, {5, 1, 2, FaceDown}, {3, 3, 7}, {3, 0, 14}}), White, 3, 1,
         {{0, 1}, {1, 1}, {2, 1}, {4, 1}, {3, 2}, {3, 3}}},
        // Steps to empty neighbours; takes only over exactly one screen.
        {"canon", MakeBoard({{0, 0, 13}, {2, 0, 3, FaceDown}, {5, 0, 1}, {0, 2, 14}, {0, 3, 7}, {7, 0, 6}}),
         White, 0, 0, {{1, 0}, {5, 0}, {0, 1}, {0, 3}}},
        // The King takes the Horse but not the Pawn.
        {"king", MakeBoard({{4, 2, 1}, {5, 2, 14}, {4, 1, 11}}), Black, 4, 2, {{4, 1}, {3, 2}, {4, 3}}},
        // One diagonal step from the corner.
        {"horse", MakeBoard({{7, 3, 11}, {6, 2, 5}, {0, 0, 7}}), White, 7, 3, {{6, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOn(c.board, c.human, HumanVsHuman);
        EXPECT_EQ(m_game->Marks().lifted, NoSquare);
        EXPECT_EQ(m_game->Marks().targets, 0u);
        Click(c.col, c.row);
        ASSERT_TRUE(m_game->State().lift.active);
        const BoardMarks marks = m_game->Marks();
        EXPECT_EQ(marks.lifted, c.row * BoardCols + c.col);
        EXPECT_EQ(TargetsOf(marks), c.targets);
        m_game->OnCancelLift();
        EXPECT_EQ(m_game->Marks().lifted, NoSquare);
        EXPECT_EQ(m_game->Marks().targets, 0u);
    }
}

TEST_F(MarksTest, ComputerActionStaysMarkedUntilTheNextAction)
{
    // Black, the computer, has a Car on (3, 1); White a Pawn and two
    // face-down pieces.
    const Board board = MakeBoard({{3, 1, 5}, {7, 3, 14}, {0, 3, 9, FaceDown}, {6, 0, 7, FaceDown}});
    StartOn(board, White);
    m_script.best = Move(5, 3, 1, 3, 0, 500);
    m_script.second = Flip(0);
    ComputerPlays();
    ASSERT_EQ(m_game->LastTurn().action, ComputerAction::Move);
    // From the start of the flight, through the landing.
    EXPECT_EQ(m_game->Marks().lastFrom, 1 * BoardCols + 3);
    EXPECT_EQ(m_game->Marks().lastTo, 0 * BoardCols + 3);
    LandFlight();
    EXPECT_EQ(m_game->Marks().lastFrom, 1 * BoardCols + 3);
    EXPECT_EQ(m_game->Marks().lastTo, 3);
    // A lift, a refused drop and a put-back are no actions.
    Click(7, 3);
    m_pointer->Drag(PixelX(5), PixelY(3));
    Click(5, 3);
    Click(7, 3);
    EXPECT_FALSE(m_game->State().lift.active);
    EXPECT_EQ(m_game->Marks().lastTo, 3);

    // The human's move ends the mark; the computer's flip then marks the
    // flipped square alone.
    m_script.best = Flip(500);
    m_script.second = Move(5, 3, 0, 4, 0, 0);
    HumanMove(7, 3, 7, 2);
    EXPECT_EQ(m_game->Marks().lastFrom, NoSquare);
    EXPECT_EQ(m_game->Marks().lastTo, NoSquare);
    FinishWorker();
    const ComputerTurnReport& flip = m_game->LastTurn();
    ASSERT_TRUE(flip.action == ComputerAction::SafeFlip || flip.action == ComputerAction::DangerousFlip);
    EXPECT_EQ(m_game->State().board[flip.row][flip.col].cover, FaceUp);
    EXPECT_EQ(m_game->Marks().lastFrom, NoSquare);
    EXPECT_EQ(m_game->Marks().lastTo, flip.row * BoardCols + flip.col);

    // The take-back undoes the marked action.
    m_game->OnTakeBack();
    EXPECT_EQ(m_game->Marks().lastTo, NoSquare);
}

TEST_F(MarksTest, ANewGameAndTheHumanFlipClearTheMark)
{
    const Board board = MakeBoard({{3, 1, 5}, {7, 3, 14}, {0, 3, 9, FaceDown}, {6, 0, 7, FaceDown}});
    for (const bool newGame : {true, false}) {
        SCOPED_TRACE(newGame ? "new game" : "human flip");
        StartOn(board, White);
        m_script.best = Move(5, 3, 1, 2, 1, 500);
        m_script.second = Flip(0);
        ComputerPlays();
        LandFlight();
        ASSERT_EQ(m_game->Marks().lastTo, 1 * BoardCols + 2);
        if (newGame)
            m_game->OnReplay();
        else
            Click(0, 3);
        EXPECT_EQ(m_game->Marks().lastFrom, NoSquare);
        EXPECT_EQ(m_game->Marks().lastTo, NoSquare);
        FinishWorker();
    }
}

TEST_F(MarksTest, RefusedDropSaysSoUntilTheNextAction)
{
    // Two humans: White's Car on (3, 1), a face-down piece on (5, 1).
    const Board board = MakeBoard({{3, 1, 12}, {5, 1, 2, FaceDown}, {0, 3, 7}, {6, 3, 9, FaceDown}});
    StartOn(board, White, HumanVsHuman);
    Click(3, 1);
    m_pointer->Drag(PixelX(6), PixelY(1));
    Click(6, 1);   // across the face-down piece
    EXPECT_TRUE(m_game->State().lift.active);
    EXPECT_EQ(m_game->Marks().lifted, 1 * BoardCols + 3);
    EXPECT_EQ(m_view.Text(ViewText::Status), "这一步不合规则");
    // A click that does nothing and the right button leave the reason.
    m_pointer->Click(655, 100);
    EXPECT_EQ(m_view.Text(ViewText::Status), "这一步不合规则");
    // A second refused drop says it again; a legal one gives the turn text.
    Click(5, 1);
    EXPECT_EQ(m_view.Text(ViewText::Status), "这一步不合规则");
    m_pointer->Drag(PixelX(3), PixelY(3));
    Click(3, 3);
    EXPECT_FALSE(m_game->State().lift.active);
    EXPECT_EQ(m_game->State().board[3][3].piece, 12);
    EXPECT_EQ(m_view.Text(ViewText::Status), BlackToMove);

    // Black refused, then puts the Pawn back on its own square: the turn
    // text returns with the piece.
    Click(0, 3);
    Click(2, 3);
    EXPECT_EQ(m_view.Text(ViewText::Status), "这一步不合规则");
    Click(0, 3);
    EXPECT_FALSE(m_game->State().lift.active);
    EXPECT_EQ(m_view.Text(ViewText::Status), BlackToMove);
}

} // namespace
