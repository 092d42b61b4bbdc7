#pragma once
// Samples for fitting the chance evaluation (search/chancetune.h) from a
// whole game: every position after its first skip actions, as the chance
// engine sees it, labelled with the game's result for the side to move.
// The result is read off the last position: a side to move with nothing
// left, or with neither a move nor a flip, has lost; any other end (the
// no-progress count, repetition, a ply limit) is a draw. So the games must
// have been played to their end, as the match runner saves them.

#include "records/gamefile.h"
#include "search/chancetune.h"

#include <string>
#include <vector>

// False with a reason, adding nothing, for a game of other rules or one
// with no action.
bool AddTuneSamples(const GameFile& game, RuleSet rules, int skip, std::vector<chance::TuneSample>& samples,
                    std::string& error);
