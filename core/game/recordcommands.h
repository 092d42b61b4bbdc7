#pragma once
// The save and load commands of game records: the file dialogs, the error
// box and the overwrite question around the record format of gamerecord.h.

#include "gamecontext.h"

// Asks for a file and writes the position; a failure shows the error box.
void SaveGameRecordCommand(GameContext& game);
// Asks for a file, checks it whole, then asks before the game is replaced.
// True with the board to start on and the human's side when the player
// confirmed a valid record; a bad file shows the error box and changes
// nothing.
bool LoadGameRecordCommand(GameContext& game, Board& board, Side& humanSide);
