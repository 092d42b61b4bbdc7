#include "search/chanceending.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace chance {

namespace {

// The low two bits hold the state. Escape is a flag beside Draw: some capture draws, so the
// position can still be won but never lost.
enum : std::uint8_t { Draw = 0, Won = 1, Lost = 2, Invalid = 3, StateMask = 3, Escape = 4 };

constexpr int SquareBits = 5;

// Bit 0 of an index is the side to move and slot s starts at bit 1 + 5s. Side 1 with slot 0 on
// square 3 and slot 1 on square 7 gives 1 + 6 + 448 = 455, and 455 >> 6 gives back 7.
int SquareOfSlot(std::uint32_t idx, int slot)
{
    return static_cast<int>((idx >> (1 + SquareBits * slot)) & 31);
}

std::uint32_t WithSquare(std::uint32_t idx, int slot, int sq)
{
    const int shift = 1 + SquareBits * slot;
    return (idx & ~(31u << shift)) | (static_cast<std::uint32_t>(sq) << shift);
}

// Sorting makes the list depend on the material alone, not on where the pieces stand; KeyOf and
// Within rely on that order.
std::vector<int> CodesOf(const CChanceBoard& b)
{
    std::vector<int> codes;
    for (Bitboard occ = b.Occupied(); occ != 0; occ &= occ - 1)
        codes.push_back(b.At(std::countr_zero(occ)));
    std::sort(codes.begin(), codes.end());
    return codes;
}

// Material of one side only gets no table, since the capture that leads to it has already won.
bool BothSides(const std::vector<int>& codes)
{
    bool side[2] = {false, false};
    for (int c : codes)
        side[SideOf(c)] = true;
    return side[0] && side[1];
}

// Whether every code of small is in big, counted.
bool Within(const std::vector<int>& small, const std::vector<int>& big)
{
    // Both lists must be sorted. Duplicates count: {5, 5} is not within {1, 5}.
    return std::includes(big.begin(), big.end(), small.begin(), small.end());
}

// Where the pieces of an index stand, straight from its bits: the passes
// below read squares and occupancy only, with no board to keep in step.
struct Placement {
    int sq[8] = {};
    Bitboard occ = 0;
};

// False when two pieces share a square.
bool Place(std::uint32_t idx, int k, Placement& at)
{
    at.occ = 0;
    for (int i = 0; i < k; ++i) {
        at.sq[i] = SquareOfSlot(idx, i);
        const Bitboard bit = SquareBit(at.sq[i]);
        if (at.occ & bit)
            return false;
        at.occ |= bit;
    }
    return true;
}

// A Car's rays, each up to and with its first blocker.
Bitboard Slides(int sq, Bitboard occ)
{
    Bitboard r = 0;
    int blocker;
    for (int dir = 0; dir < 4; ++dir)
        r |= RayUntilBlocker(sq, dir, occ, blocker);
    return r;
}

// The empty squares a piece may go to; a quiet move is its own way back.
Bitboard QuietTargets(const CChanceRules& rules, int kind, int sq, Bitboard occ)
{
    const SquareSteps& st = Steps[static_cast<std::size_t>(sq)];
    const Bitboard empty = ~occ;
    if (kind == HorseKind && rules.horseDiagonal)
        return st.diagMask & empty;
    if (kind == CarKind && rules.carSlides)
        return Slides(sq, occ) & empty;
    return st.orthMask & empty;   // the Canon's quiet step too
}

// The occupied squares a piece would take on, were an enemy it may take there.
Bitboard CaptureReach(const CChanceRules& rules, int kind, int sq, Bitboard occ)
{
    const SquareSteps& st = Steps[static_cast<std::size_t>(sq)];
    if (kind == CanonKind) {
        Bitboard r = 0;
        for (int dir = 0; dir < 4; ++dir)
            if (const int target = SecondOnRay(sq, dir, occ); target >= 0)
                r |= SquareBit(target);
        return r;
    }
    if (kind == HorseKind && rules.horseDiagonal)
        return st.diagMask & occ;
    if (kind == CarKind && rules.carSlides)
        return Slides(sq, occ) & occ;
    return st.orthMask & occ;
}

}  // namespace

struct CEndingTables::Table {
    std::vector<int> codes;   // ascending; slot i of an index holds codes[i]
    // One record per index, so that a look-up costs one cache line.
    struct Cell {
        // Plies up to the capture that decides the matter, counting that capture, so that it can
        // be held against the draw limit; a side without moves also has 1 here.
        std::uint16_t distance;
        // Plies to the end of the game, carried on through the smaller tables.
        std::uint16_t plies;
        std::uint8_t state;
        std::uint8_t open;   // while solving: quiet moves not yet known to lose
    };
    std::vector<Cell> cells;

    // Pieces of one code fill their slots in square order.
    std::uint32_t IndexOf(const CChanceBoard& b) const
    {
        // The board must hold exactly this table's material: a missing code would leave the slot
        // where it is and the loop running. Build solves both orders of two equal pieces, so
        // either index is filled, and look-ups use the ascending one.
        std::uint32_t idx = static_cast<std::uint32_t>(b.ToMove());
        std::size_t slot = 0;
        while (slot < codes.size()) {
            const int code = codes[slot];
            for (Bitboard set = b.KindSet(SideOf(code), PieceKind(code)); set != 0 && slot < codes.size(); set &= set - 1)
                idx = WithSquare(idx, static_cast<int>(slot++), std::countr_zero(set));
        }
        return idx;
    }

    // The index of the position after slot mover took slot victim of a
    // table one piece larger (codes[] there; this table lacks the victim's).
    std::uint32_t IndexAfterCapture(const std::vector<int>& bigCodes, const int* sq, int mover, int victim,
                                    Side toMove) const
    {
        int at[8];
        int n = 0;
        for (std::size_t i = 0; i < bigCodes.size(); ++i)
            if (static_cast<int>(i) != victim)
                at[n++] = static_cast<int>(i) == mover ? sq[victim] : sq[i];
        // Pieces of one code in square order, as IndexOf puts them.
        for (int i = 1; i < n; ++i)
            for (int j = i; j > 0 && codes[static_cast<std::size_t>(j)] == codes[static_cast<std::size_t>(j - 1)]
                            && at[j] < at[j - 1];
                 --j)
                std::swap(at[j], at[j - 1]);
        std::uint32_t idx = static_cast<std::uint32_t>(toMove);
        for (int i = 0; i < n; ++i)
            idx = WithSquare(idx, i, at[i]);
        return idx;
    }

    // The result for the side to move at no-progress count 0 (limit applied).
    int ResultAt(std::uint32_t idx, int drawPlies) const
    {
        // The mask drops the Escape flag. A capture has just reset the no-progress count, so the
        // distance is compared with the limit directly.
        const int s = cells[idx].state & StateMask;
        if ((s != Won && s != Lost) || (drawPlies > 0 && cells[idx].distance > drawPlies))
            return 0;
        return s == Won ? 1 : -1;
    }

    std::size_t Bytes() const { return cells.size() * sizeof(Cell); }
};

// Defined here because the map owns its tables through unique_ptr, which needs the complete Table
// type to delete them.
CEndingTables::CEndingTables() = default;
CEndingTables::~CEndingTables() = default;

void CEndingTables::Clear()
{
    m_tables.clear();
}

double CEndingTables::NsPerEntry() const
{
    // Until enough has been timed: about what a busy machine of ours takes
    // (four pieces: 2.4 million positions with the smaller ones, 100-170 ms).
    constexpr double Unmeasured = 60;
    return m_builtEntries < 100000 ? Unmeasured : static_cast<double>(m_buildNs) / static_cast<double>(m_builtEntries);
}

// Nothing may be hidden, since an index has no place for face-down squares, and both sides must
// still have a piece.
bool CEndingTables::Applies(const CChanceBoard& b, int maxPieces)
{
    return b.PoolTotal() == 0 && b.DownSet() == 0 && CountSquares(b.Occupied()) <= maxPieces && b.SideSet(Black) != 0
           && b.SideSet(White) != 0;
}

CEndingTables::Key CEndingTables::KeyOf(const std::vector<int>& codes, const CChanceRules& rules, int drawPlies)
{
    // Four bits a code take up to 28 bits for seven pieces, the piece count starts at bit 28, the
    // rule set at 31 and the draw limit at 32. Codes {1, 14} give 1 * 16 + 14 = 30 in the low
    // part.
    Key key = 0;
    for (int c : codes)
        key = key << 4 | static_cast<Key>(c);
    key |= static_cast<Key>(codes.size()) << 28;
    key |= static_cast<Key>(rules.rules) << 31;
    key |= static_cast<Key>(static_cast<std::uint32_t>(drawPlies)) << 32;
    return key;
}

const CEndingTables::Table* CEndingTables::Find(const std::vector<int>& codes, const CChanceRules& rules,
                                                int drawPlies) const
{
    const auto it = m_tables.find(KeyOf(codes, rules, drawPlies));
    return it == m_tables.end() ? nullptr : it->second.get();
}

std::size_t CEndingTables::Bytes() const
{
    std::size_t n = 0;
    for (const auto& [key, table] : m_tables)
        n += table->Bytes();
    return n;
}

const CEndingTables::Table* CEndingTables::Build(const std::vector<int>& codes, const CChanceRules& rules,
                                                 int drawPlies, const std::function<bool()>& expired)
{
    if (const Table* t = Find(codes, rules, drawPlies))
        return t;
    // The smaller materials a capture leads to, solved first.
    std::array<const Table*, 15> after{};
    for (std::size_t i = 0; i < codes.size(); ++i) {
        std::vector<int> sub = codes;
        sub.erase(sub.begin() + static_cast<std::ptrdiff_t>(i));
        if (BothSides(sub) && (after[static_cast<std::size_t>(codes[i])] = Build(sub, rules, drawPlies, expired)) == nullptr)
            return nullptr;
    }
    // The clock is read every so many positions: a few milliseconds' work.
    constexpr std::uint32_t CheckEvery = 8192;
    auto out = [&expired](std::uint32_t done) { return expired && done % CheckEvery == 0 && expired(); };

    const auto started = std::chrono::steady_clock::now();
    auto table = std::make_unique<Table>();
    Table& t = *table;
    t.codes = codes;
    const int k = static_cast<int>(codes.size());
    const std::uint32_t n = 2u << (SquareBits * k);
    t.cells.assign(n, Table::Cell{0, 0, Draw, 0});
    // While unsettled: quiet moves not yet known to lose, and for the loser
    // its longest way out so far (distance in distance[], plies in plies[]).
    std::vector<std::uint32_t> settled;

    int kinds[8];
    Side sides[8];
    for (int i = 0; i < k; ++i) {
        kinds[i] = PieceKind(codes[static_cast<std::size_t>(i)]);
        sides[i] = SideOf(codes[static_cast<std::size_t>(i)]);
    }
    Placement at;
    for (std::uint32_t idx = 0; idx < n; ++idx) {
        if (out(idx))
            return nullptr;
        if (!Place(idx, k, at)) {
            t.cells[idx].state = Invalid;
            continue;
        }
        const Side stm = static_cast<Side>(idx & 1);
        int count = 0, quiet = 0;
        bool escape = false;
        int winPlies = -1, losePlies = 0;
        for (int i = 0; i < k; ++i) {
            if (sides[i] != stm)
                continue;
            quiet += CountSquares(QuietTargets(rules, kinds[i], at.sq[i], at.occ));
            const Bitboard reach = CaptureReach(rules, kinds[i], at.sq[i], at.occ);
            for (int j = 0; j < k; ++j) {
                if (sides[j] == stm || (reach & SquareBit(at.sq[j])) == 0 || !rules.CanTake(kinds[i], kinds[j]))
                    continue;
                ++count;
                const Table* sub = after[static_cast<std::size_t>(codes[static_cast<std::size_t>(j)])];
                int result = 1, plies = 1;   // the last enemy piece taken
                if (sub != nullptr) {
                    const std::uint32_t jdx = sub->IndexAfterCapture(codes, at.sq, i, j, static_cast<Side>(1 - stm));
                    result = -sub->ResultAt(jdx, drawPlies);
                    plies = 1 + sub->cells[jdx].plies;
                }
                if (result > 0)
                    winPlies = winPlies < 0 ? plies : std::min(winPlies, plies);
                else if (result < 0)
                    losePlies = std::max(losePlies, plies);
                else
                    escape = true;
            }
        }
        count += quiet;
        if (winPlies >= 0) {
            t.cells[idx].state = Won;
            t.cells[idx].distance = 1;
            t.cells[idx].plies = static_cast<std::uint16_t>(winPlies);
            settled.push_back(idx);
        } else if (quiet == 0 && !escape) {
            // No move at all loses at once; else every capture loses.
            t.cells[idx].state = Lost;
            t.cells[idx].distance = 1;
            t.cells[idx].plies = static_cast<std::uint16_t>(count == 0 ? 0 : losePlies);
            settled.push_back(idx);
        } else {
            t.cells[idx].state = escape ? Escape : Draw;
            t.cells[idx].open = static_cast<std::uint8_t>(quiet);
            t.cells[idx].distance = 1;
            t.cells[idx].plies = static_cast<std::uint16_t>(losePlies);
        }
    }

    // Backwards one ply at a time: quiet moves are reversible, so the
    // positions before one are its other side's quiet moves taken back.
    std::vector<std::uint32_t> next;
    std::uint32_t done = 1;
    for (int r = 1; !settled.empty() && (drawPlies <= 0 || r < drawPlies) && r < 65535; ++r) {
        next.clear();
        for (const std::uint32_t idx : settled) {
            if (out(++done))
                return nullptr;
            Place(idx, k, at);
            const bool lost = t.cells[idx].state == Lost;
            const Side mover = static_cast<Side>(1 - (idx & 1));
            for (int i = 0; i < k; ++i) {
                if (sides[i] != mover)
                    continue;
                for (Bitboard back = QuietTargets(rules, kinds[i], at.sq[i], at.occ); back != 0; back &= back - 1) {
                    const std::uint32_t p = WithSquare(idx, i, std::countr_zero(back)) ^ 1u;
                    const int plies = 1 + t.cells[idx].plies;
                    const std::uint8_t s = t.cells[p].state & StateMask;
                    if (lost) {
                        if (s == Draw) {
                            t.cells[p].state = Won;
                            t.cells[p].distance = static_cast<std::uint16_t>(r + 1);
                            t.cells[p].plies = static_cast<std::uint16_t>(plies);
                            next.push_back(p);
                        } else if (s == Won && t.cells[p].distance == r + 1) {
                            t.cells[p].plies = static_cast<std::uint16_t>(std::min<int>(t.cells[p].plies, plies));
                        }
                        continue;
                    }
                    if (s != Draw)
                        continue;
                    // The loser's longest way: the latest conversion, then the longest game.
                    if (t.cells[p].distance < r + 1) {
                        t.cells[p].distance = static_cast<std::uint16_t>(r + 1);
                        t.cells[p].plies = static_cast<std::uint16_t>(plies);
                    } else {
                        t.cells[p].plies = static_cast<std::uint16_t>(std::max<int>(t.cells[p].plies, plies));
                    }
                    if (--t.cells[p].open == 0 && !(t.cells[p].state & Escape)) {
                        t.cells[p].state = Lost;
                        next.push_back(p);
                    }
                }
            }
        }
        settled.swap(next);
    }
    // Unsettled positions are draws; their working values mean nothing.
    for (std::uint32_t idx = 0; idx < n; ++idx)
        if ((t.cells[idx].state & StateMask) == Draw) {
            t.cells[idx].state = Draw;
            t.cells[idx].distance = 0;
            t.cells[idx].plies = 0;
        }
    // The smaller tables were timed by their own builds.
    m_builtEntries += n;
    m_buildNs += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
    const Key key = KeyOf(codes, rules, drawPlies);
    return (m_tables[key] = std::move(table)).get();
}

// Counts the cells still to be solved, smaller materials included. One piece against two costs
// 65536 + 2 * 2048 = 69632. A material reached in two ways is counted twice, so the figure can be
// too high but not too low.
std::size_t CEndingTables::Cost(const std::vector<int>& codes, const CChanceRules& rules, int drawPlies) const
{
    if (!BothSides(codes) || Find(codes, rules, drawPlies) != nullptr)
        return 0;
    std::size_t n = std::size_t{2} << (SquareBits * codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        std::vector<int> sub = codes;
        sub.erase(sub.begin() + static_cast<std::ptrdiff_t>(i));
        n += Cost(sub, rules, drawPlies);
    }
    return n;
}

bool CEndingTables::Prepare(const CChanceBoard& b, const CChanceRules& rules, int drawPlies, std::size_t maxEntries,
                            int maxPieces, const std::function<bool()>& expired)
{
    if (!Applies(b, maxPieces))
        return false;
    const std::vector<int> codes = CodesOf(b);
    // Material only shrinks once all is face up: other tables are done with.
    for (auto it = m_tables.begin(); it != m_tables.end();) {
        const Table& t = *it->second;
        if (it->first == KeyOf(t.codes, rules, drawPlies) && Within(t.codes, codes))
            ++it;
        else
            it = m_tables.erase(it);
    }
    std::size_t left = maxEntries;
    bool gaveUp = false;
    return BuildWithin(codes, rules, drawPlies, left, gaveUp, expired);
}

bool CEndingTables::BuildWithin(const std::vector<int>& codes, const CChanceRules& rules, int drawPlies,
                                std::size_t& left, bool& gaveUp, const std::function<bool()>& expired)
{
    const std::size_t cost = Cost(codes, rules, drawPlies);
    if (cost <= left) {
        left -= cost;
        gaveUp = Build(codes, rules, drawPlies, expired) == nullptr;
        return !gaveUp;
    }
    // What fits of the smaller tables: a later move goes on from there.
    for (std::size_t i = 0; i < codes.size() && !gaveUp; ++i) {
        std::vector<int> sub = codes;
        sub.erase(sub.begin() + static_cast<std::ptrdiff_t>(i));
        if (BothSides(sub))
            BuildWithin(sub, rules, drawPlies, left, gaveUp, expired);
    }
    return false;
}

// False means there is no table. True with out left at its default means the position counts as a
// draw.
bool CEndingTables::Probe(const CChanceBoard& b, const CChanceRules& rules, int drawPlies, EndingValue& out) const
{
    if (!Applies(b, MaxPieces + 1))
        return false;
    const Table* t = Find(CodesOf(b), rules, drawPlies);
    if (t == nullptr)
        return false;
    const std::uint32_t idx = t->IndexOf(b);
    const int s = t->cells[idx].state;
    const int d = t->cells[idx].distance;
    out = {};
    // The plies already played without progress count too: with a limit of 40 and a count of 30,
    // distance 10 still decides the game, while 11 does not.
    if ((s == Won || s == Lost) && (drawPlies <= 0 || b.NoProgress() + d <= drawPlies)) {
        out.result = s == Won ? 1 : -1;
        out.distance = d;
        out.plies = t->cells[idx].plies;
    }
    return true;
}

}  // namespace chance
