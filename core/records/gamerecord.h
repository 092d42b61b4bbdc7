#pragma once
// Game records (".cm" files): the human's colour and the 32 squares as
// piece code and cover value, five lines of "%-3d" numbers. Reading checks
// the whole file before anything uses it, so a bad file can be refused
// without touching the game.

#include "rules/types.h"

#include <filesystem>
#include <string>
#include <string_view>

class CPosition;

struct GameRecord {
    // The file's first number: 1 when the human plays Black, 0 when White.
    int humanPlaysBlackFlag = 1;
    // Covers as stored: 0 face up, 1 face down, 2 lifted.
    Board board = {};

    // The side the human plays when this record is loaded.
    Side HumanSide() const { return humanPlaysBlackFlag == 0 ? White : Black; }
};

// Files larger than this are not game records.
constexpr std::uintmax_t MaxRecordFileSize = 64 * 1024;

// Parses the text of a record: at least 65 integers separated by white space
// (anything after the 65th is ignored), piece codes 0..14, covers 0..2, no
// empty square face down, no more of a piece than one set holds (1 King,
// 5 Pawns, 2 of each other kind per side). On failure error says why and
// record is untouched.
bool ParseGameRecord(std::string_view text, GameRecord& record, std::string& error);
bool ReadGameRecord(const std::filesystem::path& path, GameRecord& record, std::string& error);

// The exact text of a record for this position; a lifted piece is written
// face up (cover 0).
std::string FormatGameRecord(Side humanSide, const Board& board);
// One board row of a record: piece code and cover for each column, "%-3d"
// each, and a line break; a lifted piece is written face up.
std::string FormatRecordRow(const Board& board, int row);
// Written whole or not at all (see WriteFileSafely): an existing file
// survives any failure.
bool WriteGameRecord(const std::filesystem::path& path, Side humanSide, const Board& board, std::string& error);

// The whole of a text file of at most maxSize bytes.
bool ReadSmallTextFile(const std::filesystem::path& path, std::uintmax_t maxSize, std::string& text,
    std::string& error);

// Puts a loaded record's pieces on board: face down only where stored face
// down; cover 2 (lifted) is face up.
void ApplyRecordBoard(const GameRecord& record, Board& board);

// Empties the generator's four piece lists and its stack, then refills the
// lists from board, row by row (FaceDown to the face-down lists, any other
// cover to the face-up lists).
void RebuildPieceListsFrom(const Board& board, CPosition& position);
