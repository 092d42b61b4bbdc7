// Engine creation by settings index and by name, and the stop flag that
// ends any engine's search early without harm to the position or the
// tables.

#include "searchfixture.h"

#include "search/ab_hh_ttengine.h"
#include "search/ab_hhengine.h"
#include "search/ab_ttengine.h"
#include "search/absearchengine.h"
#include "search/aspirationsearch.h"
#include "search/chanceengine.h"
#include "search/enginefactory.h"
#include "search/fabsearchengine.h"
#include "search/negamaxsearchengine.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <typeinfo>

using namespace searchtest;

namespace {

// Seven engines have a name but six have an index: the fail-soft engine is reachable by name only,
// so the two tables differ in length and order.
TEST(EngineFactoryTest, IndexAndNameGiveTheirEngineAndNothingElse)
{
    const std::type_info* byIndex[] = {&typeid(CNegaMaxSearchEngine), &typeid(CABSearchEngine),
                                       &typeid(CAB_HHEngine),         &typeid(CAspirationSearch),
                                       &typeid(CAB_TTEngine),         &typeid(CAB_HH_TTEngine)};
    for (int i = 0; i < 6; ++i) {
        CSearchEngine* engine = CreateEngineByIndex(i);
        ASSERT_NE(engine, nullptr);
        // typeid of the dereferenced pointer is the exact dynamic type, so an engine merely
        // derived from the expected class would fail here.
        EXPECT_EQ(typeid(*engine), *byIndex[i]) << i;
        // Creation by index hands over a raw pointer that the caller must delete, and deleting
        // through the base is defined only while CSearchEngine has a virtual destructor.
        delete engine;   // through the CSearchEngine view
    }
    EXPECT_EQ(CreateEngineByIndex(-1), nullptr);
    EXPECT_EQ(CreateEngineByIndex(6), nullptr);   // the chance engine: its thinker makes it
    EXPECT_EQ(CreateEngineByIndex(7), nullptr);

    const std::pair<const char*, const std::type_info*> byName[] = {
        {"minimax", &typeid(CNegaMaxSearchEngine)}, {"alphabeta", &typeid(CABSearchEngine)},
        {"failsoft", &typeid(CFABSearchEngine)},    {"aspiration", &typeid(CAspirationSearch)},
        {"history", &typeid(CAB_HHEngine)},         {"hash", &typeid(CAB_TTEngine)},
        {"combined", &typeid(CAB_HH_TTEngine)},
    };
    // The size must match before the loop, which indexes EngineNames() by position and so also
    // pins the order of the names.
    ASSERT_EQ(EngineNames().size(), std::size(byName));
    for (std::size_t i = 0; i < std::size(byName); ++i) {
        EXPECT_EQ(EngineNames()[i], byName[i].first);
        auto engine = CreateEngineByName(byName[i].first);
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(typeid(*engine), *byName[i].second);
    }
    // Names match exactly: a capital, a hyphen or a trailing blank gives null, just as an empty
    // name does.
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
        // The stop comes before the search, so SearchBestMove must not clear the flag on entry; if
        // it did, a full search to depth 6 would run and the count below would not be 0.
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
        // The thread uses the engine by reference while the search runs. If the search ended
        // within 30 ms, the checks would still hold but would no longer exercise the unwinding.
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            engine->RequestStop();
        });
        Board board = m_board;
        engine->SearchBestMove(board, true);
        // Joining comes before the engine goes out of scope; destroying a thread that is still
        // joinable would end the program.
        stopper.join();
        EXPECT_EQ(board, m_board);
        // The caller's board and the engine's own position are separate, and both must be back at
        // the start.
        EXPECT_EQ(engine->m_pos.GetBoard(), m_board);
        EXPECT_EQ(ListSnapshot(), lists);
        if (auto* table = dynamic_cast<CTranspositionTable*>(engine.get())) {
            // ComputeBoardKey overwrites the keys in place, so the ones the search left are saved
            // first. A move unwound without its key update would leave them different from the
            // keys computed afresh.
            const std::uint32_t k32 = table->m_key32;
            const std::uint64_t k64 = table->m_key64;
            table->ComputeBoardKey(m_board);
            EXPECT_EQ(k32, table->m_key32);
            EXPECT_EQ(k64, table->m_key64);
        }
    }
}

// A stop requested from inside the n-th evaluation: from then on neither the
// transposition table nor the history changes, in the first pass, the second
// pass or the flip evaluation that a game still runs on the stopped engine.
TEST_F(StopFlagTest, StopAtAnEvaluationCountLeavesTheTablesAsTheStopFoundThem)
{
    // The board of the test above with the colours swapped, so that the Car belongs to Black, the
    // side the engine plays.
    Load(ParseBoard(". . c . p? . . . / . . r . . P? . . / . . . K . E . . / k? . B . . H . ."));
    constexpr std::size_t TableBytes = sizeof(TableEntry) * CTranspositionTable::TableSize;
    struct Snapshot {
        // Stays null for an engine without a transposition table, which the comparison then skips
        // through the same cast.
        std::unique_ptr<char[]> tables[2];
        std::int32_t history[32][32] = {};
    };
    const auto take = [&](CSearchEngine& engine, Snapshot& shot) {
        if (auto* table = dynamic_cast<CTranspositionTable*>(&engine))
            for (int side = 0; side < 2; ++side) {
                shot.tables[side] = std::make_unique<char[]>(TableBytes);
                std::memcpy(shot.tables[side].get(), table->m_tables[side], TableBytes);
            }
        if (auto* history = dynamic_cast<CHistoryHeuristic*>(&engine))
            std::memcpy(shot.history, history->m_history, sizeof shot.history);
    };
    const auto same = [&](CSearchEngine& engine, const Snapshot& shot) {
        if (auto* table = dynamic_cast<CTranspositionTable*>(&engine)) {
            // Comparing raw bytes catches a change in any field of any entry, though not a write
            // that stores the same bytes again.
            for (int side = 0; side < 2; ++side)
                EXPECT_EQ(std::memcmp(shot.tables[side].get(), table->m_tables[side], TableBytes), 0) << side;
        }
        if (auto* history = dynamic_cast<CHistoryHeuristic*>(&engine)) {
            EXPECT_EQ(std::memcmp(shot.history, history->m_history, sizeof shot.history), 0);
        }
    };
    const struct {
        const char* engine;
        int evaluations;   // the evaluation that requests the stop
        bool inFlips;      // counted within the flip evaluation's first search
    } cases[] = {
        {"hash", 1, false}, {"hash", 5000, false}, {"combined", 1, false}, {"combined", 5000, false},
        {"combined", 40000, false}, {"history", 5000, false}, {"combined", 50, true}, {"hash", 50, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.engine) + " stopped at evaluation " + std::to_string(c.evaluations) +
                     (c.inFlips ? " of the flip evaluation" : ""));
        auto engine = CreateEngineByName(c.engine);
        Attach(*engine, White, 8);
        Board board = m_board;
        Snapshot atStop;
        bool stopped = false;
        const auto stopAt = [&](int count) {
            // The latch keeps the first snapshot. Should the same count come round again, a second
            // copy would replace it and hide changes made since the stop. Copying before
            // RequestStop fixes the state at the moment of the stop.
            if (count == c.evaluations && !stopped) {
                take(*engine, atStop);
                engine->RequestStop();
                stopped = true;
            }
        };
        // Here the hook goes in only after a complete search, so the tables are already filled and
        // evaluation 50 falls in the flip evaluation; installed earlier, it would stop the
        // ordinary search instead.
        if (c.inFlips) {
            engine->SearchBestMove(board, true);
            m_eval.SetEvaluationHookForTest(stopAt);
            engine->PrepareFlips(board, Black, 2);
        } else {
            m_eval.SetEvaluationHookForTest(stopAt);
            engine->SearchBestMove(board, true);
            // What a game would still run on the stopped engine.
            engine->PrepareFlips(board, Black, 2);
        }
        // The hook refers to locals of this iteration while m_eval belongs to the fixture, so it
        // is removed before they die, and before the assertion below, which can leave the test
        // early.
        m_eval.SetEvaluationHookForTest(nullptr);
        // Without a stop the snapshot would be empty, and comparing against it would read through
        // null table pointers.
        ASSERT_TRUE(stopped) << "the search ended before the count";
        same(*engine, atStop);
        EXPECT_EQ(board, m_board);
    }
}

}  // namespace
