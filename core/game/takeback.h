#pragma once
// Take-back and stepping through a game: both rebuild the game from its deal
// by playing the kept entries of the log again, so a take-back reaches the
// first position and a loaded game can be shown at any step.

#include "game/gamecontext.h"

#include <cstddef>

// Takes back the last two actions of those shown, as far as the log reaches;
// the turn and the human's colour stay as they are. False, changing
// nothing, when fewer than two actions are shown.
bool TakeBackTwoActions(GameContext& game);

// Shows the game after the first count entries of its log (the later ones
// are kept for stepping forward): board, piece lists, ring, draw watch,
// whose turn it is and the human's colour.
void ShowLogStep(GameContext& game, std::size_t count);
