#pragma once
// The chance engine's value as the side to move's expected score (a win 1,
// a draw 1/2, a loss 0): one curve for the window, the hint and the game
// review. A logistic in the value, E(v) = 1 / (1 + exp(-v / scale)), with
// each rule set's scale fitted to self-play games (docs/winchance.md);
// symmetric, so E(-v) = 1 - E(v) and E(0) = 1/2. A value in the search's
// won or lost band (a win found in the tree or a solved ending) is 1 or 0.
// A draw has no value of its own in the search (it scores the contempt),
// so it reads as about 1/2. The seven seed engines' values are not on this
// scale; they are shown as they are.

#include "rules/ruleset.h"

// Value units per factor e of the odds.
double WinChanceScale(RuleSet rules);

// A value the search has proved won (> 0) or lost (< 0).
bool IsDecidedValue(int chanceValue);

double ExpectedScore(int chanceValue, RuleSet rules);

// Rounded to a whole per cent; 0 and 100 only for decided values, so that
// a shown certainty is a proved one.
int ExpectedScorePercent(int chanceValue, RuleSet rules);

// The undecided value whose expected score is score (0 < score < 1;
// outside, the nearest undecided value).
int ValueOfExpectedScore(double score, RuleSet rules);
