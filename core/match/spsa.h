#pragma once
// Self-play tuning of the chance engine's named parameters by simultaneous
// perturbation. Every game pair k draws a sign (+1 or -1) per parameter,
// plays theta + c_k*delta against theta - c_k*delta on its own deal, both
// sides once, and moves theta by a_k / c_k times the pair's score difference
// times delta, where
//     a_k = a / (A + k + 1)^0.602,  c_k = c / (k + 1)^0.101,
// each parameter with its own a and c from its range. A step plays several
// pairs from the same theta and adds their moves (asynchronous updates).
// The signs come from the seed and the pair's number alone, so a run resumed
// from its saved state goes on exactly as one never stopped.

#include "match/match.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A tunable parameter's settable span under a rule set; its default lies
// inside. Nothing for a name that is no chance parameter or is a switch
// (search.lmr, search.endings, ...); error then says which.
struct SpsaRange {
    double low = 0;
    double high = 0;
    double start = 0;   // the rule set's default
};
std::optional<SpsaRange> SpsaRangeOf(const std::string& name, RuleSet rules, std::string& error);
// Every evaluation parameter, for --params all.
std::vector<std::string> SpsaEvaluationNames();

struct SpsaSettings {
    RuleSet rules = RuleSet::Duvora;
    std::vector<std::string> names;
    int iterations = 0;      // game pairs in all
    std::uint32_t seed = 1;
    int moveTimeMs = 0;      // one of these two
    long long nodes = 0;
    int jobs = 1;            // games side by side; a step plays max(1, jobs / 2) pairs
    double aScale = 1;
    double cScale = 1;
    double bigA = -1;        // negative: a tenth of iterations
};

struct SpsaState {
    SpsaSettings settings;
    std::vector<double> theta;   // by settings.names
    int pairs = 0;               // played so far; the next pair's number
    int steps = 0;
    int wins = 0, draws = 0, losses = 0;   // games, as theta + c*delta saw them
};

// The settings checked and theta at the defaults; nothing, with the reason,
// for a bad setting.
std::optional<SpsaState> NewSpsaState(const SpsaSettings& settings, std::string& error);

// The state as text and back. Reading checks every field, the names and the
// values against their ranges.
std::string SpsaStateText(const SpsaState& state);
std::optional<SpsaState> ParseSpsaState(const std::string& text, std::string& error);
// The same with a file, written whole or not at all; errors name the file.
bool SaveSpsaState(const std::filesystem::path& path, const SpsaState& state, std::string& error);
std::optional<SpsaState> LoadSpsaState(const std::filesystem::path& path, std::string& error);

// Where a saved state's settings differ from a run's ("--seed 3, not 4"),
// empty when they agree.
std::string SpsaSettingsDifference(const SpsaSettings& saved, const SpsaSettings& wanted);

// One pair to play: both sides' parameter values, by the state's names.
struct SpsaPairTask {
    int pair = 0;
    std::vector<double> plus;
    std::vector<double> minus;
};

struct SpsaPairOutcome {
    double difference = 0;   // plus's points less minus's over both games, -2..2
    int wins = 0, draws = 0, losses = 0;   // plus's games
};

class CSpsaResultSource {
public:
    virtual ~CSpsaResultSource() = default;
    // One outcome per task, in order.
    virtual std::vector<SpsaPairOutcome> Play(const std::vector<SpsaPairTask>& tasks) = 0;
};

// Plays through the match runner: pair k on MatchDeal(seed, k), sides
// swapped in its second game, every game of a step side by side on up to
// jobs threads.
class CMatchResultSource : public CSpsaResultSource {
public:
    explicit CMatchResultSource(const SpsaSettings& settings) : m_settings(settings) {}
    std::vector<SpsaPairOutcome> Play(const std::vector<SpsaPairTask>& tasks) override;

private:
    SpsaSettings m_settings;
};

class CSpsaTuner {
public:
    explicit CSpsaTuner(SpsaState state) : m_state(std::move(state)) {}
    bool Done() const { return m_state.pairs >= m_state.settings.iterations; }
    // Plays the next step's pairs and moves theta.
    void Step(CSpsaResultSource& source);
    const SpsaState& State() const { return m_state; }

private:
    SpsaState m_state;
};

// theta rounded, as the match runner takes it: "chance:value.R=520:...".
std::string SpsaPlayerText(const std::vector<std::string>& names, const std::vector<double>& theta);
