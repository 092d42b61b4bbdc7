/*
 * Turns one logged game into labelled positions by replaying its actions on a chance board and
 * copying the board before each action from number skip on. The labels wait until the last
 * position shows whether the side to move there has lost. Copies gather in a local list and reach
 * the caller's samples only at the end, so a refused game adds nothing.
 */
#include "tunesamples.h"

#include "replay.h"
#include "search/chanceengine.h"

#include <cstddef>

bool AddTuneSamples(const GameFile& game, RuleSet rules, int skip, std::vector<chance::TuneSample>& samples,
                    std::string& error)
{
    if (game.settings.rules != rules) {
        error = "the game is of other rules";
        return false;
    }
    // The first action's side, from the deal's colours and the colour a
    // first flip gives; the turns alternate from there, swaps left out.
    const std::vector<Side> acting = ActingSides(game.log);
    std::vector<LoggedAction> actions;
    Side first = Black;
    for (std::size_t i = 0; i < game.log.Entries().size(); ++i)
        if (game.log.Entries()[i].IsAction()) {
            if (actions.empty())
                first = acting[i];
            actions.push_back(game.log.Entries()[i]);
        }
    if (actions.empty()) {
        error = "the game has no action";
        return false;
    }

    const chance::CChanceRules chanceRules = chance::CChanceRules::For(rules);
    chance::CChanceBoard board = CChanceEngine::ChanceBoardOf(game.log.Deal().board, first, 0);
    std::vector<chance::TuneSample> positions;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        // Skipped actions are still played below; 0.5 stays unless the end is a loss.
        if (static_cast<int>(i) >= skip)
            positions.push_back({board, 0.5f});
        const LoggedAction& a = actions[i];
        const int from = SquareIndex(a.fromCol, a.fromRow);
        chance::Undo u;
        if (a.kind == LoggedAction::Flip)
            board.MakeFlip(from, a.piece, u);
        else
            board.MakeMove({static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(SquareIndex(a.toCol, a.toRow))}, u);
    }

    const Side last = board.ToMove();
    const bool canFlip = board.PoolTotal() > 0 && board.DownSet() != 0;
    const bool lost = board.HasNothingLeft(last) || (!board.HasMove(chanceRules) && !canFlip);
    for (chance::TuneSample& s : positions) {
        // With Black lost at the end, copies with Black to move get 0 and those with White to move
        // get 1.
        if (lost)
            s.result = s.board.ToMove() == last ? 0.0f : 1.0f;
        samples.push_back(s);
    }
    return true;
}
