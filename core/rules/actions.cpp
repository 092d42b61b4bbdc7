/*
 * Lists, tests and plays whole actions for either side and judges when a game is lost. Piece moves
 * come from the move generator or the reach tables, while flips are read straight off the
 * face-down cells and are open to both sides. ApplyAction does not test legality itself, so an
 * action from elsewhere goes through IsLegalAction first. JudgeGameOver relies on HasLegalAction,
 * which stops at the first action found instead of building the list.
 */
#include "rules/actions.h"

#include "rules/movegenerator.h"
#include "rules/ruletables.h"

#include <bit>

namespace {

// The moves of mover through the generator (its root generates the side
// other than the opponent).
int GenerateMoves(CMoveGenerator& gen, const Board& board, Side mover, RuleSet rules)
{
    gen.SetRules(rules);
    return gen.Generate(board, 1, 1, 1 - mover);
}

} // namespace

std::vector<MoveRecord> LegalActions(const Board& board, Side mover, RuleSet rules)
{
    CMoveGenerator gen;
    const int n = GenerateMoves(gen, board, mover, rules);
    // The generator is local, so its moves are copied out before it goes.
    std::vector<MoveRecord> out(gen.m_moves[1], gen.m_moves[1] + n);
    for (int row = 0; row < BoardRows; ++row)
        for (int col = 0; col < BoardCols; ++col)
            if (board[row][col].piece != 0 && board[row][col].cover == FaceDown)
                out.push_back(FlipAction(col, row));
    return out;
}

bool HasLegalAction(const Board& board, Side mover, RuleSet rules)
{
    const BoardSets sets = SetsOf(board);
    if (sets.faceDown != 0)
        return true;
    const RuleTables& tables = RulesOf(rules);
    // Clearing the lowest set bit visits each own piece once: 1100 becomes 1000, then 0.
    for (Bitboard own = sets.side[mover]; own != 0; own &= own - 1) {
        const int sq = std::countr_zero(own);
        if (Reach(sets, sq, board[IndexRow(sq)][IndexCol(sq)].piece, tables) & ~sets.side[mover])
            return true;
    }
    return false;
}

bool IsLegalAction(const Board& board, Side mover, const MoveRecord& action, RuleSet rules)
{
    if (action.fromCol >= BoardCols || action.fromRow >= BoardRows || action.toCol >= BoardCols
        || action.toRow >= BoardRows)
        return false;
    const BoardCell& from = board[action.fromRow][action.fromCol];
    // Must precede the piece comparison below, since a flip carries FlipMark and not the code on
    // the square.
    if (action.piece == FlipMark)
        return action.fromCol == action.toCol && action.fromRow == action.toRow && from.piece != 0
            && from.cover == FaceDown;
    if (from.piece == 0 || from.cover == FaceDown || from.piece != action.piece
        || !CMoveGenerator::BelongsTo(from.piece, mover))
        return false;
    return CMoveGenerator::IsLegal(board, action.fromCol, action.fromRow, action.toCol, action.toRow, false, rules);
}

PieceCode ApplyAction(CPosition& position, const MoveRecord& action)
{
    if (action.piece == FlipMark)
        return position.Reveal(action.fromCol, action.fromRow);
    return position.MakeMove(action.fromCol, action.fromRow, action.toCol, action.toRow);
}

bool FirstFlipChoosesColour(RuleSet rules, bool byHuman)
{
    return byHuman || RulesOf(rules).anyFirstFlipChoosesColour;
}

GameOver JudgeGameOver(const Board& board, Side toMove, RuleSet rules, bool moverIsComputer)
{
    bool left[2] = {false, false};
    for (const auto& row : board.cells)
        for (const BoardCell& cell : row)
            if (cell.piece != 0)
                left[IsWhitePiece(cell.piece) ? White : Black] = true;
    // With the board empty of both colours, the side to move is the loser, as it is tested first.
    for (const Side side : {toMove, 1 - toMove})
        if (!left[side])
            return {GameOverCause::NothingLeft, side};
    // A human without an action plays on unless the rules set noActionLoses.
    if ((moverIsComputer || RulesOf(rules).noActionLoses) && !HasLegalAction(board, toMove, rules))
        return {GameOverCause::NoAction, toMove};
    return {};
}
