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

// Where a document is cut: the start of a line, and what a part from there needs to be
// read as the whole would read it.
struct OutlineCut {
    std::size_t offset = 0; // of the line's first byte
    std::int32_t linesBefore = 0;
    std::size_t itemsBefore = 0; // the most items the lines before it may hold
    std::size_t level = 0;       // of the context the part is parsed behind, 0 for none
};

// The deepest level a part may start at: its context costs about the square of its level.
inline constexpr std::size_t kDeepestCut = 32;

// Reads the parts of bytes between cuts (in order, each a Cut with the members of an
// OutlineCut). read(arena, start, text, items) parses the part text, which starts at the
// cut start (an empty Cut for the first part), in arena (reset before each part), appends
// its items to items and gives the number at their front to pass over (those of the
// context the part was parsed behind). The items of a part go to the outline at
// start.itemsBefore, and the next cut's itemsBefore (mostItems after the last) bounds
// them. Gives the outline in the order of the parts, or nothing where a part held more
// items than that: the reader then reads the document whole. The first failure of a part,
// in the order of the parts, is thrown once all have ended.
template <typename Cut, typename Read>
std::optional<Outline> ReadOutlineInParts(std::string_view bytes, const std::vector<Cut>& cuts,
                                          std::size_t mostItems, Read&& read)
{
    const std::size_t parts = cuts.size() + 1;
    const auto startOf = [&](std::size_t part) { return part == 0 ? Cut{} : cuts[part - 1]; };
    const auto endOf = [&](std::size_t part) { return part < cuts.size() ? cuts[part].offset : bytes.size(); };
    const auto roomEnd = [&](std::size_t part) { return part < cuts.size() ? cuts[part].itemsBefore : mostItems; };
    Outline outline(mostItems);
    std::vector<std::size_t> count(parts);
    std::atomic<bool> overflowed = false;
    RunInChunks(parts, kOutlinePartsPerThread, [&](std::size_t, std::size_t begin, std::size_t end) {
        Outline items;
        ParseArena arena(kOutlinePartArenaBytes);
        for (std::size_t part = begin; part < end && !overflowed; ++part) {
            const Cut start = startOf(part);
            items.clear();
            arena.Reset();
            const std::size_t skipped =
                read(arena, start, bytes.substr(start.offset, endOf(part) - start.offset), items);
            if (items.size() < skipped || items.size() - skipped > roomEnd(part) - start.itemsBefore) {
                overflowed = true;
                return;
            }
            const auto from = items.begin() + static_cast<std::ptrdiff_t>(skipped);
            std::move(from, items.end(), outline.begin() + static_cast<std::ptrdiff_t>(start.itemsBefore));
            count[part] = items.size() - skipped;
        }
    });
    if (overflowed)
        return std::nullopt;
    std::size_t filled = 0;
    for (std::size_t part = 0; part < parts; ++part) {
        const std::size_t first = startOf(part).itemsBefore;
        const auto from = outline.begin() + static_cast<std::ptrdiff_t>(first);
        if (first != filled)
            std::move(from, from + static_cast<std::ptrdiff_t>(count[part]),
                      outline.begin() + static_cast<std::ptrdiff_t>(filled));
        filled += count[part];
    }
    outline.resize(filled);
    ShrinkWhereOverReserved(outline);
    return outline;
}

} // namespace ramure
