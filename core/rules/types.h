#pragma once
// Shared vocabulary of the game: sides, piece codes, board squares and move
// records. Everything here is a plain value type, copied whole between the
// game control and the engines.

#include <cstdint>

using Side = int;
constexpr Side Black = 0;
constexpr Side White = 1;

// 0 empty, 1..7 Black King, Bishop, Elephant, Horse, Car, Canon, Pawn,
// 8..14 the same kinds for White (code k and k + 7 are the same kind).
using PieceCode = std::uint8_t;

enum : PieceCode {
    Empty = 0,
    BlackKing = 1, BlackBishop, BlackElephant, BlackHorse, BlackCar, BlackCanon, BlackPawn,
    WhiteKing = 8, WhiteBishop, WhiteElephant, WhiteHorse, WhiteCar, WhiteCanon, WhitePawn,
};

// The flip pseudo-move of a search, and the mark of a captured trap piece.
constexpr std::uint8_t FlipMark = 250;

// A record may hold a cover 2 (an older build's piece in the hand): it is
// read as face up.
enum Cover : std::int32_t { FaceUp = 0, FaceDown = 1 };

constexpr int BoardRows = 4;
constexpr int BoardCols = 8;

struct BoardCell {
    std::uint8_t piece = 0;   // the code, also of a face-down piece
    std::int32_t cover = FaceUp;
    bool operator==(const BoardCell&) const = default;
};

// 4 rows by 8 columns, indexed [row][col]; a plain value, copied whole.
struct Board {
    BoardCell cells[BoardRows][BoardCols] = {};
    BoardCell* operator[](int row) { return cells[row]; }
    const BoardCell* operator[](int row) const { return cells[row]; }
    bool operator==(const Board&) const = default;
};

// Row in the high byte, column in the low byte.
using SquareWord = std::uint16_t;
constexpr SquareWord MakeSquare(int col, int row) { return static_cast<SquareWord>(row * 256 + col); }
constexpr int SquareCol(SquareWord s) { return s & 0xFF; }
constexpr int SquareRow(SquareWord s) { return s >> 8; }

struct MoveRecord {
    std::uint8_t piece = 0;   // moving code, or FlipMark
    std::uint8_t fromCol = 0;
    std::uint8_t fromRow = 0;
    std::uint8_t toCol = 0;
    std::uint8_t toRow = 0;
    std::int32_t value = 0;
};

// Scores and sentinels of the searches.
constexpr int NoMoveValue = -30000;
constexpr int WindowBound = 20000;
constexpr int RootNoMove = -20001;

inline bool IsBlackPiece(int code) { return code >= 1 && code <= 7; }
inline bool IsWhitePiece(int code) { return code >= 8 && code <= 14; }
// Kind 1..7 (King .. Pawn) of a code 1..14.
inline int PieceKind(int code) { return code > 7 ? code - 7 : code; }
enum Kind { KingKind = 1, BishopKind, ElephantKind, HorseKind, CarKind, CanonKind, PawnKind };
// How many pieces of each kind (by PieceKind) one side's set holds.
inline constexpr int PiecesInOneSet[8] = {0, 1, 2, 2, 2, 2, 2, 5};

inline void CopyBoard(Board& dst, const Board& src) { dst = src; }
