#pragma once
// Memory for a large table probed at random (the transposition table):
// aligned to 2 MiB and offered to the kernel as huge pages, so that a
// probe that misses the cache does not miss the TLB too. Zeroed; only for
// types that are valid as zero bytes.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

struct CFreeHuge {
    void operator()(void* p) const { std::free(p); }
};

template <class T>
using HugeArray = std::unique_ptr<T[], CFreeHuge>;

template <class T>
HugeArray<T> AllocateHuge(std::size_t count)
{
    static_assert(std::is_trivially_copyable_v<T>, "zero bytes must make a valid T");
    constexpr std::size_t Huge = std::size_t{2} << 20;
    const std::size_t bytes = (count * sizeof(T) + Huge - 1) / Huge * Huge;
    void* memory = std::aligned_alloc(Huge, bytes);
    if (memory == nullptr)
        throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    std::memset(memory, 0, bytes);
    return HugeArray<T>(static_cast<T*>(memory));
}
