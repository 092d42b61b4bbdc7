#pragma once
// The analysis commands of duvora-cli. Each reads a position from a game
// record, prints one JSON object on one line and returns the exit code.
// Bad input throws CCliError, which main turns into "error: ..." and exit 2.

#include "rules/ruleset.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class CSearchEngine;

class CCliError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A fresh engine of the named kind; throws CCliError for an unknown name.
std::unique_ptr<CSearchEngine> MakeEngine(const std::string& name);
// The same for the commands that play the game's computer turn (flip
// chooser, depth rule): one of the seven fixed-depth engines only.
std::unique_ptr<CSearchEngine> MakeFixedDepthEngine(const std::string& name);
// "black" or "white" to a side; throws for anything else.
int ParseSide(const std::string& text);
void CheckDepth(int depth);
// "duvora" or "tcga" to a rule set; throws for anything else.
RuleSet ParseRules(const std::string& text);

int RunMoves(const std::string& file, const std::optional<std::string>& side, RuleSet rules);
int RunEval(const std::string& file, const std::string& toMove, RuleSet rules);
int RunSearch(const std::string& file, const std::string& engine, int depth, bool second, RuleSet rules);
int RunFlips(const std::string& file, const std::string& engine, int level, RuleSet rules);
int RunBench(const std::optional<std::string>& engine, int depth, RuleSet rules,
             const std::vector<std::string>& chanceSettings = {});
