#include "platform/fresh_memory.h"

#include "platform/parallel_chunks.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace ramure {

namespace {

constexpr std::size_t kPage = std::size_t{4} << 10;
// A thread a slice of this much at the least, and nothing below it.
constexpr std::size_t kSliceBytes = std::size_t{8} << 20;

} // namespace

void MakePagesReady(void* memory, std::size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // Whole pages inside the memory only: the pages at its ends may hold other data.
    const auto start = (reinterpret_cast<std::uintptr_t>(memory) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(memory) + bytes) & ~(kPage - 1);
    if (end <= start || end - start < 2 * kSliceBytes)
        return;
    const std::size_t pages = (end - start) / kPage;
    try {
        RunInChunks(pages, kSliceBytes / kPage, [start](std::size_t, std::size_t first, std::size_t last) {
            // A failure leaves the rest to the writer.
            madvise(reinterpret_cast<void*>(start + first * kPage), (last - first) * kPage, MADV_POPULATE_WRITE);
        });
    } catch (...) {
        // No thread to be had: the writer faults the pages in itself.
    }
#else
    (void)memory;
    (void)bytes;
#endif
}

} // namespace ramure
