#include "chancett.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace chance {

void CChanceTable::Resize(std::size_t mib)
{
    mib = std::clamp<std::size_t>(mib, 1, 4096);
    // A power of two buckets within the size asked.
    std::size_t buckets = 1;
    while (buckets * 2 * sizeof(Bucket) <= mib * 1024 * 1024)
        buckets *= 2;
    // Aligned to 2 MiB and offered to the kernel as huge pages: a probe is
    // a cache miss, and with 4 KiB pages mostly a TLB miss too.
    constexpr std::size_t Huge = std::size_t{2} << 20;
    const std::size_t bytes = (buckets * sizeof(Bucket) + Huge - 1) / Huge * Huge;
    void* memory = std::aligned_alloc(Huge, bytes);
    if (memory == nullptr)
        throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    m_buckets.reset(static_cast<Bucket*>(memory));   // Clear() zeroes it once
    m_mask = buckets - 1;
    m_mib = mib;
    Clear();
}

void CChanceTable::FreeBuckets::operator()(Bucket* b) const
{
    std::free(b);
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
    const std::uint16_t keepMove = slot->key16 == Check(key) ? slot->move : 0;
    slot->key16 = Check(key);
    slot->move = hasMove ? move.Packed() : keepMove;
    slot->score = static_cast<std::int16_t>(std::clamp(score, -32000, 32000));
    slot->depth = static_cast<std::int8_t>(std::clamp(depth, -1, 127));
    slot->genBound = static_cast<std::uint8_t>((m_generation << 2) | bound);
}

}  // namespace chance
