#pragma once
// Work over the items of a large outline or the bytes of a large file, cut into chunks that
// run on every core of the machine; a small one runs on this thread alone, where starting
// threads would cost more than they save.

#include <algorithm>
#include <cstddef>
#include <exception>
#include <string_view>
#include <thread>
#include <vector>

namespace ramure {

// The threads for count units of work, of which a thread must have at least least to pay.
inline std::size_t ThreadsFor(std::size_t count, std::size_t least) noexcept
{
    const std::size_t paying = count / std::max<std::size_t>(least, 1);
    if (paying <= 1)
        return 1; // without asking the machine, which reads a file for it
    const std::size_t cores = std::max<std::size_t>(1, std::thread::hardware_concurrency());
    return std::min(paying, cores);
}

// Runs work(chunk, begin, end) over [0, count) cut into chunks, each [begin, end), chunk
// the chunk's number from 0 and the chunks in order; gives the number of chunks. The
// first failure of a chunk, by its number, is thrown once all have ended.
template <typename Work>
std::size_t RunInChunks(std::size_t count, std::size_t least, Work&& work)
{
    const std::size_t chunks = ThreadsFor(count, least);
    if (chunks == 1) {
        work(std::size_t{0}, std::size_t{0}, count);
        return 1;
    }
    std::vector<std::exception_ptr> failures(chunks);
    {
        std::vector<std::jthread> threads;
        threads.reserve(chunks - 1);
        const auto run = [&](std::size_t chunk) {
            try {
                work(chunk, count * chunk / chunks, count * (chunk + 1) / chunks);
            } catch (...) {
                failures[chunk] = std::current_exception();
            }
        };
        for (std::size_t chunk = 1; chunk < chunks; ++chunk)
            threads.emplace_back(run, chunk);
        run(0);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return chunks;
}

// Where chunks runs of whole lines of bytes start, each about as long as the others: chunks
// + 1 offsets, the last the size of bytes. A line break is ASCII, so no UTF-8 character
// spans two runs.
inline std::vector<std::size_t> LineChunkStarts(std::string_view bytes, std::size_t chunks)
{
    std::vector<std::size_t> starts(chunks + 1, bytes.size());
    starts[0] = 0;
    for (std::size_t chunk = 1; chunk < chunks; ++chunk) {
        const std::size_t stop = bytes.find('\n', std::max(starts[chunk - 1], bytes.size() * chunk / chunks));
        starts[chunk] = stop == std::string_view::npos ? bytes.size() : stop + 1;
    }
    return starts;
}

} // namespace ramure
