#pragma once
// Fresh memory made ready on every core. The first write to a page the system has not
// handed out yet costs a fault and the clearing of the page, and on a virtual machine
// often the host's fault behind it: a loop that fills a large array from its start pays
// them one after another on its one thread. An array of a million outline items (160 MB)
// took 100 to 130 ms to make that way, most of it in those faults.

#include <cstddef>
#include <vector>

namespace ramure {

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

} // namespace ramure
