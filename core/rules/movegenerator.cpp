#include "rules/movegenerator.h"

#include <bit>

namespace {

// Appends one move unless the ply's array is full; the last slot stays free
// for the flip pseudo-move the engines add after generation.
inline void AddMove(MoveRecord* moves, int& count, std::uint8_t piece, int from, int to)
{
    if (count >= CMoveGenerator::MaxMovesPerPly - 1)
        return;
    MoveRecord& m = moves[count++];
    m.piece = piece;
    m.fromCol = static_cast<std::uint8_t>(IndexCol(from));
    m.fromRow = static_cast<std::uint8_t>(IndexRow(from));
    m.toCol = static_cast<std::uint8_t>(IndexCol(to));
    m.toRow = static_cast<std::uint8_t>(IndexRow(to));
}

} // namespace

int CMoveGenerator::Generate(const Board& board, const BoardSets& sets, int fullDepth, int ply, Side opponentSide)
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
    const int mover = (ownSide ? !oppIsWhite : oppIsWhite) ? White : Black;

    MoveRecord* moves = m_moves[ply];
    int n = 0;
    for (Bitboard pieces = sets.side[mover]; pieces != 0; pieces &= pieces - 1) {
        const int sq = std::countr_zero(pieces);
        const std::uint8_t p = board[IndexRow(sq)][IndexCol(sq)].piece;
        const Bitboard targets = Reach(sets, sq, p, *m_rules) & ~sets.side[mover];
        const SquareSteps& st = Steps[static_cast<std::size_t>(sq)];
        switch (m_rules->motion[PieceKind(p)]) {
        case Motion::DiagonalStep:
            for (int k = 0; k < st.diagCount; ++k)
                if ((targets >> st.diag[k]) & 1)
                    AddMove(moves, n, p, sq, st.diag[k]);
            break;
        case Motion::Slide:
        case Motion::Jump:
            for (Bitboard t = targets & st.rowMask; t != 0; t &= t - 1)
                AddMove(moves, n, p, sq, std::countr_zero(t));
            for (Bitboard t = targets & st.colMask; t != 0; t &= t - 1)
                AddMove(moves, n, p, sq, std::countr_zero(t));
            break;
        case Motion::Step:
            for (int k = 0; k < st.orthCount; ++k)
                if ((targets >> st.orth[k]) & 1)
                    AddMove(moves, n, p, sq, st.orth[k]);
            break;
        }
    }
    m_moveCount = n;
    return n;
}
