// Undoing the last two actions.
#include "takeback.h"

#include "../rules/position.h"

bool TakeBackTwoActions(Board& board, CPosition& gen)
{
    if (gen.m_stack.Count() < 2)
        return false;
    for (int i = 0; i < 2; ++i) {
        const StackEntry e = gen.m_stack.Pop();
        if (e.isMove == 1) {
            board[e.fromRow][e.fromCol] = BoardCell{e.piece, FaceUp};
            board[e.toRow][e.toCol] = BoardCell{e.captured, FaceUp};
            if (e.captured != 0) {
                if (IsBlackPiece(e.piece))
                    gen.m_whiteUp.Append(e.captured);
                else
                    gen.m_blackUp.Append(e.captured);
            }
        } else {
            BoardCell& cell = board[e.fromRow][e.fromCol];
            cell.cover = FaceDown;
            if (IsBlackPiece(cell.piece)) {
                gen.m_blackDown.Append(cell.piece);
                gen.m_blackUp.Remove(cell.piece);
            } else {
                gen.m_whiteDown.Append(cell.piece);
                gen.m_whiteUp.Remove(cell.piece);
            }
        }
    }
    return true;
}
