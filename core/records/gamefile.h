#pragma once
// Game files (".dvg", UTF-8 text): a whole game that can be opened again
// and replayed. A header of "Key: value" lines, a blank line, the dealt
// board with every hidden piece (four lines of eight "code cover" pairs, as
// in a record file), a blank line, then one entry a line: an action in the
// move notation, followed by "computer VALUE MILLISECONDS" when the
// computer played it, or "swap" where the sides were swapped.
//
//   Duvora-Game: 1
//   Mode: human-computer
//   Human: black
//   Colour-Chosen: no
//   Engine: combined
//   Hash: 64            (the chance engine's table in MiB; its games only)
//   Depth: 5
//   Difficulty: medium
//   Draw-Plies: 60
//   Repetition: on
//   Rules: duvora
//
// A file without the Rules key is a game of this game's own rules; one
// without Hash keeps the table size set.
// Reading checks every line, replaying the actions on the dealt board, so a
// broken file is refused whole with the number of its first bad line.

#include "records/gamelog.h"
#include "records/gamestate.h"
#include "rules/drawwatch.h"

#include <filesystem>
#include <string>
#include <string_view>

struct GameFileSettings {
    int mode = HumanVsComputer;
    int engineIndex = 5;   // the settings' engine table, 0..6
    int baseDepth = 5;
    int difficulty = 1;
    DrawRules drawRules;
    RuleSet rules = RuleSet::Duvora;
    int hashMiB = 0;   // the chance engine's table; 0: not given
};

struct GameFile {
    GameFileSettings settings;
    CGameLog log;   // the deal and every entry, all shown
};

constexpr int GameFileVersion = 1;
constexpr std::uintmax_t MaxGameFileSize = 1024 * 1024;

std::string FormatGameFile(const GameFileSettings& settings, const CGameLog& log);
// On failure line is the 1-based number of the first bad line and error says
// what is wrong with it; file is then unspecified.
bool ParseGameFile(std::string_view text, GameFile& file, int& line, std::string& error);
bool ReadGameFile(const std::filesystem::path& path, GameFile& file, int& line, std::string& error);
// Written whole or not at all (see WriteFileSafely). A game whose text would
// pass MaxGameFileSize is refused: it could not be read back.
bool WriteGameFile(const std::filesystem::path& path, const GameFileSettings& settings, const CGameLog& log,
                   std::string& error);
// The same for a text FormatGameFile gave.
bool WriteGameFileText(const std::filesystem::path& path, const std::string& text, std::string& error);
