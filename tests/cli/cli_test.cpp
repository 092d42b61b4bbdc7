// duvora-cli as a player uses it: exact output formats, and every kind of
// bad input refused with one "error:" line and exit code 2.

#include "records/gamerecord.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The tests run duvora-cli as a child process through a shell and hold its exit code, stdout and
// stderr against fixed expectations. RunCli builds the command and brings all three back in a
// RunResult. The Cli fixture makes a folder for each test, turns short piece lists into record
// files there, and removes the folder afterwards. Arguments reach the shell as one plain string,
// so paths placed in them must hold no spaces or shell characters. Output is compared as text
// where its exact form matters, and parsed as JSON where only the fields do.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs duvora-cli with args, in the folder cwd when one is given.
RunResult RunCli(const std::string& args, const fs::path& cwd = {})
{
    // The process id keeps test programs running side by side apart, and the counter does so for
    // the calls within one program.
    static int counter = 0;
    const fs::path errFile = fs::temp_directory_path() / ("duvora-cli-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".err");
    // popen hands back only stdout, so stderr goes to a file. The cd happens in the shell and
    // leaves the test program's own folder as it was; the redirection belongs to the program, not
    // to the cd.
    const std::string command = (cwd.empty() ? std::string() : "cd '" + cwd.string() + "' && ")
                                + std::string(DUVORA_CLI_PATH) + " " + args + " 2>" + errFile.string();
    RunResult r;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return r;
    std::array<char, 4096> buf;
    std::size_t n;
    // Reading goes on to the end before pclose, since a child with more output than the pipe holds
    // would otherwise block. pclose then waits for the child, so the error file is complete when
    // it is read below.
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
        r.out.append(buf.data(), n);
    const int status = ::pclose(pipe);
    // pclose gives a wait status, not an exit code: on Linux an exit with 2 arrives as 512. An end
    // by signal, like a failed popen, leaves -1, which no test expects.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fs::remove(errFile);
    return r;
}

class Cli : public ::testing::Test {
protected:
    // Tests of one process run in turn and share this folder name, so TearDown has to remove
    // everything or one test would see another's files.
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("duvora-cli-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string WriteFile(const std::string& name, const std::string& text)
    {
        const fs::path p = m_dir / name;
        // The stream is a temporary that closes at the end of the statement, so the whole text is
        // on disk before the path is handed out.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // A board holding only the given face-up pieces; the human plays humanSide.
    std::string Position(const std::string& name, Side humanSide, std::initializer_list<std::array<int, 3>> pieces)
    {
        Board b;
        // The triples name the column first while the board is indexed by row first: {7, 3, 8}
        // puts code 8 on b[3][7].
        for (const auto& [col, row, piece] : pieces)
            b[row][col] = {static_cast<std::uint8_t>(piece), FaceUp};
        return WriteFile(name, FormatGameRecord(humanSide, b));
    }

    fs::path m_dir;
};

TEST_F(Cli, MovesListsTheSideInGenerationOrder)
{
    // A Black Horse in the corner has one step; the White King two.
    const std::string f = Position("moves.cm", White, {{0, 0, 4}, {7, 3, 8}});
    // Without --side this record lists Black's moves. A move reads piece, from column, from row,
    // to column, to row, so [4,0,0,1,1] is the Horse going diagonally from (0,0) to (1,1).
    RunResult r = RunCli("moves " + f);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "{\"moves\":[[4,0,0,1,1]]}\n");
    r = RunCli("moves " + f + " --side white");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // JSON arrays compare in order, so the King's step to (7,2) must come before the one to (6,3).
    EXPECT_EQ(json::parse(r.out)["moves"], json::parse("[[8,7,3,7,2],[8,7,3,6,3]]"));
}

TEST_F(Cli, RulesOptionChoosesTheRuleSet)
{
    // Under the Taiwan rules the corner Horse steps down and right, and a Car
    // beside a White Elephant may not take it.
    const std::string f = Position("rules.cm", White, {{0, 0, 4}, {7, 3, 8}});
    RunResult r = RunCli("moves " + f + " --rules tcga");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "{\"moves\":[[4,0,0,0,1],[4,0,0,1,0]]}\n");
    r = RunCli("moves " + f + " --rules duvora");
    EXPECT_EQ(r.out, "{\"moves\":[[4,0,0,1,1]]}\n");
    const std::string car = Position("car-elephant.cm", White, {{0, 0, 5}, {1, 0, 10}});
    r = RunCli("search " + car + " --engine alphabeta --depth 1 --rules tcga");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The same board tells the rule sets apart inside the search too: under tcga the Car steps to
    // (0,1), while the run without --rules below takes the Elephant on (1,0).
    EXPECT_EQ(json::parse(r.out)["best"]["to"], json::parse("[0,1]"));
    r = RunCli("search " + car + " --engine alphabeta --depth 1");
    EXPECT_EQ(json::parse(r.out)["best"]["to"], json::parse("[1,0]"));
    // The evaluation sees the Taiwan relations: the Car no longer threatens.
    EXPECT_NE(RunCli("eval " + car + " --to-move black --rules tcga").out, RunCli("eval " + car + " --to-move black").out);
}

TEST_F(Cli, EvalGivesTheValueForTheSideToMove)
{
    const std::string f = Position("car.cm", White, {{0, 0, 5}});
    RunResult r = RunCli("eval " + f + " --to-move black");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The text is compared whole, so the key, the number and the line end are all fixed. A change
    // to the evaluation's weights for a lone Car shows here first, and White must get the same
    // number with the sign turned.
    EXPECT_EQ(r.out, "{\"value\":1651}\n");
    r = RunCli("eval " + f + " --to-move white");
    EXPECT_EQ(r.out, "{\"value\":-1651}\n");
}

TEST_F(Cli, SearchPrintsBothMovesAndTheEvaluationCount)
{
    // Black Car next to a lone White Pawn: taking it wins at once.
    const std::string f = Position("win.cm", White, {{0, 0, 5}, {1, 0, 14}, {7, 3, 7}});
    // Codes 1 to 7 are Black and 8 to 14 White, so the piece 7 in the far corner is Black's and
    // the Pawn is the last White piece. Each engine has to find the same capture.
    for (const char* engine : {"minimax", "alphabeta", "failsoft", "aspiration", "history", "hash", "combined"}) {
        SCOPED_TRACE(engine);
        RunResult r = RunCli(std::string("search ") + f + " --engine " + engine + " --depth 3 --second");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const json j = json::parse(r.out);
        EXPECT_EQ(j["best"]["piece"], 5);
        EXPECT_EQ(j["best"]["from"], json::parse("[0,0]"));
        EXPECT_EQ(j["best"]["to"], json::parse("[1,0]"));
        // A lone Car is worth 1651 in the evaluation test, so a value above 15000 has to come from
        // the win and not from counting pieces.
        EXPECT_GT(j["best"]["value"].get<int>(), 15000);
        // Which move comes second is left open; it only has to be reported.
        EXPECT_TRUE(j["second"].contains("value"));
        EXPECT_GT(j["evals"].get<int>(), 0);
    }
}

TEST_F(Cli, SearchWithTheChanceEngine)
{
    const std::string f = Position("win.cm", White, {{0, 0, 5}, {1, 0, 14}, {7, 3, 7}});
    // The chance engine is held to less than the others: it must accept --second and find the win,
    // but neither the second move nor the evaluation count is looked at.
    RunResult r = RunCli("search " + f + " --engine chance --depth 3 --second");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json j = json::parse(r.out);
    EXPECT_EQ(j["best"]["from"], json::parse("[0,0]"));
    EXPECT_EQ(j["best"]["to"], json::parse("[1,0]"));
    EXPECT_GT(j["best"]["value"].get<int>(), 15000);
}

TEST_F(Cli, FlipsSplitsSquaresIntoSafeAndDangerous)
{
    Board b;
    b[0][0] = {5, FaceUp};
    b[1][1] = {14, FaceDown};
    b[3][7] = {7, FaceDown};
    b[2][2] = {8, FaceUp};
    const std::string f = WriteFile("flips.cm", FormatGameRecord(White, b));
    RunResult r = RunCli("flips " + f + " --engine alphabeta --level 0");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json j = json::parse(r.out);
    // Two squares are face down, (1,1) and (7,3), so the lists together hold two entries. Which
    // list each one falls into is not fixed.
    EXPECT_EQ(j["safe"].size() + j["dangerous"].size(), 2u);
    for (const json& list : {j["safe"], j["dangerous"]})
        for (const json& e : list)
            EXPECT_EQ(e.size(), 3u);
}

TEST_F(Cli, BadInputIsRefusedWithExitTwo)
{
    const std::string good = Position("good.cm", White, {{0, 0, 5}, {1, 0, 14}});
    std::string shortText = FormatGameRecord(White, Board{});
    // Losing its last characters makes an otherwise valid record end too early.
    shortText.resize(shortText.size() - 4);
    // The option cases use a good record, so that the option is what gets refused. The two built
    // by loops have the full 32 squares, one pair of numbers each: in piece.cm the first holds
    // code 15, one above the highest piece, and in facedown.cm an empty square carries a cover.
    const std::string cases[] = {
        "moves " + (m_dir / "missing.cm").string(),
        "moves " + m_dir.string(),
        "moves " + WriteFile("short.cm", shortText),
        "moves " + WriteFile("word.cm", "0 car" + std::string(200, ' ')),
        "moves " + WriteFile("piece.cm", [] { std::string t = "0 15 0"; for (int i = 0; i < 31; ++i) t += " 0 0"; return t; }()),
        "moves " + WriteFile("facedown.cm", [] { std::string t = "0 0 1"; for (int i = 0; i < 31; ++i) t += " 0 0"; return t; }()),
        "moves " + good + " --side red",
        "eval " + good,
        "eval " + good + " --to-move green",
        "search " + good + " --engine deep --depth 3",
        "search " + good + " --engine minimax --depth 0",
        "search " + good + " --engine minimax --depth 15",
        "search " + good + " --engine minimax --depth three",
        "search " + good + " --engine minimax --depth 3 --fast",
        "flips " + good + " --engine hash --level 3",
        "flips " + good + " --engine chance --level 1",
        "bench --engine nothing",
        "bench --depth 20",
        "search " + good + " --engine hash --depth 3 --keys " + m_dir.string(),
        "search " + good + " --engine hash --depth 3 --keys " + (m_dir / "no" / "keys.txt").string(),
        "search " + good + " --engine hash --depth 3 --keys",
        "bench --depth 1 --keys " + (m_dir / "keys.txt").string(),
        "bench --rules chess",
        "moves " + good + " --rules TCGA",
        "search " + good + " --engine minimax --depth 3 --rules",
        "bench --engine chance --set nonsense=1",
        "bench --engine chance --set value.R",
        "bench --engine chance --set value.R=big",
        "bench --engine hash --set value.R=1",
        "unknown",
        "",
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        const RunResult r = RunCli(args);
        EXPECT_EQ(r.exitCode, 2);
        // rfind with position 0 only matches at the very start, so this is a prefix test. Together
        // with the single line end below it rules out extra text before or after the message.
        EXPECT_EQ(r.err.rfind("error:", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

// The position tables' keys come from randkeys.txt in the current folder, or
// from the file --keys names (before or after the command's own options),
// written there when missing and read back after.
TEST_F(Cli, KeysComeFromTheCurrentFolderOrTheNamedFile)
{
    const std::string pos = Position("keys.cm", White, {{0, 0, 5}, {1, 0, 14}, {5, 2, 3}, {7, 3, 12}});
    const fs::path here = m_dir / "here";
    const fs::path named = m_dir / "named.txt";
    fs::create_directories(here);

    const RunResult plain = RunCli("search " + pos + " --engine hash --depth 4", here);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    // 512 times 60 is 30720 bytes; a file cut short or written in another layout fails here.
    EXPECT_EQ(fs::file_size(here / "randkeys.txt"), 512u * 60u);

    // The file of the first run has to go, or the later checks could not show that --keys leaves
    // the current folder alone.
    fs::remove(here / "randkeys.txt");
    const RunResult first = RunCli("search " + pos + " --engine hash --depth 4 --keys " + named.string(), here);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_FALSE(fs::exists(here / "randkeys.txt"));
    ASSERT_EQ(fs::file_size(named), 512u * 60u);
    const auto written = fs::last_write_time(named);
    const RunResult again = RunCli("--keys " + named.string() + " search " + pos + " --engine hash --depth 4", here);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, first.out);
    // Equal output alone would not prove that the file was only read; an unchanged write time
    // shows that it was not written again.
    EXPECT_EQ(fs::last_write_time(named), written);
    EXPECT_FALSE(fs::exists(here / "randkeys.txt"));
}

// The evaluation totals of the bench are a signature of every search tree:
// any change to an engine's move order, windows or tables changes them.
TEST_F(Cli, BenchTotalsAreTheTreeSignature)
{
    const RunResult r = RunCli("bench --depth 3");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json j = json::parse(r.out);
    // Results are matched by position, so the order of the engines counts as well. Minimax cuts
    // nothing and has the highest total, 11331; alphabeta and failsoft both come to 8708 at this
    // depth.
    const std::pair<const char*, long long> expected[] = {
        {"minimax", 11331}, {"alphabeta", 8708}, {"failsoft", 8708}, {"aspiration", 5798},
        {"history", 2778}, {"hash", 2968}, {"combined", 2984}};
    ASSERT_EQ(j["results"].size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const json& e = j["results"][i];
        EXPECT_EQ(e["engine"], expected[i].first);
        EXPECT_EQ(e["depth"], 3);
        EXPECT_EQ(e["evals"].get<long long>(), expected[i].second) << expected[i].first;
        // Times differ from run to run, so only their presence is checked.
        EXPECT_TRUE(e.contains("seconds"));
        EXPECT_TRUE(e.contains("evals_per_second"));
    }
    const RunResult one = RunCli("bench --engine hash --depth 3");
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(json::parse(one.out)["results"].size(), 1u);
    // Hash alone gives the same 2968 as after five other engines in the full bench, so nothing
    // those leave behind may change its tree.
    EXPECT_EQ(json::parse(one.out)["results"][0]["evals"], 2968);
}

} // namespace
