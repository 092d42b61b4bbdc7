#pragma once
// Named positions in the board notation (boardnotation.h), shared by the
// command line's bench, the benchmark programs and the tests.

#include "rules/types.h"

struct NamedPosition {
    const char* name;
    Side humanSide;   // the engine plays the other side
    const char* board;
};

// The positions of `duvora-cli bench`, in its order. Their evaluation
// counts are pinned: changing one changes the bench totals.
inline constexpr NamedPosition BenchPositions[] = {
    {"opening", Black,
     "p? P? e? R? h  C? p? B? / "
     "K? c? P? r? E? P  b? H? / "
     "h? p? B  e? C? k? P? p? / "
     "R? E? c? H? r? P? b? p"},
    {"middle game", White,
     "r  .  P  b? H  .  e  C? / "
     ".  K  c  .  p  E  .  p? / "
     "B  h  .  R  .  p? C  k  / "
     "P? .  e? H? r  b  P  c?"},
    {"end game", Black,
     ".  .  k  .  .  .  .  . / "
     ".  h  .  .  R  .  .  . / "
     ".  .  .  p  .  B  .  . / "
     "C  .  .  .  .  .  r  K"},
    {"lone car", White,
     "p  .  .  c  .  .  .  . / "
     ".  e  .  .  .  .  b  . / "
     ".  .  .  .  h  .  .  . / "
     ".  .  .  R  .  .  .  ."},
};

// The searches of the benchmark programs: a deal half turned, an open
// middle game and an end game with hidden pieces.
inline constexpr NamedPosition SearchPositions[] = {
    {"half turned", White, "P? p? h? e c c? E K / p b E . H? R h p / P B . P . b p R / r . C . H? p? B? ."},
    {"open middle game", Black, "r . H . p . . C / . b . K . E . . / P . c . . p h . / . e . R . . P k"},
    {"hidden end game", White, ". C . . . . . . / . . . . . . r? B / . P . . . . e p? / K . . . R? . p ."},
};

// A busy middle game for the speed of generation, make and unmake, and
// evaluation: most pieces face up, Cars and Canons open.
inline constexpr NamedPosition BusyMiddleGame = {
    "busy middle game", Black, "r p . H k . C P / c . e P . b R p? / . h B . p E . p / K e? r P c . p? h"};

// The chance engine's bench: middle games with 9 to 18 pieces face down,
// searched for a second each. Beside BenchPositions, whose counts stay.
inline constexpr NamedPosition ChanceBenchPositions[] = {
    {"ten hidden", White,
     "k  .  e? p? .  K? p? E  / P  b  R  P  b  P  B? .  / C  r  P  c  .  .  R  E  / p? h  r? c? p  .  e? p?"},
    {"twelve hidden", Black,
     "C? p? P? k? p  p  .  h? / R  .  H  P  b  r  R? E? / e? E? .  .  .  c? B  .  / P  h? H  e? B  p  K  C"},
    {"fourteen hidden", White,
     "b? e? c  P  P  H  h? p  / .  P  .  B  c? p? .  K? / h? r? e  .  .  B? P  p? / p? R  p  r? P  E? R? k"},
    {"sixteen hidden", Black,
     "R  p? .  B? k? p? P  E? / C? r  p? .  b  P? K  R? / P  c? e? P? p  E  H? H? / e  .  h? c  h  .  r? C"},
    {"eighteen hidden", White,
     "P  C? .  h? b  B  P? R  / e? k? c? H? B? p? P  .  / H? E  p? .  K  b? P? P? / C? r  E  p  e? p  r? c?"},
    {"nine hidden", Black,
     "B? c  r? R? B  b  P? E  / .  p  e  p? H? .  h? .  / .  H  P  .  .  h? p? .  / p  C  b  p  P  P  .  e"},
};
