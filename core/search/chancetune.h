#pragma once
// Fitting the chance evaluation's table to game results. Each sample is a
// position and the result of its game for the side to move (1 a win, 0.5 a
// draw, 0 a loss); the static value predicts it through a logistic curve,
// 1 / (1 + exp(-value / scale)). The fit lowers the mean squared error of
// that prediction by coordinate descent over the named parameters.

#include "search/chanceboard.h"
#include "search/chanceeval.h"

#include <functional>
#include <string>
#include <vector>

namespace chance {

struct TuneSample {
    CChanceBoard board;
    float result = 0.5f;
};

struct TuneOptions {
    int passes = 8;
    std::vector<std::string> names;   // the parameters to fit; empty: every one (ParamNames)
    int drawPlies = 60;               // the no-progress limit the evaluation pulls toward
};

// The mean squared error of the prediction over samples.
double PredictionError(const std::vector<TuneSample>& samples, const CChanceRules& rules, const EvalParams& params,
                       int drawPlies, double scale);

// The scale (in evaluation units) that best fits params to the samples.
double FitScale(const std::vector<TuneSample>& samples, const CChanceRules& rules, const EvalParams& params,
                int drawPlies);

// Coordinate descent from params at a fixed scale: each parameter moves by
// an eighth of its size (at least 2) while the error falls. Never returns a
// table with a larger error than the one it started from. progress runs
// after every pass with the pass number and the error.
EvalParams FitParams(const std::vector<TuneSample>& samples, const CChanceRules& rules, EvalParams params,
                     double scale, const TuneOptions& options,
                     const std::function<void(int, double)>& progress = {});

}  // namespace chance
