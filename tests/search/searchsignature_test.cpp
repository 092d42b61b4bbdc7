// Signatures of the search trees: for fixed positions, every engine's
// number of evaluations, best and second-best move with their values. Any
// change to move order, windows, pruning, table use or the trap terms shows
// up here. The table engines read fixed keys (see the fixture), so their
// slot collisions are the same on every run.

#include "searchfixture.h"

#include "search/enginefactory.h"

#include <string>
#include <vector>

using namespace searchtest;

namespace {

struct Signature {
    const char* engine;
    int evals;
    const char* best;
    int bestValue;
    const char* second;
    int secondValue;
};

struct PinnedPosition {
    const char* board;
    Side opp;
    int depth;
    std::vector<Signature> engines;
};

const PinnedPosition Pinned[] = {
    // opening, many pieces hidden
    {"P? p? h? e c c? E K / p b E . H? R h p / P B . P . b p R / r . C . H? p? B? .", White, 3, {
        {"minimax", 3969, "2:5,2-5,1", 462, "4:6,1-7,2", 281},
        {"alphabeta", 1067, "2:5,2-5,1", 462, "4:6,1-7,2", 281},
        {"failsoft", 1067, "2:5,2-5,1", 462, "4:6,1-7,2", 281},
        {"aspiration", 1081, "2:5,2-5,1", 462, "4:6,1-7,2", 281},
        {"history", 697, "2:5,2-5,1", 462, "4:6,1-7,2", 281},
        {"hash", 468, "2:5,2-5,1", 462, "4:6,1-7,2", 281},
        {"combined", 946, "2:5,2-5,1", 462, "4:6,1-7,2", 281},
    }},
    // middle game, all face up, engine plays White
    {"r . H . p . . C / . b . K . E . . / P . c . . p h . / . e . R . . P k", Black, 3, {
        {"minimax", 10089, "11:2,0-1,1", 274, "10:5,1-5,2", 110},
        {"alphabeta", 1808, "11:2,0-1,1", 274, "10:5,1-5,2", 110},
        {"failsoft", 1808, "11:2,0-1,1", 274, "10:5,1-5,2", 110},
        {"aspiration", 2169, "11:2,0-1,1", 274, "10:5,1-5,2", 110},
        {"history", 1196, "11:2,0-1,1", 274, "10:5,1-5,2", 110},
        {"hash", 1026, "11:2,0-1,1", 274, "10:5,1-5,2", 110},
        {"combined", 1666, "11:2,0-1,1", 274, "10:5,1-5,2", 110},
    }},
    // end game with hidden pieces
    {". C . . . . . . / . . . . . . r? B / . P . . . . e p? / K . . . R? . p .", White, 4, {
        {"minimax", 2079, "3:6,2-5,2", -1128, "7:6,3-5,3", -1128},
        {"alphabeta", 843, "3:6,2-5,2", -1128, "7:6,3-5,3", -1128},
        {"failsoft", 843, "3:6,2-5,2", -1128, "7:6,3-5,3", -1128},
        {"aspiration", 991, "3:6,2-5,2", -1128, "7:6,3-5,3", -1128},
        {"history", 364, "3:6,2-5,2", -1128, "7:6,3-5,3", -1128},
        {"hash", 345, "3:6,2-5,2", -1128, "7:6,3-5,3", -1128},
        {"combined", 446, "7:6,3-5,3", -1128, "3:6,2-5,2", -1128},
    }},
    // lone White Car: the combined engine plays the trap
    {". . . . . . . . / . . R . . . . . / . . . k . e . . / . . b . . h . .", White, 3, {
        {"minimax", 1177, "2:2,3-3,3", 296, "2:2,3-2,2", 279},
        {"alphabeta", 1122, "2:2,3-3,3", 296, "2:2,3-2,2", 279},
        {"failsoft", 1122, "2:2,3-3,3", 296, "2:2,3-2,2", 279},
        {"aspiration", 1253, "2:2,3-3,3", 296, "2:2,3-2,2", 279},
        {"history", 575, "2:2,3-3,3", 296, "2:2,3-2,2", 279},
        {"hash", 436, "2:2,3-3,3", 296, "2:2,3-2,2", 279},
        {"combined", 452, "1:3,2-2,2", -214, "2:2,3-1,3", -232},
    }},

};

class SearchSignatureTest : public SearchFixture {};

TEST_F(SearchSignatureTest, EveryEngineVisitsItsKnownTree)
{
    for (const PinnedPosition& p : Pinned) {
        for (const Signature& s : p.engines) {
            SCOPED_TRACE(std::string(s.engine) + " on " + p.board);
            Load(ParseBoard(p.board));
            auto engine = CreateEngineByName(s.engine);
            Attach(*engine, p.opp, p.depth);
            Board board = m_board;
            engine->SearchBestMove(board, true);
            EXPECT_EQ(m_eval.GetEvalCount(), s.evals);
            EXPECT_EQ(MoveText(engine->m_bestMove), s.best);
            EXPECT_EQ(engine->m_bestMove.value, s.bestValue);
            EXPECT_EQ(MoveText(engine->m_secondMove), s.second);
            EXPECT_EQ(engine->m_secondMove.value, s.secondValue);
        }
    }
}

}  // namespace
