#pragma once
// The notation of actions in the move list and in game files. Columns a–h
// from the left, rows 1–4 from the bottom as the player sees the board;
// pieces by the letters of the position notation (K B E H R C P, White in
// capitals, Black in small letters). A flip "c3=R", a move "c3-c4", a
// capture "c3xc4".

#include "records/gamelog.h"

#include <string>
#include <string_view>
#include <vector>

std::string SquareName(int col, int row);
// "c3" → column and row of the board; false for anything else.
bool ParseSquareName(std::string_view text, int& col, int& row);

// A flip or move in the notation ("" for a swap).
std::string ActionNotation(const LoggedAction& action);

// Reads a flip or a move. It gives the squares, the kind, the flipped piece
// and whether a capture is written; the pieces of a move are not in the
// text: the caller takes them from the board. False with a reason otherwise.
bool ParseActionNotation(std::string_view text, LoggedAction& action, bool& capture, std::string& error);

// The move list as the window shows it: one line an action (swaps are left
// out), numbered by ply.
std::vector<std::string> MoveListLines(const CGameLog& log);
