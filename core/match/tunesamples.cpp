/*
 * Replays a logged game on the chance engine's board, copies the board before each action past the
 * skipped ones, and labels the copies once the final board is known. The copies wait in a local
 * list, so the caller's vector grows only after both refusals are past.
 */
#include "match/tunesamples.h"

#include "records/replay.h"
#include "search/chanceengine.h"

#include <algorithm>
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
    const std::vector<LoggedAction>& entries = game.log.Entries();
    const auto firstAction = std::find_if(entries.begin(), entries.end(), [](const LoggedAction& e) { return e.IsAction(); });
    if (firstAction == entries.end()) {
        error = "the game has no action";
        return false;
    }
    const Side first = ActingSides(game.log)[static_cast<std::size_t>(firstAction - entries.begin())];

    const chance::CChanceRules chanceRules = chance::CChanceRules::For(rules);
    chance::CChanceBoard board = CChanceEngine::ChanceBoardOf(game.log.Deal().board, first, 0);
    std::vector<chance::TuneSample> positions;
    int played = 0;
    for (const LoggedAction& a : entries) {
        if (!a.IsAction())
            continue;
        // Copied before the action is made. With skip 2 the first two actions are only played and
        // the third gives the first sample. The 0.5 is a draw's label and stays unless a loss is
        // found below.
        if (played++ >= skip)
            positions.push_back({board, 0.5f});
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
        // The side to move at the end is the loser: its positions get 0, the other side's 1.
        if (lost)
            s.result = s.board.ToMove() == last ? 0.0f : 1.0f;
        samples.push_back(s);
    }
    return true;
}
