#include "search/winchance.h"

#include "search/chancesearch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The search's wins lie within WinScore - ply, the solved endings' within
// WinScore - 2 * MaxPly (chanceendingsearch.cpp).
constexpr int DecidedFrom = chance::WinScore - 2 * chance::MaxPly;

// Fitted by least log loss to self-play games (docs/winchance.md).
constexpr double DuvoraScale = 1315.0;
constexpr double TcgaScale = 505.0;

}  // namespace

double WinChanceScale(RuleSet rules)
{
    return rules == RuleSet::Tcga ? TcgaScale : DuvoraScale;
}

bool IsDecidedValue(int chanceValue)
{
    return std::abs(chanceValue) >= DecidedFrom;
}

double ExpectedScore(int chanceValue, RuleSet rules)
{
    if (IsDecidedValue(chanceValue))
        return chanceValue > 0 ? 1.0 : 0.0;
    // One side computed, the other mirrored, so that E(-v) = 1 - E(v) exactly.
    if (chanceValue < 0)
        return 1.0 - ExpectedScore(-chanceValue, rules);
    return 1.0 / (1.0 + std::exp(-chanceValue / WinChanceScale(rules)));
}

int ExpectedScorePercent(int chanceValue, RuleSet rules)
{
    // Mirrored as ExpectedScore, so that rounding keeps the two sides' shares at 100.
    if (chanceValue < 0)
        return 100 - ExpectedScorePercent(-chanceValue, rules);
    const int percent = static_cast<int>(std::lround(100.0 * ExpectedScore(chanceValue, rules)));
    return IsDecidedValue(chanceValue) ? percent : std::clamp(percent, 1, 99);
}

int ValueOfExpectedScore(double score, RuleSet rules)
{
    constexpr int Largest = DecidedFrom - 1;
    if (!(score > 0.0))
        return -Largest;
    if (score >= 1.0)
        return Largest;
    const double value = WinChanceScale(rules) * std::log(score / (1.0 - score));
    return static_cast<int>(std::lround(std::clamp(value, -double(Largest), double(Largest))));
}
