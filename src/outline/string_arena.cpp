/*
 * Copies strings into blocks of which only the last is written to, with filled_ marking how far. A
 * full block stays where it is, so stored pointers hold until Clear or Compact, and its unused end
 * is left over.
 */
#include "outline/string_arena.h"

#include "outline/large_memory.h"

#include <algorithm>
#include <utility>

namespace ramure {

StringArena::Stored StringArena::Store(std::string_view text)
{
    if (text.empty())
        return {};
    if (blocks_.empty() || blocks_.back().size - filled_ < text.size()) {
        // The text may lie in the block being left: that block stays, so it can still be read.
        const std::size_t grown = blocks_.empty() ? kFirstBlock : std::min(blocks_.back().size * 2, kLargestBlock);
        // Blocks double from 4 KiB up to 32 MiB, but a longer text gets a block of exactly its
        // size.
        Reserve(std::max(grown, text.size()));
    }
    return StoreInRoom(text);
}

std::span<char> StringArena::MakeRoom(std::size_t bytes)
{
    if (blocks_.empty() || blocks_.back().size - filled_ < bytes)
        Reserve(bytes);
    if (blocks_.empty())
        return {};
    return {blocks_.back().data + filled_, blocks_.back().size - filled_};
}

void StringArena::Reserve(std::size_t bytes)
{
    if (bytes == 0)
        return;
    // Growing the list first means push_back cannot throw and lose the new block.
    blocks_.reserve(blocks_.size() + 1);
    blocks_.push_back({static_cast<char*>(AllocateLarge(bytes)), bytes});
    filled_ = 0;
}

void StringArena::Clear() noexcept
{
    for (const Block& block : blocks_)
        FreeLarge(block.data, block.size);
    blocks_.clear();
    filled_ = used_ = live_ = 0;
}

void StringArena::Swap(StringArena& other) noexcept
{
    std::swap(blocks_, other.blocks_);
    std::swap(filled_, other.filled_);
    std::swap(used_, other.used_);
    std::swap(live_, other.live_);
}

} // namespace ramure
