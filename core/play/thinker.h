#pragma once
// CThinker: one of our engines as a player, the only way the game above the
// search uses an engine. Two callers: the protocol server and the match
// runner give the public position (the position after the last flip or
// capture and the quiet moves since) to Think and get one action; the
// window's computer turn gives its own board and lists to PlayTurn and gets
// the whole turn with what the window shows of it. The seven searching
// engines go through CSearchThinker (search, flip chooser, second-best
// choice, the time limit's fallback pass); the chance engine through
// CChanceThinker.
//
// Think and PlayTurn run on one thread at a time; Stop may come from any
// thread and makes a running one return soon with the best it has. A stop
// holds until ClearStop: one that comes before Think has begun ends it at
// once, so whoever stops a Think clears the stop before starting it.

#include "play/hintmark.h"
#include "records/publicposition.h"

#include "rules/ruleset.h"
#include "rules/types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What one turn may spend. All zero: the level's base depth, no limit.
struct ThinkLimits {
    int moveTimeMs = 0;       // the thinking-time limit
    long long nodes = 0;      // evaluations
    int baseDepth = 0;        // this base depth instead of the level's; with
                              // nodes or infinite, the deepest pass
    bool infinite = false;    // deeper and deeper until Stop
};

// One finished pass or iteration, as the protocol's info line gives it.
struct ThinkInfo {
    int depth = 0;
    int score = 0;
    long long nodes = 0;
    long long ms = 0;
    std::string pv;
};

struct ThinkResult {
    bool none = true;   // no legal action
    ProtocolAction action;
    int value = 0;
    int depth = 0;
    long long nodes = 0;
};

class CPosition;
class CEvaluate;
class CSearchEngine;

// Where a turn's threads, or a hint's, stand; tests hold them there.
enum class TurnPoint { ExactSearch, ExactFlips, FallbackSearch, FallbackFlips, FallbackDone, HintSearch, HintFlips };
// pass: 1 or 2 for the fallback (or a hint's shallower passes), 0 for the
// exact search; engine: the one about to search (FallbackDone: the one that
// has just kept its pass).
using TurnHook = std::function<void(TurnPoint point, int pass, const CSearchEngine& engine)>;

// The window's computer turn as the thinker is given it.
struct GameTurn {
    Board* board = nullptr;   // the worker's snapshot of the game's board, hidden pieces in place
    Side humanSide = Black;
    int difficulty = 0;
    int baseDepth = 0;
    int timeLimit = 0;        // seconds; 0 none
    std::uint32_t t0 = 0;     // the clock when the turn began, under a limit
    std::function<std::uint32_t()> tick;
    TurnHook hook;
    // The draw of the second-best choice (a non-negative int a call).
    std::function<int()> random;
    // The positions since the last flip or capture and the draw rules.
    std::vector<Board> earlier;
    int drawPlies = 60;
    bool repetition = true;
};

// What the computer does with its turn.
enum class TurnPlay { None, Move, SafeFlip, DangerousFlip, Flip };

struct TurnAnswer {
    TurnPlay play = TurnPlay::None;
    MoveRecord best{};
    MoveRecord second{};
    MoveRecord chosen{};        // the move played, or the flip the search chose
    bool secondChosen = false;
    int col = 0;                // the flipped square
    int row = 0;
    int value = 0;              // what the log records of the action
    int evalsAfterSearch = 0;   // evaluations of the main search alone
    int evals = 0;              // with the flip chooser's
    std::uint32_t t0 = 0;
    std::uint32_t t1 = 0;
    int cutBaseDepth = 0;       // the fallback pass played when the limit cut the search
    // The chance engine's whole answer: its last iteration, the time it was
    // given, the odds its flip is safe.
    bool chance = false;
    int depth = 0;
    long long nodes = 0;
    int thinkMs = 0;
    int safePercent = -1;
    // The chariot plan followed the move: the squares it now names.
    bool trapShown = false;
    std::uint8_t trap[4][2] = {};
};

// What a hint's passes found: the mark of the deepest finished one.
struct HintOutcome {
    HintMark mark;
    int shownBaseDepth = 0;   // the base depth of that pass; 0 when none finished
    bool cut = false;         // a deeper pass was stopped by the limit
};

struct ThinkerSetup {
    RuleSet rules = RuleSet::Duvora;
    int level = 2;                 // 0..2: base depth 3, 5, 7 and the flip chooser's depth
    int hashMiB = 0;               // for engines with a sized table; 0 their default
    int drawPlies = 60;            // the game's draw rules, for engines that look at them
    bool repetition = true;
    std::uint32_t seed = 0;        // the random second-best choice; 0 from the clock
    std::vector<std::pair<std::string, std::string>> settings;   // NAME=VALUE of a match's player
    // The clock of a thinking-time limit (the steady clock when empty) and
    // the hold on a turn's threads, for tests.
    std::function<std::uint32_t()> tick;
    TurnHook hook;
};

class CThinker {
public:
    virtual ~CThinker() = default;
    // A new game: tables and plans start afresh; a seed other than 0 restarts
    // the random choices.
    virtual void NewGame(std::uint32_t seed) = 0;
    virtual ThinkResult Think(const ProtocolPosition& position, const ThinkLimits& limits,
        const std::function<void(const ThinkInfo&)>& info) = 0;
    virtual void Stop() = 0;
    virtual void ClearStop() = 0;
    // Settings the engine takes no notice of, for an "info string" (Hash for
    // the seven); empty when all are used.
    virtual std::string Ignored() const { return {}; }

    // The window's game: its lists, take-back ring and evaluator are played
    // on from now on.
    virtual void Attach(CPosition& position, CEvaluate& evaluator, RuleSet rules) = 0;
    // The depths for the base depth and the pieces now on the game's board.
    virtual void ApplyDepthRule(int baseDepth) = 0;
    // The whole turn on the game's board; the board and the game's lists and
    // ring may be searched in place but hold the same pieces after. The flip
    // chosen is the caller's to make.
    virtual TurnAnswer PlayTurn(const GameTurn& turn) = 0;
    // The player's hint on the game's board, searched for the side other
    // than turn.humanSide: engines of its own, the game's untouched; Stop
    // ends it with the deepest pass finished. engineIndex: the settings'
    // kind, for an engine whose kind has no name; hashMiB: a table size for
    // an engine with one.
    virtual HintOutcome Suggest(const GameTurn& turn, int engineIndex, int hashMiB) = 0;
};

// The base depth of a level 0..2.
constexpr int BaseDepthOfLevel(int level) { return level <= 0 ? 3 : level == 1 ? 5 : 7; }

// An engine by name (EngineNames()); nullptr with a reason for an unknown
// name or a setting the engine does not take.
std::unique_ptr<CThinker> MakeThinker(std::string_view engine, const ThinkerSetup& setup, std::string& error);
// Whether MakeThinker knows the name.
bool IsThinkerName(std::string_view engine);

// One of the seven engines as a thinker; the window's chance thinker (its
// table of setup.hashMiB, made at its first search).
std::unique_ptr<CThinker> MakeSeedThinker(std::unique_ptr<CSearchEngine> engine, const ThinkerSetup& setup);
std::unique_ptr<CThinker> MakeChanceGameThinker(const ThinkerSetup& setup);
