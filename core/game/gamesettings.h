#pragma once
// The values the settings dialog edits: the base search depth, the engine
// kind (index into the engine table, 0..5), the game mode (0 human against
// computer, 1 two humans, 2 melee) and the computer's thinking-time limit in
// seconds (0: none). Plain data, no window.

struct GameSettingsValues {
    // The limits the dialog offers.
    static constexpr int TimeLimitChoices[5] = {0, 1, 3, 10, 30};

    int m_searchDepth = 5;
    int m_engineIndex = 5;
    int m_gameMode = 0;
    int m_timeLimit = 3;
};
