#pragma once
// A large document read in parts on every core, for a reader whose parser builds a tree
// of the whole document many times its size (cmark's, gumbo's): each thread parses a run
// of parts one after another in an arena of its own, so the parsers' trees take a few
// parts' room instead of the document's. The reader finds where the document may be cut
// so that its parts parse as the whole does, and how many items each part may hold at
// the most; the parts' items then go straight to their place in one outline.

#include "interchange/outline_items.h"
#include "interchange/parse_arena.h"
#include "platform/parallel_chunks.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

namespace ramure {

// The bytes a part has at the least, where the document may be cut.
inline constexpr std::size_t kOutlinePartBytes = std::size_t{256} << 10;

// The parts a thread must have to pay for starting it.
inline constexpr std::size_t kOutlinePartsPerThread = 2;

// The first block of a thread's parse arena, kept from part to part: a part's tree is
// about 7 (cmark) to 9 (gumbo) times its text.
inline constexpr std::size_t kOutlinePartArenaBytes = 8 * kOutlinePartBytes;

// Whether every CR of bytes ends a line, before its LF or at the end. A CR alone breaks a
// line for cmark and gumbo, which a reader that cuts at LF would not see.
inline bool CrOnlyBeforeLf(std::string_view bytes) noexcept
{
    for (std::size_t at = bytes.find('\r'); at != std::string_view::npos; at = bytes.find('\r', at + 1))
        if (at + 1 < bytes.size() && bytes[at + 1] != '\n')
            return false;
    return true;
}

// Reads parts whose items start at first[part] in the outline, first[part + 1] being
// where the next part's start, so that their difference is the most a part may hold.
// read(arena, part, items) parses the part in arena (reset before each part), appends its
// items to items and gives the number at their front to pass over (those of a context
// the part was parsed behind). Gives the outline in the order of the parts, or nothing
// where a part held more items than its room: the reader then reads the document whole.
// The first failure of a part, in the order of the parts, is thrown once all have ended.
template <typename Read>
std::optional<Outline> ReadOutlineInParts(const std::vector<std::size_t>& first, Read&& read)
{
    const std::size_t parts = first.size() - 1;
    Outline outline(first.back());
    std::vector<std::size_t> count(parts);
    std::atomic<bool> overflowed = false;
    RunInChunks(parts, kOutlinePartsPerThread, [&](std::size_t, std::size_t begin, std::size_t end) {
        Outline items;
        ParseArena arena(kOutlinePartArenaBytes);
        for (std::size_t part = begin; part < end && !overflowed; ++part) {
            items.clear();
            arena.Reset();
            const std::size_t skipped = read(arena, part, items);
            if (items.size() < skipped || items.size() - skipped > first[part + 1] - first[part]) {
                overflowed = true;
                return;
            }
            const auto from = items.begin() + static_cast<std::ptrdiff_t>(skipped);
            std::move(from, items.end(), outline.begin() + static_cast<std::ptrdiff_t>(first[part]));
            count[part] = items.size() - skipped;
        }
    });
    if (overflowed)
        return std::nullopt;
    std::size_t filled = 0;
    for (std::size_t part = 0; part < parts; ++part) {
        const auto from = outline.begin() + static_cast<std::ptrdiff_t>(first[part]);
        if (first[part] != filled)
            std::move(from, from + static_cast<std::ptrdiff_t>(count[part]),
                      outline.begin() + static_cast<std::ptrdiff_t>(filled));
        filled += count[part];
    }
    outline.resize(filled);
    ShrinkWhereOverReserved(outline);
    return outline;
}

} // namespace ramure
