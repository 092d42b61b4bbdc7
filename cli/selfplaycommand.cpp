// selfplay: whole games between two engines, each turn played the way demo
// play plays it (the side to move is handed to the computer), every move
// landed at once. One line per game, then a summary line with the turn
// times (median, 90th and 99th percentile, longest: the whole turn) and,
// under a thinking-time limit, the number of turns it cut.

#include "analysiscommands.h"
#include "commands.h"

#include "game/gamecontroller.h"
#include "game/headlessview.h"
#include "search/enginefactory.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <random>
#include <vector>

namespace {

struct PlayerChoice {
    std::string engine;
    int level = 0;
};

PlayerChoice ParsePlayer(const std::string& text, const char* which)
{
    const auto slash = text.find('/');
    if (slash == std::string::npos)
        throw CCliError(std::string("--") + which + " must be ENGINE/LEVEL, got '" + text + "'");
    PlayerChoice choice;
    choice.engine = text.substr(0, slash);
    const std::string level = text.substr(slash + 1);
    if (level != "0" && level != "1" && level != "2")
        throw CCliError(std::string("--") + which + " level must be 0, 1 or 2, got '" + level + "'");
    choice.level = level[0] - '0';
    MakeFixedDepthEngine(choice.engine);   // throws for an unknown name or the chance engine
    return choice;
}

// Nearest rank of sorted times: the smallest time that at least p per cent
// of the turns do not exceed.
double Percentile(const std::vector<double>& sorted, int p)
{
    if (sorted.empty())
        return 0.0;
    const std::size_t rank = (sorted.size() * static_cast<std::size_t>(p) + 99) / 100;
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

long long Milliseconds(double ms) { return static_cast<long long>(ms + 0.5); }

} // namespace

int RunSelfplay(const SelfplayOptions& options)
{
    if (options.games < 1)
        throw CCliError("--games must be at least 1");
    if (options.maxPlies < 1)
        throw CCliError("--max-plies must be at least 1");
    if (options.drawPlies < 0)
        throw CCliError("--draw-plies must not be negative");
    if (options.repetition != "on" && options.repetition != "off")
        throw CCliError("--repetition must be on or off, got '" + options.repetition + "'");
    if (options.timeLimit < 0 || options.timeLimit > 30)
        throw CCliError("--time-limit must be 1..30 seconds, got " + std::to_string(options.timeLimit));
    const PlayerChoice players[2] = {ParsePlayer(options.black, "black"), ParsePlayer(options.white, "white")};
    const RuleSet rules = ParseRules(options.rules);

    CHeadlessView view;
    view.m_soundChecked = false;
    CGameController game(view);
    std::mt19937 random(options.seed);
    game.SetRandomSource([&random] { return static_cast<int>(random() & 0x7FFFFFFF); }, [] {});
    game.SetSynchronousTurns(true);
    game.SetTimeLimit(options.timeLimit);
    game.SetMode(HumanVsComputer);
    game.SetDrawRules(DrawRules{options.drawPlies, options.repetition == "on"});
    game.SetRules(rules);

    std::vector<double> allTurns;
    double longestOverall = 0.0;
    int wins[2] = {0, 0};
    int unfinished = 0;
    int draws = 0;
    int cut = 0;

    for (int g = 1; g <= options.games; ++g) {
        // Black moves first: it is the human's side when the game starts.
        game.StartDealAs(Black);
        std::unique_ptr<CThinker> engines[2] = {MakeSeedThinker(MakeEngine(players[0].engine), ThinkerSetup{}),
            MakeSeedThinker(MakeEngine(players[1].engine), ThinkerSetup{})};
        int held = -1;   // whose engine the controller holds
        const int decided = game.State().gamesDecided;
        int plies = 0;
        long long evals = 0;
        double longest = 0.0;

        while (plies < options.maxPlies && game.State().gamesDecided == decided) {
            const Side side = game.SideToMove();
            if (held != side) {
                std::unique_ptr<CThinker> out = game.ExchangeThinker(std::move(engines[side]));
                if (held >= 0)
                    engines[held] = std::move(out);
                held = side;
            }
            game.SetLevel(players[side].level, BaseDepthOfLevel(players[side].level));

            const auto start = std::chrono::steady_clock::now();
            game.OnSwapSides();
            if (game.InFlight())
                game.OnMoveLanded();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            ++plies;
            evals += game.LastTurn().evalsAfterSearch;
            longest = std::max(longest, ms);
            allTurns.push_back(ms);
            cut += game.LastTurn().cutBaseDepth != 0;
            if (game.State().gamesDecided == decided && !game.State().humanToMove)
                break;   // the computer could do nothing at all
        }

        std::string winner = "unfinished";
        if (game.State().gamesDecided != decided && game.State().lastWinner == NoWinner) {
            winner = "draw";
            ++draws;
        } else if (game.State().gamesDecided != decided) {
            winner = game.State().lastWinner == White ? "white" : "black";
            wins[game.State().lastWinner == White ? 1 : 0]++;
        } else {
            ++unfinished;
        }
        longestOverall = std::max(longestOverall, longest);
        nlohmann::ordered_json line = {{"game", g}, {"winner", winner}, {"plies", plies},
            {"longest_turn_ms", static_cast<long long>(longest + 0.5)}, {"evals", evals}};
        std::cout << line.dump() << std::endl;
    }

    double median = 0.0;
    if (!allTurns.empty()) {
        std::sort(allTurns.begin(), allTurns.end());
        const std::size_t n = allTurns.size();
        median = n % 2 ? allTurns[n / 2] : (allTurns[n / 2 - 1] + allTurns[n / 2]) / 2.0;
    }
    nlohmann::ordered_json summary = {{"games", options.games}, {"black_wins", wins[0]}, {"white_wins", wins[1]},
        {"draws", draws}, {"unfinished", unfinished}, {"median_turn_ms", static_cast<long long>(median + 0.5)},
        {"longest_turn_ms", static_cast<long long>(longestOverall + 0.5)},
        {"p90_turn_ms", Milliseconds(Percentile(allTurns, 90))}, {"p99_turn_ms", Milliseconds(Percentile(allTurns, 99))}};
    if (options.timeLimit > 0)
        summary["cut_turns"] = cut;
    std::cout << summary.dump() << std::endl;
    return 0;
}
