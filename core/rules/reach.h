#pragma once
// What a piece reaches, as a set of squares: the movement and capture rules
// over the step and ray table. A reached square is an empty square the
// piece may move to, an enemy it may take, or a piece of its own side it
// could move onto were that piece gone (the defended pieces). A face-down
// square is never reached, but blocks rays and screens a Canon like any
// other piece. Generation takes the reached squares without the own ones.
// The rules default to this game's own.

#include "rules/ruletables.h"
#include "rules/squaretables.h"
#include "rules/types.h"

#include <bit>
#include <cstdint>

// The sets a position is made of. kinds[side][kind] and side[] hold visible
// pieces only (any cover but face down); occupied holds every piece.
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

// Enemy pieces a piece of this kind may not take, from the shorter list of
// kinds: those it may not take, or all but those it may.
inline Bitboard Untakeable(const BoardSets& s, const RuleTables& rules, int kind, int enemy)
{
    const Bitboard* k = s.kinds[enemy];
    Bitboard out = 0;
    if (rules.untakeableByRights[kind]) {
        for (unsigned kinds = rules.captureRights[kind]; kinds != 0; kinds &= kinds - 1)
            out |= k[std::countr_zero(kinds) + 1];
        return s.side[enemy] & ~out;
    }
    for (unsigned kinds = rules.untakeable[kind]; kinds != 0; kinds &= kinds - 1)
        out |= k[std::countr_zero(kinds) + 1];
    return out;
}

// Squares the visible piece `code` on sq reaches, own pieces included,
// under the given rules.
inline Bitboard Reach(const BoardSets& s, int sq, int code, const RuleTables& rules = DuvoraRules)
{
    const SquareSteps& st = Steps[static_cast<std::size_t>(sq)];
    const int own = IsWhitePiece(code) ? White : Black;
    const int kind = PieceKind(code);
    Bitboard r = 0;
    switch (rules.motion[kind]) {
    case Motion::DiagonalStep:
        r = st.diagMask;
        break;
    case Motion::Slide: {
        int blocker;
        for (int dir = 0; dir < 4; ++dir)
            r |= RayUntilBlocker(sq, dir, s.occupied, blocker);
        break;
    }
    case Motion::Jump:
        r = st.orthMask & ~s.occupied;
        for (int dir = 0; dir < 4; ++dir) {
            const int target = SecondOnRay(sq, dir, s.occupied);
            if (target >= 0)
                r |= SquareBit(target);
        }
        break;
    case Motion::Step:
        r = st.orthMask;
        break;
    }
    return r & ~s.faceDown & ~Untakeable(s, rules, kind, 1 - own);
}
