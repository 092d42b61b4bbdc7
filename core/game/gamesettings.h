#pragma once
// The values the settings dialog edits: the base search depth, the engine
// kind (index into the engine table, 0..5) and the game mode (0 human
// against computer, 1 two humans, 2 melee). Plain data, no window.

struct GameSettingsValues {
    int m_searchDepth = 5;
    int m_engineIndex = 5;
    int m_gameMode = 0;
};
