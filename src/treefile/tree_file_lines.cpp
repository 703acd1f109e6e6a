#include "treefile/tree_file_lines.h"

#include "outline/tree_control.h"
#include "platform/code_page.h"
#include "platform/failures.h"
#include "platform/utf8.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace ramure::MOD_tv {

namespace {

// An image field: an optional sign and decimal digits, nothing else, within 32 bits.
std::int32_t ImageNumber(std::string_view field, const char* which)
{
    std::string_view digits = field;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        Fail(FailureCode::BadImageNumber, std::string(which) + " " + Quote(field, kFieldShown));
    const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                        : std::int64_t{std::numeric_limits<std::int32_t>::max()};
    std::int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > limit)
            Fail(FailureCode::ImageOutOfRange, std::string(which) + " " + Quote(field, kFieldShown));
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

// Takes the field before the next TAB off the front of rest.
std::string_view TakeField(std::string_view& rest, std::string_view line)
{
    const std::size_t tab = rest.find('\t');
    if (tab == std::string_view::npos) {
        if (line.empty())
            Fail(FailureCode::LineTooFewFields, "the line is blank");
        const auto tabs = std::count(line.begin(), line.end(), '\t');
        Fail(FailureCode::LineTooFewFields, "it holds " + std::to_string(tabs) + " TABs where 4 are needed");
    }
    const std::string_view field = rest.substr(0, tab);
    rest.remove_prefix(tab + 1);
    return field;
}

// The fields of a line in UTF-8; the views are into line.
LineFields FieldsOf(std::string_view line)
{
    LineFields fields;
    std::string_view rest = line;
    fields.text = TakeField(rest, line);
    // An empty parent field makes a root, and so does "0", which is no key.
    fields.root = !rest.empty() && rest.front() == '\t';
    if (fields.root) {
        rest.remove_prefix(1);
    } else {
        fields.parentKey = TakeField(rest, line);
        fields.root = fields.parentKey == "0";
    }
    fields.key = TakeField(rest, line);
    const std::string_view imageField = TakeField(rest, line);
    const std::string_view selectedField = rest.empty() ? imageField : rest;
    fields.image = ImageNumber(imageField, "image");
    fields.selectedImage = ImageNumber(selectedField, "selected image");
    if (fields.root)
        fields.parentKey = {};
    fields.keyHash = NodeLoader::HashOfKey(fields.key);
    return fields;
}

// A run of whole lines and what taking them apart gave: the fields of the lines up to
// the first that failed, and that failure.
struct Run {
    std::string_view bytes;
    std::vector<LineFields> lines;
    // The lines of the code page beyond ASCII, in UTF-8, in blocks that never move.
    std::vector<std::string> decoded;
    std::exception_ptr failure;
    std::atomic<bool> ready{false};
};

// Takes the lines of a run apart; the last line of the file may have no LF, and then
// keeps a CR it ends with, as the text streams do.
void TakeRunApart(Run& run, TextEncoding encoding) noexcept
{
    // The fields and decoded lines go to vectors of this thread's own, and to the run at
    // the end: the runs lie side by side, and a thread writing to its run on every line
    // would pass the cache line it shares with the next run from core to core.
    std::vector<LineFields> lines;
    std::vector<std::string> decoded;
    try {
        std::string_view rest = run.bytes;
        lines.reserve(static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '\n')) + 1);
        while (!rest.empty()) {
            const auto* end = static_cast<const char*>(std::memchr(rest.data(), '\n', rest.size()));
            std::string_view line = rest.substr(0, end ? static_cast<std::size_t>(end - rest.data()) : rest.size());
            rest.remove_prefix(end ? line.size() + 1 : rest.size());
            if (end && !line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (encoding == TextEncoding::Utf8) {
                if (!IsUtf8(line))
                    Fail(FailureCode::TextNotUtf8);
            } else if (AsciiRun(line) != line.size()) {
                // A block has room for the line at its widest, three bytes a byte, so it
                // never moves and the views of the lines before stay valid.
                constexpr std::size_t kDecodedBlock = std::size_t{64} << 10;
                if (decoded.empty() || decoded.back().capacity() - decoded.back().size() < line.size() * 3) {
                    decoded.emplace_back();
                    decoded.back().reserve(std::max(kDecodedBlock, line.size() * 3));
                }
                std::string& block = decoded.back();
                const std::size_t start = block.size();
                AppendFromCodePage(line, block);
                line = std::string_view(block).substr(start);
            }
            lines.push_back(FieldsOf(line));
        }
    } catch (...) {
        run.failure = std::current_exception();
    }
    run.lines = std::move(lines);
    run.decoded = std::move(decoded);
}

// The runs of bytes: whole lines, about runBytes each.
std::vector<std::string_view> RunsOf(std::string_view bytes, std::size_t runBytes)
{
    std::vector<std::string_view> runs;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.size();
        if (bytes.size() - start > runBytes) {
            const std::size_t lineEnd = bytes.find('\n', start + runBytes - 1);
            end = lineEnd == std::string_view::npos ? bytes.size() : lineEnd + 1;
        }
        runs.push_back(bytes.substr(start, end - start));
        start = end;
    }
    return runs;
}

// The threads that take runs apart ahead of the linking, each the next run not yet
// taken, as far as kRunsAhead a thread beyond the last run linked: the fields of runs
// waiting to be linked are memory.
class RunWorkers {
public:
    RunWorkers(std::vector<Run>& runs, TextEncoding encoding, unsigned threads)
        : runs_(runs), encoding_(encoding), ahead_(std::size_t{kRunsAhead} * std::max(threads, 1u))
    {
        try {
            for (unsigned i = 1; i < threads; ++i)
                threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // Fewer threads, then; the calling thread takes the runs none takes.
        }
    }
    ~RunWorkers()
    {
        linked_.store(kStopped);
        linked_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }
    RunWorkers(const RunWorkers&) = delete;
    RunWorkers& operator=(const RunWorkers&) = delete;

    // Run index taken apart, by a worker or else by the calling thread.
    Run& Await(std::size_t index)
    {
        Run& run = runs_[index];
        std::size_t expected = index;
        if (next_.compare_exchange_strong(expected, index + 1)) {
            TakeRunApart(run, encoding_);
            return run;
        }
        run.ready.wait(false, std::memory_order_acquire);
        return run;
    }

    // Runs before index are linked: their room goes, and the workers may go further.
    void Linked(std::size_t index)
    {
        linked_.store(index, std::memory_order_release);
        linked_.notify_all();
    }

private:
    static constexpr unsigned kRunsAhead = 2;
    static constexpr std::size_t kStopped = std::numeric_limits<std::size_t>::max();

    void Work() noexcept
    {
        for (;;) {
            std::size_t linked = linked_.load(std::memory_order_acquire);
            const std::size_t index = next_.load();
            if (linked == kStopped || index >= runs_.size())
                return;
            if (index >= linked + ahead_) {
                linked_.wait(linked, std::memory_order_acquire);
                continue;
            }
            std::size_t expected = index;
            if (!next_.compare_exchange_weak(expected, index + 1))
                continue;
            Run& run = runs_[index];
            TakeRunApart(run, encoding_);
            run.ready.store(true, std::memory_order_release);
            run.ready.notify_one();
        }
    }

    std::vector<Run>& runs_;
    const TextEncoding encoding_;
    const std::size_t ahead_;
    std::atomic<std::size_t> next_{0};   // the first run no thread has taken
    std::atomic<std::size_t> linked_{0}; // the runs linked, or kStopped
    std::vector<std::thread> threads_;
};

// The bytes of a run on one thread: its fields stay below the size the allocator maps
// on its own, and so come back from the memory the run before freed.
constexpr std::size_t kRunAloneBytes = std::size_t{64} << 10;

// The threads that pay for bytes: one for every bytesPerThread, within the machine.
unsigned ThreadsFor(std::size_t bytes, const LoadSharing& sharing)
{
    const std::size_t paying = bytes / std::max<std::size_t>(sharing.bytesPerThread, 1);
    if (paying <= 1)
        return 1; // without asking the machine, which reads a file
    const unsigned most = sharing.threads != 0 ? sharing.threads : std::max(std::thread::hardware_concurrency(), 1u);
    return static_cast<unsigned>(std::clamp<std::size_t>(paying, 1, most));
}

} // namespace

void TakeLinesApart(std::string_view bytes, TextEncoding encoding, const LoadSharing& sharing,
                    std::int32_t& lineNumber,
                    const std::function<void(std::span<const LineFields>, std::int32_t& lineNumber)>& link)
{
    // On one thread a run is linked as soon as it is taken apart: small runs then keep the
    // fields in memory the allocator hands out again, run after run.
    const unsigned threads = ThreadsFor(bytes.size(), sharing);
    const std::size_t runBytes = threads > 1 ? sharing.runBytes : std::min(sharing.runBytes, kRunAloneBytes);
    const std::vector<std::string_view> pieces = RunsOf(bytes, std::max<std::size_t>(runBytes, 1));
    std::vector<Run> runs(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i)
        runs[i].bytes = pieces[i];
    RunWorkers workers(runs, encoding, threads);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        Run& run = workers.Await(i);
        link(run.lines, lineNumber);
        if (run.failure) {
            ++lineNumber;
            std::rethrow_exception(run.failure);
        }
        std::vector<LineFields>().swap(run.lines);
        std::vector<std::string>().swap(run.decoded);
        workers.Linked(i + 1);
    }
}

} // namespace ramure::MOD_tv
