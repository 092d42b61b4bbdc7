// The engines under the Taiwan rules: legal answers that the pruning
// engines agree on, a side left without an action lost, and no chariot plan.

#include "searchfixture.h"

#include "search/ab_hh_ttengine.h"
#include "search/enginefactory.h"

#include <memory>

using namespace searchtest;

namespace {

class TaiwanEngineTest : public SearchFixture {
protected:
    void SetUp() override { m_eval.SetRules(RuleSet::Tcga); }

    MoveRecord Run(CSearchEngine& engine, Side opp, int depth)
    {
        Load(m_board);
        Attach(engine, opp, depth);
        engine.SetRules(RuleSet::Tcga);
        Board board = m_board;
        engine.SearchBestMove(board, true);
        EXPECT_EQ(board, m_board);
        return engine.m_bestMove;
    }
};

TEST_F(TaiwanEngineTest, EnginesAgreeOnValuesAndPlayLegalMoves)
{
    std::mt19937 rng(11);
    for (int trial = 0; trial < 30; ++trial) {
        m_board = RandomPosition(rng);
        const Side opp = trial % 2;
        SCOPED_TRACE("trial " + std::to_string(trial));
        std::unique_ptr<CSearchEngine> minimax = CreateEngineByName("minimax");
        const MoveRecord reference = Run(*minimax, opp, 3);
        for (std::string_view name : EngineNames()) {
            std::unique_ptr<CSearchEngine> engine = CreateEngineByName(name);
            const MoveRecord best = Run(*engine, opp, 3);
            // The plain pruning engines search the whole tree's value.
            if (name == "alphabeta" || name == "failsoft" || name == "history") {
                EXPECT_EQ(best.value, reference.value) << name;
            }
            if (best.value == NoMoveValue || best.piece == FlipMark)
                continue;
            EXPECT_TRUE(CMoveGenerator::BelongsTo(best.piece, 1 - opp)) << name;
            EXPECT_TRUE(CMoveGenerator::IsLegal(m_board, best.fromCol, best.fromRow, best.toCol, best.toRow, false,
                                                RuleSet::Tcga))
                << name << " " << MoveText(best) << "\n" << BoardText(m_board);
        }
    }
}

TEST_F(TaiwanEngineTest, LeavingTheOpponentNoActionWins)
{
    // White's Pawn in the corner, a Black Canon beside it; the other Canon
    // closes the Pawn in, which it may neither leave nor take.
    m_board = ParseBoard("P c . . . . . . / . c . . . . . . / . . . . . . . . / . . . . . . . .");
    for (std::string_view name : EngineNames()) {
        std::unique_ptr<CSearchEngine> engine = CreateEngineByName(name);
        const MoveRecord best = Run(*engine, White, 2);
        EXPECT_GT(best.value, 15000) << name;
        EXPECT_EQ(std::make_tuple(best.fromCol, best.fromRow, best.toCol, best.toRow),
                  std::make_tuple(1, 1, 0, 1))
            << name << " " << MoveText(best);
    }
}

TEST_F(TaiwanEngineTest, NoChariotPlanWhereTheCarSteps)
{
    // A lone White Car against four Black pieces: the plan of our rules.
    m_board = ParseBoard(". . . . . . . . / R . . . . . . . / . . . k . e . . / . . b . . h . .");
    CAB_HH_TTEngine engine;
    engine.Plan().SetHolds(true);
    Run(engine, White, 3);
    EXPECT_FALSE(engine.Plan().Holds());
    // The same engine back under our rules finds the plan.
    engine.SetRules(RuleSet::Duvora);
    m_eval.SetRules(RuleSet::Duvora);
    Board board = m_board;
    engine.SearchBestMove(board, true);
    EXPECT_TRUE(engine.Plan().Holds());
}

}  // namespace
