// The self-play tuner without games: a scripted result source whose score
// peaks at a known point, the saved state and a resume from it, the
// perturbations, and bad state text.

#include "match/spsa.h"
#include "play/thinker.h"
#include "search/chancesearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each game is won by the plus side with probability logistic(u(plus) -
// u(minus)), u = -|(theta - optimum) / width|^2; the draws come from the
// pair's number, so replaying a pair gives its outcome again.
class CScriptedSource : public CSpsaResultSource {
public:
    // Both vectors need an entry for each tuned parameter, in the order of the settings' names,
    // because Utility indexes them by the position in theta.
    CScriptedSource(std::vector<double> optimum, std::vector<double> width)
        : m_optimum(std::move(optimum)), m_width(std::move(width)) {}

    std::vector<SpsaPairOutcome> Play(const std::vector<SpsaPairTask>& tasks) override
    {
        std::vector<SpsaPairOutcome> outcomes;
        for (const SpsaPairTask& task : tasks) {
            // The tasks are kept across calls so that a test can look at the perturbations the
            // tuner asked for.
            m_tasks.push_back(task);
            // Equal utilities give 0.5; a plus side one point better gives 1 / (1 + e^-1), about
            // 0.73.
            const double p = 1 / (1 + std::exp(Utility(task.minus) - Utility(task.plus)));
            // Seeding by pair number, 17 for pair 0 and 7936 for pair 1, makes a result
            // independent of how pairs are grouped into calls and of what was played before. The
            // resume test relies on this.
            std::mt19937 random(static_cast<unsigned>(task.pair) * 7919u + 17u);
            SpsaPairOutcome o;
            // The script has no draws, so a pair's difference is -2, 0 or 2.
            for (int game = 0; game < 2; ++game) {
                const bool won = std::uniform_real_distribution<double>(0, 1)(random) < p;
                o.difference += won ? 1 : -1;
                ++(won ? o.wins : o.losses);
            }
            outcomes.push_back(o);
        }
        return outcomes;
    }

    // The value is 0 at the optimum and falls with the square of the distance: two widths off in
    // one parameter costs 4.
    double Utility(const std::vector<double>& theta) const
    {
        double u = 0;
        for (std::size_t i = 0; i < theta.size(); ++i)
            u -= std::pow((theta[i] - m_optimum[i]) / m_width[i], 2);
        return u;
    }

    std::vector<SpsaPairTask> m_tasks;

private:
    std::vector<double> m_optimum, m_width;
};

// The nodes are the one budget given, as NewSpsaState refuses none or two. A pair takes two games,
// so jobs / 2 pairs are played in a step.
SpsaSettings Settings(int iterations, int jobs)
{
    SpsaSettings s;
    s.names = {"value.R", "hang", "search.rfp"};
    s.iterations = iterations;
    s.nodes = 1000;
    s.jobs = jobs;
    s.seed = 5;
    return s;
}

// Optimum away from the defaults, by a third of each range; the width is a
// tenth of the range, so one c off the peak costs about a quarter of a point.
struct Peak {
    std::vector<double> start, optimum, width;
};

// The names must be tunable ones, since the range is used without a check.
Peak PeakFor(const SpsaSettings& s)
{
    Peak peak;
    for (const std::string& name : s.names) {
        std::string error;
        const SpsaRange r = *SpsaRangeOf(name, s.rules, error);
        const double range = r.high - r.low;
        peak.start.push_back(r.start);
        // The optimum moves towards the side with more room, which keeps it inside the range. For
        // value.R, with range 0..2000 and start 1375, the start is above the middle, so the
        // optimum is 1375 - 666.7, about 708, and the width is 200.
        peak.optimum.push_back(r.start + (r.start - r.low > range / 2 ? -range / 3 : range / 3));
        peak.width.push_back(range / 10);
    }
    return peak;
}

double Distance(const std::vector<double>& theta, const Peak& peak)
{
    double d = 0;
    for (std::size_t i = 0; i < theta.size(); ++i)
        d += std::pow((theta[i] - peak.optimum[i]) / peak.width[i], 2);
    return std::sqrt(d);
}

TEST(Spsa, ApproachesTheOptimumOfAScriptedScore)
{
    SpsaSettings s = Settings(3000, 8);
    s.aScale = 4;
    const Peak peak = PeakFor(s);
    std::string error;
    std::optional<SpsaState> state = NewSpsaState(s, error);
    ASSERT_TRUE(state) << error;
    EXPECT_EQ(state->theta, peak.start);
    CSpsaTuner tuner(*state);
    CScriptedSource source(peak.optimum, peak.width);
    const double before = Distance(tuner.State().theta, peak);
    while (!tuner.Done())
        tuner.Step(source);
    EXPECT_EQ(tuner.State().pairs, 3000);
    EXPECT_EQ(tuner.State().steps, 750);   // four pairs a step
    EXPECT_EQ(tuner.State().wins + tuner.State().losses, 6000);
    // A quarter of the first distance is about 1.44 widths. The draws are seeded, so this bound
    // does not pass or fail by luck from run to run.
    EXPECT_LT(Distance(tuner.State().theta, peak), before / 4)
        << SpsaPlayerText(s.names, tuner.State().theta);
}

// Every pair of a step starts from the same theta, the two sides lie c_k
// either side of it in every parameter, and the signs vary.
TEST(Spsa, PairsPerturbEveryParameterBothWays)
{
    const SpsaSettings s = Settings(7, 6);
    std::string error;
    CSpsaTuner tuner(*NewSpsaState(s, error));
    const Peak peak = PeakFor(s);
    CScriptedSource source(peak.optimum, peak.width);
    tuner.Step(source);
    tuner.Step(source);
    tuner.Step(source);
    ASSERT_EQ(source.m_tasks.size(), 7u);   // three, three, and the one left
    int positive = 0;
    for (std::size_t t = 0; t < source.m_tasks.size(); ++t) {
        const SpsaPairTask& task = source.m_tasks[t];
        // Pair numbers run on from step to step, starting at zero.
        EXPECT_EQ(task.pair, static_cast<int>(t));
        for (std::size_t i = 0; i < s.names.size(); ++i) {
            const SpsaRange r = *SpsaRangeOf(s.names[i], s.rules, error);
            // The perturbation shrinks with the pair's own number, even within a step. For value.R
            // it is 100 at pair 0, putting the sides 200 apart, and about 82 at pair 6.
            const double ck = (r.high - r.low) / 20 / std::pow(task.pair + 1, 0.101);
            EXPECT_NEAR(std::abs(task.plus[i] - task.minus[i]), 2 * ck, 1e-9);
            positive += task.plus[i] > task.minus[i];
            // plus + minus is twice the theta the pair started from. Pairs 0, 3 and 6 open a new
            // step, where theta may have moved, so only the others are compared with the pair
            // before them.
            if (t % 3 != 0) {
                EXPECT_EQ(task.plus[i] + task.minus[i], source.m_tasks[t - 1].plus[i] + source.m_tasks[t - 1].minus[i]);
            }
        }
    }
    // Seven pairs of three parameters give 21 signs. The wide bounds, 4 to 17 positive, only rule
    // out a sign that hardly ever changes.
    EXPECT_GT(positive, 3);
    EXPECT_LT(positive, 18);
}

// A run stopped after step k and resumed from its file ends where one that
// never stopped does, to the last bit.
TEST(Spsa, ResumedRunMatchesAnUnbrokenOne)
{
    const SpsaSettings s = Settings(40, 4);
    const Peak peak = PeakFor(s);
    std::string error;
    // One source can serve all the runs, because an outcome depends on the task alone and not on
    // earlier calls.
    CScriptedSource source(peak.optimum, peak.width);
    CSpsaTuner whole(*NewSpsaState(s, error));
    while (!whole.Done())
        whole.Step(source);

    const fs::path file = fs::temp_directory_path() / ("duvora-spsa-" + std::to_string(::getpid()) + ".state");
    CSpsaTuner first(*NewSpsaState(s, error));
    // Four jobs make two pairs a step, so seven steps stop the run at pair 14 of 40.
    for (int step = 0; step < 7; ++step)
        first.Step(source);
    ASSERT_TRUE(SaveSpsaState(file, first.State(), error)) << error;
    std::optional<SpsaState> loaded = LoadSpsaState(file, error);
    // The file is removed before the result is checked, so a failed load does not leave it behind.
    fs::remove(file);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->pairs, 14);
    EXPECT_EQ(loaded->theta, first.State().theta);
    EXPECT_EQ(SpsaSettingsDifference(loaded->settings, s), "");
    CSpsaTuner rest(*loaded);
    while (!rest.Done())
        rest.Step(source);
    // The comparison is exact, so the state file has to carry theta without losing any digits; a
    // rounded value would change every later step.
    EXPECT_EQ(rest.State().theta, whole.State().theta);
    EXPECT_EQ(SpsaStateText(rest.State()), SpsaStateText(whole.State()));
}

// Every tunable parameter's range holds its default and may be set at
// both ends; switches and unknown names are refused by name.
TEST(Spsa, RangesStaySettable)
{
    for (RuleSet rules : {RuleSet::Duvora, RuleSet::Tcga}) {
        std::vector<std::string> names = SpsaEvaluationNames();
        // Only these two groups are added from the engine's own list, as the evaluation names are
        // already there.
        for (const std::string& name : chance::CChanceSearch::ParameterNames())
            if (name.rfind("search.", 0) == 0 || name == "contempt")
                names.push_back(name);
        int tunable = 0;
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            std::string error;
            const std::optional<SpsaRange> r = SpsaRangeOf(name, rules, error);
            // A listed name may be refused only for being a switch; any other reason means the
            // range table has missed a parameter.
            if (!r) {
                EXPECT_NE(error.find("switch"), std::string::npos) << error;
                continue;
            }
            ++tunable;
            EXPECT_LT(r->low, r->high);
            EXPECT_LE(r->low, r->start);
            EXPECT_GE(r->high, r->start);
            for (double end : {r->low, r->high}) {
                ThinkerSetup setup;
                setup.rules = rules;
                // Settings are passed as whole numbers in text, so a range end with a fraction
                // would be cut towards zero here.
                setup.settings = {{name, std::to_string(static_cast<int>(end))}};
                EXPECT_TRUE(MakeThinker("chance", setup, error)) << error;
            }
        }
        // The count stops a number from being quietly treated as a switch. Adding another switch
        // to the engine means changing the 4.
        EXPECT_EQ(tunable, static_cast<int>(names.size()) - 4);   // lmr, quiescence, flipstand, endings
    }
    std::string error;
    EXPECT_FALSE(SpsaRangeOf("search.endings", RuleSet::Duvora, error));
    EXPECT_EQ(error, "'search.endings' is a switch of the chance engine, not a number to tune");
    EXPECT_FALSE(SpsaRangeOf("Hash", RuleSet::Duvora, error));
    EXPECT_EQ(error, "'Hash' is no parameter of the chance engine");
}

TEST(Spsa, BadSettingsAndStatesAreRefused)
{
    struct Case {
        const char* what;
        std::function<void(SpsaSettings&)> change;
        const char* error;
    };
    // Each change spoils one thing in settings that are otherwise valid. For "two budgets", the
    // nodes already set are joined by a move time.
    const Case settings[] = {
        {"no names", [](SpsaSettings& s) { s.names.clear(); }, "--params names no parameter"},
        {"twice", [](SpsaSettings& s) { s.names.push_back("hang"); }, "--params names 'hang' twice"},
        {"unknown", [](SpsaSettings& s) { s.names.push_back("value.Q"); }, "'value.Q' is no parameter"},
        {"threads", [](SpsaSettings& s) { s.names = {"Threads"}; }, "'Threads' is no parameter"},
        {"no pairs", [](SpsaSettings& s) { s.iterations = 0; }, "--iterations"},
        {"no budget", [](SpsaSettings& s) { s.nodes = 0; }, "give one of --movetime"},
        {"two budgets", [](SpsaSettings& s) { s.moveTimeMs = 10; }, "give one of --movetime"},
        {"jobs", [](SpsaSettings& s) { s.jobs = 0; }, "--jobs"},
        {"a", [](SpsaSettings& s) { s.aScale = 0; }, "--a-scale"},
        {"c", [](SpsaSettings& s) { s.cScale = -1; }, "--c-scale"},
    };
    for (const Case& c : settings) {
        SCOPED_TRACE(c.what);
        SpsaSettings s = Settings(10, 2);
        c.change(s);
        std::string error;
        EXPECT_FALSE(NewSpsaState(s, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }

    std::string error;
    SpsaState good = *NewSpsaState(Settings(10, 2), error);
    // The counts have to agree with each other: three pairs are six games, 2 + 3 + 1, and with two
    // jobs each step plays one pair.
    good.pairs = 3;
    good.steps = 3;
    good.wins = 2;
    good.draws = 3;
    good.losses = 1;
    const std::string text = SpsaStateText(good);
    // The unspoilt text must parse first, or the refusals below could come from something other
    // than the change made.
    ASSERT_TRUE(ParseSpsaState(text, error)) << error;
    // Only the first match is replaced. If the text no longer contains from, std::string::replace
    // throws, so a change of format cannot leave a case testing the good text.
    const auto replace = [&text](const std::string& from, const std::string& to) {
        std::string t = text;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // Several of these are well-formed lines that contradict another one: 11 pairs exceed the 10
    // iterations, and "games 2 3 2" makes seven games where three pairs give six.
    const std::pair<std::string, const char*> states[] = {
        {"", "not a tuning state"},
        {"\x01\x02garbage", "not a tuning state"},
        {text.substr(0, text.size() / 2), "missing field"},
        {replace("seed 5", "seed five"), "field 'seed' has a bad value 'five'"},
        {replace("seed 5", "colour red"), "line 5: unknown field 'colour'"},
        {replace("rules duvora", "rules chess"), "field 'rules'"},
        {replace("pairs 3", "pairs 11"), "field 'pairs'"},
        {replace("games 2 3 1", "games 2 3"), "field 'games'"},
        {replace("games 2 3 1", "games 2 3 2"), "field 'games'"},
        {replace("params value.R,hang,search.rfp", "params value.R,hangs,search.rfp"), "'hangs' is no parameter"},
        {replace("theta hang", "theta hangs"), "theta names 'hangs' where params has 'hang'"},
        {replace("theta value.R 1375", "theta value.R 2600"), "theta of 'value.R' is 2600, outside 0..2000"},
        {replace("theta value.R 1375", "theta value.R nan"), "theta of 'value.R' has a bad value"},
        {replace("theta value.R 1375\n", ""), "theta has 2 values for 3 parameters"},
        {text + "theta hang 50\n", "theta has 4 values for 3 parameters"},
        {replace("jobs 2", "jobs 2\njobs 2"), "'jobs' given twice"},
    };
    for (const auto& [bad, expected] : states) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseSpsaState(bad, error));
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

}  // namespace
