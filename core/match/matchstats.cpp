// Point score, Elo and the sequential test of a paired match.
#include "match/matchstats.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Z95 = 1.959963984540054;

// The mean of each pair of games (a lone last game: its own score).
std::vector<double> PairMeans(const std::vector<double>& scores, bool wholePairsOnly)
{
    std::vector<double> pairs;
    for (std::size_t i = 0; i + 1 < scores.size(); i += 2)
        pairs.push_back((scores[i] + scores[i + 1]) / 2);
    if (!wholePairsOnly && scores.size() % 2 == 1)
        pairs.push_back(scores.back());
    return pairs;
}

double ScoreOfElo(double elo) { return 1.0 / (1.0 + std::pow(10.0, -elo / 400.0)); }

// Mean and variance (of one sample) of the values.
void MeanAndVariance(const std::vector<double>& values, double& mean, double& variance)
{
    mean = 0;
    for (const double v : values)
        mean += v;
    mean /= static_cast<double>(values.size());
    variance = 0;
    for (const double v : values)
        variance += (v - mean) * (v - mean);
    variance /= static_cast<double>(values.size());
}

}  // namespace

std::optional<double> EloOfScore(double score)
{
    if (!(score > 0.0 && score < 1.0))
        return std::nullopt;
    return -400.0 * std::log10(1.0 / score - 1.0);
}

MatchScore ScoreMatch(const std::vector<double>& scores)
{
    MatchScore m;
    m.games = static_cast<int>(scores.size());
    for (const double s : scores) {
        m.wins += s > 0.75;
        m.draws += s > 0.25 && s < 0.75;
        m.losses += s < 0.25;
    }
    if (scores.empty())
        return m;
    m.score = (m.wins + 0.5 * m.draws) / m.games;
    const std::vector<double> pairs = PairMeans(scores, false);
    m.pairs = static_cast<int>(pairs.size());
    double mean, variance;
    MeanAndVariance(pairs, mean, variance);
    // Pair means are the independent samples: the deal's luck cancels
    // within a pair.
    const double margin = Z95 * std::sqrt(variance / static_cast<double>(pairs.size()));
    m.low = std::max(0.0, m.score - margin);
    m.high = std::min(1.0, m.score + margin);
    m.elo = EloOfScore(m.score);
    m.eloLow = EloOfScore(m.low);
    m.eloHigh = EloOfScore(m.high);
    return m;
}

SprtVerdict SprtOfPairs(const std::vector<double>& scores, double elo0, double elo1, double alpha, double beta)
{
    SprtVerdict v;
    v.lower = std::log(beta / (1 - alpha));
    v.upper = std::log((1 - beta) / alpha);
    v.decision = "continue";
    const std::vector<double> pairs = PairMeans(scores, true);
    if (pairs.empty())
        return v;
    double mean, variance;
    MeanAndVariance(pairs, mean, variance);
    if (variance <= 0)
        return v;   // every pair alike: no evidence of a spread yet
    // The generalised SPRT's normal approximation of the log-likelihood
    // ratio of score s1 against s0 for the mean pair score.
    const double s0 = ScoreOfElo(elo0);
    const double s1 = ScoreOfElo(elo1);
    v.llr = static_cast<double>(pairs.size()) * (s1 - s0) * (2 * mean - s0 - s1) / (2 * variance);
    if (v.llr >= v.upper)
        v.decision = "H1";
    else if (v.llr <= v.lower)
        v.decision = "H0";
    return v;
}
