// Engine creation by settings index and by name, and the stop flag that
// ends any engine's search early without harm to the position.

#include "searchfixture.h"

#include "search/ab_hh_ttengine.h"
#include "search/ab_hhengine.h"
#include "search/ab_ttengine.h"
#include "search/absearchengine.h"
#include "search/aspirationsearch.h"
#include "search/enginefactory.h"
#include "search/fabsearchengine.h"
#include "search/negamaxsearchengine.h"

#include <chrono>
#include <thread>
#include <typeinfo>

using namespace searchtest;

namespace {

TEST(EngineFactoryTest, IndexAndNameGiveTheirEngineAndNothingElse)
{
    const std::type_info* byIndex[] = {&typeid(CNegaMaxSearchEngine), &typeid(CABSearchEngine),
                                       &typeid(CAB_HHEngine),         &typeid(CAspirationSearch),
                                       &typeid(CAB_TTEngine),         &typeid(CAB_HH_TTEngine)};
    for (int i = 0; i < 6; ++i) {
        CSearchEngine* engine = CreateEngineByIndex(i);
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(typeid(*engine), *byIndex[i]) << i;
        delete engine;   // through the CSearchEngine view
    }
    EXPECT_EQ(CreateEngineByIndex(-1), nullptr);
    EXPECT_EQ(CreateEngineByIndex(6), nullptr);

    const std::pair<const char*, const std::type_info*> byName[] = {
        {"minimax", &typeid(CNegaMaxSearchEngine)}, {"alphabeta", &typeid(CABSearchEngine)},
        {"failsoft", &typeid(CFABSearchEngine)},    {"aspiration", &typeid(CAspirationSearch)},
        {"history", &typeid(CAB_HHEngine)},         {"hash", &typeid(CAB_TTEngine)},
        {"combined", &typeid(CAB_HH_TTEngine)},
    };
    ASSERT_EQ(EngineNames().size(), std::size(byName));
    for (std::size_t i = 0; i < std::size(byName); ++i) {
        EXPECT_EQ(EngineNames()[i], byName[i].first);
        auto engine = CreateEngineByName(byName[i].first);
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(typeid(*engine), *byName[i].second);
    }
    for (const char* unknown : {"", "Minimax", "alpha-beta", "hash "})
        EXPECT_EQ(CreateEngineByName(unknown), nullptr) << unknown;
}

class StopFlagTest : public SearchFixture {};

TEST_F(StopFlagTest, StoppedSearchReturnsAtOnceAndLeavesPositionWhole)
{
    std::mt19937 rng(41);
    Load(RandomPosition(rng));
    for (const auto name : EngineNames()) {
        SCOPED_TRACE(std::string(name));
        auto engine = CreateEngineByName(name);
        Attach(*engine, White, 6);
        const auto lists = ListSnapshot();
        engine->RequestStop();
        Board board = m_board;
        engine->SearchBestMove(board, true);
        EXPECT_EQ(m_eval.GetEvalCount(), 0);
        EXPECT_EQ(board, m_board);
        EXPECT_EQ(ListSnapshot(), lists);
    }
}

TEST_F(StopFlagTest, StopDuringSearchUnwindsMovesKeysAndTrapSquares)
{
    // Deep enough that the stop lands inside the tree.
    Load(ParseBoard(". . C . P? . . . / . . R . . p? . . / . . . k . e . . / K? . b . . h . ."));
    for (const auto name : {"minimax", "hash", "combined"}) {
        SCOPED_TRACE(name);
        auto engine = CreateEngineByName(name);
        Attach(*engine, White, 12);
        const auto lists = ListSnapshot();
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            engine->RequestStop();
        });
        Board board = m_board;
        engine->SearchBestMove(board, true);
        stopper.join();
        EXPECT_EQ(board, m_board);
        EXPECT_EQ(engine->m_pos.GetBoard(), m_board);
        EXPECT_EQ(ListSnapshot(), lists);
        if (auto* table = dynamic_cast<CTranspositionTable*>(engine.get())) {
            const std::uint32_t k32 = table->m_key32;
            const std::uint64_t k64 = table->m_key64;
            table->ComputeBoardKey(m_board);
            EXPECT_EQ(k32, table->m_key32);
            EXPECT_EQ(k64, table->m_key64);
        }
    }
}

}  // namespace
