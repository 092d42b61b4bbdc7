#pragma once
// What a piece reaches, as a set of squares: the movement and capture rules
// over the step and ray table. A reached square is an empty square the
// piece may move to, an enemy it may take, or a piece of its own side it
// could move onto were that piece gone (the defended pieces). A face-down
// square is never reached, but blocks rays and screens a Canon like any
// other piece. Generation takes the reached squares without the own ones.

#include "squaretables.h"
#include "types.h"

#include <cstdint>

// The sets a position is made of. kinds[side][kind] and side[] hold visible
// pieces only (Lifted counts as visible); occupied holds every piece.
struct BoardSets {
    Bitboard occupied = 0;
    Bitboard faceDown = 0;
    Bitboard side[2] = {0, 0};
    Bitboard kinds[2][8] = {};

    void Add(int sq, int code, bool down)
    {
        const Bitboard bit = SquareBit(sq);
        occupied |= bit;
        if (down) {
            faceDown |= bit;
            return;
        }
        const int s = IsWhitePiece(code) ? White : Black;
        side[s] |= bit;
        kinds[s][PieceKind(code)] |= bit;
    }
    void Remove(int sq, int code, bool down)
    {
        const Bitboard bit = SquareBit(sq);
        occupied &= ~bit;
        if (down) {
            faceDown &= ~bit;
            return;
        }
        const int s = IsWhitePiece(code) ? White : Black;
        side[s] &= ~bit;
        kinds[s][PieceKind(code)] &= ~bit;
    }
    bool operator==(const BoardSets&) const = default;
};

inline BoardSets SetsOf(const Board& board)
{
    BoardSets sets;
    for (int sq = 0; sq < SquareCount; ++sq) {
        const BoardCell& cell = board.cells[IndexRow(sq)][IndexCol(sq)];
        if (cell.piece != 0)
            sets.Add(sq, cell.piece, cell.cover == FaceDown);
    }
    return sets;
}

// Enemy pieces a step piece of this kind may not take.
inline Bitboard Untakeable(const BoardSets& s, int kind, int enemy)
{
    const Bitboard* k = s.kinds[enemy];
    switch (kind) {
    case KingKind: return k[PawnKind];
    case BishopKind: return k[KingKind];
    case ElephantKind: return k[KingKind] | k[BishopKind];
    case PawnKind: return s.side[enemy] & ~(k[KingKind] | k[PawnKind]);
    default: return 0;
    }
}

// Squares the visible piece `code` on sq reaches, own pieces included.
inline Bitboard Reach(const BoardSets& s, int sq, int code)
{
    const SquareSteps& st = Steps[static_cast<std::size_t>(sq)];
    const int own = IsWhitePiece(code) ? White : Black;
    const int kind = PieceKind(code);
    switch (kind) {
    case HorseKind:
        return st.diagMask & ~s.faceDown;
    case CarKind: {
        Bitboard r = 0;
        int blocker;
        for (int dir = 0; dir < 4; ++dir)
            r |= RayUntilBlocker(sq, dir, s.occupied, blocker);
        return r & ~s.faceDown;
    }
    case CanonKind: {
        Bitboard r = st.orthMask & ~s.occupied;
        for (int dir = 0; dir < 4; ++dir) {
            const int target = SecondOnRay(sq, dir, s.occupied);
            if (target >= 0)
                r |= SquareBit(target);
        }
        return r & ~s.faceDown;
    }
    default:
        return st.orthMask & ~s.faceDown & ~Untakeable(s, kind, 1 - own);
    }
}
