#pragma once
// The match runner: paired games between two players, each told only the
// public position. The runner holds the true deal, makes the first flip of a
// game for the player who moves first (which gives that player the colour of
// the flipped piece), checks every answer, applies the draw rules and the ply
// cap, and scores the games. Games 2k and 2k+1 share a deal and a first
// square; player A moves first in the even game, B in the odd one.
//
// Players: our engines in this process (CThinkerPlayer), or any program
// speaking the engine protocol (CUciPlayer, uciplayer.h). With several jobs,
// each job has its own pair of players and plays whole games.

#include "play/thinker.h"
#include "records/gamelog.h"
#include "records/publicposition.h"
#include "rules/drawwatch.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A player's answer to one position: the move text as given, or nothing
// with the reason (silence, a closed pipe).
struct PlayerAnswer {
    bool answered = false;
    std::string text;
    bool notText = false;   // the answer was not UTF-8; text holds it escaped
    std::string error;
};

class CMatchPlayer {
public:
    virtual ~CMatchPlayer() = default;
    // Before every game (seed: for players with random choices); false with
    // a reason when the player cannot play it.
    virtual bool NewGame(RuleSet rules, std::uint32_t seed, std::string& error) = 0;
    virtual PlayerAnswer Play(const ProtocolPosition& position) = 0;
};

// A match player's description: "ENGINE[/LEVEL][:NAME=VALUE...]" or
// "uci:COMMAND".
struct PlayerSpec {
    bool uci = false;
    std::string command;   // uci: the command line
    std::string engine;
    int level = 2;
    std::vector<std::pair<std::string, std::string>> settings;
};
std::optional<PlayerSpec> ParsePlayerSpec(const std::string& text, std::string& error);

// How long every turn may take.
struct TurnBudget {
    int moveTimeMs = 0;
    long long nodes = 0;
    int depth = 0;   // our engines only: base depth
};

// One of our engines as a match player.
class CThinkerPlayer : public CMatchPlayer {
public:
    CThinkerPlayer(std::unique_ptr<CThinker> thinker, const TurnBudget& budget)
        : m_thinker(std::move(thinker)), m_budget(budget) {}
    bool NewGame(RuleSet rules, std::uint32_t seed, std::string& error) override;
    PlayerAnswer Play(const ProtocolPosition& position) override;

private:
    std::unique_ptr<CThinker> m_thinker;
    TurnBudget m_budget;
};

struct MatchGameSetup {
    RuleSet rules = RuleSet::Duvora;
    std::uint32_t seeds[2] = {0, 0};   // the players' random choices, first mover first
    Board deal = {};            // every piece face down
    int firstCol = 0;           // the first flip's square
    int firstRow = 0;
    DrawRules drawRules;
    int maxPlies = 1000;
};

struct SideTimes {
    int moves = 0;
    double totalMs = 0;
    double longestMs = 0;
};

struct MatchGameResult {
    double firstScore = 0.5;    // of the player who moved first: 1, 0.5 or 0
    Side firstColour = Black;
    std::string reason;         // how the game ended
    std::string badPosition;    // the position of an illegal or missing answer
    std::string badAnswer;
    int plies = 0;              // actions, the first flip included
    SideTimes times[2];         // by player: 0 the first mover
    CGameLog log;
};

// One game; players[0] moves first.
MatchGameResult PlayMatchGame(const MatchGameSetup& setup, CMatchPlayer* players[2]);

// The deal and first square of pair k from the seed.
MatchGameSetup MatchDeal(std::uint32_t seed, int pair);

struct MatchOptions {
    RuleSet rules = RuleSet::Duvora;
    int games = 2;
    std::uint32_t seed = 1;
    TurnBudget budget;
    DrawRules drawRules;
    int maxPlies = 1000;
    int jobs = 1;
    std::optional<std::pair<double, double>> sprt;   // Elo bounds: stop once decided
};

// The outcome of game index g (0-based) as A sees it.
struct MatchGameRecord {
    int index = 0;
    bool aFirst = true;
    Side aColour = Black;
    double aScore = 0.5;
    MatchGameResult result;
};

// Plays the match: makePlayer(0) makes A, makePlayer(1) B, once per job.
// onGame is called once per finished game, one call at a time. Returns the
// games in index order (fewer than asked when the sequential test decided
// early). An exception in any job stops the others and is thrown here once
// all have stopped.
std::vector<MatchGameRecord> RunMatch(const MatchOptions& options,
    const std::function<std::unique_ptr<CMatchPlayer>(int which)>& makePlayer,
    const std::function<void(const MatchGameRecord&)>& onGame);

// match --save: the game as a two-player game file named game-NNNN.dvg (its
// 1-based number) in folder, with the match's draw rules. False, with error
// naming the file and the reason, when it could not be written; an older file
// of that name is then left as it was.
bool SaveMatchGame(const std::filesystem::path& folder, const MatchGameRecord& record, const DrawRules& drawRules,
                   std::string& error);
