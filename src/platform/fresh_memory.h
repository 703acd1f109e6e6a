#pragma once
// Fresh memory made ready on every core. The first write to a page the system has not
// handed out yet costs a fault and the clearing of the page, and on a virtual machine
// often the host's fault behind it: a loop that fills a large array from its start pays
// them one after another on its one thread. An array of a million outline items (160 MB)
// took 100 to 130 ms to make that way, most of it in those faults.

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace ramure {

// Has the system hand out the pages of bytes of memory from memory on, now, on this
// thread: the whole pages inside them, for the pages at their ends may hold other data.
// False where the system cannot (no MADV_POPULATE_WRITE before Linux 5.14) or would not.
bool PopulatePages(void* memory, std::size_t bytes) noexcept;

// Has the system hand out the pages of bytes of memory from memory on, now, on up to one
// thread a core, so that what is written there next finds them. Only advice: without
// MADV_POPULATE_WRITE (Linux 5.14) or threads the memory serves as it is. Memory of a
// few megabytes is left alone: its faults cost less than threads.
void MakePagesReady(void* memory, std::size_t bytes) noexcept;

// Makes items as a vector of count default values, with its pages made ready first.
template <typename T>
void MakeItems(std::vector<T>& items, std::size_t count)
{
    items.clear();
    items.reserve(count);
    MakePagesReady(items.data(), count * sizeof(T));
    items.resize(count);
}

// Gives ranges of memory their pages ahead of their first write, on threads of its own,
// while the writer goes on. The ranges are taken a slice of each in turn from their
// starts, the way a build fills them side by side, so the pages keep ahead of the writer
// in all of them. Only advice: a range written before its slice comes faults as ever.
class PagePopulation {
public:
    struct Range {
        void* memory = nullptr;
        std::size_t bytes = 0;
    };

    PagePopulation() = default;
    // Stops the threads at their next slice and waits for them: the ranges must outlive it.
    ~PagePopulation();
    PagePopulation(const PagePopulation&) = delete;
    PagePopulation& operator=(const PagePopulation&) = delete;

    // Starts populating ranges on up to threads threads; once only.
    void Start(std::vector<Range> ranges, unsigned threads) noexcept;

private:
    void Work() noexcept;

    std::vector<Range> ranges_;
    std::vector<std::size_t> slices_; // a range's slice, in bytes
    std::size_t units_ = 0;           // slices in all, taken in turn
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stopped_{false};
    std::vector<std::thread> threads_;
};

} // namespace ramure
