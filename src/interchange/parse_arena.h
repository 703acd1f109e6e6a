#pragma once
// The memory of one parse by a C parser (cmark, gumbo) that takes its allocator as
// functions: blocks handed out in order and given back all at once, so the million small
// nodes of a large file cost no malloc and no free each, and dropping the parser's tree is
// dropping the arena. A small block freed is kept for the next of its size; large
// buffers, which a parser grows and frees as it goes, come from malloc and go back to it.
// An arena reset for parse after parse on one thread keeps its first block, so the small
// blocks of parse after parse come from the same pages instead of the heap, where they
// would lie between the texts kept from each parse.

#include <array>
#include <cstddef>
#include <memory_resource>
#include <unordered_set>

namespace ramure {

class ParseArena {
public:
    ParseArena() = default;
    // With a first block of firstBlock bytes, which Reset keeps. Fails with std::bad_alloc.
    explicit ParseArena(std::size_t firstBlock);
    ParseArena(const ParseArena&) = delete;
    ParseArena& operator=(const ParseArena&) = delete;
    ~ParseArena();

    // As malloc, calloc, realloc and free, aligned as malloc aligns; a lack of memory ends
    // the process, as the parsers' own allocators do.
    void* Allocate(std::size_t size);
    void* AllocateZeroed(std::size_t count, std::size_t size);
    void* Reallocate(void* block, std::size_t size);
    void Free(void* block) noexcept;
    // Takes back every block handed out, for the next parse.
    void Reset() noexcept;

private:
    static constexpr std::size_t kGrain = 16;       // small sizes are rounded up to this
    static constexpr std::size_t kLargeBlock = 4096; // from this size on, malloc's

    void* first_ = nullptr; // the first block, when the arena was given one
    std::size_t firstSize_ = 0;
    std::pmr::monotonic_buffer_resource small_{std::size_t{1} << 16};
    std::array<void*, kLargeBlock / kGrain> freed_{}; // the small blocks freed, by size
    std::unordered_set<void*> large_; // the headers of the blocks from malloc
};

} // namespace ramure
