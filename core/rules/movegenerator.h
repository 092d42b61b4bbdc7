#pragma once
// CMoveGenerator: the rules of movement and capture, move generation into
// per-ply arrays, and the position-changing operations (make, unmake, flip,
// capture). It also owns the game's four piece lists and the take-back
// stack. Invariant of the lists: every piece on the game's board is in
// exactly one list, chosen by its side and its cover (Lifted counts as face
// up); a captured piece is in none. Generation allocates nothing.

#include "llist.h"
#include "stack.h"
#include "types.h"

class CMoveGenerator {
public:
    static constexpr int MaxPly = 15;        // ply indices 0..14
    static constexpr int MaxMovesPerPly = 80; // including the flip pseudo-move

    CMoveGenerator() = default;
    virtual ~CMoveGenerator() = default;

    static bool IsLegal(const Board& board, int fromCol, int fromRow, int toCol, int toRow, bool allowOwnTarget);
    static bool CanCapture(int attacker, int target);
    // Side 1 -> piece in 8..14; any other side -> piece in 1..7.
    static bool BelongsTo(int piece, int side) { return side == 1 ? IsWhitePiece(piece) : IsBlackPiece(piece); }

    // Writes the moves of the side to move at this ply into m_moves[ply].
    int Generate(const Board& board, int fullDepth, int ply, Side opponentSide);

    PieceCode MakeMove(Board& board, int fromCol, int fromRow, int toCol, int toRow);
    void UnmakeMove(Board& board, int fromCol, int fromRow, int toCol, int toRow, PieceCode captured);
    void PieceRevealed(PieceCode code);
    void PieceCaptured(PieceCode code);

    MoveRecord m_moves[MaxPly][MaxMovesPerPly] = {};
    CStack m_stack;
    CLList m_whiteDown;
    CLList m_blackDown;
    CLList m_whiteUp;
    CLList m_blackUp;
    int m_moveCount = 0;
    int m_ply = 0;
};
