#pragma once
// The fixed positions of `duvora-cli bench`, written as text: one token per
// square, "." empty, a letter for a piece (upper case Black, lower case White:
// K king, A bishop, E elephant, H horse, R car, C canon, P pawn), a trailing
// "*" for a face-down piece.

#include "rules/types.h"

#include <string>

struct BenchPosition {
    const char* name;
    Side humanSide;
    const char* rows[BoardRows];
};

inline constexpr BenchPosition BenchPositions[] = {
    {"opening", Black,
     {"P* p* E* r* H  c* P* a*",
      "k* C* p* R* e* p  A* h*",
      "H* P* a  E* c* K* p* P*",
      "r* e* C* h* R* p* A* P"}},
    {"middle game", White,
     {"R  .  p  A* h  .  E  c*",
      ".  k  C  .  P  e  .  P*",
      "a  H  .  r  .  P* c  K",
      "p* .  E* h* R  A  p  C*"}},
    {"end game", Black,
     {".  .  K  .  .  .  .  .",
      ".  H  .  .  r  .  .  .",
      ".  .  .  P  .  a  .  .",
      "c  .  .  .  .  .  R  k"}},
    {"lone car", White,
     {"P  .  .  C  .  .  .  .",
      ".  E  .  .  .  .  A  .",
      ".  .  .  .  H  .  .  .",
      ".  .  .  r  .  .  .  ."}},
};

// Parses the rows of a position; false on a malformed token.
bool ParseBoardText(const char* const rows[BoardRows], Board& board);
