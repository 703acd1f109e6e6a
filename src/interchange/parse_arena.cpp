/*
 * Serves a parser's allocations from two sources: small ones from a monotonic buffer, by way of
 * lists of freed blocks, large ones from malloc. The header before each block records its size and
 * source for Reallocate and Free, which may therefore be given only blocks handed out since the
 * last Reset.
 */
#include "interchange/parse_arena.h"

#include "outline/large_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace ramure {

namespace {

// Each block follows a header of malloc's alignment that holds its size, and whether it
// came from malloc.
constexpr std::size_t kHeader = alignof(std::max_align_t);
// The top bit of the stored size marks malloc's blocks; Allocate refuses sizes that would reach
// it.
constexpr std::size_t kFromMalloc = std::size_t{1} << (sizeof(std::size_t) * 8 - 1);

std::size_t& HeaderOf(void* block) noexcept
{
    return *reinterpret_cast<std::size_t*>(static_cast<char*>(block) - kHeader);
}

[[noreturn]] void OutOfMemory() noexcept { std::abort(); }

} // namespace

// small_ is built on first_ and firstSize_, so they must stay declared before it.
ParseArena::ParseArena(std::size_t firstBlock)
    : first_(AllocateLarge(firstBlock)), firstSize_(firstBlock), small_(first_, firstSize_)
{
}

ParseArena::~ParseArena()
{
    Reset();
    // The first block goes after the resource has let go of its own blocks, none of it.
    if (first_)
        FreeLarge(first_, firstSize_);
}

void ParseArena::Reset() noexcept
{
    for (void* header : large_)
        std::free(header);
    large_.clear();
    // These lists point into memory that small_ is about to release, so none may outlive it.
    freed_.fill(nullptr);
    small_.release();
}

void* ParseArena::Allocate(std::size_t size)
{
    if (size > kFromMalloc - kHeader)
        OutOfMemory();
    try {
        char* header;
        if (size >= kLargeBlock) {
            header = static_cast<char*>(std::malloc(kHeader + size));
            if (!header)
                OutOfMemory();
            large_.insert(header);
            *reinterpret_cast<std::size_t*>(header) = size | kFromMalloc;
        } else {
            // A freed block of the size holds the next one freed in its first bytes.
            size = size == 0 ? kGrain : (size + kGrain - 1) / kGrain * kGrain;
            // Sizes 0 to 16 share list 0, 17 to 32 list 1; 4095 rounds up to 4096 and takes the
            // last, 255.
            void*& freed = freed_[size / kGrain - 1];
            if (freed) {
                void* block = freed;
                std::memcpy(&freed, block, sizeof freed);
                return block;
            }
            header = static_cast<char*>(small_.allocate(kHeader + size, kHeader));
            *reinterpret_cast<std::size_t*>(header) = size;
        }
        return header + kHeader;
    } catch (...) {
        OutOfMemory();
    }
}

void* ParseArena::AllocateZeroed(std::size_t count, std::size_t size)
{
    if (size != 0 && count > SIZE_MAX / size)
        OutOfMemory();
    void* block = Allocate(count * size);
    std::memset(block, 0, count * size);
    return block;
}

void* ParseArena::Reallocate(void* block, std::size_t size)
{
    if (!block)
        return Allocate(size);
    // A small block's header holds its rounded size: one asked for with 20 bytes can grow to 32 in
    // place.
    const std::size_t old = HeaderOf(block) & ~kFromMalloc;
    if (size <= old)
        return block;
    void* grown = Allocate(size);
    // The copy comes before Free, which writes a list link over a small block's first bytes.
    std::memcpy(grown, block, old);
    Free(block);
    return grown;
}

void ParseArena::Free(void* block) noexcept
{
    if (!block)
        return;
    if (const std::size_t size = HeaderOf(block); !(size & kFromMalloc)) {
        void*& freed = freed_[size / kGrain - 1];
        std::memcpy(block, &freed, sizeof freed);
        freed = block;
        return;
    }
    void* header = static_cast<char*>(block) - kHeader;
    large_.erase(header);
    std::free(header);
}

} // namespace ramure
