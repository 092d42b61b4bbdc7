#pragma once
// The end of a game: by its pieces (a side with no piece left, face up or
// face down, has lost), under rules that say so by the side to move having
// no legal action, or by the draw rules. Shows the message with its
// sound and counts the result; a human win starts the fireworks, any other
// end wants the next game.

#include "game/gamecontext.h"

enum class GameEnd {
    None,        // both sides have pieces
    NextGame,    // decided; the caller starts the next game
    Fireworks,   // the human won; the next game follows the fireworks
};

// toMove moves next.
GameEnd JudgeGameEnd(GameContext& game, Side toMove);

// Records the action just played with the draw rules (a flip or capture,
// seen in the material, is progress; toMove moves next). A draw shows its
// message and sound and counts as a decided game with no winner.
GameEnd JudgeDraw(GameContext& game, int materialBefore, Side toMove);
