#include "search/chanceeval.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstdlib>

namespace chance {

namespace {

// Indexed by kind; slot 0 is a filler that the lookups, which start at 1, never reach.
constexpr char KindLetters[8] = {'?', 'G', 'A', 'E', 'H', 'R', 'C', 'S'};   // protocol letters

struct NamedArray {
    const char* prefix;
    int EvalParams::*one;
    int (EvalParams::*many)[8];
};

constexpr NamedArray Arrays[] = {
    {"value", nullptr, &EvalParams::value},       {"prey", nullptr, &EvalParams::prey},
    {"danger", nullptr, &EvalParams::danger},     {"immune", nullptr, &EvalParams::immune},
    {"mobility", nullptr, &EvalParams::mobility},
};

struct NamedScalar {
    const char* name;
    int EvalParams::*field;
};

constexpr NamedScalar Scalars[] = {
    {"hidden", &EvalParams::hiddenPct},   {"hang", &EvalParams::hangPct},       {"defended", &EvalParams::defendedPct},
    {"threat", &EvalParams::threatPct},   {"trapped", &EvalParams::trappedPct}, {"protect", &EvalParams::protect},
    {"screen", &EvalParams::screen},      {"chase", &EvalParams::chase},        {"drawpull", &EvalParams::drawPull},
    {"tempo", &EvalParams::tempo},        {"exposed", &EvalParams::exposedPct}, {"fall", &EvalParams::fallPct},
};

// Fills from index 1, so slot 0 stays 0; the list may hold at most seven values.
void SetKinds(int (&to)[8], std::initializer_list<int> kinds)
{
    int k = 1;
    for (int v : kinds)
        to[k++] = v;
}

// In the order of Scalars: hidden, hang, defended, threat, trapped,
// protect, screen, chase, drawpull, tempo, exposed, fall.
void SetScalars(EvalParams& p, std::initializer_list<int> values)
{
    // The loop below takes one value per entry of Scalars, so a new scalar needs a value in every
    // list.
    assert(values.size() == std::size(Scalars));
    const int* v = values.begin();
    for (const NamedScalar& s : Scalars)
        p.*s.field = *v++;
}

// Bytes set for the kinds whose bits are set (kind k: byte k).
constexpr std::array<std::uint64_t, 256> KindBytes = [] {
    std::array<std::uint64_t, 256> t{};
    for (unsigned kinds = 0; kinds < 256; ++kinds)
        for (int k = 0; k < 8; ++k)
            if ((kinds >> k) & 1)
                t[kinds] |= std::uint64_t{0xFF} << (8 * k);
    return t;
}();

// The sum of byte counts over a set of kinds (no sum reaches 256).
int CountKinds(std::uint64_t counts, std::uint8_t kinds)
{
    return static_cast<int>(((counts & KindBytes[kinds]) * 0x0101010101010101ull) >> 56);
}

// Of the pool, how many could take a piece on sq from a face-down square,
// at the square where the most could: the flip the other side would
// choose. takers: the kinds that may take it; hidden: the enemy's pool,
// a byte per kind.
int MostHiddenTakers(const CChanceBoard& b, const CChanceRules& rules, int sq, std::uint8_t takers, std::uint64_t hidden)
{
    constexpr std::uint8_t Car = 1 << CarKind, Canon = 1 << CanonKind, Horse = 1 << HorseKind;
    const std::uint8_t steppers = static_cast<std::uint8_t>(0xFE & ~(Car | Canon | Horse));
    const std::uint8_t near = static_cast<std::uint8_t>(steppers | Car | (rules.horseDiagonal ? 0 : Horse));
    const std::uint8_t far = rules.carSlides ? Car : 0;
    const int nearCount = CountKinds(hidden, near & takers);
    const int farCount = CountKinds(hidden, far & takers);
    const int canonCount = CountKinds(hidden, Canon & takers);
    const Bitboard occ = b.Occupied();
    const Bitboard down = b.DownSet();
    const SquareSteps& st = Steps[static_cast<std::size_t>(sq)];
    int most = 0;
    for (int dir = 0; dir < 4; ++dir) {
        const Bitboard hit = st.ray[dir] & occ;
        if (hit == 0)
            continue;
        const int first = FirstOnRay(hit, dir);
        if (down & SquareBit(first))
            most = std::max(most, (st.orthMask & SquareBit(first)) ? nearCount : farCount);
        const Bitboard beyond = hit & Steps[static_cast<std::size_t>(first)].ray[dir];
        if (beyond != 0 && (down & SquareBit(FirstOnRay(beyond, dir))))
            most = std::max(most, canonCount);
    }
    if (rules.horseDiagonal && (st.diagMask & down))
        most = std::max(most, CountKinds(hidden, Horse & takers));
    return most;
}

}  // namespace

EvalParams EvalParams::For(RuleSet rules)
{
    EvalParams p;
    // Kinds in code order: King, Bishop, Elephant, Horse, Car, Canon, Pawn.
    if (rules == RuleSet::Tcga) {
        // A piece's base value falls by a tenth for each living enemy that
        // can take it; at the deal each is worth what the linear danger
        // term made it before (by match: far better than the linear term).
        SetKinds(p.value, {1217, 627, 427, 204, 299, 1001, 97});
        SetKinds(p.prey, {10, 10, 10, 8, 8, 6, 12});
        SetKinds(p.danger, {0, 0, 0, 0, 0, 0, 0});
        SetKinds(p.immune, {160, 80, 40, 10, 10, 30, 0});
        SetKinds(p.mobility, {4, 4, 4, 4, 4, 3, 2});
        SetScalars(p, {70, 70, 30, 8, 40, 6, 10, 12, 16, 8, 0, 10});
        return p;
    }
    // Fitted to the results of saved games (logistic fit of the static
    // value, README): long-range Cars and Horses that take everything make
    // mobility and the Canon's targets worth far more than under the Taiwan
    // rules, and the pull toward a draw covers the whole no-progress count.
    // A boxed-in piece beside face-down squares is the other side's chance
    // (by match, not by the fit).
    SetKinds(p.value, {389, 413, 190, 413, 1375, 273, 127});
    SetKinds(p.prey, {-20, 36, 41, 20, 14, 45, 78});
    SetKinds(p.danger, {-49, 43, 18, 20, 21, 28, 14});
    SetKinds(p.immune, {696, 1909, 30, 20, 20, 20, 0});
    SetKinds(p.mobility, {45, 63, 56, 113, 114, 10, 14});
    SetScalars(p, {108, 116, 46, 14, 45, 97, 180, 2, 40, 1, 40, 0});
    return p;
}

int* ParamByName(EvalParams& params, std::string_view name)
{
    for (const NamedScalar& s : Scalars)
        if (name == s.name)
            return &(params.*s.field);
    const auto dot = name.find('.');
    // Exactly one letter must follow the dot: in "value.R" the dot is at 5 and the size is 7.
    if (dot == std::string_view::npos || dot + 2 != name.size())
        return nullptr;
    const char letter = name.back();
    int kind = 0;
    for (int k = 1; k <= 7; ++k)
        if (KindLetters[k] == letter)
            kind = k;
    if (kind == 0)
        return nullptr;
    for (const NamedArray& a : Arrays)
        if (name.substr(0, dot) == a.prefix)
            return &(params.*a.many)[kind];
    return nullptr;
}

// Every name listed here is one ParamByName accepts: 5 arrays of 7 kinds, then the 10 scalars.
std::vector<std::string> ParamNames()
{
    std::vector<std::string> names;
    for (const NamedArray& a : Arrays)
        for (int k = 1; k <= 7; ++k)
            names.push_back(std::string(a.prefix) + '.' + KindLetters[k]);
    for (const NamedScalar& s : Scalars)
        names.emplace_back(s.name);
    return names;
}

int EvaluateBoard(const CChanceBoard& b, const CChanceRules& rules, const EvalParams& p)
{
    const Side stm = b.ToMove();
    // Living pieces per kind, a byte each (kind k in byte k), so that the
    // count over a set of kinds is a mask and a multiply.
    std::uint64_t alive[2] = {0, 0};
    std::uint64_t hidden[2] = {0, 0};   // the pool, the same way
    for (int s = 0; s < 2; ++s)
        for (int k = 1; k <= 7; ++k) {
            alive[s] |= static_cast<std::uint64_t>(b.Alive(s, k)) << (8 * k);
            hidden[s] |= static_cast<std::uint64_t>(b.PoolCount(s == White ? k + 7 : k)) << (8 * k);
        }

    // Each kind's worth for each side, from who is still alive: the base
    // value shrinks geometrically with each enemy left that can take it
    // (fixed point, 16 bits).
    int keep[17];
    keep[0] = 1 << 16;
    for (int h = 1; h <= 16; ++h)
        keep[h] = keep[h - 1] * (100 - std::clamp(p.fallPct, 0, 100)) / 100;
    int worth[2][8] = {};
    for (int s = 0; s < 2; ++s) {
        const std::uint64_t enemies = alive[1 - s];
        for (int k = 1; k <= 7; ++k) {
            const int preyCount = CountKinds(enemies, rules.takes[k]);
            const int hunters = CountKinds(enemies, rules.takenBy[k]);
            int w = static_cast<int>((static_cast<std::int64_t>(p.value[k]) * keep[hunters]) >> 16) + p.prey[k] * preyCount
                    - p.danger[k] * hunters;
            if (hunters == 0)
                w += p.immune[k];
            worth[s][k] = std::max(w, p.value[k] / 4);
        }
    }

    // What each side attacks, by the attacker's kind.
    Bitboard attacks[2][8] = {};
    Bitboard anyAttack[2] = {0, 0};
    Bitboard attackOf[SquareCount];
    for (int s = 0; s < 2; ++s)
        for (Bitboard set = b.SideSet(s); set != 0; set &= set - 1) {
            const int sq = std::countr_zero(set);
            const Bitboard a = b.AttackSquares(rules, sq);
            attackOf[sq] = a;
            attacks[s][PieceKind(b.At(sq))] |= a;
            anyAttack[s] |= a;
        }
    // What each kind of each side may take: the enemy's face-up pieces
    // less the kinds it may not (fewer to name).
    Bitboard prey[2][8] = {};
    for (int s = 0; s < 2; ++s)
        for (int k = 1; k <= 7; ++k) {
            Bitboard spared = 0;
            for (unsigned kinds = ~rules.takes[k] & 0xFEu; kinds != 0; kinds &= kinds - 1)
                spared |= b.KindSet(1 - s, std::countr_zero(kinds));
            prey[s][k] = b.SideSet(1 - s) & ~spared;
        }
    const Bitboard empty = ~b.Occupied();

    int score[2] = {0, 0};
    int worstHang[2] = {0, 0};
    int worstTrap[2] = {0, 0};
    int worstExposed = 0;   // the side not to move's
    for (int s = 0; s < 2; ++s) {
        const int e = 1 - s;
        for (int k = 1; k <= 7; ++k) {
            const int code = s == White ? k + 7 : k;
            score[s] += b.PoolCount(code) * worth[s][k] * p.hiddenPct / 100;
            Bitboard pieces = b.KindSet(s, k);
            if (pieces == 0)
                continue;
            Bitboard threat = 0;
            for (unsigned kinds = rules.takenBy[k]; kinds != 0; kinds &= kinds - 1)
                threat |= attacks[e][std::countr_zero(kinds)];
            for (; pieces != 0; pieces &= pieces - 1) {
                const int sq = std::countr_zero(pieces);
                const Bitboard bit = SquareBit(sq);
                // The squares it may go to, from what it attacks.
                const Bitboard targets = k == CanonKind
                    ? (Steps[static_cast<std::size_t>(sq)].orthMask & empty) | (attackOf[sq] & prey[s][k])
                    : attackOf[sq] & (empty | prey[s][k]);
                int v = worth[s][k] + p.mobility[k] * CountSquares(targets);
                const bool defended = (anyAttack[s] & bit) != 0;
                if (k == CanonKind)
                    v += p.screen * CountSquares(targets & b.SideSet(e));
                if (threat & bit) {
                    if (s == stm) {
                        v -= worth[s][k] * p.threatPct / 100;
                        // Nowhere to go that is not attacked as well.
                        if ((targets & empty & ~threat) == 0)
                            worstTrap[s] = std::max(worstTrap[s], worth[s][k] * p.trappedPct / 100);
                    } else {
                        worstHang[s] = std::max(worstHang[s], worth[s][k] * (defended ? p.defendedPct : p.hangPct) / 100);
                    }
                } else if (defended) {
                    v += p.protect;
                }
                // Boxed in, it cannot step away from what the other side's
                // flip beside it may show.
                if (s != stm && p.exposedPct != 0 && (targets & empty) == 0 && b.PoolTotal() > 0
                    && !(threat & bit)) {
                    const int share = worth[s][k] * p.exposedPct / 100;
                    if (share * CountKinds(hidden[e], rules.takenBy[k]) / b.PoolTotal() > worstExposed) {
                        const int takers = MostHiddenTakers(b, rules, sq, rules.takenBy[k], hidden[e]);
                        worstExposed = std::max(worstExposed, share * takers / b.PoolTotal());
                    }
                }
                score[s] += v;
            }
        }
    }
    score[stm] -= worstTrap[stm] + 0;
    score[1 - stm] -= worstHang[1 - stm] + worstExposed;
    score[stm] += p.tempo;

    // Everything face up: the side ahead closes in on what it can take.
    if (b.PoolTotal() == 0 && p.chase != 0) {
        const int ahead = score[White] > score[Black] ? White : Black;
        const int e = 1 - ahead;
        int near = 0;
        for (Bitboard own = b.SideSet(ahead); own != 0; own &= own - 1) {
            const int sq = std::countr_zero(own);
            const int k = PieceKind(b.At(sq));
            int best = 16;
            for (Bitboard them = b.SideSet(e); them != 0; them &= them - 1) {
                const int t = std::countr_zero(them);
                if (!rules.CanTake(k, PieceKind(b.At(t))))
                    continue;
                const int d = std::abs(IndexCol(t) - IndexCol(sq)) + std::abs(IndexRow(t) - IndexRow(sq));
                best = std::min(best, d);
            }
            if (best < 16)
                near += 10 - std::min(best, 10);
        }
        score[ahead] += p.chase * near;
    }

    return score[stm] - score[1 - stm];
}

int PullTowardDraw(int v, int noProgress, const EvalParams& p, int drawPlies)
{
    if (drawPlies > 0 && p.drawPull > 0) {
        const int left = drawPlies - noProgress;
        if (left < p.drawPull)
            v = static_cast<int>(static_cast<std::int64_t>(v) * std::max(left, 0) / p.drawPull);
    }
    return std::clamp(v, -EvalBound, EvalBound);
}

int Evaluate(const CChanceBoard& b, const CChanceRules& rules, const EvalParams& p, int drawPlies)
{
    return PullTowardDraw(EvaluateBoard(b, rules, p), b.NoProgress(), p, drawPlies);
}

}  // namespace chance
