/*
 * Measures how well the evaluation predicts game results and adjusts it to predict them better.
 * Both fits use PredictionError as their objective: FitScale varies the scale with the parameters
 * held still, FitParams the parameters at the scale it is given. A scale from FitScale therefore
 * belongs to the parameters it was fitted with.
 */
#include "search/chancetune.h"

#include "search/chancesearch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>

namespace chance {

double PredictionError(const std::vector<TuneSample>& samples, const CChanceRules& rules, const EvalParams& params,
                       int drawPlies, double scale)
{
    if (samples.empty())
        return 0.0;
    auto part = [&](std::size_t begin, std::size_t end) {
        double sum = 0.0;
        for (std::size_t i = begin; i < end; ++i) {
            const double v = Evaluate(samples[i].board, rules, params, drawPlies);
            // A value of 0 predicts 0.5, so a won sample then adds 0.25 to the sum.
            const double d = 1.0 / (1.0 + std::exp(-v / scale)) - samples[i].result;
            sum += d * d;
        }
        return sum;
    };
    // Split over the cores: a fit evaluates every sample thousands of times.
    // A fixed split sums in the same order on every machine.
    const std::size_t n = samples.size();
    constexpr std::size_t parts = 8;
    std::vector<std::future<double>> others;
    // The bounds leave no gap or overlap: with 10 samples part 1 takes index 1 and part 7 takes 8
    // and 9. With fewer than 8 samples some parts are empty and add 0.
    for (std::size_t k = 1; k < parts; ++k)
        others.push_back(std::async(std::launch::async, part, n * k / parts, n * (k + 1) / parts));
    double sum = part(0, n / parts);
    for (auto& f : others)
        sum += f.get();
    return sum / static_cast<double>(n);
}

double FitScale(const std::vector<TuneSample>& samples, const CChanceRules& rules, const EvalParams& params,
                int drawPlies)
{
    // The error is smooth in the scale: a golden-section search over a
    // range far wider than any table gives.
    double lo = 10.0, hi = 20000.0;
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    // The first probes lie near 7645 and 12355.
    double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
    double fa = PredictionError(samples, rules, params, drawPlies, a);
    double fb = PredictionError(samples, rules, params, drawPlies, b);
    while (hi - lo > 1.0) {
        // The golden ratio puts the surviving probe where the narrower range needs one, so each
        // round costs one new evaluation. About 21 rounds bring the range below 1.
        if (fa < fb) {
            hi = b;
            b = a;
            fb = fa;
            a = hi - g * (hi - lo);
            fa = PredictionError(samples, rules, params, drawPlies, a);
        } else {
            lo = a;
            a = b;
            fa = fb;
            b = lo + g * (hi - lo);
            fb = PredictionError(samples, rules, params, drawPlies, b);
        }
    }
    return (lo + hi) / 2.0;
}

EvalParams FitParams(const std::vector<TuneSample>& samples, const CChanceRules& rules, EvalParams params,
                     double scale, const TuneOptions& options, const std::function<void(int, double)>& progress)
{
    const std::vector<std::string> names = options.names.empty() ? ParamNames() : options.names;
    auto error = [&](const EvalParams& p) { return PredictionError(samples, rules, p, options.drawPlies, scale); };
    double best = error(params);
    for (int pass = 1; pass <= options.passes; ++pass) {
        bool moved = false;
        for (const std::string& name : names) {
            // The pointer leads into the local copy of params, so writing through it changes what
            // error() measures. Unknown names are skipped.
            int* field = ParamByName(params, name);
            if (field == nullptr)
                continue;
            // Down is tried only when no step up helped.
            for (int dir : {1, -1}) {
                bool improved = false;
                for (;;) {
                    const int was = *field;
                    // The step is recomputed as the value moves: 100 goes to 112, then 126. A
                    // value of 5 moves by 2, so small values and zero can still change.
                    const int step = std::max(2, std::abs(was) / 8);
                    // The search's bounds hold only within the settable range.
                    const int next = std::clamp(was + dir * step, -CChanceSearch::ParamLimit, CChanceSearch::ParamLimit);
                    // At the limit the clamp gives back the same value, which ends this direction.
                    if (next == was)
                        break;
                    *field = next;
                    const double e = error(params);
                    // Only a strictly lower error is accepted, so equal errors cannot keep the
                    // loop going.
                    if (e < best) {
                        best = e;
                        improved = true;
                        moved = true;
                    } else {
                        *field = was;
                        break;
                    }
                }
                if (improved)
                    break;
            }
        }
        if (progress)
            progress(pass, best);
        // With nothing moved, another pass would repeat the same trials.
        if (!moved)
            break;
    }
    return params;
}

}  // namespace chance
