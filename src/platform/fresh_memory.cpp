#include "platform/fresh_memory.h"

#include "platform/parallel_chunks.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace ramure {

namespace {

constexpr std::size_t kPage = std::size_t{4} << 10;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// MakePagesReady: a thread a slice of this much at the least, and nothing below it.
constexpr std::size_t kSliceBytes = std::size_t{8} << 20;
// PagePopulation: the slices of a range, at most so many, of a huge page at least, so the
// threads do whole huge pages and the writer of a large range finds the next slice soon.
constexpr std::size_t kSlicesOfRange = 64;

constexpr std::uintptr_t RoundedUp(std::uintptr_t value, std::size_t unit) { return (value + unit - 1) & ~(unit - 1); }

// The whole pages inside bytes of memory, as their first address and size.
std::pair<std::uintptr_t, std::size_t> WholePages(void* memory, std::size_t bytes) noexcept
{
    const auto start = RoundedUp(reinterpret_cast<std::uintptr_t>(memory), kPage);
    const auto end = (reinterpret_cast<std::uintptr_t>(memory) + bytes) & ~(kPage - 1);
    return {start, end > start ? end - start : 0};
}

} // namespace

bool PopulatePages(void* memory, std::size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const auto [start, size] = WholePages(memory, bytes);
    return size == 0 || madvise(reinterpret_cast<void*>(start), size, MADV_POPULATE_WRITE) == 0;
#else
    (void)memory;
    (void)bytes;
    return false;
#endif
}

void MakePagesReady(void* memory, std::size_t bytes) noexcept
{
    const std::pair<std::uintptr_t, std::size_t> pages = WholePages(memory, bytes);
    const std::uintptr_t start = pages.first;
    const std::size_t size = pages.second;
    if (size < 2 * kSliceBytes)
        return;
    try {
        RunInChunks(size / kPage, kSliceBytes / kPage, [start](std::size_t, std::size_t first, std::size_t last) {
            // A failure leaves the rest to the writer.
            PopulatePages(reinterpret_cast<void*>(start + first * kPage), (last - first) * kPage);
        });
    } catch (...) {
        // No thread to be had: the writer faults the pages in itself.
    }
}

PagePopulation::~PagePopulation()
{
    stopped_.store(true, std::memory_order_relaxed);
    for (std::thread& thread : threads_)
        thread.join();
}

void PagePopulation::Start(std::vector<Range> ranges, unsigned threads) noexcept
{
    if (!threads_.empty())
        return;
    try {
        std::size_t most = 0;
        for (const Range& range : ranges) {
            const auto [start, bytes] = WholePages(range.memory, range.bytes);
            if (bytes == 0)
                continue;
            const std::size_t slice = std::max<std::size_t>(RoundedUp(bytes / kSlicesOfRange, kHugePage), kHugePage);
            ranges_.push_back({reinterpret_cast<void*>(start), bytes});
            slices_.push_back(slice);
            most = std::max(most, (bytes + slice - 1) / slice);
        }
        units_ = most * ranges_.size();
        for (unsigned i = 0; i < threads && units_ > 0; ++i)
            threads_.emplace_back([this] { Work(); });
    } catch (const std::exception&) {
        // Fewer threads or none: the writer faults the rest in itself.
    }
}

void PagePopulation::Work() noexcept
{
    while (!stopped_.load(std::memory_order_relaxed)) {
        const std::size_t unit = next_.fetch_add(1, std::memory_order_relaxed);
        if (unit >= units_)
            return;
        const std::size_t which = unit % ranges_.size();
        const Range& range = ranges_[which];
        const std::size_t offset = unit / ranges_.size() * slices_[which];
        if (offset >= range.bytes)
            continue;
        // A system that cannot populate, or a failure: the rest is left to the writer.
        if (!PopulatePages(static_cast<char*>(range.memory) + offset, std::min(slices_[which], range.bytes - offset)))
            stopped_.store(true, std::memory_order_relaxed);
    }
}

} // namespace ramure
