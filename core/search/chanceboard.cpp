/*
 * Builds the Zobrist keys once and sets up a position from a board and a pool, gathering its key
 * from the same parts that moves and flips later change by XOR. Set starts from an empty position,
 * so nothing of an earlier one survives.
 */
#include "search/chanceboard.h"

namespace chance {

const ChanceKeys& Keys()
{
    static const ChanceKeys keys = [] {
        ChanceKeys k{};
        // splitmix64 from a fixed seed: the same keys on every run and machine.
        std::uint64_t state = 0xD1B54A32D192ED03ull;
        // The keys depend on the order of these calls, so reordering the loops below changes them.
        auto next = [&state] {
            std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            return z ^ (z >> 31);
        };
        for (auto& code : k.piece)
            for (auto& key : code)
                key = next();
        for (auto& code : k.pool)
            for (auto& key : code)
                key = next();
        k.whiteToMove = next();
        return k;
    }();
    return keys;
}

void CChanceBoard::Set(const Board& board, const std::array<std::uint8_t, 15>& pool, Side toMove, int noProgress)
{
    *this = CChanceBoard{};
    const ChanceKeys& keys = Keys();
    for (int sq = 0; sq < SquareCount; ++sq) {
        const BoardCell& cell = board.cells[IndexRow(sq)][IndexCol(sq)];
        if (cell.cover == FaceDown) {
            // Only that the square is face down; never its piece.
            m_sq[sq] = Hidden;
            m_occ |= SquareBit(sq);
            m_down |= SquareBit(sq);
            m_key ^= keys.piece[Hidden][sq];
        } else if (cell.piece >= 1 && cell.piece <= 14) {
            Put(sq, cell.piece);
        }
    }
    for (int code = 1; code <= 14; ++code) {
        // The key table has counts 0 to 5 only, so a pool count of 7 is held as 5.
        const int n = pool[static_cast<std::size_t>(code)] > 5 ? 5 : pool[static_cast<std::size_t>(code)];
        m_pool[code] = static_cast<std::uint8_t>(n);
        m_poolTotal += n;
        m_poolSide[SideOf(code)] += n;
        // A count of 0 is keyed too, since a flip swaps the key of n for that of n - 1.
        m_key ^= keys.pool[code][n];
    }
    m_toMove = toMove;
    if (toMove == White)
        m_key ^= keys.whiteToMove;
    m_noProgress = noProgress;
}

}  // namespace chance
