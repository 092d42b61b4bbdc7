#include "movegenerator.h"

namespace {

// Appends one move unless the ply's array is full; the last slot stays free
// for the flip pseudo-move the engines add after generation.
inline void AddMove(MoveRecord* moves, int& count, std::uint8_t piece, int fromCol, int fromRow, int toCol,
                    int toRow)
{
    if (count >= CMoveGenerator::MaxMovesPerPly - 1)
        return;
    MoveRecord& m = moves[count++];
    m.piece = piece;
    m.fromCol = static_cast<std::uint8_t>(fromCol);
    m.fromRow = static_cast<std::uint8_t>(fromRow);
    m.toCol = static_cast<std::uint8_t>(toCol);
    m.toRow = static_cast<std::uint8_t>(toRow);
}

} // namespace

int CMoveGenerator::Generate(const Board& board, int fullDepth, int ply, Side opponentSide)
{
    m_ply = ply;
    m_moveCount = 0;
    // A ply index outside the arrays yields no moves rather than a write
    // past them.
    if (ply < 0 || ply >= MaxPly)
        return 0;

    // The root (ply == fullDepth) generates the engine's own side.
    const bool ownSide = ((fullDepth - ply + 1) % 2 + 2) % 2 == 1;
    const bool oppIsWhite = opponentSide == White;
    const bool genWhite = ownSide ? !oppIsWhite : oppIsWhite;

    MoveRecord* moves = m_moves[ply];
    int n = 0;
    for (int row = 0; row < BoardRows; ++row) {
        for (int col = 0; col < BoardCols; ++col) {
            const BoardCell& cell = board[row][col];
            const std::uint8_t p = cell.piece;
            if (p == 0 || cell.cover == FaceDown)
                continue;
            if (genWhite ? !IsWhitePiece(p) : !IsBlackPiece(p))
                continue;
            auto tryAdd = [&](int toCol, int toRow) {
                if (IsLegal(board, col, row, toCol, toRow, false))
                    AddMove(moves, n, p, col, row, toCol, toRow);
            };
            switch (PieceKind(p)) {
            case HorseKind:
                if (col < 7 && row < 3) tryAdd(col + 1, row + 1);
                if (col < 7 && row > 0) tryAdd(col + 1, row - 1);
                if (col > 0 && row < 3) tryAdd(col - 1, row + 1);
                if (col > 0 && row > 0) tryAdd(col - 1, row - 1);
                break;
            case CarKind:
            case CanonKind:
                for (int c = 0; c < BoardCols; ++c)
                    tryAdd(c, row);
                for (int r = 0; r < BoardRows; ++r)
                    tryAdd(col, r);
                break;
            default:
                if (row < 3) tryAdd(col, row + 1);
                if (row > 0) tryAdd(col, row - 1);
                if (col < 7) tryAdd(col + 1, row);
                if (col > 0) tryAdd(col - 1, row);
                break;
            }
        }
    }
    m_moveCount = n;
    return n;
}
