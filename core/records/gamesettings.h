#pragma once
// The values the settings dialog edits: the base search depth, the engine
// kind (index into the engine table, 0..6), the chance engine's table size
// in MiB, the game mode (0 human against
// computer, 1 two humans, 2 melee), the draw rules (plies without a flip or
// capture, 0 for none; the third repetition) and the computer's
// thinking-time limit in seconds (0: none), and the rule set of the next
// game. Plain data, no window.

#include "rules/ruleset.h"

struct GameSettingsValues {
    // The limits the dialog offers.
    static constexpr int TimeLimitChoices[5] = {0, 1, 3, 10, 30};
    static constexpr int MinHashMiB = 1;
    static constexpr int MaxHashMiB = 1024;

    int m_searchDepth = 5;
    int m_engineIndex = 5;
    int m_gameMode = 0;
    int m_drawPlies = 60;
    bool m_repetition = true;
    int m_timeLimit = 3;
    RuleSet m_rules = RuleSet::Duvora;
    int m_hashMiB = 64;
};

// The ply counts the no-progress rule offers; 0 turns it off.
inline constexpr int DrawPlyChoices[5] = {0, 40, 60, 120, 180};

// Brings values from the dialog into range: engines need a root depth of
// 1..14 and the depth rule adds up to 4, so the base depth is 1..10; a ply
// count that is not offered turns the rule off.
void ClampSettings(GameSettingsValues& settings);
