#include "tunesamples.h"

#include "search/chanceengine.h"

#include <cstddef>

bool AddTuneSamples(const GameFile& game, RuleSet rules, int skip, std::vector<chance::TuneSample>& samples,
                    std::string& error)
{
    if (game.settings.rules != rules) {
        error = "the game is of other rules";
        return false;
    }
    std::vector<LoggedAction> actions;
    for (const LoggedAction& a : game.log.Entries())
        if (a.IsAction())
            actions.push_back(a);
    // A flip may show a piece of either colour; a move tells its side, and
    // the turns alternate from there.
    std::size_t firstMove = actions.size();
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (actions[i].kind == LoggedAction::Move) {
            firstMove = i;
            break;
        }
    if (firstMove == actions.size()) {
        error = "no piece was moved, so the turns cannot be told";
        return false;
    }
    const Side moverOfFirst = actions[firstMove].PieceSide();
    const Side first = firstMove % 2 == 0 ? moverOfFirst : 1 - moverOfFirst;

    const chance::CChanceRules chanceRules = chance::CChanceRules::For(rules);
    chance::CChanceBoard board = CChanceEngine::ChanceBoardOf(game.log.Deal().board, first, 0);
    std::vector<chance::TuneSample> positions;
    for (std::size_t i = 0; i < actions.size(); ++i) {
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
        if (lost)
            s.result = s.board.ToMove() == last ? 0.0f : 1.0f;
        samples.push_back(s);
    }
    return true;
}
