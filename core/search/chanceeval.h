#pragma once
// The chance engine's static evaluation, for the side to move, and its
// parameters: one table per rule set, each value settable by name (the
// match runner's "chance:NAME=VALUE"). Reads only the chance board, so it
// sees the pool of hidden pieces as counts and nothing of where they lie.
//
// A piece is worth its base value, plus a little for every living enemy
// piece (face up or face down) it can take, minus a little for every one
// that can take it, plus a bonus once nothing left can take it: trades that
// free one's own pieces show. Then mobility, threatened and trapped pieces,
// defenders, the Canon's targets behind a screen, boxed-in pieces beside
// face-down squares, the distance to the nearest prey once everything is
// face up, and the whole score pulled
// toward 0 as the no-progress count nears the draw limit.

#include "search/chanceboard.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chance {

struct EvalParams {
    int value[8] = {};      // base value by kind (index 1..7)
    int prey[8] = {};       // per living enemy piece this kind can take
    int danger[8] = {};     // per living enemy piece that can take this kind
    int immune[8] = {};     // when no living enemy piece can take it
    int mobility[8] = {};   // per square it may go to
    int hiddenPct = 0;      // a face-down piece's share of its value, percent
    int hangPct = 0;        // the side not to move loses this share of its best threatened piece
    int defendedPct = 0;    // the same for a defended one
    int threatPct = 0;      // the side to move: share of a threatened piece
    int trappedPct = 0;     // the side to move: a threatened piece with no safe square
    int protect = 0;        // a defended piece
    int screen = 0;         // per enemy piece a Canon attacks over its screen
    int chase = 0;          // all face up: per step closer to the nearest prey, for the side ahead
    int drawPull = 0;       // plies before the draw limit where the score starts to shrink
    int tempo = 0;          // the side to move
    int exposedPct = 0;     // the side to move: share of an enemy piece with no empty square to go to, times the
                            // chance that a flip beside it shows a piece that takes it
    int fallPct = 0;        // a piece's base value falls by this share for each living enemy that can take it

    static EvalParams For(RuleSet rules);
};

// The parameters by name ("value.R", "prey.C", "hang", ...): a pointer
// into params, or null for an unknown name.
int* ParamByName(EvalParams& params, std::string_view name);
std::vector<std::string> ParamNames();

// Scores beyond this are wins or losses.
constexpr int EvalBound = 8000;

// The value for the side to move; drawPlies 0 means no no-progress limit.
int Evaluate(const CChanceBoard& board, const CChanceRules& rules, const EvalParams& params, int drawPlies);

// Evaluate in two steps, so that a cache keyed on the board can keep the
// first: the value before the pull toward a draw, then the pull.
int EvaluateBoard(const CChanceBoard& board, const CChanceRules& rules, const EvalParams& params);
int PullTowardDraw(int value, int noProgress, const EvalParams& params, int drawPlies);

}  // namespace chance
