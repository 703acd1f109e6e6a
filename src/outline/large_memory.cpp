/*
 * Hands out memory by size: small requests come from operator new, and on Linux those from
 * kLargeMemoryThreshold up get a mapping of their own. No record is kept of which way a block was
 * made. FreeLarge works it out from the byte count, so it must be given the very count that was
 * allocated.
 */
#include "outline/large_memory.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace ramure {

#if defined(__linux__)

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// The mask works because kHugePage is a power of two: 3 MiB becomes 4 MiB, and 4 MiB stays.
constexpr std::size_t RoundedUp(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

} // namespace

void* AllocateLarge(std::size_t bytes)
{
    if (bytes < kLargeMemoryThreshold)
        return ::operator new(bytes);
    // Rounding up and the extra huge page below each add at most kHugePage, so neither sum can
    // wrap.
    if (bytes > static_cast<std::size_t>(-1) - 2 * kHugePage)
        throw std::bad_alloc();
    const std::size_t size = RoundedUp(bytes);
    // Map one huge page more than needed, then give back what lies outside the aligned part.
    void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    // With start at 5 MiB, aligned is 6 MiB: 1 MiB goes in front and 1 MiB here. An aligned start
    // leaves the whole extra page here.
    if (const std::size_t tail = start + kHugePage - aligned; tail > 0)
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* memory = reinterpret_cast<void*>(aligned);
    // Only advice: without huge pages the memory still serves.
    madvise(memory, size, MADV_HUGEPAGE);
    return memory;
}

void FreeLarge(void* memory, std::size_t bytes) noexcept
{
    if (!memory)
        return;
    if (bytes < kLargeMemoryThreshold)
        ::operator delete(memory);
    else
        munmap(memory, RoundedUp(bytes));
}

#else

void* AllocateLarge(std::size_t bytes) { return ::operator new(bytes); }

void FreeLarge(void* memory, std::size_t) noexcept { ::operator delete(memory); }

#endif

} // namespace ramure
