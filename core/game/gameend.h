#pragma once
// The end of a game by its pieces: a side with no piece left, face up or
// face down, has lost. Shows the message with its sound and counts the win;
// a human win starts the fireworks, any other end wants the next game.

#include "gamecontext.h"

enum class GameEnd {
    None,        // both sides have pieces
    NextGame,    // decided; the caller starts the next game
    Fireworks,   // the human won; the next game follows the fireworks
};

GameEnd JudgeGameEnd(GameContext& game);
