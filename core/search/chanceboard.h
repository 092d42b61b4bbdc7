#pragma once
// CChanceBoard: the chance engine's own position. It holds only what both
// players know: the face-up pieces, which squares are face down, and the
// pool of hidden pieces as counts per code. A face-down square is just
// "hidden" here; what it holds is never copied in, so the engine cannot
// read it. Moves and flips are made and unmade in place with an undo
// record; the Zobrist key covers the board, the side to move and the pool.
//
// Generation follows a rule set through CChanceRules (capture rights, how
// Horses and Cars move); no rule is tested anywhere else.

#include "rules/ruleset.h"
#include "rules/ruletables.h"
#include "rules/squaretables.h"
#include "rules/types.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace chance {

constexpr std::uint8_t Hidden = 15;   // a face-down square on the chance board
constexpr int MaxMoves = 128;

// A move or a flip: from and to squares (0..31); a flip has to == from.
struct Move {
    std::uint8_t from = 0;
    std::uint8_t to = 0;
    bool IsFlip() const { return from == to; }
    bool operator==(const Move&) const = default;
    std::uint16_t Packed() const { return static_cast<std::uint16_t>(1 + from + (to << 5)); }
    static Move Unpack(std::uint16_t p)
    {
        --p;
        return {static_cast<std::uint8_t>(p & 31), static_cast<std::uint8_t>((p >> 5) & 31)};
    }
};
constexpr Move FlipAt(int sq) { return {static_cast<std::uint8_t>(sq), static_cast<std::uint8_t>(sq)}; }

// The movement and capture rules of one rule set, as data.
struct CChanceRules {
    RuleSet rules = RuleSet::Duvora;
    // Bit (target kind) set when the attacker kind may take it (Canons by their jump only).
    std::uint8_t takes[8] = {};
    // Bit (attacker kind) set when that kind may take the target kind.
    std::uint8_t takenBy[8] = {};
    bool horseDiagonal = true;   // Horse steps diagonally (else one orthogonal step)
    bool carSlides = true;       // Car slides along rows and columns (else one step)

    static CChanceRules For(RuleSet rules);
    bool CanTake(int attackerKind, int targetKind) const { return (takes[attackerKind] >> targetKind) & 1; }
};

inline CChanceRules CChanceRules::For(RuleSet rules)
{
    // From the game's own tables of the rule set, shifted to bits by kind.
    const RuleTables& t = RulesOf(rules);
    CChanceRules r;
    r.rules = rules;
    for (int k = KingKind; k <= PawnKind; ++k)
        r.takes[k] = static_cast<std::uint8_t>((t.captureRights[k] & 0x7F) << 1);
    for (int k = KingKind; k <= PawnKind; ++k)
        for (int a = KingKind; a <= PawnKind; ++a)
            if (r.CanTake(a, k))
                r.takenBy[k] |= static_cast<std::uint8_t>(1 << a);
    r.horseDiagonal = t.motion[HorseKind] == Motion::DiagonalStep;
    r.carSlides = t.motion[CarKind] == Motion::Slide;
    return r;
}

// Fixed-seed keys of the chance engine, its own.
struct ChanceKeys {
    std::uint64_t piece[16][SquareCount];   // code 1..14 face up, Hidden face down
    std::uint64_t pool[15][6];              // code, count 0..5 of it hidden
    std::uint64_t whiteToMove;
};
const ChanceKeys& Keys();

struct Undo {
    std::uint64_t key;
    std::uint8_t captured;
    std::uint16_t noProgress;   // beyond the largest no-progress limit (10000); only an unlimited game goes past
};

class CChanceBoard {
public:
    // Face-up pieces from the board; face-down squares become Hidden and
    // the pool is given separately (counts per code).
    void Set(const Board& board, const std::array<std::uint8_t, 15>& pool, Side toMove, int noProgress);

    Side ToMove() const { return m_toMove; }
    std::uint64_t Key() const { return m_key; }
    int NoProgress() const { return m_noProgress; }
    std::uint8_t At(int sq) const { return m_sq[sq]; }
    int PoolCount(int code) const { return m_pool[code]; }
    int PoolTotal() const { return m_poolTotal; }
    int HiddenOf(Side side) const { return m_poolSide[side]; }
    Bitboard Occupied() const { return m_occ; }
    Bitboard DownSet() const { return m_down; }
    Bitboard SideSet(Side side) const { return m_side[side]; }
    Bitboard KindSet(Side side, int kind) const { return m_kinds[side][kind]; }
    // Living pieces of a side and kind, face up and face down.
    int Alive(Side side, int kind) const;
    bool HasNothingLeft(Side side) const { return m_side[side] == 0 && m_poolSide[side] == 0; }

    // The squares the visible piece on sq may move to or take on, under the rules.
    Bitboard Targets(const CChanceRules& rules, int sq) const;
    // Squares on which a piece on sq would attack something (step squares,
    // a Car's rays to the first piece, a Canon's squares beyond its screen).
    Bitboard AttackSquares(const CChanceRules& rules, int sq) const;
    // Moves of the side to move (no flips), captures only when asked.
    int GenerateMoves(const CChanceRules& rules, Move* out, bool capturesOnly) const;
    bool HasMove(const CChanceRules& rules) const;

    void MakeMove(Move m, Undo& u);
    void UnmakeMove(Move m, const Undo& u);
    // Reveals code on the face-down square sq (taken from the pool).
    void MakeFlip(int sq, int code, Undo& u);
    void UnmakeFlip(int sq, const Undo& u);
    // The side to move passes (the null move and the value of a pass).
    void FlipSideToMove();

private:
    void Put(int sq, int code);
    void Lift(int sq);

    std::uint8_t m_sq[SquareCount] = {};
    Bitboard m_occ = 0;
    Bitboard m_down = 0;
    Bitboard m_side[2] = {0, 0};
    Bitboard m_kinds[2][8] = {};
    std::uint8_t m_pool[15] = {};
    int m_poolTotal = 0;
    int m_poolSide[2] = {0, 0};
    Side m_toMove = Black;
    int m_noProgress = 0;
    std::uint64_t m_key = 0;
};

inline Side SideOf(int code) { return IsWhitePiece(code) ? White : Black; }

inline int CChanceBoard::Alive(Side side, int kind) const
{
    return CountSquares(m_kinds[side][kind]) + m_pool[side == White ? kind + 7 : kind];
}

inline void CChanceBoard::Put(int sq, int code)
{
    m_sq[sq] = static_cast<std::uint8_t>(code);
    const Bitboard bit = SquareBit(sq);
    m_occ |= bit;
    const Side s = SideOf(code);
    m_side[s] |= bit;
    m_kinds[s][PieceKind(code)] |= bit;
    m_key ^= Keys().piece[code][sq];
}

inline void CChanceBoard::Lift(int sq)
{
    const int code = m_sq[sq];
    const Bitboard bit = SquareBit(sq);
    m_occ &= ~bit;
    const Side s = SideOf(code);
    m_side[s] &= ~bit;
    m_kinds[s][PieceKind(code)] &= ~bit;
    m_key ^= Keys().piece[code][sq];
    m_sq[sq] = 0;
}

inline Bitboard CChanceBoard::Targets(const CChanceRules& rules, int sq) const
{
    const int code = m_sq[sq];
    const Side own = SideOf(code);
    const Side enemy = 1 - own;
    const int kind = PieceKind(code);
    const SquareSteps& st = Steps[static_cast<std::size_t>(sq)];
    Bitboard prey = 0;
    for (int k = KingKind; k <= PawnKind; ++k)
        if (rules.CanTake(kind, k))
            prey |= m_kinds[enemy][k];
    const Bitboard empty = ~m_occ;
    if (kind == CanonKind) {
        Bitboard r = st.orthMask & empty;
        for (int dir = 0; dir < 4; ++dir) {
            const int target = SecondOnRay(sq, dir, m_occ);
            if (target >= 0)
                r |= SquareBit(target) & prey;
        }
        return r;
    }
    if (kind == HorseKind && rules.horseDiagonal)
        return st.diagMask & (empty | prey);
    if (kind == CarKind && rules.carSlides) {
        Bitboard r = 0;
        int blocker;
        for (int dir = 0; dir < 4; ++dir)
            r |= RayUntilBlocker(sq, dir, m_occ, blocker);
        return r & (empty | prey);
    }
    return st.orthMask & (empty | prey);
}

inline Bitboard CChanceBoard::AttackSquares(const CChanceRules& rules, int sq) const
{
    const int kind = PieceKind(m_sq[sq]);
    const SquareSteps& st = Steps[static_cast<std::size_t>(sq)];
    if (kind == CanonKind) {
        Bitboard r = 0;
        for (int dir = 0; dir < 4; ++dir) {
            const Bitboard ray = st.ray[dir];
            const Bitboard hit = ray & m_occ;
            if (hit == 0)
                continue;
            const int screen = FirstOnRay(hit, dir);
            int blocker;
            r |= RayUntilBlocker(screen, dir, m_occ, blocker);
        }
        return r;
    }
    if (kind == HorseKind && rules.horseDiagonal)
        return st.diagMask;
    if (kind == CarKind && rules.carSlides) {
        Bitboard r = 0;
        int blocker;
        for (int dir = 0; dir < 4; ++dir)
            r |= RayUntilBlocker(sq, dir, m_occ, blocker);
        return r;
    }
    return st.orthMask;
}

inline int CChanceBoard::GenerateMoves(const CChanceRules& rules, Move* out, bool capturesOnly) const
{
    int n = 0;
    const Side enemy = 1 - m_toMove;
    for (Bitboard own = m_side[m_toMove]; own != 0; own &= own - 1) {
        const int from = std::countr_zero(own);
        Bitboard t = Targets(rules, from);
        if (capturesOnly)
            t &= m_side[enemy];
        for (; t != 0; t &= t - 1)
            out[n++] = {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(std::countr_zero(t))};
    }
    return n;
}

inline bool CChanceBoard::HasMove(const CChanceRules& rules) const
{
    for (Bitboard own = m_side[m_toMove]; own != 0; own &= own - 1)
        if (Targets(rules, std::countr_zero(own)) != 0)
            return true;
    return false;
}

inline void CChanceBoard::MakeMove(Move m, Undo& u)
{
    u.key = m_key;
    u.noProgress = static_cast<std::uint16_t>(std::min(m_noProgress, 65535));
    u.captured = m_sq[m.to];
    const int code = m_sq[m.from];
    if (u.captured != 0) {
        Lift(m.to);
        m_noProgress = 0;
    } else {
        ++m_noProgress;
    }
    Lift(m.from);
    Put(m.to, code);
    m_toMove = 1 - m_toMove;
    m_key ^= Keys().whiteToMove;
}

inline void CChanceBoard::UnmakeMove(Move m, const Undo& u)
{
    const int code = m_sq[m.to];
    Lift(m.to);
    Put(m.from, code);
    if (u.captured != 0)
        Put(m.to, u.captured);
    m_toMove = 1 - m_toMove;
    m_noProgress = u.noProgress;
    m_key = u.key;
}

inline void CChanceBoard::MakeFlip(int sq, int code, Undo& u)
{
    u.key = m_key;
    u.noProgress = static_cast<std::uint16_t>(std::min(m_noProgress, 65535));
    u.captured = 0;
    const ChanceKeys& keys = Keys();
    m_down &= ~SquareBit(sq);
    m_occ &= ~SquareBit(sq);
    m_key ^= keys.piece[Hidden][sq];
    m_key ^= keys.pool[code][m_pool[code]] ^ keys.pool[code][m_pool[code] - 1];
    --m_pool[code];
    --m_poolTotal;
    --m_poolSide[SideOf(code)];
    Put(sq, code);
    m_noProgress = 0;
    m_toMove = 1 - m_toMove;
    m_key ^= keys.whiteToMove;
}

inline void CChanceBoard::UnmakeFlip(int sq, const Undo& u)
{
    const int code = m_sq[sq];
    Lift(sq);
    ++m_pool[code];
    ++m_poolTotal;
    ++m_poolSide[SideOf(code)];
    m_sq[sq] = Hidden;
    m_occ |= SquareBit(sq);
    m_down |= SquareBit(sq);
    m_toMove = 1 - m_toMove;
    m_noProgress = u.noProgress;
    m_key = u.key;
}

inline void CChanceBoard::FlipSideToMove()
{
    m_toMove = 1 - m_toMove;
    m_key ^= Keys().whiteToMove;
}

}  // namespace chance
