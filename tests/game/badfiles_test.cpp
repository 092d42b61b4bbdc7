// Files the running game meets that are not what they should be: a game
// record that is a folder, empty, megabytes long or binary, and a key file
// that cannot be written. Each gets the open-file message or a working
// fallback, and the game in progress goes on untouched.

#include "controllerkit.h"

#include "records/gamerecord.h"
#include "search/transpositiontable.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;
using namespace testkit;

namespace {

class BadFileTest : public ControllerTest {
protected:
    BadFileTest()
    {
        m_dir = fs::temp_directory_path() /
                ("duvora-badfiles-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    ~BadFileTest() override
    {
        m_game.reset();
        CTranspositionTable::SetKeyFilePath("randkeys.txt");
        fs::remove_all(m_dir);
    }

    fs::path Write(const std::string& name, const std::string& bytes)
    {
        const fs::path p = m_dir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    fs::path m_dir;
};

// Everything a load may replace.
struct LoadableState {
    Board board;
    Side humanSide;
    bool humanToMove;
    bool sideUndecided;
    int dealOption;
    CLList lists[4];
    CStack stack;
};

LoadableState Capture(const CGameController& g)
{
    const GameState& s = g.State();
    return LoadableState{s.board, s.humanSide, s.humanToMove, s.sideUndecided, s.dealOption,
        {g.PieceList(Black, true), g.PieceList(Black, false), g.PieceList(White, true), g.PieceList(White, false)},
        g.TakeBackRing()};
}

void ExpectSameList(const CLList& a, const CLList& b)
{
    ASSERT_EQ(a.m_last, b.m_last);
    for (int i = 0; i <= a.m_last; ++i)
        EXPECT_EQ(a.m_pieces[i], b.m_pieces[i]) << "element " << i;
}

void ExpectSameState(const LoadableState& a, const LoadableState& b)
{
    EXPECT_EQ(a.board, b.board);
    EXPECT_EQ(a.humanSide, b.humanSide);
    EXPECT_EQ(a.humanToMove, b.humanToMove);
    EXPECT_EQ(a.sideUndecided, b.sideUndecided);
    EXPECT_EQ(a.dealOption, b.dealOption);
    for (int k = 0; k < 4; ++k)
        ExpectSameList(a.lists[k], b.lists[k]);
    EXPECT_EQ(a.stack.m_count, b.stack.m_count);
    EXPECT_EQ(a.stack.m_next, b.stack.m_next);
    for (int i = 0; i < CStack::Capacity; ++i)
        EXPECT_EQ(a.stack.m_entries[i], b.stack.m_entries[i]) << "ring slot " << i;
}

std::string BinaryBytes(std::size_t n)
{
    std::mt19937 random(5);
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

} // namespace

TEST_F(BadFileTest, UnusableRecordsAreRefusedAndTheGameGoesOn)
{
    // Two humans, after a flip and a capture, so the game has a history.
    StartOn(MakeBoard({{3, 1, 12}, {3, 2, 5}, {0, 0, 7, FaceDown}, {6, 3, 2, FaceDown}}), Black, HumanVsHuman);
    Click(0, 0);
    HumanMove(3, 1, 3, 2);
    ExpectListsMatchBoard();
    ASSERT_EQ(m_game->TakeBackRing().Count(), 2);
    const LoadableState before = Capture(*m_game);

    const std::string good = FormatGameRecord(White, MakeBoard({{0, 0, 1}, {7, 3, 8}}));
    fs::create_directories(m_dir / "folder.cm" / "inside");
    struct Case {
        const char* name;
        fs::path file;
        const char* message;   // the start of the message: the reason
    };
    const Case cases[] = {
        {"a folder", m_dir / "folder.cm", "打开文件出错：这不是普通文件"},
        {"an empty file", Write("empty.cm", ""), "棋谱有误：第1行应有1个数，这里有0个"},
        // A good record followed by megabytes of blanks is still no record.
        {"three megabytes", Write("huge.cm", good + std::string(3 << 20, ' ')), "打开文件出错：文件大于 64 KiB"},
        {"binary bytes", Write("binary.cm", BinaryBytes(4096)), "棋谱有误：第1行："},
        {"a game file of two megabytes", Write("huge.dvg", std::string(2 << 20, '\n')), "打开文件出错：文件大于 1 MiB"},
        {"a good record cut by a NUL", Write("nul.cm", good.substr(0, 60) + std::string(1, '\0') + good.substr(60)),
         "棋谱有误：第3行：0\\x00 不是整数"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_view.m_messages.clear();
        m_view.m_questions.clear();
        m_view.m_openChoices = {c.file};
        m_view.m_answers = {true};
        m_game->OnLoadRecord();
        ASSERT_EQ(m_view.m_messages.size(), 1u);
        EXPECT_EQ(m_view.m_messages[0].text.rfind(c.message, 0), 0u) << m_view.m_messages[0].text;
        EXPECT_EQ(m_view.m_messages[0].caption, "错误提示");
        EXPECT_TRUE(m_view.m_questions.empty());
        ExpectSameState(before, Capture(*m_game));
    }
    EXPECT_TRUE(fs::is_directory(m_dir / "folder.cm" / "inside"));

    // The game goes on from where it was: Black flips, and a good record
    // still loads afterwards.
    Click(6, 3);
    ExpectListsMatchBoard();
    EXPECT_EQ(m_game->TakeBackRing().Count(), 3);
    m_view.m_openChoices = {Write("good.cm", good)};
    m_view.m_answers = {true};
    m_game->OnLoadRecord();
    EXPECT_EQ(m_game->State().board, MakeBoard({{0, 0, 1}, {7, 3, 8}}));
    EXPECT_EQ(m_game->State().humanSide, White);
    ExpectListsMatchBoard();
}

TEST_F(BadFileTest, KeyFileThatCannotBeWrittenLeavesTheTableEnginesPlaying)
{
    fs::create_directories(m_dir / "randkeys.txt" / "inside");
    struct Case {
        const char* name;
        fs::path keyFile;
    };
    const Case cases[] = {
        {"missing folder", m_dir / "gone" / "randkeys.txt"},
        {"the name is a folder", m_dir / "randkeys.txt"},
        // Not even root may create a file here.
        {"read-only file system", "/proc/duvora-randkeys.txt"},
    };
    for (const Case& c : cases) {
        for (int index : {4, 5}) {   // the two engines with a table
            SCOPED_TRACE(std::string(c.name) + ", engine " + std::to_string(index));
            CTranspositionTable::SetKeyFilePath(c.keyFile.string());
            m_game->SetLevel(0, 1);
            m_view.m_settingsScript = [index](GameSettingsValues& s) {
                s.m_engineIndex = index;
                s.m_gameMode = HumanVsComputer;
            };
            m_game->OnSettings();
            ASSERT_EQ(m_game->Settings().m_engineIndex, index);
            ASSERT_EQ(m_game->State().baseDepth, 1);
            m_game->OnReplay();
            // The computer opens the game: a search and the flip evaluation.
            m_game->OnSwapSides();
            FinishWorker();
            const ComputerAction action = m_game->LastTurn().action;
            EXPECT_TRUE(action == ComputerAction::SafeFlip || action == ComputerAction::DangerousFlip);
            EXPECT_EQ(m_game->PieceList(Black, true).Count() + m_game->PieceList(White, true).Count(), 31);
            EXPECT_TRUE(m_game->State().humanToMove);
            ExpectListsMatchBoard();
        }
    }
    EXPECT_FALSE(fs::exists(m_dir / "gone"));
    EXPECT_TRUE(fs::is_directory(m_dir / "randkeys.txt" / "inside"));
    EXPECT_FALSE(fs::exists("/proc/duvora-randkeys.txt"));
}

TEST(OverfullRecord, MoreOfAPieceThanOneSetHoldsIsRefused)
{
    // A whole set per side, face down: accepted.
    Board full = {};
    const int set[16] = {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 7, 7, 7};
    for (int k = 0; k < 32; ++k)
        full[k / 8][k % 8] = BoardCell{static_cast<std::uint8_t>(set[k % 16] + (k < 16 ? 0 : 7)), FaceDown};
    GameRecord record;
    std::string error;
    ASSERT_TRUE(ParseGameRecord(FormatGameRecord(Black, full), record, error)) << error;

    // One piece too many of a kind, face up or down: refused, record untouched.
    struct Case {
        const char* name;
        int code;
        int count;
    };
    const Case cases[] = {
        {"three Black Cars", BlackCar, 3},
        {"two White Kings", WhiteKing, 2},
        {"six Black Pawns", BlackPawn, 6},
        {"twenty White Canons", WhiteCanon, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board = {};
        for (int k = 0; k < c.count; ++k)
            board[k / 8][k % 8] = BoardCell{static_cast<std::uint8_t>(c.code), k % 2 == 0 ? FaceUp : FaceDown};
        GameRecord kept = record;
        error.clear();
        EXPECT_FALSE(ParseGameRecord(FormatGameRecord(White, board), kept, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(kept.board, record.board);
    }
}
