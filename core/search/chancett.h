#pragma once
// The chance engine's transposition table: buckets of four 8-byte entries,
// sized in MiB, kept between the moves of a game. An entry holds 16 bits
// of the key (the index takes others), the best move or flip, the score,
// the depth and the kind of bound, with the search's generation for
// replacement. Win scores are stored relative to the node.

#include "search/chanceboard.h"
#include "search/hugealloc.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace chance {

enum Bound : std::uint8_t { BoundNone = 0, BoundUpper = 1, BoundLower = 2, BoundExact = 3 };

struct TTEntry {
    std::uint16_t key16;
    std::uint16_t move;    // Move::Packed(), 0 for none
    std::int16_t score;
    std::int8_t depth;
    std::uint8_t genBound; // generation << 2 | bound
    Bound GetBound() const { return static_cast<Bound>(genBound & 3); }
};
static_assert(sizeof(TTEntry) == 8, "a table entry is 8 bytes");

class CChanceTable {
public:
    static constexpr int BucketSize = 4;

    void Resize(std::size_t mib);
    std::size_t SizeMiB() const { return m_mib; }
    void Clear();
    void NewSearch() { m_generation = static_cast<std::uint8_t>((m_generation + 1) & 63); }
    // The entry of this key, or null.
    const TTEntry* Probe(std::uint64_t key) const;
    void Store(std::uint64_t key, Move move, bool hasMove, int score, int depth, Bound bound);
    // Starts loading the bucket of a key that is about to be probed.
    void Prefetch(std::uint64_t key) const { __builtin_prefetch(&BucketOf(key)); }

private:
    struct alignas(32) Bucket {
        TTEntry e[BucketSize];
    };
    Bucket& BucketOf(std::uint64_t key) const { return m_buckets[(key >> 16) & m_mask]; }
    static std::uint16_t Check(std::uint64_t key) { return static_cast<std::uint16_t>(key); }

    HugeArray<Bucket> m_buckets;
    std::size_t m_mask = 0;
    std::size_t m_mib = 0;
    std::uint8_t m_generation = 0;
};

}  // namespace chance
