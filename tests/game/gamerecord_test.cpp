// Game record files: the exact text written, round trips, and refusal of
// every kind of bad file without touching the record already held.

#include "records/gamerecord.h"
#include "rules/movegenerator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The cover an older build stored for a piece in the hand; it reads face up.
constexpr std::int32_t HandCover = 2;

namespace fs = std::filesystem;

// Indexes are row first, then column, and squares not set here stay empty and face up through the
// zero initialiser. The two-digit 12 is there to exercise the column padding of the text.
Board TestPosition()
{
    Board b = {};
    b[0][0] = {7, FaceUp};
    b[0][3] = {6, FaceUp};
    b[1][1] = {3, FaceUp};
    b[1][6] = {2, FaceUp};
    b[2][4] = {4, FaceUp};
    b[3][3] = {12, FaceUp};
    return b;
}

std::string ValidText()
{
    return FormatGameRecord(White, TestPosition());
}

class RecordFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name goes into the folder name so that tests of this fixture do not share
        // files.
        m_dir = fs::temp_directory_path() / ("duvora-record-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left this folder behind, and stale files would upset
        // the checks that a file is absent.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path Write(const std::string& name, const std::string& text)
    {
        const fs::path p = m_dir / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller reads the path. Binary mode keeps the newlines as given.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    fs::path m_dir;
};

TEST(GameRecordFormat, TestPositionIsWrittenExactly)
{
    // The first line is the side flag, then comes one line per board row with a piece and a cover
    // for each of 8 columns, 65 numbers in all. Each number is padded to three characters, so 12
    // takes one space and 7 takes two.
    const std::string expected =
        "0  \n"
        "7  0  0  0  0  0  6  0  0  0  0  0  0  0  0  0  \n"
        "0  0  3  0  0  0  0  0  0  0  0  0  2  0  0  0  \n"
        "0  0  0  0  0  0  0  0  4  0  0  0  0  0  0  0  \n"
        "0  0  0  0  0  0  12 0  0  0  0  0  0  0  0  0  \n";
    EXPECT_EQ(FormatGameRecord(White, TestPosition()), expected);
    EXPECT_EQ(FormatGameRecord(Black, TestPosition()).substr(0, 4), "1  \n");
}

TEST(GameRecordFormat, ParseRoundTripKeepsCoversAndSideAndStoresHandCoverFaceUp)
{
    Board b = TestPosition();
    b[2][7] = {9, FaceDown};
    // An empty square can carry the hand cover too, so both it and the occupied square below must
    // come back face up.
    b[1][2] = {0, HandCover};
    b[3][0] = {14, HandCover};
    Board expected = b;
    expected[1][2].cover = FaceUp;
    expected[3][0].cover = FaceUp;
    for (Side side : {Black, White}) {
        GameRecord r;
        std::string error;
        ASSERT_TRUE(ParseGameRecord(FormatGameRecord(side, b), r, error)) << error;
        EXPECT_EQ(r.HumanSide(), side);
        for (int row = 0; row < BoardRows; ++row)
            for (int col = 0; col < BoardCols; ++col)
                EXPECT_EQ(r.board[row][col], expected[row][col]) << row << "," << col;
    }
}

// An older window wrote 2 for a lifted piece: it reads face up, never as a
// cover no rule knows.
TEST(GameRecordFormat, ACoverOfTwoInTheFileReadsFaceUp)
{
    for (const PieceCode piece : {PieceCode{0}, PieceCode{14}}) {
        Board b = TestPosition();
        b[0][0] = {piece, FaceUp};
        std::string text = FormatGameRecord(White, b);
        // The flag line "0  \n" fills offsets 0 to 3, the first piece 4 to 6 and its cover 7 to 9.
        // This check guards the fixed offset 7 edited next, for one-digit and two-digit pieces
        // alike.
        ASSERT_EQ(text.substr(4, 6), (piece ? "14 0  " : "0  0  ")) << "the first square's fields";
        text[7] = '2';
        GameRecord r;
        std::string error;
        ASSERT_TRUE(ParseGameRecord(text, r, error)) << error;
        EXPECT_EQ(r.board[0][0].piece, piece);
        EXPECT_EQ(r.board[0][0].cover, FaceUp);
    }
}

TEST(GameRecordFormat, AnyWhitespaceAndAnyFirstNumberBesidesZeroMeansBlack)
{
    std::string text = ValidText();
    for (char& c : text)
        if (c == ' ')
            c = '\t';
    // The text was written for White and starts with 0, so only this edit can turn the result to
    // Black.
    text[0] = '5';
    GameRecord r;
    std::string error;
    ASSERT_TRUE(ParseGameRecord(text, r, error)) << error;
    EXPECT_EQ(r.HumanSide(), Black);
}

struct BadRecord {
    // Becomes the suffix of the generated test's name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    std::string text;
};

class GameRecordRefusal : public ::testing::TestWithParam<BadRecord> {};

TEST_P(GameRecordRefusal, RefusesAndLeavesRecordAlone)
{
    GameRecord r;
    // Neither this flag nor the face-down 5 below occurs in the valid text, which has a face-up 3
    // on that square. A parser that filled the record as it read would therefore be caught, even
    // when the error comes at the last number.
    r.humanPlaysBlackFlag = 42;
    r.board[1][1] = {5, FaceDown};
    std::string error;
    EXPECT_FALSE(ParseGameRecord(GetParam().text, r, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(r.humanPlaysBlackFlag, 42);
    EXPECT_EQ(r.board[1][1], (BoardCell{5, FaceDown}));
}

// In a record, token 0 is the flag, odd tokens are pieces and even ones covers: token 3 is the
// piece at row 0, column 1, and token 4 its cover. The loop ends only on finding the token, so the
// index must exist, 0 to 64 for the valid text.
std::string Replace(std::string text, std::size_t numberIndex, const std::string& with)
{
    // numberIndex counts whitespace-separated tokens from 0.
    std::size_t i = 0;
    for (std::size_t n = 0;; ++n) {
        while (text[i] == ' ' || text[i] == '\n')
            ++i;
        std::size_t end = text.find_first_of(" \n", i);
        if (n == numberIndex)
            return text.replace(i, end - i, with);
        i = end;
    }
}

// Cutting at the last "0  \n" drops just the final cover, leaving 64 of 65 numbers. The overflow
// case uses the flag, where any nonzero number that fits is accepted, so only its size can be at
// fault. The binary case passes its length because it contains a zero byte.
INSTANTIATE_TEST_SUITE_P(BadFiles, GameRecordRefusal, ::testing::Values(
    BadRecord{"Empty", ""},
    BadRecord{"OnlyBlanks", " \n\n  "},
    BadRecord{"SixtyFourNumbers", ValidText().substr(0, ValidText().rfind("0  \n"))},
    BadRecord{"Word", Replace(ValidText(), 10, "car")},
    BadRecord{"NumberWithSuffix", Replace(ValidText(), 3, "7x")},
    BadRecord{"Fraction", Replace(ValidText(), 3, "1.5")},
    BadRecord{"PieceAbove14", Replace(ValidText(), 1, "15")},
    BadRecord{"NegativePiece", Replace(ValidText(), 1, "-1")},
    BadRecord{"CoverThree", Replace(ValidText(), 2, "3")},
    BadRecord{"EmptyFaceDown", Replace(ValidText(), 4, "1")},
    BadRecord{"Overflow", Replace(ValidText(), 0, "99999999999999999999")},
    BadRecord{"Binary", std::string("\x7f" "ELF\x01\x02\x00\xff", 8)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordFiles, WriteThenReadGivesTheSamePosition)
{
    const fs::path p = m_dir / "game.cm";
    std::string error;
    ASSERT_TRUE(WriteGameRecord(p, White, TestPosition(), error)) << error;
    std::ifstream in(p, std::ios::binary);
    const std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, ValidText());
    GameRecord r;
    ASSERT_TRUE(ReadGameRecord(p, r, error)) << error;
    EXPECT_EQ(r.HumanSide(), White);
    EXPECT_EQ(r.board[3][3], (BoardCell{12, FaceUp}));
    // The temporary sits beside the target under an added .tmp and must be gone after a successful
    // write.
    EXPECT_FALSE(fs::exists(m_dir / "game.cm.tmp"));
}

TEST_F(RecordFiles, FailedWriteKeepsTheExistingFile)
{
    // The target's folder is replaced by a file, so the temporary cannot be made.
    const fs::path blocked = Write("blocked", "x");
    std::string error;
    EXPECT_FALSE(WriteGameRecord(blocked / "game.cm", Black, TestPosition(), error));
    EXPECT_FALSE(error.empty());

    // A target that is a folder cannot be replaced; the folder survives.
    fs::create_directories(m_dir / "folder.cm" / "inside");
    EXPECT_FALSE(WriteGameRecord(m_dir / "folder.cm", Black, TestPosition(), error));
    EXPECT_TRUE(fs::is_directory(m_dir / "folder.cm" / "inside"));
    EXPECT_FALSE(fs::exists(m_dir / "folder.cm.tmp"));
}

TEST_F(RecordFiles, UnreadableFilesAreRefused)
{
    GameRecord r;
    std::string error;
    EXPECT_FALSE(ReadGameRecord(m_dir / "missing.cm", r, error));
    EXPECT_FALSE(ReadGameRecord(m_dir, r, error));
    // This is one unbroken run of digits, a single token where 65 are needed.
    EXPECT_FALSE(ReadGameRecord(Write("huge.cm", std::string(2 * 1024 * 1024, '0')), r, error));
    EXPECT_FALSE(ReadGameRecord(Write("empty.cm", ""), r, error));
}

TEST(PieceLists, RebuildSortsEveryPieceByColourAndCover)
{
    Board b = {};
    b[0][0] = {7, FaceDown};
    b[0][1] = {14, FaceUp};
    // A piece in the hand counts as face up, so this 5 joins the face-up 7 in the black list.
    b[1][0] = {5, HandCover};
    b[3][7] = {8, FaceDown};
    b[2][2] = {7, FaceUp};
    CPosition g;
    // The position starts with a leftover flip and a leftover 9, so the counts below also prove
    // that the rebuild clears old contents: one white face-up piece, the 14, and an empty stack.
    g.m_stack.PushFlip(MakeSquare(1, 1), Black);
    g.m_whiteUp.Append(9);
    RebuildPieceListsFrom(b, g);
    EXPECT_EQ(g.m_blackDown.Count(), 1);
    EXPECT_EQ(g.m_blackDown.CountOf(7), 1);
    EXPECT_EQ(g.m_blackUp.Count(), 2);
    EXPECT_EQ(g.m_blackUp.CountOf(5), 1);
    EXPECT_EQ(g.m_blackUp.CountOf(7), 1);
    EXPECT_EQ(g.m_whiteUp.Count(), 1);
    EXPECT_EQ(g.m_whiteUp.CountOf(14), 1);
    EXPECT_EQ(g.m_whiteDown.CountOf(8), 1);
    EXPECT_EQ(g.m_stack.Count(), 0);
}

} // namespace
