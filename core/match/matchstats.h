#pragma once
// Scores of a match between A and B over paired games (the same deal twice,
// the first move swapped): the point score with a 95 % interval taken over
// the pairs (each pair's mean is one sample), the Elo difference, and the
// generalised sequential probability ratio test on the pair scores
// (pentanomial: each pair scores 0, 1/4, 1/2, 3/4 or 1).

#include <optional>
#include <string>
#include <vector>

struct MatchScore {
    int games = 0;
    int wins = 0;   // of A
    int draws = 0;
    int losses = 0;
    int pairs = 0;
    double score = 0.5;
    double low = 0.5;    // the 95 % interval of the score
    double high = 0.5;
    // The Elo difference of A over B; nullopt where the score is 0 or 1.
    std::optional<double> elo, eloLow, eloHigh;
};

// scores: A's score of each game (1, 0.5, 0) in game order; games 2k and
// 2k+1 form a pair (an odd last game is a sample of its own).
MatchScore ScoreMatch(const std::vector<double>& scores);

std::optional<double> EloOfScore(double score);

struct SprtVerdict {
    double llr = 0;
    double lower = 0;   // log(beta / (1 - alpha))
    double upper = 0;   // log((1 - beta) / alpha)
    std::string decision;   // "H0" (not better than elo0), "H1" (elo1 or better) or "continue"
};

// Only whole pairs count.
SprtVerdict SprtOfPairs(const std::vector<double>& scores, double elo0, double elo1, double alpha = 0.05,
    double beta = 0.05);
