/*
 * Stores search results by position key in buckets of four and finds them again. The key's low 16
 * bits tell entries apart within a bucket, and bits above them choose the bucket. Until Resize has
 * run, Probe finds nothing and Store drops what it is given.
 */
#include "search/chancett.h"

#include <algorithm>
#include <cstring>

namespace chance {

void CChanceTable::Resize(std::size_t mib)
{
    mib = std::clamp<std::size_t>(mib, 1, 4096);
    // A power of two buckets within the size asked.
    std::size_t buckets = 1;
    // For 100 MiB the doubling stops at 2,097,152 buckets of 32 bytes, which fill 64 MiB; m_mib
    // still reports 100.
    while (buckets * 2 * sizeof(Bucket) <= mib * 1024 * 1024)
        buckets *= 2;
    m_buckets.reset();   // the old table goes before the new one comes
    m_buckets = AllocateHuge<Bucket>(buckets);   // zeroed
    m_mask = buckets - 1;
    m_mib = mib;
    m_generation = 0;
}

void CChanceTable::Clear()
{
    if (m_buckets)
        std::memset(static_cast<void*>(m_buckets.get()), 0, (m_mask + 1) * sizeof(Bucket));
    m_generation = 0;
}

const TTEntry* CChanceTable::Probe(std::uint64_t key) const
{
    if (!m_buckets)
        return nullptr;
    const Bucket& b = BucketOf(key);
    for (const TTEntry& e : b.e)
        if (e.key16 == Check(key) && e.GetBound() != BoundNone)
            return &e;
    return nullptr;
}

void CChanceTable::Store(std::uint64_t key, Move move, bool hasMove, int score, int depth, Bound bound)
{
    if (!m_buckets)
        return;
    Bucket& b = BucketOf(key);
    TTEntry* slot = nullptr;
    for (TTEntry& e : b.e)
        if (e.key16 == Check(key) || e.GetBound() == BoundNone) {
            slot = &e;
            break;
        }
    if (slot == nullptr) {
        // Replace the shallowest entry, older generations first.
        int worst = 1 << 30;
        for (TTEntry& e : b.e) {
            // The mask keeps the age right when the six-bit generation wraps: now 2, stored 62,
            // age 4. At depth 20 that entry rates 20 - 32 = -12 and is replaced before a fresh one
            // at depth 1.
            const int age = (m_generation - (e.genBound >> 2)) & 63;
            const int keep = e.depth - 8 * age;
            if (keep < worst) {
                worst = keep;
                slot = &e;
            }
        }
    } else if (slot->key16 == Check(key) && slot->GetBound() != BoundNone && bound != BoundExact
               && depth + 2 < slot->depth && (slot->genBound >> 2) == m_generation) {
        return;   // a much deeper result of this search stays
    }
    // A result without a move keeps the move already known for the same key.
    const std::uint16_t keepMove = slot->key16 == Check(key) ? slot->move : 0;
    slot->key16 = Check(key);
    slot->move = hasMove ? move.Packed() : keepMove;
    slot->score = static_cast<std::int16_t>(std::clamp(score, -32000, 32000));
    slot->depth = static_cast<std::int8_t>(std::clamp(depth, -1, 127));
    slot->genBound = static_cast<std::uint8_t>((m_generation << 2) | bound);
}

}  // namespace chance
