// Whole-file writes: every writer of the game's files, failed at each step
// of the write, leaves the previous file byte for byte and nothing beside
// it; the game file writer refuses what its reader would not take.
#include "common/longgame.h"
#include "match/match.h"
#include "records/gamefile.h"
#include "records/gamerecord.h"
#include "records/safefile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A missing file and an empty one both read as an empty string, so a caller that must tell them
// apart also needs FilesIn.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Folders are listed as well as files, so any temporary left by a write shows up. Directory order
// is unspecified, hence the sort before names are compared.
std::vector<std::string> FilesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The folder exists exactly as long as the object, so a test that stops at a failed ASSERT still
// cleans up. It can be made only while a test is running, because current_test_info() is null
// otherwise.
class CScratchDir {
public:
    CScratchDir()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        // Parameterised tests have '/' in their suite and test names, which would turn the one
        // folder into nested ones.
        for (char& c : name)
            if (c == '/')
                c = '-';
        // The process id keeps test programs running at the same time apart, and the test name
        // does the same for tests within one process. The folder is emptied first in case an
        // earlier process had the same id.
        m_dir = fs::temp_directory_path() / ("duvora-safefile-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    ~CScratchDir() { fs::remove_all(m_dir); }
    const fs::path& Path() const { return m_dir; }

private:
    fs::path m_dir;
};


// The size measurements and the writes must use the same settings, or the computed limit would not
// fit the file written.
GameFileSettings TwoHumansNoDraws()
{
    GameFileSettings settings;
    settings.mode = HumanVsHuman;
    settings.drawRules = DrawRules{0, false};
    return settings;
}

// file has to be the name the write really produces, since the test puts the old contents there
// beforehand.
struct Writer {
    const char* name;
    const char* file;
    std::function<bool(const fs::path& file, std::string& error)> write;
};

const Writer Writers[] = {
    {"Bytes", "any.txt", [](const fs::path& f, std::string& e) { return WriteFileSafely(f, "new text\n", e); }},
    {"Record", "game.cm", [](const fs::path& f, std::string& e) { return WriteGameRecord(f, White, LongGame(0).Deal().board, e); }},
    {"GameFile", "game.dvg",
     [](const fs::path& f, std::string& e) { return WriteGameFile(f, TwoHumansNoDraws(), LongGame(6), e); }},
    {"MatchSave", "game-0003.dvg",
     [](const fs::path& f, std::string& e) {
         // The saved name counts from one while index counts from zero: index 2 gives
         // game-0003.dvg. SaveMatchGame receives only the folder, so the entry's file name has to
         // agree with this number.
         MatchGameRecord record;
         record.index = 2;
         record.result.log = LongGame(6);
         return SaveMatchGame(f.parent_path(), record, DrawRules{}, e);
     }},
};

const WriteStep Steps[] = {WriteStep::Open, WriteStep::Write, WriteStep::Flush, WriteStep::Rename};
// The names become part of the test names. A value not tested for falls through to "Rename", so a
// new step needs a branch here as well as an entry in Steps.
const char* StepName(WriteStep s)
{
    return s == WriteStep::Open ? "Open" : s == WriteStep::Write ? "Write" : s == WriteStep::Flush ? "Flush" : "Rename";
}

class FailedWrite : public ::testing::TestWithParam<std::tuple<int, WriteStep>> {};

}  // namespace

TEST_P(FailedWrite, KeepsThePreviousFileByteForByte)
{
    const Writer& writer = Writers[std::get<0>(GetParam())];
    const CScratchDir dir;
    const fs::path file = dir.Path() / writer.file;
    // The old contents include bytes that are not plain text, so a copy that went through some
    // text conversion would be noticed. The temporary stream closes at the end of its statement,
    // before the writer starts.
    const std::string old = "the previous file\n\x01\xff and more\n";
    std::ofstream(file, std::ios::binary) << old;

    std::string error;
    {
        // The fault is confined to this block, so the later write with the same writer can
        // succeed.
        const CInjectedWriteFault fault(std::get<1>(GetParam()));
        EXPECT_FALSE(writer.write(file, error));
    }
    // The message must name both the file and the system's reason, whichever step failed.
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(file), old);
    // A leftover temporary file would appear here as a second name.
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{writer.file});

    // Without the fault the same write replaces it.
    ASSERT_TRUE(writer.write(file, error)) << error;
    EXPECT_NE(ReadAll(file), old);
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{writer.file});
}

// Four writers times four steps give 16 tests. Range leaves out its end, so the last index is that
// of the last writer.
INSTANTIATE_TEST_SUITE_P(EveryWriterAtEveryStep, FailedWrite,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(Writers))), ::testing::ValuesIn(Steps)),
    [](const auto& info) {
        return std::string(Writers[std::get<0>(info.param)].name) + "_" + StepName(std::get<1>(info.param));
    });

TEST(SafeFile, FollowsALinkAndKeepsThePermissions)
{
    const CScratchDir dir;
    const fs::path target = dir.Path() / "real.conf";
    const fs::path link = dir.Path() / "link.conf";
    std::ofstream(target) << "old";
    ::chmod(target.c_str(), 0640);
    fs::create_symlink(target, link);
    std::string error;
    // Renaming a new file onto the link's own path would replace the link with a regular file, so
    // the write has to resolve the link first.
    ASSERT_TRUE(WriteFileSafely(link, "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadAll(target), "new");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask removes the file type bits, leaving only the permissions to compare.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(SafeFile, RefusesWhatIsNotARegularFile)
{
    const CScratchDir dir;
    std::string error;
    fs::create_directories(dir.Path() / "folder" / "inside");
    EXPECT_FALSE(WriteFileSafely(dir.Path() / "folder", "x", error));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "folder" / "inside"));
    // A FIFO is neither opened (that would wait for a reader) nor replaced.
    const fs::path fifo = dir.Path() / "fifo";
    // GTEST_SKIP leaves the test at once, so the folder checks above have already run where no
    // FIFO can be made.
    if (::mkfifo(fifo.c_str(), 0600) != 0)
        GTEST_SKIP() << "no FIFO here: " << std::strerror(errno);
    EXPECT_FALSE(WriteFileSafely(fifo, "x", error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_fifo(fifo));
    // A folder under a regular file cannot exist.
    EXPECT_FALSE(WriteFileSafely(dir.Path() / "fifo" / "x.txt", "x", error));
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"fifo", "folder"}));
}

// The writer's bound is the reader's: a game file at the limit is written and
// read back whole, one past it is refused and the old file stays.
TEST(SafeFile, AGameFileIsWrittenOnlyWhenItCanBeReadBack)
{
    const CScratchDir dir;
    const fs::path file = dir.Path() / "long.dvg";
    // This is the growth for four actions together, which is why the next division uses perAction
    // / 4. Say the base were 200 bytes, the limit 1000 and four actions 40 bytes: (1000 - 200) /
    // 10 would give 80 actions.
    const std::size_t perAction = FormatGameFile(TwoHumansNoDraws(), LongGame(4)).size()
                                  - FormatGameFile(TwoHumansNoDraws(), LongGame(0)).size();
    const std::size_t base = FormatGameFile(TwoHumansNoDraws(), LongGame(0)).size();
    const std::size_t fits = (MaxGameFileSize - base) / (perAction / 4);
    std::string error;
    // The estimate assumes actions of equal length. These two checks confirm it on real output, so
    // fits is exactly the last length within the limit.
    ASSERT_GT(FormatGameFile(TwoHumansNoDraws(), LongGame(fits + 1)).size(), MaxGameFileSize);
    ASSERT_LE(FormatGameFile(TwoHumansNoDraws(), LongGame(fits)).size(), MaxGameFileSize);

    ASSERT_TRUE(WriteGameFile(file, TwoHumansNoDraws(), LongGame(fits), error)) << error;
    GameFile back;
    int line = 0;
    ASSERT_TRUE(ReadGameFile(file, back, line, error)) << line << ": " << error;
    EXPECT_EQ(back.log.Entries().size(), fits);

    const std::string kept = ReadAll(file);
    EXPECT_FALSE(WriteGameFile(file, TwoHumansNoDraws(), LongGame(fits + 1), error));
    EXPECT_NE(error.find("longer"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(file), kept);
}
