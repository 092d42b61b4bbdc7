// duvora-cli selfplay and play: whole games through the game controller,
// their JSON lines, determinism, and refusal of bad input.

#include "common/clirun.h"
#include "records/gamerecord.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The tests start duvora-cli for whole games, matches and tuning runs, and judge it by its exit
// code, its stdout lines and its stderr. Positions, saved games and state files live in the
// fixture's folder, which is made before each test and removed after it. Runs that must agree are
// compared line by line, after WithoutTimes has dropped the clock fields where a command prints
// them. Refusals go through ExpectBadInput, which wants exit code 2, one error line and an empty
// stdout. Two tests build their own shell command instead, one to feed an input file under a time
// limit and one to kill a run halfway.
CliRun RunGameCli(const std::string& args) { return RunCli(args); }

// The lines with the wall-clock fields taken out.
std::vector<std::string> WithoutTimes(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        // Parsing and dumping again also evens out spacing and key order, so a summary that a test
        // has rebuilt can still be compared with one the program printed.
        json j = json::parse(line);
        // Erasing a key that is not there does nothing, so the same four calls serve the game
        // lines and the summary.
        j.erase("longest_turn_ms");
        j.erase("median_turn_ms");
        j.erase("p90_turn_ms");
        j.erase("p99_turn_ms");
        out.push_back(j.dump());
    }
    return out;
}

class GameCommands : public ::testing::Test {
protected:
    GameCommands()
    {
        m_dir = fs::temp_directory_path() / ("duvora-game-cli-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    // A failed ASSERT only returns from the test body, so the folder is removed after a failed
    // test too.
    ~GameCommands() override { fs::remove_all(m_dir); }

    std::string Record(const std::string& name, Side human, const Board& board)
    {
        const fs::path p = m_dir / name;
        std::string error;
        // ASSERT works only in functions returning void, so a failed write is noted with its
        // reason and the path is returned all the same.
        EXPECT_TRUE(WriteGameRecord(p, human, board, error)) << error;
        return p.string();
    }

    fs::path m_dir;
};

void ExpectBadInput(const CliRun& r)
{
    // Code 2 is kept for refused input; a match that ran but could not save all its games ends
    // with 1.
    EXPECT_EQ(r.exitCode, 2);
    // A refusal comes before any result, so no half-finished list of games may stand on stdout.
    EXPECT_TRUE(r.lines.empty());
    EXPECT_EQ(r.err.rfind("error:", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(GameCommands, SelfplayRunsEveryEngineAndSummarises)
{
    const char* engines[] = {"minimax", "alphabeta", "failsoft", "aspiration", "history", "hash", "combined"};
    for (const char* engine : engines) {
        SCOPED_TRACE(engine);
        const CliRun r = RunGameCli(std::string("selfplay --games 2 --black ") + engine + "/0 --white combined/0 --seed 5 --max-plies 12");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // One line for each of the two games, then the summary.
        ASSERT_EQ(r.lines.size(), 3u);
        // The test keeps its own tally, Black's wins at index 0 and White's at 1, to hold against
        // the summary.
        int wins[2] = {0, 0}, unfinished = 0;
        for (int g = 0; g < 2; ++g) {
            const json line = json::parse(r.lines[g]);
            EXPECT_EQ(line["game"], g + 1);
            const std::string winner = line["winner"];
            EXPECT_TRUE(winner == "black" || winner == "white" || winner == "unfinished");
            EXPECT_LE(line["plies"].get<int>(), 12);
            if (winner == "unfinished") {
                // A game counts as unfinished only by reaching the ply limit, so it must have
                // exactly 12 plies; a won game may have fewer.
                EXPECT_EQ(line["plies"], 12);
            }
            EXPECT_GT(line["evals"].get<long long>(), 0);
            // A turn can take less than a millisecond, so zero is allowed here, unlike for the
            // evaluations.
            EXPECT_GE(line["longest_turn_ms"].get<long long>(), 0);
            (winner == "unfinished" ? unfinished : wins[winner == "white"])++;
        }
        const json summary = json::parse(r.lines[2]);
        EXPECT_EQ(summary["games"], 2);
        EXPECT_EQ(summary["black_wins"], wins[0]);
        EXPECT_EQ(summary["white_wins"], wins[1]);
        EXPECT_EQ(summary["unfinished"], unfinished);
        // The percentiles are taken from one set of turns and so can only rise, from the median up
        // to the longest turn.
        EXPECT_LE(summary["median_turn_ms"].get<long long>(), summary["p90_turn_ms"].get<long long>());
        EXPECT_LE(summary["p90_turn_ms"].get<long long>(), summary["p99_turn_ms"].get<long long>());
        EXPECT_LE(summary["p99_turn_ms"].get<long long>(), summary["longest_turn_ms"].get<long long>());
        EXPECT_FALSE(summary.contains("cut_turns"));   // no limit, no cuts to count
    }
}

// A limit no turn of these shallow games reaches: the same games as without
// one, and the summary counts the cut turns.
TEST_F(GameCommands, SelfplayUnderALimitItNeverReachesPlaysTheSameGames)
{
    const std::string args = "selfplay --games 2 --black combined/0 --white hash/0 --seed 11 --max-plies 30";
    const CliRun free = RunGameCli(args);
    const CliRun limited = RunGameCli(args + " --time-limit 30");
    ASSERT_EQ(free.exitCode, 0) << free.err;
    ASSERT_EQ(limited.exitCode, 0) << limited.err;
    ASSERT_EQ(limited.lines.size(), 3u);
    json summary = json::parse(limited.lines[2]);
    EXPECT_EQ(summary["cut_turns"], 0);
    // The run without a limit has no such field, so it is taken out before the lines are compared.
    // The summary is put back into a copy, and WithoutTimes brings both sides to the same form.
    summary.erase("cut_turns");
    std::vector<std::string> lines = limited.lines;
    lines[2] = summary.dump();
    EXPECT_EQ(WithoutTimes(lines), WithoutTimes(free.lines));
}

TEST_F(GameCommands, SelfplayUnderTheTaiwanRulesPlaysOtherGames)
{
    const std::string args = "selfplay --games 2 --black combined/0 --white alphabeta/0 --seed 11 --max-plies 30";
    const CliRun ours = RunGameCli(args);
    const CliRun taiwan = RunGameCli(args + " --rules tcga");
    ASSERT_EQ(taiwan.exitCode, 0) << taiwan.err;
    ASSERT_EQ(taiwan.lines.size(), 3u);
    // Naming the default rule set must change nothing. That makes the difference checked next the
    // work of tcga, since the seed and every other option are equal.
    EXPECT_EQ(WithoutTimes(RunGameCli(args + " --rules duvora").lines), WithoutTimes(ours.lines));
    EXPECT_NE(WithoutTimes(taiwan.lines), WithoutTimes(ours.lines));
}

TEST_F(GameCommands, SelfplayWithTheSameSeedPlaysTheSameGames)
{
    const std::string args = "selfplay --games 2 --black combined/0 --white alphabeta/0 --seed 11 --max-plies 30";
    const CliRun first = RunGameCli(args);
    const CliRun second = RunGameCli(args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(WithoutTimes(first.lines), WithoutTimes(second.lines));
    // Without a second seed, a program that ignored --seed and always played the same games would
    // pass the comparison above.
    const CliRun other = RunGameCli("selfplay --games 2 --black combined/0 --white alphabeta/0 --seed 12 --max-plies 30");
    EXPECT_NE(WithoutTimes(first.lines), WithoutTimes(other.lines));
}

TEST_F(GameCommands, PlayRepliesWithTheComputersCaptureOfTheLastCar)
{
    // The fixed test position, the human White: Black's Horse takes the Car.
    Board b = {};
    // The board is indexed by row first, the JSON squares by column first: the Horse on b[2][4] is
    // [4,2] and the Car on b[3][3] is [3,3]. That Car, code 12, is the only White piece.
    b[0][0] = {7, FaceUp};
    b[0][3] = {6, FaceUp};
    b[1][1] = {3, FaceUp};
    b[1][6] = {2, FaceUp};
    b[2][4] = {4, FaceUp};
    b[3][3] = {12, FaceUp};
    const std::string file = Record("trap.cm", White, b);
    const CliRun r = RunGameCli("play " + file + " --engine combined --base-depth 2 --level 0 --turns 6");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Six turns are allowed, but the capture ends the game in the first, leaving one turn line and
    // the result.
    ASSERT_EQ(r.lines.size(), 2u);
    // The prefix fixes the order of the fields as well as their contents, and stops before the
    // value, which is left open.
    EXPECT_EQ(r.lines[0].rfind("{\"turn\":1,\"side\":\"black\",\"best\":{\"piece\":4,\"from\":[4,2],\"to\":[3,3],\"value\":", 0), 0u)
        << r.lines[0];
    const json turn = json::parse(r.lines[0]);
    EXPECT_EQ(turn["action"], "move");
    EXPECT_EQ(turn["square"], json::array({3, 3}));
    EXPECT_GT(turn["evals"].get<int>(), 0);
    EXPECT_EQ(json::parse(r.lines[1]), json::parse(R"({"result":"black","turns":1})"));
}

TEST_F(GameCommands, PlayAlternatesSidesFlipsAndIsRepeatable)
{
    Board b = {};
    // All the pieces start face down, so no move is possible at first and the game has to open
    // with a flip.
    b[0][0] = {5, FaceDown};
    b[0][7] = {12, FaceDown};
    b[3][0] = {9, FaceDown};
    b[3][7] = {2, FaceDown};
    b[1][3] = {14, FaceDown};
    b[2][4] = {7, FaceDown};
    const std::string file = Record("flips.cm", Black, b);
    const std::string args = "play " + file + " --engine alphabeta --base-depth 2 --level 1 --turns 8";
    const CliRun r = RunGameCli(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_GE(r.lines.size(), 2u);
    const json last = json::parse(r.lines.back());
    const int turns = last["turns"];
    // The last line is the result, with one line before it for each turn it counts. This must hold
    // before the loop reads lines by turn number.
    ASSERT_EQ(r.lines.size(), static_cast<std::size_t>(turns) + 1);
    bool flipped = false;
    for (int i = 0; i < turns; ++i) {
        const json line = json::parse(r.lines[i]);
        EXPECT_EQ(line["turn"], i + 1);
        // The human played Black, so the computer opens as White.
        EXPECT_EQ(line["side"], i % 2 == 0 ? "white" : "black");
        const std::string action = line["action"];
        EXPECT_TRUE(action == "move" || action == "safe_flip" || action == "dangerous_flip") << action;
        // The flag gathers over the whole game and counts both kinds of flip; which kind turns up
        // is left open.
        flipped |= action != "move";
        // A move goes to the best move's square, or to the second-best's when
        // the repetition rule or a close call picked it.
        if (action == "move") {
            EXPECT_TRUE(line["square"] == line["best"]["to"] || line["square"] == line["second"]["to"]) << line;
        }
    }
    EXPECT_TRUE(flipped);
    // The lines are compared as printed, without WithoutTimes, so play must put nothing in them
    // that depends on the clock.
    EXPECT_EQ(RunGameCli(args).lines, r.lines);
}

TEST_F(GameCommands, BadInputIsRefused)
{
    Board b = {};
    b[0][0] = {5, FaceUp};
    b[3][7] = {12, FaceUp};
    const std::string file = Record("ok.cm", White, b);
    const std::string bad = (m_dir / "bad.cm").string();
    // Three numbers are far too few for a record, which needs two for each of its 32 squares.
    std::ofstream(bad) << "1 2 3";
    // Each case departs from a working command in one place: a player without its level, a level
    // or engine that does not exist, a missing seed, a number out of range. The time limit of 31
    // is just above the 30 that another test uses with success. The rule set goes by the name
    // tcga, so taiwan is refused.
    const std::string cases[] = {
        "selfplay --games 1 --black combined --white combined/0 --seed 1",
        "selfplay --games 1 --black combined/3 --white combined/0 --seed 1",
        "selfplay --games 1 --black nosuch/0 --white combined/0 --seed 1",
        "selfplay --games 1 --black chance/1 --white combined/0 --seed 1",
        "selfplay --games 0 --black combined/0 --white combined/0 --seed 1",
        "selfplay --games 1 --black combined/0 --white combined/0 --seed 1 --max-plies 0",
        "selfplay --games 1 --black combined/0 --white combined/0",
        "selfplay --games 1 --black combined/0 --white combined/0 --seed 1 --time-limit -1",
        "selfplay --games 1 --black combined/0 --white combined/0 --seed 1 --time-limit 31",
        "selfplay --games 1 --black combined/0 --white combined/0 --seed 1 --time-limit three",
        "play " + file + " --engine combined --base-depth 0 --level 0 --turns 1",
        "play " + file + " --engine combined --base-depth 11 --level 0 --turns 1",
        "play " + file + " --engine combined --base-depth 2 --level 3 --turns 1",
        "play " + file + " --engine combined --base-depth 2 --level 0 --turns -1",
        "play " + file + " --engine nosuch --base-depth 2 --level 0 --turns 1",
        "play " + file + " --engine chance --base-depth 2 --level 0 --turns 1",
        "play " + bad + " --engine combined --base-depth 2 --level 0 --turns 1",
        "play " + (m_dir / "missing.cm").string() + " --engine combined --base-depth 2 --level 0 --turns 1",
        "selfplay --games 1 --black combined/0 --white combined/0 --seed 1 --rules taiwan",
        "play " + file + " --engine combined --base-depth 2 --level 0 --turns 1 --rules none",
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        ExpectBadInput(RunGameCli(args));
    }
}

} // namespace

namespace {

// The protocol program given its whole input at once: a stop read before the
// search begins, quit, and the end of the input during a search each end it
// with one legal answer, and the program ends (killed after 5 s: a hang).
TEST_F(GameCommands, UciEndsItsSearchOnStopQuitAndTheEndOfItsInput)
{
    const std::string minimax = "setoption name Engine value minimax\nsetoption name Level value 2\n";
    // The counts after the side to move are the pool of hidden pieces and must add up to the
    // squares marked X. Here 7, 8, 8 and 7 squares make 30, and the pool has 15 pieces in capitals
    // and 15 in small letters.
    const std::string opening = "position fen 1XXXXXXX/XXXXXXXX/XXXXXXXX/XXXXXXXR b G1A2E2R1H2C2S5g1a2e2r2h2c2s4 0 1\n";
    // Two squares are hidden here, and the pool A1h1 holds two pieces.
    const std::string ending = "position fen G1r3X1/8/2Xc4/s6S b A1h1 12 40\n";
    // The move times of 8000 and 60000 ms lie beyond the 5 s limit, so a stop, quit or end of
    // input that the search does not heed shows as a kill. With 10 ms the search may be over by
    // itself before stop is read. The last two inputs hold no quit and end with the file alone.
    const std::string inputs[] = {
        opening + "go infinite\nstop\nquit\n",
        minimax + ending + "go movetime 10\nstop\nquit\n",
        minimax + ending + "go movetime 8000\nstop\nquit\n",
        opening + "go movetime 60000\nquit\n",
        minimax + ending + "go depth 10\nquit\n",
        opening + "go movetime 60000\n",
        minimax + ending + "go depth 10\n",
    };
    int n = 0;
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        const fs::path in = m_dir / ("uci-" + std::to_string(n++) + ".txt");
        std::ofstream(in, std::ios::binary) << input;
        const std::string command = "timeout -s KILL 5 " + std::string(DUVORA_CLI_PATH) + " uci < " + in.string();
        std::FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        std::array<char, 4096> buf;
        std::size_t got;
        while ((got = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
            out.append(buf.data(), got);
        const int status = ::pclose(pipe);
        // After a kill, timeout does not report an exit code of 0, so a hang fails here, as does a
        // crash.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "not ended within 5 s";
        // A square is a column letter from a to h and a row digit from 0 to 3. The answer (none)
        // does not fit the pattern, so a real move is required.
        const std::regex bestmove("(^|\n)bestmove [a-h][0-3][a-h][0-3]\n");
        EXPECT_EQ(std::distance(std::sregex_iterator(out.begin(), out.end(), bestmove), std::sregex_iterator()), 1)
            << out;
        // This catches a second answer of any form, even one the pattern does not fit. With no
        // answer at all, npos plus 1 wraps to 0 and nothing is found, but the count above has
        // failed by then.
        EXPECT_EQ(out.find("bestmove", out.find("bestmove") + 1), std::string::npos) << out;
    }
}

// Our program over the protocol against our engine in the runner, two jobs
// side by side: every game ends without a bad answer, the summary adds up.
TEST_F(GameCommands, MatchPlaysOurProgramOverTheProtocol)
{
    // The player's text holds a space before its uci argument, so it needs its own quotes to pass
    // the shell as one argument.
    const std::string uci = std::string("\"uci:") + DUVORA_CLI_PATH + " uci\"";
    const CliRun r = RunGameCli("match --a " + uci + " --b combined/0 --games 4 --seed 3 --nodes 300 --max-plies 80"
        " --jobs 2 --save " + (m_dir / "games").string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 5u) << r.err;
    // With two jobs the games may finish in any order, so their numbers are collected here and
    // sorted before the comparison.
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        const json game = json::parse(r.lines[static_cast<std::size_t>(i)]);
        seen.push_back(game["game"].get<int>());
        EXPECT_FALSE(game.contains("bad_position")) << game.dump();
        // The players take turns at going first: a in games 1 and 3, b in games 2 and 4.
        EXPECT_EQ(game["first"], game["game"].get<int>() % 2 == 1 ? "a" : "b");
        // The file number has four digits; three fixed zeros are enough while the game numbers
        // stay below 10.
        EXPECT_TRUE(fs::exists(m_dir / "games" / ("game-000" + std::to_string(seen.back()) + ".dvg")));
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
    const json summary = json::parse(r.lines.back());
    EXPECT_EQ(summary["games"], 4);
    // Two games with the first player swapped make a pair, so four games give two.
    EXPECT_EQ(summary["pairs"], 2);
    // Wins, draws and losses are all seen from player a, so together they must account for every
    // game.
    EXPECT_EQ(summary["a_wins"].get<int>() + summary["draws"].get<int>() + summary["a_losses"].get<int>(), 4);
    EXPECT_EQ(summary["bad_answers"], 0);
    // The low and high bounds must enclose the score, whatever the games gave.
    EXPECT_LE(summary["score_low"].get<double>(), summary["score"].get<double>());
    EXPECT_GE(summary["score_high"].get<double>(), summary["score"].get<double>());
    // Progress goes to stderr, which keeps stdout to JSON lines.
    EXPECT_NE(r.err.find("games 4/4"), std::string::npos);
}

// Games --save cannot write are named on stderr and counted in the summary,
// and the run fails; the games it could write are there. A folder stands
// where two of the files go (root writes anywhere else), and a --save folder
// under a regular file cannot be made at all.
TEST_F(GameCommands, MatchSaveFailuresAreCountedAndFailTheRun)
{
    const fs::path games = m_dir / "games";
    // One blocking folder has something inside and the other is empty. An empty folder could
    // simply be removed to make room for the file, so both kinds are tried.
    fs::create_directories(games / "game-0002.dvg" / "inside");
    fs::create_directories(games / "game-0003.dvg");
    const CliRun r = RunGameCli("match --a combined/0 --b alphabeta/0 --games 4 --seed 4 --depth 1 --save "
        + games.string());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // A failed save does not stop the match: all four games and the summary are still printed.
    ASSERT_EQ(r.lines.size(), 5u) << r.err;
    EXPECT_EQ(json::parse(r.lines.back())["unsaved"], 2);
    EXPECT_NE(r.err.find("game-0002.dvg: not a regular file"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("game-0003.dvg: not a regular file"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_regular_file(games / "game-0001.dvg"));
    // The folder inside must still be there, which shows that the blocking folder was not cleared
    // away for the game file.
    EXPECT_TRUE(fs::is_directory(games / "game-0002.dvg" / "inside"));
    EXPECT_TRUE(fs::is_regular_file(games / "game-0004.dvg"));

    std::ofstream(m_dir / "plain") << "x";
    const CliRun blocked = RunGameCli("match --a combined/0 --b alphabeta/0 --games 2 --seed 1 --depth 1 --save "
        + (m_dir / "plain" / "games").string());
    EXPECT_NE(blocked.exitCode, 0);
    // An unusable --save folder has to be found before a game is reported, so that no games are
    // played only to be lost.
    EXPECT_TRUE(blocked.lines.empty());
    EXPECT_NE(blocked.err.find("--save"), std::string::npos) << blocked.err;
}

// The fit reads what match --save wrote; a broken game file is named, not
// skipped, and nothing is printed on stdout then.
TEST_F(GameCommands, TuneFitsSavedGamesAndNamesABadOne)
{
    // The folder is not made here: match --save has to create it.
    const fs::path games = m_dir / "games";
    const CliRun played = RunGameCli("match --a combined/0 --b alphabeta/0 --games 8 --seed 4 --depth 1 --save "
        + games.string());
    ASSERT_EQ(played.exitCode, 0) << played.err;

    const CliRun r = RunGameCli("tune " + games.string() + " --passes 2");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    const json fit = json::parse(r.lines[0]);
    EXPECT_EQ(fit["games"], 8);
    EXPECT_GT(fit["positions"].get<int>(), 0);
    EXPECT_GT(fit["held_out_positions"].get<int>(), 0);
    // The fit may leave the parameters as they were but must not end with a larger error than it
    // began with.
    EXPECT_LE(fit["error_after"].get<double>(), fit["error_before"].get<double>());
    // The settings string is what match takes after "chance:".
    const std::string settings = fit["settings"];
    // The same value is given twice, in the settings text and under params, and the two must
    // agree.
    EXPECT_NE(settings.find("value.R=" + std::to_string(fit["params"]["value.R"].get<int>())), std::string::npos);
    // The game is kept to 200 nodes and 8 plies, as it only has to show that match accepts the
    // fitted settings.
    const CliRun check = RunGameCli("match --a \"chance:" + settings + "\" --b combined/0 --games 2 --seed 1 --nodes 200 --max-plies 8");
    EXPECT_EQ(check.exitCode, 0) << check.err;

    // The first line is a proper header, so the file passes for a saved game until its body is
    // read. Number 9 follows the eight games already there and overwrites none of them.
    std::ofstream(games / "game-0009.dvg") << "Duvora-Game: 1\nnot a game\n";
    const CliRun bad = RunGameCli("tune " + games.string());
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.lines.empty());
    EXPECT_NE(bad.err.find("game-0009.dvg:"), std::string::npos) << bad.err;

    for (const std::string& args : {"tune " + (m_dir / "nosuch").string(), "tune " + m_dir.string() + " --rules chess",
                                   "tune " + games.string() + " --passes 0", "tune " + games.string() + " --skip -1", "tune " + games.string() + " --draw-plies -1",
                                   "tune " + (m_dir / "empty").string()}) {
        SCOPED_TRACE(args);
        // This makes the folder for the last case, one that exists but holds no games. Making it
        // again on each pass does no harm.
        fs::create_directories(m_dir / "empty");
        ExpectBadInput(RunGameCli(args));
    }
}

TEST_F(GameCommands, MatchRefusesBadOptions)
{
    // Some cases are wrong only in their combination: --movetime and --nodes are two budgets for
    // one search, and --sprt wants two numbers with the lower one first, so both 5 and 10,0 fail.
    // The player made from sh is a command that starts but ends without speaking the protocol, and
    // that too must be a plain refusal.
    const std::string cases[] = {
        "match --a combined/0 --b combined/0 --games 2",
        "match --a combined/3 --b combined/0 --games 2 --seed 1",
        "match --a nosuch --b combined/0 --games 2 --seed 1",
        "match --a combined:x --b combined/0 --games 2 --seed 1",
        "match --a combined:x=1 --b combined/0 --games 2 --seed 1",
        "match --a uci: --b combined/0 --games 2 --seed 1",
        "match --a \"uci:sh -c true\" --b combined/0 --games 2 --seed 1 --depth 2",
        "match --a combined/0 --b combined/0 --games 0 --seed 1",
        "match --a combined/0 --b combined/0 --games 2 --seed 1 --rules chess",
        "match --a combined/0 --b combined/0 --games 2 --seed 1 --movetime 10 --nodes 10",
        "match --a combined/0 --b combined/0 --games 2 --seed 1 --repetition maybe",
        "match --a combined/0 --b combined/0 --games 2 --seed 1 --jobs 0",
        "match --a combined/0 --b combined/0 --games 2 --seed 1 --sprt 5",
        "match --a combined/0 --b combined/0 --games 2 --seed 1 --sprt 10,0",
        "match --a combined/0 --b combined/0 --games 2 --seed 1 --draw-plies -1",
        "uci --rules chess",
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        ExpectBadInput(RunGameCli(args));
    }
}

} // namespace

namespace {

std::string ReadAll(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string. The kill test depends on this while
    // it waits for a state file that may not exist yet.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Two real pairs at a node budget: a chance: line that match takes, a line
// per step on stderr, and a state that a rerun resumes from (done already:
// the same line, no games). Without the state the same games give the same
// values.
TEST_F(GameCommands, SpsaTunesByRealGamesAndResumes)
{
    const std::string state = (m_dir / "spsa.state").string();
    const std::string args = "spsa --params value.R,hang --iterations 2 --nodes 2000 --jobs 2 --seed 3 --rules tcga";
    const CliRun r = RunGameCli(args + " --state " + state);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u) << r.err;
    // regex_match has to fit the whole line, so nothing may follow the last value. The parameters
    // keep the order of --params, and the values are whole numbers.
    EXPECT_TRUE(std::regex_match(r.lines[0], std::regex("chance:value\\.R=\\d+:hang=\\d+"))) << r.lines[0];
    // Each iteration plays one pair of two games, so two iterations end at pair 2 of 2 with 4
    // games.
    EXPECT_NE(r.err.find("step 2  pairs 2/2  games 4"), std::string::npos) << r.err;
    EXPECT_NE(ReadAll(state).find("pairs 2\n"), std::string::npos);

    const CliRun again = RunGameCli(args + " --state " + state);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.lines, r.lines);
    EXPECT_NE(again.err.find("resuming"), std::string::npos) << again.err;
    // Each step leaves a line on stderr, so the absence of the word shows that the finished run
    // was not played again.
    EXPECT_EQ(again.err.find("step"), std::string::npos) << again.err;

    // The values must come from the seed and the options alone, so leaving out the state file may
    // not change them.
    EXPECT_EQ(RunGameCli(args).lines, r.lines);
    const CliRun check = RunGameCli("match --a \"" + r.lines[0] + "\" --b chance --games 2 --seed 1 --nodes 200 "
        "--max-plies 8 --rules tcga");
    EXPECT_EQ(check.exitCode, 0) << check.err;
}

// A run killed after some steps and rerun with the same --state ends with
// the values of a run never stopped (node budgets make the games the same).
TEST_F(GameCommands, SpsaKilledAndRerunEndsAsAnUnbrokenRun)
{
    const std::string args = "spsa --params value.R,hang --iterations 8 --nodes 2000 --jobs 2 --seed 5";
    // The unbroken run goes first and without a state file; its line is what the killed and
    // resumed run has to reach.
    const CliRun whole = RunGameCli(args);
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    ASSERT_EQ(whole.lines.size(), 1u);

    const fs::path state = m_dir / "killed.state", pidFile = m_dir / "pid";
    // The shell puts the program in the background and writes its process id to a file. It returns
    // only after that write, so the id can be read at once, while the program goes on playing.
    ASSERT_EQ(std::system((std::string(DUVORA_CLI_PATH) + " " + args + " --state " + state.string()
        + " >/dev/null 2>&1 & echo $! >" + pidFile.string()).c_str()), 0);
    const pid_t pid = std::stoi(ReadAll(pidFile));
    // Killed once two pairs are saved, before the last.
    std::string saved;
    // Up to 3000 waits of 10 ms give the run about 30 s to save its second pair. Waiting for the
    // saved text rather than a fixed time makes sure there is something to resume.
    for (int wait = 0; wait < 3000 && saved.find("pairs 2\n") == std::string::npos; ++wait) {
        ::usleep(10000);
        saved = ReadAll(state);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // More pairs may have been saved between the last look and the kill, so the file is read
    // again. If all eight were done, the rerun would have nothing left to play and the test would
    // prove nothing.
    saved = ReadAll(state);
    EXPECT_EQ(saved.find("pairs 8\n"), std::string::npos) << "finished before the kill";

    const CliRun rerun = RunGameCli(args + " --state " + state.string());
    ASSERT_EQ(rerun.exitCode, 0) << rerun.err;
    // Equal values alone could also come from a run started afresh, so the rerun has to say that
    // it resumed.
    EXPECT_NE(rerun.err.find("resuming"), std::string::npos) << rerun.err;
    EXPECT_EQ(rerun.lines, whole.lines);
}

// Bad options, and state files that are broken or belong to another run:
// refused before any game, and the file is left as it was.
TEST_F(GameCommands, SpsaRefusesBadOptionsAndStates)
{
    const std::string ok = "spsa --params value.R --iterations 2 --nodes 100";
    // The parameter list can fail by an unknown name, an empty name after the last comma, a name
    // given twice, or a setting that cannot be tuned. One budget is required and two are refused.
    // The last two cases give a state path that is a folder and one whose folder does not exist.
    const std::string cases[] = {
        "spsa --iterations 2 --nodes 100",
        "spsa --params value.R --nodes 100",
        "spsa --params value.Q --iterations 2 --nodes 100",
        "spsa --params value.R, --iterations 2 --nodes 100",
        "spsa --params value.R,value.R --iterations 2 --nodes 100",
        "spsa --params search.endings --iterations 2 --nodes 100",
        "spsa --params Threads --iterations 2 --nodes 100",
        ok + " --iterations 0",
        "spsa --params value.R --iterations 2",
        ok + " --movetime 10",
        ok + " --jobs 0",
        ok + " --rules chess",
        ok + " --a-scale 0",
        ok + " --c-scale -1",
        ok + " --A -5",
        ok + " --seed -1",
        ok + " --state " + m_dir.string(),
        ok + " --state " + (m_dir / "nosuch" / "s.state").string(),
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        ExpectBadInput(RunGameCli(args));
    }

    const fs::path state = m_dir / "s.state";
    const CliRun made = RunGameCli("spsa --params value.R,hang --iterations 2 --nodes 200 --jobs 2 --max-plies 8"
        " --state " + state.string());
    // --max-plies is no option of spsa: nothing written.
    ExpectBadInput(made);
    EXPECT_FALSE(fs::exists(state));
    // This is a complete state that fits the command below; each case then spoils it in one place,
    // so that its own message has to appear.
    const std::string good = "duvora-spsa 1\nrules duvora\nparams value.R,hang\niterations 4\nseed 1\nmovetime 0\n"
        "nodes 200\njobs 2\na-scale 1\nc-scale 1\nA -1\npairs 1\nsteps 1\ngames 1 0 1\n"
        "theta value.R 1370.5\ntheta hang 117\n";
    // The seed is left out here and counts as 1, as the expected message about seed 2 shows.
    const std::string run = "spsa --params value.R,hang --iterations 4 --nodes 200 --jobs 2 --state " + state.string();
    // The first 60 characters are exactly the first four lines, so the cut state lacks everything
    // from seed on. Replacing only theta hang leaves the params line right and breaks the match
    // between the two; replacing every hang makes the params line itself wrong. The value 2222
    // lies above the limit of 2000. In the tcga case the value is lowered to 300 as well, and the
    // message must be about the rules, not about a range.
    const std::pair<std::string, const char*> states[] = {
        {"garbage\n", "not a tuning state"},
        {good.substr(0, 60), "missing field"},
        {std::regex_replace(good, std::regex("theta hang"), "theta hung"), "theta names 'hung'"},
        {std::regex_replace(good, std::regex("hang"), "hung"), "'hung' is no parameter"},
        {std::regex_replace(good, std::regex("1370.5"), "2222"), "outside 0..2000"},
        {std::regex_replace(good, std::regex("seed 1"), "seed 2"), "--seed 2, not 1"},
        {std::regex_replace(good, std::regex("iterations 4"), "iterations 5"), "--iterations 5, not 4"},
        {std::regex_replace(std::regex_replace(good, std::regex("rules duvora"), "rules tcga"), std::regex("1370.5"), "300"),
            "--rules tcga, not duvora"},
    };
    for (const auto& [text, expected] : states) {
        SCOPED_TRACE(text);
        std::ofstream(state, std::ios::trunc) << text;
        const CliRun r = RunGameCli(run);
        ExpectBadInput(r);
        // The message must name the state file as well as the reason, since the command line alone
        // gives no hint of what is wrong inside the file.
        EXPECT_NE(r.err.find(state.string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
        // A refused state may be the only copy of a long run, so it must stay byte for byte as it
        // was and not be replaced by a fresh one.
        EXPECT_EQ(ReadAll(state), text);
    }
}

} // namespace
