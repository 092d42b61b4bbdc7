/*
 * Checks the evaluation tuner on results it should be able to explain: random positions are
 * labelled by the evaluation itself under a known parameter table and scale. The test first
 * recovers the scale with the true table in place, then spoils three parameters and lets the fit
 * win them back with the scale held at its true value. Both steps use the same samples.
 */
#include "search/chanceengine.h"
#include "search/chancetune.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace chance;

namespace {

// Random middle and end games, some pieces face down, each labelled with
// what a known table and scale predict, so that a fit can be checked
// against the truth.
std::vector<TuneSample> Samples(const EvalParams& truth, double scale, int count)
{
    const CChanceRules rules = CChanceRules::For(RuleSet::Duvora);
    // Pieces per side by kind, 16 in all; slot 0 is unused. Codes 1 to 7 and 8 to 14 both fold
    // onto kinds 1 to 7: code 14 gives (14 - 1) % 7 + 1 = 7, so up to five pieces. Two full sides
    // make 32, which just fills the board.
    constexpr int PerSide[8] = {0, 1, 2, 2, 2, 2, 2, 5};
    std::mt19937 rng(7);
    std::vector<TuneSample> samples;
    for (int n = 0; n < count; ++n) {
        std::vector<int> pieces;
        for (int code = 1; code <= 14; ++code)
            for (int i = 0; i < PerSide[(code - 1) % 7 + 1]; ++i)
                if (rng() % 3 != 0)
                    pieces.push_back(code);
        std::shuffle(pieces.begin(), pieces.end(), rng);
        Board board;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            BoardCell& cell = board.cells[i / BoardCols][i % BoardCols];
            cell.piece = static_cast<std::uint8_t>(pieces[i]);
            cell.cover = rng() % 4 == 0 ? FaceDown : FaceUp;
        }
        TuneSample s{CChanceEngine::ChanceBoardOf(board, static_cast<Side>(rng() % 2), 0), 0.5f};
        // Evaluation 0 gives 0.5, and one equal to the scale gives 1 / (1 + e^-1), about 0.73.
        s.result = static_cast<float>(1.0 / (1.0 + std::exp(-Evaluate(s.board, rules, truth, 60) / scale)));
        samples.push_back(s);
    }
    return samples;
}

}  // namespace

TEST(ChanceTune, FindsTheScaleAndTheValuesThatMadeTheResults)
{
    const CChanceRules rules = CChanceRules::For(RuleSet::Duvora);
    const EvalParams truth = EvalParams::For(RuleSet::Duvora);
    const std::vector<TuneSample> samples = Samples(truth, 400.0, 3000);
    EXPECT_NEAR(FitScale(samples, rules, truth, 60), 400.0, 8.0);

    EvalParams start = truth;
    // The three fields spoiled here must be the ones named in the options, or the fit could not
    // bring them back.
    start.value[CarKind] /= 2;
    start.mobility[HorseKind] = 0;
    start.hiddenPct = 40;
    TuneOptions options;
    options.names = {"value.R", "mobility.H", "hidden"};
    int lastPass = 0;
    double lastError = 1.0;
    const EvalParams fitted = FitParams(samples, rules, start, 400.0, options, [&](int pass, double error) {
        EXPECT_EQ(pass, lastPass + 1);
        EXPECT_LE(error, lastError);   // a pass never makes it worse
        lastPass = pass;
        lastError = error;
    });
    EXPECT_LT(PredictionError(samples, rules, fitted, 60, 400.0), PredictionError(samples, rules, start, 60, 400.0) / 10);
    // Within a step (an eighth) of the truth.
    EXPECT_NEAR(fitted.value[CarKind], truth.value[CarKind], truth.value[CarKind] / 8);
    EXPECT_NEAR(fitted.mobility[HorseKind], truth.mobility[HorseKind], truth.mobility[HorseKind] / 8);
    EXPECT_NEAR(fitted.hiddenPct, truth.hiddenPct, truth.hiddenPct / 8);
    // Nothing it was not asked to fit moves.
    EvalParams rest = fitted;
    // With the fitted fields set back to their start values, the loop can compare every named
    // parameter without exceptions.
    rest.value[CarKind] = start.value[CarKind];
    rest.mobility[HorseKind] = start.mobility[HorseKind];
    rest.hiddenPct = start.hiddenPct;
    for (const std::string& name : ParamNames())
        EXPECT_EQ(*ParamByName(rest, name), *ParamByName(start, name)) << name;
}
