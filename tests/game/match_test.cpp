// The match runner: paired deals, a scripted protocol peer that answers
// badly in every way it can, games that replay as saved, and the scores.

#include "match/match.h"
#include "match/matchstats.h"
#include "protocol/uciplayer.h"
#include "records/gamefile.h"

#include "rules/movegenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Builds one of our players with a limit on depth alone, which keeps its moves independent of
// machine speed. The error text is dropped here, so callers must pass a name and level that
// MakeThinker accepts: a refused setup comes back as a null thinker and would be handed on to the
// player.
std::unique_ptr<CMatchPlayer> OurEngine(const char* name, int level, int depth)
{
    ThinkerSetup setup;
    setup.level = level;
    std::string error;
    auto thinker = MakeThinker(name, setup, error);
    return std::make_unique<CThinkerPlayer>(std::move(thinker), TurnBudget{0, 0, depth});
}

// A protocol peer in sh: a good handshake, then on its n-th "go" of the
// whole run the n-th kind of bad answer. The count survives restarts.
class ScriptedPeer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes running at the same time from sharing a
        // script or a count.
        m_dir = fs::temp_directory_path() / ("duvora-peer-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        // The stream is a temporary, closed at the end of this statement, so the whole script is
        // on disk before a shell reads it. A missing count file reads as 0, which makes the first
        // "go" number 1. Answer 4 prints no bestmove and goes on reading, while answer 5 ends the
        // process.
        std::ofstream(m_dir / "peer.sh") << R"SH(count="$1"
while IFS= read -r line; do
  case "$line" in
    uci) echo "id name Scripted"; echo "option name Style type string default x"; echo "uciok" ;;
    isready) echo "info string ready soon"; echo "readyok" ;;
    go*) n=$(cat "$count" 2>/dev/null || echo 0); n=$((n + 1)); echo "$n" > "$count"
      case "$n" in
        1) echo "info depth 1 score cp 0"; echo "bestmove a0h3" ;;
        2) echo "bestmove c9" ;;
        3) echo "bestmove (none)" ;;
        4) echo "thinking hard" ;;
        5) exit 0 ;;
      esac ;;
    quit) exit 0 ;;
  esac
done
)SH";
    }
    // The count goes with the script, so a later fixture in the same process would start again at
    // the first bad answer.
    void TearDown() override { fs::remove_all(m_dir); }

    // The second path becomes $1 in the script, the file that holds the count; it need not exist
    // yet.
    std::string Command() const
    {
        return "sh " + (m_dir / "peer.sh").string() + " " + (m_dir / "count").string();
    }

    fs::path m_dir;
};

// The peer is A. Each game ends at A's first answer, so the count grows by one a game and game g
// meets bad answer g + 1. That holds only while the games are played one after another, in order.
TEST_F(ScriptedPeer, LosesEveryGameItAnswersBadlyAndTheMatchGoesOn)
{
    MatchOptions options;
    options.games = 5;
    options.seed = 9;
    // The return type is spelled out because the two branches return different pointer types,
    // which a lambda cannot deduce.
    const auto make = [this](int which) -> std::unique_ptr<CMatchPlayer> {
        if (which == 0)
            // Room for a shell to start on a loaded machine; the silent game waits it out once.
            return std::make_unique<CUciPlayer>(Command(), TurnBudget{50, 0, 0}, 2000);
        return OurEngine("combined", 0, 1);
    };
    const std::vector<MatchGameRecord> games = RunMatch(options, make, {});
    ASSERT_EQ(games.size(), 5u);
    // The 2000 ms in the fourth reason is the limit given to CUciPlayer above.
    const char* reasons[5] = {"illegal answer", "malformed answer", "no action claimed where one is legal",
        "no answer (silent for 2000 ms)", "no answer (the program ended)"};
    // The last two are empty because no bestmove line arrived; the peer's "thinking hard" does not
    // count as an answer.
    const char* answers[5] = {"a0h3", "c9", "(none)", "", ""};
    for (int g = 0; g < 5; ++g) {
        const MatchGameRecord& r = games[static_cast<std::size_t>(g)];
        EXPECT_EQ(r.index, g);
        EXPECT_EQ(r.aScore, 0.0) << g;
        EXPECT_EQ(r.result.reason, reasons[g]) << g;
        EXPECT_EQ(r.result.badAnswer, answers[g]) << g;
        EXPECT_EQ(r.result.badPosition.rfind("position fen ", 0), 0u) << r.result.badPosition;
        // A first: the runner's flip for A, then B's move, then A's answer.
        EXPECT_EQ(r.result.plies, r.aFirst ? 2 : 1) << g;
    }
}

TEST(Match, PairsShareTheDealAndTheFirstSquareWithTheFirstMoveSwapped)
{
    // The deal depends on the seed and the pair number alone: asking twice gives the same one, and
    // changing either gives another.
    for (int pair = 0; pair < 4; ++pair) {
        const MatchGameSetup a = MatchDeal(5, pair);
        const MatchGameSetup b = MatchDeal(5, pair);
        EXPECT_EQ(a.deal, b.deal);
        EXPECT_EQ(a.firstCol, b.firstCol);
        EXPECT_EQ(a.firstRow, b.firstRow);
        EXPECT_NE(a.deal, MatchDeal(5, pair + 1).deal);
        EXPECT_NE(a.deal, MatchDeal(6, pair).deal);
    }

    MatchOptions options;
    options.games = 4;
    options.seed = 21;
    options.maxPlies = 60;
    // With two jobs the games may finish in any order, yet records 2p and 2p + 1 must still be the
    // two games of pair p, the even one with A first.
    options.jobs = 2;
    const std::vector<MatchGameRecord> games = RunMatch(
        options, [](int which) { return OurEngine(which == 0 ? "combined" : "alphabeta", 0, 1); }, {});
    ASSERT_EQ(games.size(), 4u);
    for (int pair = 0; pair < 2; ++pair) {
        const MatchGameRecord& even = games[static_cast<std::size_t>(2 * pair)];
        const MatchGameRecord& odd = games[static_cast<std::size_t>(2 * pair + 1)];
        EXPECT_TRUE(even.aFirst);
        EXPECT_FALSE(odd.aFirst);
        EXPECT_EQ(even.result.log.Deal().board, odd.result.log.Deal().board);
        EXPECT_EQ(even.result.log.Entries().front(), odd.result.log.Entries().front());
        // The first flip gives its colour to whoever moved first.
        EXPECT_EQ(even.result.firstColour, odd.result.firstColour);
        // The first mover's colour is the same in both games and A moves first in only one, so A
        // holds colour 0 in one game and 1 in the other.
        EXPECT_EQ(even.aColour, 1 - odd.aColour);
    }
    for (const MatchGameRecord& r : games) {
        // An empty badPosition means that no bad answer ended the game.
        EXPECT_TRUE(r.result.badPosition.empty()) << r.result.reason << " " << r.result.badPosition;
        EXPECT_LE(r.result.plies, 60);
        // A saved game opens again and replays to its last action.
        GameFileSettings settings;
        settings.mode = HumanVsHuman;
        GameFile file;
        int line = 0;
        std::string error;
        ASSERT_TRUE(ParseGameFile(FormatGameFile(settings, r.result.log), file, line, error))
            << "line " << line << ": " << error;
        EXPECT_EQ(file.log.Entries().size(), r.result.log.Entries().size());
    }
}

// Replays each log on a board of its own and asks the move generator about every move, so the
// check does not rest on the runner's own judgement.
TEST(Match, UnderTaiwanRulesEveryMoveOfOurEnginesIsATaiwanMove)
{
    MatchOptions options;
    options.rules = RuleSet::Tcga;
    options.games = 2;
    options.seed = 8;
    options.maxPlies = 120;
    const auto make = [](int which) {
        ThinkerSetup setup;
        setup.rules = RuleSet::Tcga;
        setup.level = 0;
        std::string error;
        return std::unique_ptr<CMatchPlayer>(std::make_unique<CThinkerPlayer>(
            MakeThinker(which == 0 ? "combined" : "history", setup, error), TurnBudget{0, 0, 1}));
    };
    int moves = 0;
    for (const MatchGameRecord& r : RunMatch(options, make, {})) {
        EXPECT_TRUE(r.result.badPosition.empty()) << r.result.reason << " " << r.result.badPosition;
        // The saved game names its rules and replays under them.
        GameFile file;
        int line = 0;
        std::string error;
        ASSERT_TRUE(ParseGameFile(FormatGameFile(GameFileSettings{}, r.result.log), file, line, error))
            << "line " << line << ": " << error;
        // The settings passed to FormatGameFile were not given these rules by the test, which
        // names them only for the match and the engines.
        EXPECT_EQ(file.settings.rules, RuleSet::Tcga);
        Board board = r.result.log.Deal().board;
        for (const LoggedAction& a : r.result.log.Entries()) {
            // The piece already lies in the dealt cell, so a flip changes only its cover.
            if (a.kind == LoggedAction::Flip) {
                board[a.fromRow][a.fromCol].cover = FaceUp;
                continue;
            }
            ++moves;
            // Legality must be asked before the board changes, as it depends on the piece still
            // standing on its origin.
            EXPECT_TRUE(CMoveGenerator::IsLegal(board, a.fromCol, a.fromRow, a.toCol, a.toRow, false, RuleSet::Tcga));
            board[a.toRow][a.toCol] = board[a.fromRow][a.fromCol];
            board[a.fromRow][a.fromCol] = BoardCell{};
        }
    }
    // Keeps the test from passing on nothing: games made up of flips alone would never reach the
    // legality check.
    EXPECT_GT(moves, 10);
}

TEST(Match, SameSeedSameGames)
{
    MatchOptions options;
    options.games = 2;
    options.seed = 4;
    options.maxPlies = 40;
    // Depth 1 instead of a time limit: a clock could let machine load change the moves between the
    // two runs.
    const auto make = [](int) { return OurEngine("combined", 0, 1); };
    const auto first = RunMatch(options, make, {});
    const auto again = RunMatch(options, make, {});
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].result.log.Entries(), again[i].result.log.Entries());
}

TEST(MatchStats, ScoreIntervalOverPairsAndElo)
{
    // Two scores in a row form a pair. The interval is the mean ± 1.96 · sd / sqrt(pairs), with sd
    // divided by the number of pairs and the ends cut to 0..1. In the second case 0.5 ± 0.69
    // becomes 0..1.
    const struct {
        std::vector<double> scores;
        double score, low, high;
    } cases[] = {
        // Each pair split: no spread between pairs, no doubt.
        {{1, 0, 1, 0, 0, 1}, 0.5, 0.5, 0.5},
        // One pair won twice, one lost twice: mean 0.5, pair spread 0.5.
        {{1, 1, 0, 0}, 0.5, 0.0, 1.0},
        // Pair means 0.75, 0.75, 0.5, 1: mean 0.75, sd 0.1768 over 4 pairs.
        {{1, 0.5, 0.5, 1, 0.5, 0.5, 1, 1}, 0.75, 0.75 - 1.96 * 0.1768 / 2, 0.75 + 1.96 * 0.1768 / 2},
    };
    for (const auto& c : cases) {
        const MatchScore m = ScoreMatch(c.scores);
        EXPECT_NEAR(m.score, c.score, 1e-9);
        // The tolerance is wider here because the expected ends use an sd rounded to four places.
        EXPECT_NEAR(m.low, c.low, 1e-3);
        EXPECT_NEAR(m.high, c.high, 1e-3);
    }
    const MatchScore m = ScoreMatch({1, 0.5, 0.5, 0, 1});
    EXPECT_EQ(m.wins, 2);
    EXPECT_EQ(m.draws, 2);
    EXPECT_EQ(m.losses, 1);
    // Five games make three pairs: the odd game at the end counts as one.
    EXPECT_EQ(m.pairs, 3);
    // 400 · log10(0.75 / 0.25) = 190.85. Scores of 0 and 1 have no finite Elo, so the result is
    // empty for them.
    EXPECT_NEAR(*EloOfScore(0.75), 190.85, 0.01);
    EXPECT_NEAR(*EloOfScore(0.5), 0.0, 1e-9);
    EXPECT_FALSE(EloOfScore(1.0));
    EXPECT_FALSE(EloOfScore(0.0));
}

TEST(MatchStats, SequentialTestDecidesBothWaysAndWaitsInBetween)
{
    // 0.6 a pair is about +70 Elo: accepted against 0..20, refused against 100..150.
    std::vector<double> strong;
    for (int i = 0; i < 400; ++i) {
        // The pair means are 1, 0.75, 0.5, 0.5 and 0.25, which average 0.6; 400 rounds give 400
        // pairs.
        const double pair[5][2] = {{1, 1}, {1, 0.5}, {0.5, 0.5}, {1, 0}, {0.5, 0}};
        strong.push_back(pair[i % 5][0]);
        strong.push_back(pair[i % 5][1]);
    }
    EXPECT_EQ(SprtOfPairs(strong, 0, 20).decision, "H1");
    EXPECT_EQ(SprtOfPairs(strong, 100, 150).decision, "H0");
    // Ten scores are one full cycle of the five pairs: the same mean and variance as the long run,
    // but too little evidence to decide.
    const std::vector<double> few(strong.begin(), strong.begin() + 10);
    const SprtVerdict v = SprtOfPairs(few, 0, 20);
    EXPECT_EQ(v.decision, "continue");
    // ln 19 is about 2.94, for an error rate of 5% on either side.
    EXPECT_NEAR(v.upper, std::log(0.95 / 0.05), 1e-9);
    EXPECT_NEAR(v.lower, -v.upper, 1e-9);
    // By hand: 5 pairs, mean 0.6, variance 0.065; s0 0.5, s1 0.528751.
    const double s1 = 1 / (1 + std::pow(10.0, -20 / 400.0));
    // This comes to about 0.19, well inside ±2.94, hence "continue". Over 400 pairs it is 80 times
    // as large, about 15, hence "H1" above.
    EXPECT_NEAR(v.llr, 5 * (s1 - 0.5) * (1.2 - 0.5 - s1) / (2 * 0.065), 1e-9);
}

TEST(MatchSpecs, ReadOurEnginesSettingsAndProtocolCommands)
{
    std::string error;
    auto player = ParsePlayerSpec("combined/1", error);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->engine, "combined");
    EXPECT_EQ(player->level, 1);
    // Without "/level" the level is 2. Any name=value parses, even x=y; whether the engine knows
    // the name is settled later, in MakeThinker.
    player = ParsePlayerSpec("hash:value.R=1200:x=y", error);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->level, 2);
    ASSERT_EQ(player->settings.size(), 2u);
    EXPECT_EQ(player->settings[0], (std::pair<std::string, std::string>{"value.R", "1200"}));
    // Everything after "uci:" is the command, its spaces and slashes kept.
    player = ParsePlayerSpec("uci:build/cli/duvora-cli uci", error);
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->uci);
    EXPECT_EQ(player->command, "build/cli/duvora-cli uci");
    // In order: unknown engine, level out of range, level missing, setting without "=", and a
    // command that is empty or blank.
    for (const char* bad : {"nosuch/1", "combined/3", "combined/", "combined:novalue", "uci:", "uci:  "})
        EXPECT_FALSE(ParsePlayerSpec(bad, error)) << bad;
}

// A chance setting is a known name with a whole number in range; anything
// else is refused with a reason before a game starts.
TEST(MatchSpecs, ChanceSettingsAreCheckedWhenThePlayerIsMade)
{
    // Both ends of a range are allowed, so -2000 passes and 2001 does not. "50x" must be refused
    // as a whole, not read as 50.
    const struct {
        const char* name;
        const char* value;
        const char* reason;   // null: accepted
    } cases[] = {
        {"value.R", "1200", nullptr},
        {"contempt", "-2000", nullptr},
        {"search.rootflipreduce", "-3", nullptr},
        {"value.Q", "100", "no setting 'value.Q'"},
        {"contempt", "2001", "lies in -2000..2000, got 2001"},
        {"hidden", "-999999", "lies in -2000..2000, got -999999"},
        {"contempt", "50x", "needs a whole number"},
    };
    for (const auto& c : cases) {
        ThinkerSetup setup;
        setup.hashMiB = 1;
        setup.settings = {{c.name, c.value}};
        std::string error;
        const std::unique_ptr<CThinker> thinker = MakeThinker("chance", setup, error);
        EXPECT_EQ(thinker != nullptr, c.reason == nullptr) << c.name << "=" << c.value;
        if (c.reason != nullptr) {
            // The reason need only appear somewhere in the message, so the wording around it may
            // change.
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}

}  // namespace

namespace {

// The chance engine answers every turn of whole games in the runner, under
// both rule sets, with a legal action (the runner checks each one).
TEST(Match, TheChanceEnginePlaysWholeGamesUnderBothRuleSets)
{
    for (const RuleSet rules : {RuleSet::Duvora, RuleSet::Tcga}) {
        MatchOptions options;
        options.rules = rules;
        options.games = 2;
        options.seed = 5;
        options.maxPlies = 120;
        const auto make = [rules](int which) {
            ThinkerSetup setup;
            setup.rules = rules;
            setup.level = 0;
            setup.hashMiB = 1;
            std::string error;
            std::unique_ptr<CThinker> thinker = MakeThinker(which == 0 ? "chance" : "combined", setup, error);
            // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used
            // in a lambda that returns a player.
            EXPECT_TRUE(thinker) << error;
            return std::unique_ptr<CMatchPlayer>(
                std::make_unique<CThinkerPlayer>(std::move(thinker), TurnBudget{0, 3000, 0}));
        };
        // A game stopped by the ply limit passes too; only a bad answer fills badPosition.
        for (const MatchGameRecord& r : RunMatch(options, make, {}))
            EXPECT_TRUE(r.result.badPosition.empty())
                << RuleSetName(rules) << ": " << r.result.reason << " " << r.result.badPosition;
    }
}

} // namespace
