#pragma once
// The lines of a tree file taken apart into their fields, on as many threads as pay:
// the bytes are cut into runs of whole lines, each run is taken apart on a thread of its
// own (fields, decoding, image numbers, the keys' hashes), and the runs come back in
// the order of the file on the calling thread, which links them into the tree. So the
// failures come in the order of the lines, as one thread would meet them.

#include "platform/text_stream.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace ramure::MOD_tv {

// A field shown in a failure's description: long enough to recognise, short even for a huge line.
inline constexpr std::size_t kFieldShown = 60;

// How a load shares the work of its lines out; see SetLoadSharing in mod_tv.h.
struct LoadSharing {
    // Threads at most; 0 for one a core of the machine.
    unsigned threads = 0;
    // A thread more for every so many bytes of a window (so four for the windows of a
    // large file): below it threads took off no more than the noise of a shared machine
    // (a file of 1 MB, 10,000 nodes: 4 to 8 %), so a smaller file is taken apart on the
    // calling thread alone. A thread a core for the whole file was slower (299 against
    // 209 ms at 1,000,000 nodes): the linking on one thread sets the pace.
    std::size_t bytesPerThread = std::size_t{2} << 20;
    // The bytes of a run: a run is the share one thread takes at a time.
    std::size_t runBytes = std::size_t{512} << 10;
    // The bytes a load reads at a time: a run or two for every thread, little beside
    // the tree it builds. At 1,000,000 nodes the peak is 201 MiB (185 MiB on one
    // thread), the whole file at once took 238 MiB, and 32 MiB windows 240 MiB, no faster.
    std::size_t windowBytes = std::size_t{8} << 20;
};

// A line taken apart: texts in UTF-8, images read, keys hashed for the key table.
struct LineFields {
    std::string_view text;
    std::string_view parentKey; // empty for a root
    std::string_view key;
    std::uint32_t keyHash = 0;
    std::int32_t image = 0;
    std::int32_t selectedImage = 0;
    bool root = false;
};

// Takes apart every line of bytes (lines end with LF, which takes a CR before it along;
// the last may have none), read as encoding, and calls link with each run of them in
// file order. lineNumber counts the lines; link counts those it is given on. A line
// that does not make a node stops the work once the lines before it are linked: its
// failure is thrown with lineNumber at that line. A failure of link stops the work too.
void TakeLinesApart(std::string_view bytes, TextEncoding encoding, const LoadSharing& sharing,
                    std::int32_t& lineNumber,
                    const std::function<void(std::span<const LineFields>, std::int32_t& lineNumber)>& link);

} // namespace ramure::MOD_tv
