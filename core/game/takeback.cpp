// Take-back and stepping: the game played again from its deal.
#include "game/takeback.h"

#include "records/replay.h"

bool TakeBackTwoActions(GameContext& game)
{
    CGameLog& log = game.log;
    if (log.ActionsIn(log.Shown()) < 2)
        return false;
    // The count is cut back before DropLater, which works from what is shown.
    log.Show(log.EntriesWithoutLast(log.Shown(), 2));
    log.DropLater();
    // The returned turn is ignored: two actions back, the same side is to move, so the stored turn
    // and colour still fit.
    ReplayLog(log, log.Shown(), game.state.board, *game.position, game.drawWatch, game.drawRules);
    return true;
}

void ShowLogStep(GameContext& game, std::size_t count)
{
    game.log.Show(count);
    // A step can land after an odd number of actions, so here the turn comes from the replay.
    const ReplayTurn turn =
        ReplayLog(game.log, game.log.Shown(), game.state.board, *game.position, game.drawWatch, game.drawRules);
    game.state.humanSide = turn.humanSide;
    game.state.sideUndecided = turn.sideUndecided;
    game.state.humanToMove = turn.humanToMove;
}
