// play: the computer plays both sides of a recorded position with the
// game's own turn code, the random draw fixed at 99, so that the result
// depends on the engine alone. One line per turn, then the result.

#include "analysiscommands.h"
#include "commands.h"

#include "game/gamecontroller.h"
#include "game/headlessview.h"
#include "records/gamerecord.h"

#include <nlohmann/json.hpp>

#include <iostream>

namespace {

nlohmann::ordered_json MoveJson(const MoveRecord& m)
{
    return {{"piece", m.piece}, {"from", {m.fromCol, m.fromRow}}, {"to", {m.toCol, m.toRow}}, {"value", m.value}};
}

const char* SideName(Side side) { return side == White ? "white" : "black"; }

const char* ActionName(ComputerAction action)
{
    switch (action) {
    case ComputerAction::Move:
        return "move";
    case ComputerAction::SafeFlip:
        return "safe_flip";
    case ComputerAction::DangerousFlip:
        return "dangerous_flip";
    default:
        return nullptr;
    }
}

} // namespace

int RunPlay(const PlayOptions& options)
{
    if (options.baseDepth < 1 || options.baseDepth > 10)
        throw CCliError("--base-depth must be 1..10");
    if (options.level < 0 || options.level > 2)
        throw CCliError("--level must be 0, 1 or 2");
    if (options.turns < 0)
        throw CCliError("--turns must not be negative");
    const RuleSet rules = ParseRules(options.rules);
    std::unique_ptr<CSearchEngine> engine = MakeFixedDepthEngine(options.engine);
    GameRecord record;
    std::string error;
    if (!ReadGameRecord(options.file, record, error))
        throw CCliError(options.file + ": " + error);

    CHeadlessView view;
    view.m_soundChecked = false;
    CGameController game(view);
    game.SetRandomSource([] { return 99; }, [] {});
    game.SetSynchronousTurns(true);
    game.SetTimeLimit(0);   // a replay is exact
    game.SetMode(HumanVsComputer);
    game.SetDrawRules(DrawRules{0, false});
    game.SetRules(rules);
    game.SetLevel(options.level, options.baseDepth);
    view.m_openChoices.push_back(options.file);
    view.m_answers.push_back(true);
    game.OnLoadRecord();
    if (game.State().dealOption != KeepBoardDeal)
        throw CCliError(options.file + ": not loaded");
    game.ExchangeThinker(MakeSeedThinker(std::move(engine), ThinkerSetup{}));
    game.SetLevel(options.level, options.baseDepth);

    const int decided = game.State().gamesDecided;
    int turns = 0;
    for (int i = 1; i <= options.turns && game.State().gamesDecided == decided; ++i) {
        // The first turn is the computer's own; after it the computer takes
        // over the human's side as a swap does.
        const Side side = i == 1 ? 1 - game.State().humanSide : game.SideToMove();
        if (i == 1) {
            game.PlayComputerTurnNow();
        } else {
            game.OnSwapSides();
        }
        const ComputerTurnReport report = game.LastTurn();
        if (game.InFlight())
            game.OnMoveLanded();
        const char* action = ActionName(report.action);
        if (!action)
            break;   // neither a move nor a flip: nothing to report
        ++turns;
        nlohmann::ordered_json line = {{"turn", i}, {"side", SideName(side)}, {"best", MoveJson(report.best)},
            {"second", MoveJson(report.second)}, {"evals", report.evalsAfterSearch}, {"action", action},
            {"square", {report.col, report.row}}};
        std::cout << line.dump() << std::endl;
    }
    const char* result = game.State().gamesDecided != decided ? SideName(game.State().lastWinner) : "none";
    std::cout << nlohmann::ordered_json{{"result", result}, {"turns", turns}}.dump() << std::endl;
    return 0;
}
