#pragma once
// The save and load commands: the file dialogs, the error boxes and the
// overwrite question around record files (".cm", a position) and game
// files (".dvg", a whole game).

#include "game/gamecontext.h"
#include "records/gamefile.h"

#include <filesystem>

// A name ending in ".dvg" (any case) is a game file; anything else a record.
bool IsGameFileName(const std::filesystem::path& path);

// Asks for a file and writes the position, or for a game file the whole
// game of log with these settings; a failure shows the error box.
void SaveGameRecordCommand(GameContext& game, const CGameLog& log, const GameFileSettings& settings);

// What a confirmed load brings: a record's board and human side, or a game
// file.
struct LoadedGame {
    bool isGameFile = false;
    Board board = {};
    Side humanSide = Black;
    GameFile file;
};

// Reads and checks a file whole; a record's board is laid over current.
// False with the message the player reads (a reason, and the line at fault).
bool ReadLoadableFile(const std::filesystem::path& path, const Board& current, LoadedGame& loaded,
    std::string& message);

// Asks for a file, checks it whole, then asks before the game is replaced.
// True when the player confirmed a valid file; a bad file shows the error
// box (the reason, and the line at fault) and changes nothing.
bool LoadGameRecordCommand(GameContext& game, LoadedGame& loaded);
