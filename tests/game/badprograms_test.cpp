// The match runner against programs that cannot be trusted: each is a small
// shell script; whatever it does, it loses, the match ends with its summary,
// and nothing of it is left running.

#include "common/clirun.h"
#include "match/match.h"
#include "protocol/uciplayer.h"
#include "records/outsidetext.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A hang, not a speed: far past what any of these matches needs.
constexpr int HangSeconds = 60;

template <class F>
auto EndsWithinBound(F f)
{
    std::packaged_task<decltype(f())()> task(std::move(f));
    auto result = task.get_future();
    std::thread thread(std::move(task));
    if (result.wait_for(std::chrono::seconds(HangSeconds)) != std::future_status::ready) {
        std::fprintf(stderr, "the match did not end within %d s\n", HangSeconds);
        std::_Exit(1);
    }
    thread.join();
    return result.get();
}

// Processes of the group that are still running (zombies are not).
int LiveInGroup(pid_t group)
{
    int live = 0;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(close + 1));
        char state = 0;
        long parent = 0, pgrp = 0;
        if (fields >> state >> parent >> pgrp && pgrp == group && state != 'Z' && state != 'X')
            ++live;
    }
    return live;
}

// Each script first notes its process group in "groups"; the rest is the
// misbehaviour.
class BadPrograms : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path()
            / ("duvora-bad-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Script(const std::string& name, const std::string& body)
    {
        const fs::path path = m_dir / name;
        std::ofstream(path) << "cut -d' ' -f5 /proc/$$/stat >> " << (m_dir / "groups").string() << "\n" << body;
        return "exec sh " + path.string();
    }

    // Every group the scripts ran in is empty, and every child reaped.
    void ExpectNothingLeft()
    {
        std::ifstream in(m_dir / "groups");
        int groups = 0;
        for (pid_t group; in >> group; ++groups) {
            // A killed process dies when next scheduled; one not killed lives on.
            const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (LiveInGroup(group) > 0 && std::chrono::steady_clock::now() < bound)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_EQ(LiveInGroup(group), 0) << "group " << group;
        }
        EXPECT_GT(groups, 0);
        errno = 0;
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }

    fs::path m_dir;
};

// A good handshake, then on "go" what the case does.
std::string HandshakeThen(const std::string& onGo)
{
    return "while IFS= read -r line; do\n"
           "  case \"$line\" in\n"
           "    uci) echo uciok ;;\n"
           "    isready) echo readyok ;;\n"
           "    go*) " + onGo + " ;;\n"
           "    quit) exit 0 ;;\n"
           "  esac\n"
           "done\n";
}

std::vector<MatchGameRecord> PlayAgainstOurs(const std::string& command, int games, int timeoutMs)
{
    MatchOptions options;
    options.games = games;
    options.seed = 3;
    options.maxPlies = 40;
    return EndsWithinBound([&] {
        return RunMatch(options, [&](int which) -> std::unique_ptr<CMatchPlayer> {
            if (which == 0)
                return std::make_unique<CUciPlayer>(command, TurnBudget{5, 0, 0}, timeoutMs);
            ThinkerSetup setup;
            setup.level = 0;
            std::string error;
            return std::make_unique<CThinkerPlayer>(MakeThinker("combined", setup, error), TurnBudget{0, 0, 1});
        }, {});
    });
}

struct BadCase {
    const char* what;
    std::string script;
    const char* reason;
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.what; }

class LosingPrograms : public BadPrograms, public ::testing::WithParamInterface<BadCase> {};

TEST_P(LosingPrograms, LoseAndLeaveNothingRunning)
{
    const std::vector<MatchGameRecord> games = PlayAgainstOurs(Script("peer.sh", GetParam().script), 2, 500);
    ASSERT_EQ(games.size(), 2u);
    for (const MatchGameRecord& r : games) {
        EXPECT_EQ(r.aScore, 0.0);
        EXPECT_EQ(r.result.reason, GetParam().reason);
    }
    ExpectNothingLeft();
}

const char* const Silent = "no answer (silent for 500 ms)";

INSTANTIATE_TEST_SUITE_P(Match, LosingPrograms,
    ::testing::Values(BadCase{"SleepsForever", HandshakeThen("sleep 1000"), Silent},
        // The child holds the socket open: no end of input ever comes.
        BadCase{"LeavesAChildBehind", HandshakeThen("sleep 1000 & exit 0"), Silent},
        BadCase{"IgnoresSigterm", "trap '' TERM\n" + HandshakeThen("sleep 1000"), Silent},
        // The leader goes on SIGTERM at once; its child must not outlive it.
        BadCase{"HasAChildThatIgnoresSigterm", HandshakeThen("sh -c \"trap '' TERM; sleep 1000\" & sleep 1000"), Silent},
        // It answers, and quits when told, but its children stay.
        BadCase{"QuitsLeavingChildren", HandshakeThen("sleep 1000 & echo 'bestmove xyz'"), "malformed answer"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.what; });

// It answers at once and for ever without reading what it is sent: once its
// input is full the runner's write would wait for ever.
TEST_F(BadPrograms, AFlooderThatNeverReadsLosesWhenItTakesNoMoreInput)
{
    const std::string command
        = Script("flood.sh", "exec 2>/dev/null\necho uciok\nwhile :; do echo readyok; echo \"bestmove a0a0\"; done\n");
    const std::vector<MatchGameRecord> games = PlayAgainstOurs(command, 40, 500);
    ASSERT_EQ(games.size(), 40u);
    int unread = 0;
    for (const MatchGameRecord& r : games) {
        EXPECT_EQ(r.aScore, 0.0) << r.index;
        unread += r.result.reason == "no answer (took no input for 500 ms)";
    }
    EXPECT_GT(unread, 0);
    ExpectNothingLeft();
}


// Its answer and its command line are not UTF-8: the answer loses, every
// line is still JSON, the summary comes, alone or beside another job.
TEST_F(BadPrograms, AnAnswerThatIsNotUtf8LosesAndEveryLineIsStillJson)
{
    const std::string command = Script("notutf8.sh", HandshakeThen("printf 'bestmove \\377\\376\\n'"));
    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(jobs);
        const CliRun r = RunCli("match --a \"uci:" + command + " \xff\" --b combined/0 --games 2 --seed 1"
                " --movetime 5 --jobs " + jobs, HangSeconds);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(r.lines.size(), 3u) << r.err;
        for (int g = 0; g < 2; ++g) {
            const json game = json::parse(r.lines[static_cast<std::size_t>(g)]);
            EXPECT_EQ(game["result"], "b");
            EXPECT_EQ(game["reason"], "answer not UTF-8");
            EXPECT_EQ(game["bad_answer"], "\\xff\\xfe");
            EXPECT_EQ(game["a"], "uci:" + command + " \xEF\xBF\xBD");
        }
        const json summary = json::parse(r.lines.back());
        EXPECT_EQ(summary["a_losses"], 2);
        EXPECT_EQ(summary["bad_answers"], 2);
        ExpectNothingLeft();
        fs::remove(m_dir / "groups");
    }
}

// A runner ended by a signal (Ctrl-C, a logout, kill) ends the programs it
// runs, though they sit in process groups of their own.
TEST_F(BadPrograms, ARunnerEndedBySignalEndsItsPrograms)
{
    const fs::path thinking = m_dir / "thinking";
    const std::string command
        = Script("thinker.sh", HandshakeThen("touch " + thinking.string() + "; sleep 1000"));
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        const std::string player = "uci:" + command;
        const char* argv[] = {DUVORA_CLI_PATH, "match", "--a", player.c_str(), "--b", "combined/0", "--games", "2",
            "--seed", "1", "--movetime", "60000", nullptr};
        const pid_t runner = ::fork();
        ASSERT_GE(runner, 0);
        if (runner == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::signal(sig, SIG_DFL);
            ::execv(argv[0], const_cast<char* const*>(argv));
            ::_exit(127);
        }
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(HangSeconds);
        while (!fs::exists(thinking) && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(fs::exists(thinking)) << "the program never got its turn";
        ::kill(runner, sig);
        int status = 0;
        while (::waitpid(runner, &status, 0) < 0 && errno == EINTR) {
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "the runner did not end by its signal";
        ExpectNothingLeft();
        fs::remove(m_dir / "groups");
        fs::remove(thinking);
    }
}

// A refused command line is quoted in the error with its control bytes and
// broken UTF-8 escaped: nothing reaches the terminal raw.
TEST_F(BadPrograms, ErrorsQuoteTheCommandLineEscaped)
{
    const CliRun r = RunCli("match --a 'nosuch\x1b[2J\xff' --b combined/0 --games 2 --seed 1", HangSeconds);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_NE(r.err.find("'nosuch\\x1b[2J\\xff'"), std::string::npos) << r.err;
}

TEST(OutsideText, Utf8IsCheckedAndEverythingUnprintableEscaped)
{
    const struct {
        std::string bytes;
        bool utf8;
        std::string printable;
    } cases[] = {
        {"a0b0", true, "a0b0"},
        {"\xe5\xb8\xa5 \xf0\x9f\x80\x84", true, "\xe5\xb8\xa5 \xf0\x9f\x80\x84"},   // 3 and 4 bytes
        {"\xff\xfe", false, "\\xff\\xfe"},
        {"\xc0\xaf", false, "\\xc0\\xaf"},              // overlong '/'
        {"\xed\xa0\x80", false, "\\xed\\xa0\\x80"},     // a surrogate
        {"\xf4\x90\x80\x80", false, "\\xf4\\x90\\x80\\x80"},   // past U+10FFFF
        {"ab\xe5\xb8", false, "ab\\xe5\\xb8"},          // cut short
        {"\x1b[31m\t\x7f", true, "\\x1b[31m\\x09\\x7f"},
        {"\xc2\x9b" "2J", true, "\\xc2\\x9b" "2J"},     // a C1 control
        {std::string("a\0b", 3), true, "a\\x00b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printable);
        EXPECT_EQ(IsUtf8(c.bytes), c.utf8);
        EXPECT_EQ(PrintableText(c.bytes), c.printable);
    }
}

}  // namespace
