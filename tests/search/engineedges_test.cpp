// The engines on small positions where the right answer is known by hand:
// ties at the root, no move, no piece, the flip as a tempo move, and the
// fail-hard against the fail-soft window.

#include "searchfixture.h"

#include "search/enginefactory.h"
#include "search/fabsearchengine.h"

#include <memory>
#include <string>

using namespace searchtest;

namespace {

MoveRecord Move(int piece, int fromCol, int fromRow, int toCol, int toRow)
{
    MoveRecord m;
    m.piece = static_cast<std::uint8_t>(piece);
    m.fromCol = static_cast<std::uint8_t>(fromCol);
    m.fromRow = static_cast<std::uint8_t>(fromRow);
    m.toCol = static_cast<std::uint8_t>(toCol);
    m.toRow = static_cast<std::uint8_t>(toRow);
    return m;
}

class EngineEdgeTest : public SearchFixture {};

// A Black Horse at (3,0) has two moves of equal worth, (4,1) then (2,1);
// flipping the hidden White Pawn is worth less (the Horse keeps 2 squares).
TEST_F(EngineEdgeTest, TiedRootMovesFollowEachEnginesOrder)
{
    Load(ParseBoard(". . . h . . . P? / . . . . . . . . / . . . . . . . . / . . . . . . . P"));
    const MoveRecord right = Move(BlackHorse, 3, 0, 4, 1);
    const MoveRecord left = Move(BlackHorse, 3, 0, 2, 1);
    struct Case {
        const char* engine;
        MoveRecord best;
        MoveRecord second;
    };
    // The combined engine puts the flip first and the first generated move
    // last, so among equal scores it tries that move last.
    const Case cases[] = {
        {"minimax", right, left}, {"alphabeta", right, left}, {"failsoft", right, left},
        {"aspiration", right, left}, {"history", right, left}, {"hash", right, left},
        {"combined", left, right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        auto engine = CreateEngineByName(c.engine);
        Attach(*engine, White, 1);
        Board board = m_board;
        engine->SearchBestMove(board, true);
        EXPECT_TRUE(SameMove(engine->m_bestMove, c.best)) << MoveText(engine->m_bestMove);
        EXPECT_TRUE(SameMove(engine->m_secondMove, c.second)) << MoveText(engine->m_secondMove);
        EXPECT_EQ(engine->m_bestMove.value, 418);   // 521 - 103: Horse with 4 squares against the Pawn
        EXPECT_EQ(engine->m_secondMove.value, 418);
    }
}

TEST_F(EngineEdgeTest, OwnSideWithoutLegalMoveRecordsNothingEvenWithFlipsLeft)
{
    // The Black Pawn is boxed in by pieces it may not take; the King is hidden.
    Load(ParseBoard("p B . . . . . . / E . . . . k? . . / . . . . . . . . / . . . . . . . H"));
    for (const auto name : EngineNames()) {
        SCOPED_TRACE(std::string(name));
        auto engine = CreateEngineByName(name);
        Attach(*engine, White, 3);
        engine->m_bestMove = Move(BlackPawn, 0, 0, 0, 1);
        Board board = m_board;
        engine->SearchBestMove(board, true);
        EXPECT_EQ(engine->m_bestMove.value, NoMoveValue);
        EXPECT_EQ(engine->m_secondMove.value, NoMoveValue);
        // Only the value is reset; the rest is the previous record.
        EXPECT_EQ(engine->m_bestMove.piece, BlackPawn);
        EXPECT_EQ(m_eval.GetEvalCount(), 0);
    }
}

TEST_F(EngineEdgeTest, NodeWithoutMoveOrFlipIsStaticValueLessEnginePenalty)
{
    // White to move: its Pawn is boxed in and nothing is face down.
    Load(ParseBoard("P b . . . . . . / e . . . . . . . / . . . . . . . . / . . . . . . . p"));
    const int staticValue = m_eval.Evaluate(m_board, 1, White);
    struct Case {
        const char* engine;
        int k;
    };
    const Case cases[] = {{"minimax", 5}, {"alphabeta", 5}, {"failsoft", 5}, {"aspiration", 5},
                          {"history", 5}, {"hash", 10},     {"combined", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        auto engine = CreateEngineByName(c.engine);
        Attach(*engine, White, 4);   // d = 3 is the opponent's turn
        PrepareNode(*engine);
        EXPECT_EQ(SearchNode(*engine, 3), staticValue - c.k * 4);
    }
}

TEST_F(EngineEdgeTest, SideWithoutPiecesLosesSoonerForLargerRemainingDepth)
{
    Load(ParseBoard("r . . . . . . . / . . . . . . . . / . . . . . . . . / . . . . . . . ."));
    for (const auto name : EngineNames()) {
        SCOPED_TRACE(std::string(name));
        auto engine = CreateEngineByName(name);
        Attach(*engine, White, 4);
        PrepareNode(*engine);
        EXPECT_EQ(SearchNode(*engine, 3), -16150);   // White to move, nothing left
        EXPECT_EQ(SearchNode(*engine, 1), -16050);
    }
}

// Black's only hidden piece is worth nothing to move; turning something over
// (a tempo move) beats every Canon move.
constexpr const char* FlipBestBoard = ". b? . . . c . E / . . . . . P . P / . . . . . P . . / . . . . H . . .";

TEST_F(EngineEdgeTest, FlipIsTempoMoveAndSecondPassGivesBestRealMove)
{
    Load(ParseBoard(FlipBestBoard));
    const int tempo = -m_eval.Evaluate(m_board, 1, White);
    for (const auto name : EngineNames()) {
        SCOPED_TRACE(std::string(name));
        auto engine = CreateEngineByName(name);
        Attach(*engine, White, 1);
        Board board = m_board;
        engine->SearchBestMove(board, true);
        EXPECT_EQ(engine->m_bestMove.piece, FlipMark);
        EXPECT_EQ(engine->m_bestMove.value, tempo);
        EXPECT_NE(engine->m_secondMove.piece, FlipMark);
        EXPECT_EQ(engine->m_secondMove.piece, BlackCanon);
        EXPECT_EQ(engine->m_secondMove.value, -723);
    }
}

TEST_F(EngineEdgeTest, OnlySecondPassRunsWhenAsked)
{
    Load(ParseBoard(FlipBestBoard));
    for (const auto name : EngineNames()) {
        if (name == "minimax")
            continue;   // one pass fills both records anyway
        SCOPED_TRACE(std::string(name));
        auto engine = CreateEngineByName(name);
        Attach(*engine, White, 2);
        Board board = m_board;
        engine->SearchBestMove(board, false);
        EXPECT_NE(engine->m_bestMove.value, NoMoveValue);
        EXPECT_EQ(engine->m_secondMove.value, NoMoveValue);
    }
}

TEST_F(EngineEdgeTest, FailSoftReportsBestValueBelowTheWindowAndFailHardReportsAlpha)
{
    Load(ParseBoard(". . . h . . . P? / . . . . . . . . / . . . . . . . . / . . . . . . . P"));
    CABSearchEngine hard;
    CFABSearchEngine soft;
    for (CABSearchEngine* engine : {static_cast<CABSearchEngine*>(&hard), static_cast<CABSearchEngine*>(&soft)}) {
        Attach(*engine, White, 1);
        PrepareNode(*engine);
    }
    // The true root value is 418; the window lies above it.
    EXPECT_EQ(hard.AlphaBeta(1, 500, 600, 0), 500);
    EXPECT_EQ(hard.m_bestMove.value, NoMoveValue);
    EXPECT_EQ(soft.AlphaBeta(1, 500, 600, 0), 418);
    EXPECT_TRUE(SameMove(soft.m_bestMove, Move(BlackHorse, 3, 0, 4, 1)));
    EXPECT_EQ(soft.m_bestMove.value, 418);
}

TEST_F(EngineEdgeTest, AspirationRestoresDepthsAndGuessesWithStaticValueAtDepthOne)
{
    Load(ParseBoard(". . . h . . . P? / . . . . . . . . / . . . . . . . . / . . . . . . . P"));
    auto engine = CreateEngineByName("aspiration");
    Attach(*engine, White, 1);
    Board board = m_board;
    engine->SearchBestMove(board, false);
    EXPECT_EQ(engine->m_fullDepth, 1);
    EXPECT_EQ(engine->m_rootDepth, 1);
    // One static value for the guess, three leaves (two moves and the flip).
    EXPECT_EQ(m_eval.GetEvalCount(), 1 + 3);
}

TEST_F(EngineEdgeTest, RootDepthZeroRecordsNothing)
{
    Load(ParseBoard(". . . h . . . P? / . . . . . . . . / . . . . . . . . / . . . . . . . P"));
    for (const auto name : EngineNames()) {
        SCOPED_TRACE(std::string(name));
        auto engine = CreateEngineByName(name);
        Attach(*engine, White, 0);
        Board board = m_board;
        engine->SearchBestMove(board, true);
        EXPECT_EQ(engine->m_bestMove.value, NoMoveValue);
    }
}

TEST_F(EngineEdgeTest, DepthBeyondMoveArraysIsSearchedAtFourteenAndRestored)
{
    // White has nothing left, so every King move wins at once; the win's
    // value tells the remaining depth below the root.
    Load(ParseBoard(". . . . . . . . / . . . k . . . . / . . . . . . . . / . . . . . . . ."));
    for (const auto name : EngineNames()) {
        SCOPED_TRACE(std::string(name));
        auto engine = CreateEngineByName(name);
        Attach(*engine, White, 20);
        Board board = m_board;
        engine->SearchBestMove(board, true);
        EXPECT_EQ(engine->m_bestMove.value, 16000 + 50 * 13);
        EXPECT_EQ(engine->m_bestMove.piece, BlackKing);
        EXPECT_EQ(engine->m_rootDepth, 20);
        EXPECT_EQ(engine->m_fullDepth, 20);
    }
}

}  // namespace
