// The settings dialog's values and a game file's settings taken into the game.
#include "game/settingscommands.h"

#include <algorithm>

// Carries settings between the running game and the stored settings, which hold some of the same
// values. The dialog starts from the game's values, and what it leaves is clamped before the game
// takes it. A game file's settings are taken over directly, and its time limit is not among them.
void RunSettingsCommand(GameContext& game, GameSettingsValues& settings)
{
    GameState& s = game.state;
    settings.m_searchDepth = s.baseDepth;
    settings.m_gameMode = s.mode;
    settings.m_drawPlies = game.drawRules.noProgressPlies;
    settings.m_repetition = game.drawRules.repetition;
    settings.m_timeLimit = s.timeLimit;
    game.view.RunSettingsDialog(settings);
    ClampSettings(settings);
    game.drawRules = DrawRules{settings.m_drawPlies, settings.m_repetition};
    s.timeLimit = std::clamp(settings.m_timeLimit, 0, 30);
    s.baseDepth = settings.m_searchDepth;
    // Compared before the mode is overwritten on the next line; afterwards the change could no
    // longer be seen.
    if (s.mode != settings.m_gameMode)
        game.ClearAnalysis();   // it spoke of a game of the other mode
    s.mode = settings.m_gameMode;
}

void ApplyGameFileSettings(GameContext& game, const GameFileSettings& file, GameSettingsValues& settings)
{
    settings.m_engineIndex = file.engineIndex;
    game.state.mode = file.mode;
    game.state.difficulty = file.difficulty;
    game.state.baseDepth = file.baseDepth;
    game.drawRules = file.drawRules;
    settings.m_rules = file.rules;
    // A size of 0 or less in the file leaves the player's own table size in place.
    if (file.hashMiB > 0)
        settings.m_hashMiB = file.hashMiB;
}
