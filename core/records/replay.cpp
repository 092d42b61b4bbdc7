// Playing a game's log again from its deal.
#include "records/replay.h"

#include "records/gametexts.h"
#include "records/rulefault.h"

#include "rules/actions.h"
#include "rules/movegenerator.h"
#include "rules/position.h"

// Tests the entry against the board and turn as they stand just before it is played, so a caller
// checking a whole log has to apply each entry before testing the next.
std::string FaultOfEntry(const LoggedAction& entry, const Board& board, const ReplayTurn& turn)
{
    if (entry.kind == LoggedAction::Swap)
        return {};
    const BoardCell& from = board[entry.fromRow][entry.fromCol];
    if (entry.kind == LoggedAction::Flip) {
        if (from.piece == 0 || from.cover != FaceDown)
            return gametext::Tr(QT_TRANSLATE_NOOP("Game", "这里没有扣着的棋子"));
        if (from.piece != entry.piece)
            return gametext::Tr(QT_TRANSLATE_NOOP("Game", "翻出的棋子与发牌不符"));
        return {};
    }
    if (from.piece == 0 || from.cover == FaceDown || from.piece != entry.piece)
        return gametext::Tr(QT_TRANSLATE_NOOP("Game", "起点没有这枚明子"));
    if (!CMoveGenerator::BelongsTo(from.piece, turn.SideToMove()))
        return gametext::Tr(QT_TRANSLATE_NOOP("Game", "不是该走的一方的棋子"));
    // The piece's own rule first: it says more than the notation's x or -.
    std::string fault = RuleFaultOfMove(board, entry.fromCol, entry.fromRow, entry.toCol, entry.toRow, turn.rules);
    if (!fault.empty())
        return fault;
    // The move itself is legal by now, so only the notation can disagree: captured must equal the
    // piece on the target, 0 for an empty square.
    if (board[entry.toRow][entry.toCol].piece != entry.captured)
        return gametext::Tr(entry.captured == 0 ? QT_TRANSLATE_NOOP("Game", "目标格有棋子，应记作吃子") : QT_TRANSLATE_NOOP("Game", "目标格没有可吃的棋子"));
    return {};
}

void AdvanceTurn(const LoggedAction& entry, ReplayTurn& turn)
{
    if (entry.kind == LoggedAction::Swap) {
        // Swapping with the human to move leaves the side to move as it was: human Black to move
        // becomes human White with the computer to move, and 1 - White is Black again.
        turn.humanSide = 1 - turn.humanSide;
        turn.humanToMove = false;
        return;
    }
    if (entry.kind == LoggedAction::Flip && turn.sideUndecided && FirstFlipChoosesColour(turn.rules, !entry.byComputer)) {
        // The flipper takes the colour of the piece shown: when the computer turns up a White
        // piece, the human becomes Black.
        turn.humanSide = entry.byComputer ? 1 - entry.PieceSide() : entry.PieceSide();
        turn.sideUndecided = false;
    }
    // A computer entry hands the turn to the human; any other toggles it, so entries without the
    // computer alternate between the sides.
    turn.humanToMove = entry.byComputer ? true : !turn.humanToMove;
}

std::vector<Side> ActingSides(const CGameLog& log)
{
    const GameDeal& deal = log.Deal();
    ReplayTurn turn{deal.humanSide, deal.sideUndecided, true, deal.rules};
    std::vector<Side> sides;
    for (const LoggedAction& entry : log.Entries()) {
        ReplayTurn after = turn;
        AdvanceTurn(entry, after);
        // A first flip plays with the colour it gives; the turn passes after.
        ReplayTurn acting = turn;
        // If the human stands as Black and the first flip shows White, the flip must count as
        // White's, so the colour comes from after while humanToMove stays from before. A swap
        // keeps the old colour.
        acting.humanSide = entry.kind == LoggedAction::Swap ? turn.humanSide : after.humanSide;
        sides.push_back(entry.byComputer ? 1 - acting.humanSide : acting.SideToMove());
        turn = after;
    }
    return sides;
}

void ApplyEntry(const LoggedAction& entry, Board& board, CPosition& position, ReplayTurn& turn)
{
    // A swap matches neither branch: board, lists and ring stay untouched and only the turn
    // changes.
    if (entry.kind == LoggedAction::Flip) {
        position.m_stack.PushFlip(MakeSquare(entry.fromCol, entry.fromRow), entry.ringSide);
        board[entry.fromRow][entry.fromCol].cover = FaceUp;
        position.PieceRevealed(entry.piece);
    } else if (entry.kind == LoggedAction::Move) {
        position.m_stack.PushMove(MakeSquare(entry.fromCol, entry.fromRow), MakeSquare(entry.toCol, entry.toRow),
            entry.piece, entry.captured, entry.ringSide);
        position.MakeMove(board, entry.fromCol, entry.fromRow, entry.toCol, entry.toRow);
    }
    AdvanceTurn(entry, turn);
}

ReplayTurn ReplayLog(const CGameLog& log, std::size_t count, Board& board, CPosition& position, CDrawWatch& watch,
    const DrawRules& rules)
{
    const GameDeal& deal = log.Deal();
    ReplayTurn turn{deal.humanSide, deal.sideUndecided, true, deal.rules};
    board = deal.board;
    position.RebuildPieceLists(board);
    watch.Reset(board, turn.SideToMove());
    const auto& entries = log.Entries();
    // A count beyond the log stops at its last entry, and 0 leaves the bare deal.
    for (std::size_t i = 0; i < count && i < entries.size(); ++i) {
        ApplyEntry(entries[i], board, position, turn);
        // Runs after ApplyEntry, so the watch gets the resulting board and the side that moves
        // next.
        if (entries[i].IsAction())
            watch.Record(board, turn.SideToMove(), entries[i].kind == LoggedAction::Flip || entries[i].captured != 0,
                rules);
    }
    return turn;
}
