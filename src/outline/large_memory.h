#pragma once
// Memory for the large arrays of a big tree. A request of 2 MiB or more is mapped on
// its own, aligned to 2 MiB and offered to the system for huge pages, so that filling
// a tree of a million nodes costs a few hundred page faults instead of tens of
// thousands, and lookups into it miss the address cache less. Smaller requests go to
// the ordinary heap.

#include <cstddef>
#include <new>

namespace ramure {

inline constexpr std::size_t kLargeMemoryThreshold = std::size_t{2} << 20;

// Fails with std::bad_alloc.
void* AllocateLarge(std::size_t bytes);
// bytes as given to AllocateLarge.
void FreeLarge(void* memory, std::size_t bytes) noexcept;

// An allocator for std::vector whose large buffers come from AllocateLarge.
template <typename T>
struct LargeAllocator {
    using value_type = T;

    LargeAllocator() = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(AllocateLarge(count * sizeof(T)));
    }
    void deallocate(T* memory, std::size_t count) noexcept { FreeLarge(memory, count * sizeof(T)); }

    template <typename U>
    friend bool operator==(const LargeAllocator&, const LargeAllocator<U>&) noexcept
    {
        return true;
    }
};

} // namespace ramure
