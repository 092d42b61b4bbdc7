// The chariot-trap side of the combined engine: the leaf bonus, the trap
// test at the start of the game's search, and trap squares that come back
// as they were after a search in which the Car takes trap pieces.

#include "searchfixture.h"

#include "search/ab_hh_ttengine.h"

using namespace searchtest;

namespace {

class CombinedEngineTest : public SearchFixture {
protected:
    void SetTrap(CAB_HH_TTEngine& engine, const std::uint8_t squares[4][2])
    {
        engine.Plan().SetHolds(true);
        engine.Plan().SetSquares(squares);
    }
};

// A lone White Car at (0,1); Black King, Elephant, Bishop and Horse.
constexpr const char* TrapBoard = ". . . . . . . . / R . . . . . . . / . . . k . e . . / . . b . . h . .";
constexpr std::uint8_t TrapSquares[4][2] = {{3, 2}, {5, 2}, {2, 3}, {5, 3}};

TEST_F(CombinedEngineTest, LeafAddsTrapBonusOnlyWithTheCarToMove)
{
    Load(ParseBoard(TrapBoard));
    // Spread 5 - 2 = 3 over 2 rows; the Car has 9 + 8 + 4 + 3 = 24 free
    // squares: bonus 30 + 480 + 20.
    struct Case {
        int fullDepth;   // parity of the leaf
        bool trapOn;
        int bonus;
    };
    const Case cases[] = {{1, true, 530}, {2, true, 0}, {1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("fullDepth " + std::to_string(c.fullDepth) + (c.trapOn ? " trap" : ""));
        CAB_HH_TTEngine engine;
        Attach(engine, White, c.fullDepth);
        engine.m_rootDepth = 1;
        if (c.trapOn)
            SetTrap(engine, TrapSquares);
        PrepareNode(engine);
        const int oddPly = c.fullDepth % 2;
        const int expected = m_eval.Evaluate(m_board, oddPly, White) + c.bonus;
        m_eval.ResetEvalCount();
        EXPECT_EQ(engine.AlphaBeta(0, -WindowBound, WindowBound, 0), expected);
        EXPECT_EQ(m_eval.GetEvalCount(), 2);   // every leaf counts two evaluations
    }
}

TEST_F(CombinedEngineTest, GameSearchStartsTrapAndSearchesLeaveSquaresInPlace)
{
    // The Car at (2,1) can take the Bishop below it and the King beside.
    Load(ParseBoard(". . . . . . . . / . . R . . . . . / . . . k . e . . / . . b . . h . ."));
    CAB_HH_TTEngine engine;
    Attach(engine, White, 4);
    Board board = m_board;
    engine.SearchBestMove(board, true);
    ASSERT_TRUE(engine.Plan().Holds());
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(engine.Plan().Squares()[k][0], TrapSquares[k][0]) << k;
        EXPECT_EQ(engine.Plan().Squares()[k][1], TrapSquares[k][1]) << k;
    }
    EXPECT_EQ(board, m_board);

    // The flip evaluation's searches keep whatever trap state there is.
    engine.m_rootDepth = 3;
    engine.SearchBestMove(board, false);
    EXPECT_TRUE(engine.Plan().Holds());
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(engine.Plan().Squares()[k][0], TrapSquares[k][0]) << k;
        EXPECT_EQ(engine.Plan().Squares()[k][1], TrapSquares[k][1]) << k;
    }
}

TEST_F(CombinedEngineTest, TrapIsRetestedWhenATrapSquareLostItsPiece)
{
    Load(ParseBoard(TrapBoard));
    CAB_HH_TTEngine engine;
    Attach(engine, White, 1);
    Board board = m_board;
    engine.SearchBestMove(board, true);
    ASSERT_TRUE(engine.Plan().Holds());

    // The Bishop was taken: three face-up pieces are too few for a trap.
    Load(ParseBoard(". . . . . . . . / R . . . . . . . / . . . k . e . . / . . . . . h . ."));
    board = m_board;
    engine.SearchBestMove(board, true);
    EXPECT_FALSE(engine.Plan().Holds());
}

TEST_F(CombinedEngineTest, ChoiceDoesNotDependOnWhatAFaceDownSquareHides)
{
    // A lone White Car with a face-down Car of its code where the room count
    // meets it; the same board with that piece and a face-down Horse swapped
    // must be searched alike.
    const char* const boards[] = {
        ". . . . . . . . / k b e h R . R? . / . . . . . . . . / H? . . . . . . .",
        ". . . . . . . . / . . R . . . . . / . k b e h . . . / . . R? . . . . H?",
        "R . . . . . . . / . . . . . . . R? / k b e h . . . . / . H? . . . . . .",
    };
    for (const char* text : boards) {
        std::string swapped = text;
        const auto car = swapped.find("R?");
        const auto horse = swapped.find("H?");
        swapped[car] = 'H';
        swapped[horse] = 'R';
        MoveRecord best[2];
        int evaluations[2] = {};
        for (int k = 0; k < 2; ++k) {
            Load(ParseBoard(k == 0 ? text : swapped));
            CAB_HH_TTEngine engine;
            Attach(engine, White, 3);   // leaves with the Car to move get the bonus
            Board board = m_board;
            engine.SearchBestMove(board, true);
            ASSERT_TRUE(engine.Plan().Holds()) << text;
            best[k] = engine.m_bestMove;
            evaluations[k] = m_eval.GetEvalCount();
        }
        EXPECT_TRUE(SameMove(best[0], best[1])) << text << ": " << MoveText(best[0]) << " / " << MoveText(best[1]);
        EXPECT_EQ(best[0].value, best[1].value) << text;
        EXPECT_EQ(evaluations[0], evaluations[1]) << text;
    }
}

}  // namespace
