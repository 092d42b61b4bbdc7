#pragma once
// Positions as text, one notation for the command line's bench, the
// benchmark programs and the tests. 32 tokens, row 0 first and columns 0..7
// within a row, separated by blanks, new lines or '/':
//   .                empty square
//   K B E H R C P    White King, Bishop, Elephant, Horse, Car, Canon, Pawn
//   k b e h r c p    the same for Black
//   a piece letter followed by ? is face down; one followed by ^ (a piece
//   in the hand, as older texts wrote it) is read face up.
// Example: "r P . . . . . . / ..." puts a Black Car on (col 0, row 0) and
// a White Pawn beside it.

#include "rules/types.h"

#include <string>
#include <string_view>

// False, with the reason in error when given, on a malformed text; board
// is then unspecified.
bool ParseBoardText(std::string_view text, Board& board, std::string* error = nullptr);
// Four lines of eight blank-separated tokens.
std::string BoardText(const Board& board);
// Piece code of a letter, or 0 for anything else.
int CodeOfPieceLetter(char letter);
// Letter of a code 1..14, '.' for anything else.
char PieceLetterOfCode(int code);
