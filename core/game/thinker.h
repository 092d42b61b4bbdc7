#pragma once
// CThinker: one of our engines as a player of the public position: given
// what the protocol gives (the position after the last flip or capture and
// the quiet moves since), it answers one action, a flip or a move. The
// protocol server and the match runner hold one per game and ask it turn by
// turn. An engine that chooses its own flips implements Think directly; the
// seven searching engines go through CSearchThinker (search, flip chooser,
// second-best choice, as the game's computer turn).
//
// Think runs on one thread at a time; Stop may come from any thread and
// makes a running Think return soon with the best it has. A stop holds until
// ClearStop: one that comes before Think has begun ends it at once, so
// whoever stops a Think clears the stop before starting it.

#include "publicposition.h"

#include "../rules/ruleset.h"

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

struct ThinkerSetup {
    RuleSet rules = RuleSet::Duvora;
    int level = 2;                 // 0..2: base depth 3, 5, 7 and the flip chooser's depth
    int hashMiB = 0;               // for engines with a sized table; 0 their default
    int drawPlies = 60;            // the game's draw rules, for engines that look at them
    bool repetition = true;
    std::uint32_t seed = 0;        // the random second-best choice; 0 from the clock
    std::vector<std::pair<std::string, std::string>> settings;   // NAME=VALUE of a match's player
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
};

// The base depth of a level 0..2.
constexpr int BaseDepthOfLevel(int level) { return level <= 0 ? 3 : level == 1 ? 5 : 7; }

// An engine by name (EngineNames()); nullptr with a reason for an unknown
// name or a setting the engine does not take.
std::unique_ptr<CThinker> MakeThinker(std::string_view engine, const ThinkerSetup& setup, std::string& error);
// Whether MakeThinker knows the name.
bool IsThinkerName(std::string_view engine);
