#pragma once
// The settings of the game as the settings dialog and game files change
// them: depth, engine kind, mode, draw rules and time limit. The caller makes
// the engine of the new kind afterwards.

#include "game/gamecontext.h"
#include "records/gamefile.h"
#include "records/gamesettings.h"

// Shows the dialog on the game's values and takes what it returns.
void RunSettingsCommand(GameContext& game, GameSettingsValues& settings);
// The settings a game file was saved with.
void ApplyGameFileSettings(GameContext& game, const GameFileSettings& file, GameSettingsValues& settings);
