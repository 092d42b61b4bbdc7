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

#include <cstdint>

class CMoveGenerator {
public:
    static constexpr int MaxPly = 15;        // ply indices 0..14
    static constexpr int MaxMovesPerPly = 80; // including the flip pseudo-move

    CMoveGenerator() = default;
    virtual ~CMoveGenerator() = default;

    // May the piece on the origin go to the destination? The caller gives a
    // visible piece on the origin; squares off the board are refused. With
    // allowOwnTarget a piece of the mover's side on the destination is judged
    // by the movement rule alone (used to find defended pieces).
    static bool IsLegal(const Board& board, int fromCol, int fromRow, int toCol, int toRow, bool allowOwnTarget);
    // Capture rights by kind; same-side pairs never. An attacker outside
    // 1..14 may take anything (the callers never ask).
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

// Bit (target kind - 1) set when the attacker kind may take that kind.
inline constexpr std::uint8_t CaptureRights[8] = {
    0x7F,  // not a piece: never asked
    0x3F,  // King: all but the Pawn
    0x7E,  // Bishop: all but the King
    0x7C,  // Elephant: neither King nor Bishop
    0x7F,  // Horse
    0x7F,  // Car
    0x7F,  // Canon (through its jump only)
    0x41,  // Pawn: King and Pawn
};

inline bool CMoveGenerator::CanCapture(int attacker, int target)
{
    if (attacker < 1 || attacker > 14)
        return true;
    if ((IsBlackPiece(attacker) && IsBlackPiece(target)) || (IsWhitePiece(attacker) && IsWhitePiece(target)))
        return false;
    if (target < 1 || target > 14)
        return true;
    return (CaptureRights[PieceKind(attacker)] >> (PieceKind(target) - 1)) & 1;
}

inline bool CMoveGenerator::IsLegal(const Board& board, int fromCol, int fromRow, int toCol, int toRow,
                                    bool allowOwnTarget)
{
    // Off-board squares come only from bad input; refuse them rather than
    // read outside the board.
    if (static_cast<unsigned>(fromCol) >= BoardCols || static_cast<unsigned>(toCol) >= BoardCols
        || static_cast<unsigned>(fromRow) >= BoardRows || static_cast<unsigned>(toRow) >= BoardRows)
        return false;
    if (fromCol == toCol && fromRow == toRow)
        return false;
    const BoardCell& dest = board[toRow][toCol];
    if (dest.cover == FaceDown)
        return false;
    const int p = board[fromRow][fromCol].piece;
    const int t = dest.piece;
    const bool sameSide = (IsBlackPiece(p) && IsBlackPiece(t)) || (IsWhitePiece(p) && IsWhitePiece(t));
    if (!(sameSide && allowOwnTarget) && t != 0 && !CanCapture(p, t))
        return false;

    const int dc = toCol - fromCol;
    const int dr = toRow - fromRow;
    const int adc = dc < 0 ? -dc : dc;
    const int adr = dr < 0 ? -dr : dr;
    switch (p) {
    case BlackKing: case BlackBishop: case BlackElephant: case BlackPawn:
    case WhiteKing: case WhiteBishop: case WhiteElephant: case WhitePawn:
        return adc + adr == 1;
    case BlackHorse: case WhiteHorse:
        return adc == 1 && adr == 1;
    case BlackCar: case WhiteCar:
    case BlackCanon: case WhiteCanon: {
        if (dc != 0 && dr != 0)
            return false;
        // Pieces strictly between origin and destination, face down or not.
        int between = 0;
        if (dr == 0) {
            const int step = dc > 0 ? 1 : -1;
            for (int c = fromCol + step; c != toCol; c += step)
                between += board[fromRow][c].piece != 0;
        } else {
            const int step = dr > 0 ? 1 : -1;
            for (int r = fromRow + step; r != toRow; r += step)
                between += board[r][fromCol].piece != 0;
        }
        if (p == BlackCar || p == WhiteCar)
            return between == 0;
        if (t == 0)
            return adc + adr == 1;   // a Canon never slides
        return adc + adr > 1 && between == 1;
    }
    default:
        return true;
    }
}

// Making and unmaking run at every node of every search: kept inline.
inline PieceCode CMoveGenerator::MakeMove(Board& board, int fromCol, int fromRow, int toCol, int toRow)
{
    BoardCell& from = board[fromRow][fromCol];
    BoardCell& to = board[toRow][toCol];
    const PieceCode captured = to.piece;
    if (captured != 0)
        PieceCaptured(captured);
    to.piece = from.piece;
    to.cover = FaceUp;
    from.piece = 0;   // the origin keeps its cover (a lifted square stays lifted)
    return captured;
}

inline void CMoveGenerator::UnmakeMove(Board& board, int fromCol, int fromRow, int toCol, int toRow, PieceCode captured)
{
    if (captured != 0) {
        if (IsBlackPiece(captured))
            m_blackUp.Append(captured);
        else
            m_whiteUp.Append(captured);
    }
    BoardCell& from = board[fromRow][fromCol];
    BoardCell& to = board[toRow][toCol];
    from.piece = to.piece;
    to.piece = captured;
    from.cover = FaceUp;
    to.cover = FaceUp;
}

inline void CMoveGenerator::PieceRevealed(PieceCode code)
{
    if (IsWhitePiece(code)) {
        m_whiteDown.Remove(code);
        m_whiteUp.Append(code);
    } else {
        m_blackDown.Remove(code);
        m_blackUp.Append(code);
    }
}

inline void CMoveGenerator::PieceCaptured(PieceCode code)
{
    if (IsWhitePiece(code))
        m_whiteUp.Remove(code);
    else
        m_blackUp.Remove(code);
}
