#pragma once
// The lines a thread made of its share of a writer's batch, in a stream's bytes, beside
// the lines it held back for the writing thread to write in their turn (a line to check
// first, or one that could not be made or encoded): what the save and the export of a
// large tree hand over from their threads, and the order they are written in.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ramure {

// Held is what a writer keeps of a held line, with at least offset (in bytes, where the
// line would have gone) and linesBefore (the lines of bytes before it).
template <typename Held>
struct LineShare {
    std::string bytes;
    std::size_t lines = 0; // the lines of bytes
    std::vector<Held> held;

    // Empties the share for the next batch, keeping its room.
    void Clear() noexcept
    {
        bytes.clear();
        lines = 0;
        held.clear();
    }
};

// Hands share over in its order: written(bytes, lines) for each stretch of its bytes,
// held(line) for each held line between them.
template <typename Held, typename Written, typename HeldLine>
void HandOver(const LineShare<Held>& share, Written&& written, HeldLine&& held)
{
    std::size_t from = 0;
    std::size_t linesBefore = 0;
    for (const Held& line : share.held) {
        written(std::string_view(share.bytes).substr(from, line.offset - from), line.linesBefore - linesBefore);
        from = line.offset;
        linesBefore = line.linesBefore;
        held(line);
    }
    written(std::string_view(share.bytes).substr(from), share.lines - linesBefore);
}

} // namespace ramure
