// Judging a game over by the pieces left or the draw rules, and its message.
#include "game/gameend.h"

#include "rules/actions.h"
#include "rules/ruletables.h"

using namespace gametext;

// Turns a finished position into its result. JudgeGameEnd looks for a loser on the board,
// JudgeDraw hands the action just played to the draw watch, and both answer None while play goes
// on. Once the game is decided, either one shows the message, calls DecideWin and returns what
// should follow; neither starts the next game itself.
GameEnd JudgeGameEnd(GameContext& game, Side toMove)
{
    // Between two turns: the computer that cannot act is judged on its own turn.
    const GameOver over = JudgeGameOver(game.state.board, toMove, game.state.rules, false);
    const bool blackLost = over && over.loser == Black;
    const bool whiteLost = over && over.loser == White;
    // With two humans there is no winning or losing sound and no fireworks, only the loser's
    // message.
    if (game.state.mode == HumanVsHuman) {
        if (!blackLost && !whiteLost)
            return GameEnd::None;
        game.view.ShowMessage(Tr(blackLost ? BlackLost : WhiteLost), "", MessageIcon::None);
        game.DecideWin(blackLost ? White : Black);
        return GameEnd::NextGame;
    }
    // A humanSide other than White is taken as Black, so the tests below deal with two sides only.
    const Side human = game.state.humanSide == White ? White : Black;
    if (human == White ? whiteLost : blackLost) {
        game.sounds.Play(SoundFail);
        game.view.ShowMessage(Tr(HumanLoses), "", MessageIcon::None);
        game.DecideWin(1 - human);
        return GameEnd::NextGame;
    }
    if (human == White ? blackLost : whiteLost) {
        game.sounds.Play(SoundWin);
        game.view.ShowMessage(Tr(HumanWins), "", MessageIcon::None);
        game.StartFireworks(game.PiecesLeft(human));
        game.DecideWin(human);
        return GameEnd::Fireworks;
    }
    return GameEnd::None;
}

GameEnd JudgeDraw(GameContext& game, int materialBefore, Side toMove)
{
    const DrawRules& rules = game.drawRules;
    // Compares the total after the action with the one the caller took before it, so
    // materialBefore must be read before the board changes.
    const bool progress = game.Material() != materialBefore;
    const DrawVerdict verdict = game.drawWatch.Record(game.state.board, toMove, progress, rules);
    if (verdict == DrawVerdict::None)
        return GameEnd::None;
    game.sounds.Play(SoundDraw);
    game.view.ShowMessage(verdict == DrawVerdict::NoProgress ? DrawByPliesText(rules.noProgressPlies)
                                                             : Tr(DrawByRepetition),
        "", MessageIcon::None);
    game.DecideWin(NoWinner);
    return GameEnd::NextGame;
}
