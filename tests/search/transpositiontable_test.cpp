// Probing and storing, the keys of a board, and the key file.

#include "searchfixture.h"

#include "search/ab_hh_ttengine.h"
#include "search/ab_ttengine.h"
#include "search/enginefactory.h"
#include "search/transpositiontable.h"

#include <chrono>
#include <cstring>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <fstream>
#include <iterator>

using namespace searchtest;
namespace fs = std::filesystem;

namespace {

// The fixture's suite set-up points new tables at the fixed key file, so the keys these tests
// build are the same on every run.
class TranspositionTableTest : public SearchFixture {};

TEST_F(TranspositionTableTest, ProbeHonoursKindWindowDepthAndSide)
{
    CTranspositionTable table;
    // Both keys are set by hand, so every store and probe below concerns one position and no board
    // is needed.
    table.m_key32 = 0x12345;
    table.m_key64 = 0xABCDEF0123456789ull;
    using T = CTranspositionTable;
    struct Case {
        T::EntryKind kind;
        int value;
        int storedDepth;
        int alpha, beta, depth;
        Side probeSide;
        int expected;
    };
    // A bound that just touches the window still decides it: a lower bound of 300 hits with beta
    // 300 and misses with 301, and an upper bound of -50 hits with alpha -50 and misses with -51.
    const Case cases[] = {
        // Exact hits whatever the window, at the stored depth or less.
        {T::Exact, 77, 3, 100, 200, 3, Black, 77},
        {T::Exact, 77, 3, -500, -400, 0, Black, 77},
        {T::Exact, 77, 3, -500, 500, 4, Black, T::Miss},
        // Bounds hit only when they decide the window.
        {T::LowerBound, 300, 2, 0, 300, 2, Black, 300},
        {T::LowerBound, 300, 2, 0, 301, 2, Black, T::Miss},
        {T::UpperBound, -50, 2, -50, 100, 2, Black, -50},
        {T::UpperBound, -50, 2, -51, 100, 2, Black, T::Miss},
        // A position stored with Black to move is not White's.
        {T::Exact, 77, 3, -500, 500, 3, White, T::Miss},
    };
    // The cases share one slot, so each store has to overwrite the one before. The first depth 2
    // case follows a depth 3 entry and must still be the one found.
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " value " + std::to_string(c.value));
        table.Store(c.kind, c.value, c.storedDepth, Black);
        EXPECT_EQ(table.Probe(c.alpha, c.beta, c.depth, c.probeSide), c.expected);
    }

    // Same slot, other check key: a miss, and a new store replaces it.
    table.Store(T::Exact, 5, 3, Black);
    table.m_key64 ^= 1;
    // Depth 0 and a wide window would accept the stored entry, so only the changed check key can
    // cause the miss.
    EXPECT_EQ(table.Probe(-500, 500, 0, Black), T::Miss);
    table.Store(T::Exact, 6, 0, Black);
    EXPECT_EQ(table.Probe(-500, 500, 0, Black), 6);
    // Flipping the same bit again brings back the first key. Its depth 3 entry is gone although
    // the later store had depth 0: a new store wins whatever the depths.
    table.m_key64 ^= 1;
    EXPECT_EQ(table.Probe(-500, 500, 0, Black), T::Miss);
}

TEST_F(TranspositionTableTest, EmptyEntryNeverMatchesEvenTheEmptyBoardKey)
{
    CTranspositionTable table;
    table.ComputeBoardKey(Board{});
    // With no pieces the check key is 0, the same as that of an entry whose check key is zero.
    // Comparing keys is then not enough to refuse an unused entry, which is what the probes below
    // test.
    ASSERT_EQ(table.m_key64, 0u);
    for (int depth : {-1, 0, 5})
        for (Side side : {Black, White})
            EXPECT_EQ(table.Probe(-WindowBound, WindowBound, depth, side), CTranspositionTable::Miss);
}

TEST_F(TranspositionTableTest, HiddenPieceDoesNotChangeKeysButItsSquareAndSideDo)
{
    CTranspositionTable table;
    // The pair holds copies of the two keys, so base keeps its values when the table is recomputed
    // for the next board. Two pairs count as different as soon as one of the keys differs.
    auto keysOf = [&](const char* text) {
        table.ComputeBoardKey(ParseBoard(text));
        return std::pair(table.m_key32, table.m_key64);
    };
    const auto base = keysOf("k? . P? . . . . . / r . . . . . . . / . . . . . . . . / . . . C . . . .");
    // Both hidden pieces change kind and side here, yet the keys must stay equal; otherwise the
    // table would tell apart positions that look the same to the players.
    EXPECT_EQ(keysOf("R? . b? . . . . . / r . . . . . . . / . . . . . . . . / . . . C . . . ."), base);
    EXPECT_NE(keysOf(". k? P? . . . . . / r . . . . . . . / . . . . . . . . / . . . C . . . ."), base);
    EXPECT_NE(keysOf("k . P? . . . . . / r . . . . . . . / . . . . . . . . / . . . C . . . ."), base);
    EXPECT_NE(keysOf("k? . P? . . . . . / R . . . . . . . / . . . . . . . . / . . . C . . . ."), base);
}

// Key file handling, each case in its own folder.
class KeyFileTest : public ::testing::Test {
protected:
    // Clears what an interrupted run may have left, then names a key file that does not exist yet.
    // The path is static and outlives the test, so TearDown has to set it back.
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("duvora_keys_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_path = (m_dir / "randkeys.txt").string();
        CTranspositionTable::SetKeyFilePath(m_path);
    }
    void TearDown() override
    {
        CTranspositionTable::SetKeyFilePath(FixedKeyPath());
        fs::remove_all(m_dir);
    }
    // Binary mode keeps the byte count exact for the size checks. A file that cannot be opened
    // gives an empty string.
    std::string FileText() const
    {
        std::ifstream in(m_path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The temporary stream closes at the end of the statement, so the text is fully written before
    // the next table is made.
    void WriteText(const std::string& text) const
    {
        std::ofstream(m_path, std::ios::binary) << text;
    }
    static bool SameKeys(const CTranspositionTable& a, const CTranspositionTable& b)
    {
        return std::memcmp(a.m_keys32, b.m_keys32, sizeof a.m_keys32) == 0 &&
               std::memcmp(a.m_keys64, b.m_keys64, sizeof a.m_keys64) == 0;
    }

    fs::path m_dir;
    std::string m_path;
};

TEST_F(KeyFileTest, FirstTableWritesFileAndLaterTablesReadTheSameKeys)
{
    CTranspositionTable first;
    const std::string text = FileText();
    // 16 codes of 4 rows and 8 columns make 512 records of 60 characters, 30720 in all. The last
    // record is 15 * 32 + 3 * 8 + 7 = 511 and starts at 511 * 60 = 30660. A shorter text must stop
    // the test here, as substr throws when it starts past the end.
    ASSERT_EQ(text.size(), 30720u);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // Record 0: code 0, row 0, column 0, in fields of 20 and 40.
    EXPECT_EQ(std::stoll(text.substr(0, 20)), static_cast<std::int32_t>(first.m_keys32[0][0][0]));
    EXPECT_EQ(std::stoll(text.substr(20, 40)), static_cast<std::int64_t>(first.m_keys64[0][0][0]));
    // The last record is code 15, row 3, column 7.
    EXPECT_EQ(std::stoll(text.substr(30660, 20)), static_cast<std::int32_t>(first.m_keys32[15][3][7]));

    CAB_HH_TTEngine second;
    EXPECT_TRUE(SameKeys(first, second));
    // The unchanged text shows that the second table read the file and did not write new keys over
    // it.
    EXPECT_EQ(FileText(), text);
    // Full 64-bit keys survive: some key uses the high bits.
    bool highBits = false;
    for (const auto& code : second.m_keys64)
        for (const auto& row : code)
            for (std::uint64_t k : row)
                highBits |= (k >> 60) != 0;
    EXPECT_TRUE(highBits);
}

TEST_F(KeyFileTest, BrokenFileIsReplacedByFreshKeys)
{
    CTranspositionTable original;
    const std::string good = FileText();
    // The second and fourth texts keep the full length, so a size check alone would not refuse
    // them. Offset 600 is the first character of record 10, and eleven characters are the most a
    // signed 32-bit number takes, so the nines cover any first key.
    const std::string broken[] = {
        good.substr(0, 30000),                                // short
        good.substr(0, 600) + "x" + good.substr(601),        // not a number
        "",                                                   // empty
        "99999999999" + good.substr(11),                      // 32-bit key out of range
    };
    for (const std::string& text : broken) {
        WriteText(text);
        CTranspositionTable table;
        const std::string rewritten = FileText();
        EXPECT_EQ(rewritten.size(), 30720u);
        // Reads back what the previous table wrote, which shows that the file holds the very keys
        // that table uses in memory.
        CTranspositionTable again;
        EXPECT_TRUE(SameKeys(table, again));
    }
}

TEST_F(KeyFileTest, UnwritableFolderKeepsKeysInMemory)
{
    // The parent folder is never created, so the file cannot be opened for writing.
    CTranspositionTable::SetKeyFilePath((m_dir / "missing" / "randkeys.txt").string());
    CTranspositionTable table;
    bool anyKey = false;
    for (const auto& code : table.m_keys64)
        for (const auto& row : code)
            for (std::uint64_t k : row)
                anyKey |= k != 0;
    EXPECT_TRUE(anyKey);
    EXPECT_FALSE(fs::exists(m_dir / "missing"));
}

// Something other than a file at the path (a FIFO would block the start
// until a writer came; a folder) is neither read nor replaced.
TEST_F(KeyFileTest, APathThatIsNoFileIsLeftAlone)
{
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "fifo" : "folder");
        fs::remove_all(m_path);
        if (fifo) {
            if (::mkfifo(m_path.c_str(), 0600) != 0)
                GTEST_SKIP() << "no FIFO can be made here";
        } else {
            fs::create_directory(m_path);
        }
        // In a child, so that a table stuck on the path is killed, not waited for.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit, so it neither runs the parent's exit handlers nor goes
        // on with the remaining tests.
        if (child == 0) {
            CTranspositionTable table;
            ::_exit(0);
        }
        int status = 0;
        pid_t reaped = 0;
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // With WNOHANG, waitpid returns 0 while the child still runs, so the loop polls every 10
        // ms for at most five seconds.
        while ((reaped = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const bool ended = reaped == child;
        // A stuck child is killed and then waited for, so that it does not remain as a zombie.
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        EXPECT_TRUE(ended) << "the table waited on the path";
        EXPECT_EQ(fs::status(m_path).type(), fifo ? fs::file_type::fifo : fs::file_type::directory);
    }
}

class TableEngineTest : public SearchFixture {};

constexpr const char* FlipBestBoard = ". b? . . . c . E / . . . . . P . P / . . . . . P . . / . . . . H . . .";

TEST_F(TableEngineTest, RootIsStoredOnlyWithItsTrueValue)
{
    // A root whose best move is the flip stores nothing; the second pass,
    // which leaves the best move out, never stores its root.
    struct Case {
        const char* engine;
        const char* board;
        bool flipBest;
    };
    const char* realBest = "P? p? h? e c c? E K / p b E . H? R h p / P B . P . b p R / r . C . H? p? B? .";
    const Case cases[] = {
        {"combined", FlipBestBoard, true},
        {"combined", realBest, false},
        {"hash", realBest, false},
    };
    for (const Case& c : cases) {
        for (bool wantSecond : {false, true}) {
            SCOPED_TRACE(std::string(c.engine) + (wantSecond ? " two passes " : " one pass ") + c.board);
            Load(ParseBoard(c.board));
            auto engine = CreateEngineByName(c.engine);
            Attach(*engine, White, 3);
            Board board = m_board;
            engine->SearchBestMove(board, wantSecond);
            // Guards the premise of the case: if the evaluation changed and another move came out
            // best, the check below would test the wrong thing.
            ASSERT_EQ(engine->m_bestMove.piece == FlipMark, c.flipBest);
            auto* table = dynamic_cast<CTranspositionTable*>(engine.get());
            // Sets the keys to the root position again, whatever the search left in them.
            table->ComputeBoardKey(board);
            // The opponent is White, so the root was searched with Black to move at depth 3. For
            // realBest the signature test gives 462 as best and 281 as second, so after two passes
            // the probe must still return 462.
            const int stored = table->Probe(-WindowBound, WindowBound, 3, Black);
            EXPECT_EQ(stored, c.flipBest ? CTranspositionTable::Miss : engine->m_bestMove.value);
        }
    }
}

}  // namespace
