#include "treefile/mod_tv.h"

#include "files/fichiers.h"
#include "outline/depth_path.h"
#include "platform/code_page.h"
#include "platform/failures.h"
#include "platform/line_shares.h"
#include "platform/parallel_chunks.h"
#include "treefile/tree_file_lines.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <exception>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ramure::MOD_tv {

namespace {

// Set for the whole process; each load reads it once.
std::atomic<unsigned> sharedThreads{LoadSharing{}.threads};
std::atomic<std::size_t> sharedBytesPerThread{LoadSharing{}.bytesPerThread};
std::atomic<std::size_t> sharedRunBytes{LoadSharing{}.runBytes};
std::atomic<std::size_t> sharedWindowBytes{LoadSharing{}.windowBytes};

LoadSharing CurrentLoadSharing() noexcept
{
    return {sharedThreads.load(), sharedBytesPerThread.load(), sharedRunBytes.load(), sharedWindowBytes.load()};
}

void AppendNumber(std::int32_t number, std::string& line)
{
    char digits[12];
    const auto [end, failed] = std::to_chars(std::begin(digits), std::end(digits), number);
    line.append(digits, static_cast<std::size_t>(end - digits));
}

// The line of a node, "\" written as "/" so that parent keys still match keys.
void BuildLine(const WalkedNode& node, std::string_view parentKey, std::string& line)
{
    line = node.text;
    line += '\t';
    line += parentKey;
    line += '\t';
    line += node.key;
    line += '\t';
    AppendNumber(node.image, line);
    line += '\t';
    if (node.selectedImage)
        AppendNumber(*node.selectedImage, line);
    // Found by memchr: backslashes are rare, and a byte-by-byte pass was a fifth of the save.
    char* const end = line.data() + line.size();
    for (char* at = line.data(); (at = static_cast<char*>(std::memchr(at, '\\', static_cast<std::size_t>(end - at))));)
        *at++ = '/';
}

// Adds the nodes of a run of lines in their order; lineNumber counts them. The key
// table's place of a key some lines ahead is fetched meanwhile: in a large tree it is
// a cache miss.
void LinkRun(NodeLoader& loader, std::span<const LineFields> run, std::int32_t& lineNumber)
{
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < run.size(); ++i) {
        if (i + kAhead < run.size())
            loader.PrefetchKey(run[i + kAhead].keyHash);
        const LineFields& line = run[i];
        ++lineNumber;
        try {
            if (line.root)
                loader.AddRoot(line.key, line.keyHash, line.text, line.image, line.selectedImage);
            else
                loader.AddChild(line.parentKey, line.key, line.keyHash, line.text, line.image, line.selectedImage);
        } catch (const Failure& failure) {
            if (failure.Number() == static_cast<std::int32_t>(FailureCode::RelativeNotFound))
                Fail(FailureCode::UnknownParent, Quote(line.parentKey, kFieldShown));
            if (failure.Number() == static_cast<std::int32_t>(FailureCode::KeyInUse))
                Fail(FailureCode::DuplicateKey, Quote(line.key, kFieldShown));
            throw;
        }
    }
}

// The caught failure, with the line it concerns when there is one.
std::int32_t Report(std::int32_t lineNumber, FileError* error) noexcept
{
    FileError caught = CaughtFailure(lineNumber);
    const std::int32_t number = caught.number;
    if (error)
        *error = std::move(caught);
    return number;
}

// The line a node's line would take in the file: its place in the pre-order walk.
std::int32_t LineOf(TreeControl& tree, const Node& node)
{
    std::int32_t line = 1;
    std::int32_t depth = 0;
    for (Node current = tree.Nodes().First(); !current.IsEmpty(); current = NextInPreOrder(current, depth), ++line)
        if (current == node)
            return line;
    return 0;
}

// A key holding "\\" is written with "/", so it must not meet another key that way: the
// file could not be loaded again. The failure is reported at the later of the two lines
// and names the other.
void RequireNoFileTwin(TreeControl& tree, const Node& node, std::string_view key, std::int32_t& lineNumber)
{
    if (key.find('\\') == std::string_view::npos)
        return;
    const Node twin = tree.Nodes().FileTwin(key, node);
    if (twin.IsEmpty())
        return;
    const std::int32_t twinLine = LineOf(tree, twin);
    std::string here(key), there = twin.Key();
    if (twinLine > lineNumber)
        std::swap(here, there);
    const std::int32_t otherLine = std::min(twinLine, lineNumber);
    lineNumber = std::max(twinLine, lineNumber);
    Fail(FailureCode::KeysMeetInFile, Quote(here, kFieldShown) + " here and " + Quote(there, kFieldShown)
                                          + " at line " + std::to_string(otherLine));
}

// The byte-order mark's bytes read as the code page: "\u00EF\u00BB\u00BF".
constexpr std::string_view kMarkAsCodePage = "\xC3\xAF\xC2\xBB\xC2\xBF";

// Whether the first text starts with the mark's three characters, which the code page
// would write as the very bytes that make a file UTF-8 on its load.
bool StartsLikeTheMark(TreeControl& tree)
{
    const Node first = tree.Nodes().First();
    return !first.IsEmpty() && first.TextView().starts_with(kMarkAsCodePage);
}

// Whether the file must be UTF-8. An outline whose texts and keys all fit the code page
// is written in it, byte for byte as before UTF-8 files; any other needs UTF-8.
bool NeedsUtf8(TreeControl& tree)
{
    return StartsLikeTheMark(tree) || !tree.Nodes().EveryTextAndKey(CodePageHoldsText);
}

// A file that starts with the mark is UTF-8 throughout: a line that is not says so.
void ExplainNotUtf8(FileError* error) noexcept
{
    if (!error || error->number != static_cast<std::int32_t>(FailureCode::TextNotUtf8))
        return;
    try {
        error->description += ": the file starts with the UTF-8 byte-order mark, so every line must be UTF-8";
    } catch (...) {
        // The number and the line still tell.
    }
}

std::int32_t PassOn(FileError* error, const FileError& result)
{
    if (error)
        *error = result;
    return result.number;
}

// Closes the stream of a save or load that went well; a failure to close is the result.
std::int32_t CloseAndPassOn(TextStream& stream, FileError* error)
{
    FileError closed;
    Fichiers::CloseTextStream(stream, closed);
    return PassOn(error, closed);
}

// The walk of a save takes so many nodes at a time, whose lines are made on the cores the
// machine has, a share of at least so many nodes a thread (as the menu script's).
// A tree too small for threads is walked in small batches, which stay in the cache and in
// memory the allocator hands out again.
constexpr std::size_t kBatchNodes = std::size_t{1} << 17;
constexpr std::size_t kBatchNodesAlone = 1024;
constexpr std::size_t kLeastNodesOfThread = 12000;

// A line of a share held back, to be written in its turn by the calling thread: its key
// holds "\" (which must meet no other key in the file), or the line could not be made or
// encoded.
struct HeldLine {
    std::size_t offset = 0;      // in bytes, where the line would have gone
    std::size_t linesBefore = 0; // the lines of bytes before it
    std::size_t node = 0;        // in the batch
    std::string line;            // the line, when it was made
    std::exception_ptr failure;  // the failure of making it, else none
};

// The lines of a share of a batch in the file's bytes, and those held back.
using FileLines = LineShare<HeldLine>;

void MakeFileLines(std::span<const WalkedNode> nodes, std::span<const std::string_view> parentKeys,
                   std::size_t first, TextEncoding encoding, FileLines& share)
{
    // In lines of this thread's own, their room taken from the share's and given back:
    // the shares lie side by side, and writing to one on every line would pass the cache
    // line it shares with the next from core to core.
    FileLines made = std::move(share);
    made.Clear();
    std::string line;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // A line that fails stops the save there, so the share stops there too: a tree
        // beyond the code page, whose save fails on its first line and starts over in
        // UTF-8, would otherwise fail every line of its first batch.
        try {
            BuildLine(nodes[i], parentKeys[i], line);
        } catch (...) {
            made.held.push_back({made.bytes.size(), made.lines, first + i, {}, std::current_exception()});
            break;
        }
        if (nodes[i].key.find('\\') != std::string_view::npos) {
            made.held.push_back({made.bytes.size(), made.lines, first + i, line, {}});
            continue;
        }
        try {
            TextStream::EncodeLine(line, encoding, made.bytes);
            ++made.lines;
        } catch (...) {
            made.held.push_back({made.bytes.size(), made.lines, first + i, line, {}});
            break;
        }
    }
    share = std::move(made);
}

// Writes the line of every node in pre-order, in the stream's encoding; lineNumber counts
// them. The walk goes a batch at a time, whose lines are made on every core and written
// here in order; a line held back is written in its turn through WriteLine, which fails
// as it always did, so the first failure stops the save at its line.
void WriteLines(TreeControl& tree, TextStream& stream, std::int32_t& lineNumber)
{
    const auto written = [&](std::string_view bytes, std::size_t lines) {
        std::size_t failedLine = 0;
        try {
            stream.WriteEncodedLines(bytes, &failedLine);
        } catch (...) {
            lineNumber += static_cast<std::int32_t>(failedLine);
            throw;
        }
        lineNumber += static_cast<std::int32_t>(lines);
    };
    // A line in its turn, through the stream's own encoding, after the check of its key.
    const auto writeLine = [&](std::string_view key, const std::string& line) {
        ++lineNumber;
        if (key.find('\\') != std::string_view::npos)
            RequireNoFileTwin(tree, tree.Nodes().Item(std::string(key)), key, lineNumber);
        stream.WriteLine(line);
    };
    const TextEncoding encoding = stream.Encoding();
    PreOrderWalk walk(tree.Nodes());
    std::vector<WalkedNode> batch;
    std::vector<std::string_view> parentKeys;
    std::vector<FileLines> shares;
    DepthPath<std::string_view> path; // the keys of the nodes on the walk's path
    std::int32_t depth = 0;
    const auto count = static_cast<std::size_t>(tree.Nodes().Count());
    const std::size_t batchNodes = count < 2 * kLeastNodesOfThread ? kBatchNodesAlone : kBatchNodes;
    batch.reserve(std::min(count, batchNodes));
    while (walk.Next(batch, batchNodes)) {
        parentKeys.resize(batch.size());
        for (std::size_t i = 0; i < batch.size(); ++i) {
            path.Move(batch[i].depth - depth);
            depth = batch[i].depth;
            parentKeys[i] = depth == 0 ? std::string_view() : path.Parent();
            if (batch[i].children != 0)
                path.Here() = batch[i].key;
        }
        const std::size_t threads = ThreadsFor(batch.size(), kLeastNodesOfThread);
        if (threads == 1) {
            // Straight into the stream: the lines of a batch gathered first cost a small
            // tree more in fresh memory than they save.
            std::string line;
            for (std::size_t i = 0; i < batch.size(); ++i) {
                BuildLine(batch[i], parentKeys[i], line);
                writeLine(batch[i].key, line);
            }
            continue;
        }
        shares.resize(std::max(shares.size(), threads));
        const std::size_t made =
            RunInChunks(batch.size(), kLeastNodesOfThread, [&](std::size_t share, std::size_t begin, std::size_t end) {
                MakeFileLines(std::span(batch).subspan(begin, end - begin),
                              std::span(parentKeys).subspan(begin, end - begin), begin, encoding, shares[share]);
            });
        for (std::size_t share = 0; share < made; ++share) {
            HandOver(shares[share], written, [&](const HeldLine& held) {
                if (held.failure) {
                    ++lineNumber;
                    std::rethrow_exception(held.failure);
                }
                writeLine(batch[held.node].key, held.line);
            });
        }
    }
}

// The whole file, behind the mark in UTF-8 when utf8; closes the stream once all is in.
std::int32_t WriteFile(TreeControl& tree, TextStream& stream, bool utf8, FileError* error)
{
    std::int32_t lineNumber = 0;
    try {
        if (utf8) {
            stream.SetEncoding(TextEncoding::Utf8);
            stream.WriteByteOrderMark();
        }
        WriteLines(tree, stream, lineNumber);
    } catch (...) {
        return Report(lineNumber, error);
    }
    return CloseAndPassOn(stream, error);
}

} // namespace

void SetLoadSharing(const LoadSharing& sharing) noexcept
{
    sharedThreads.store(sharing.threads);
    sharedBytesPerThread.store(sharing.bytesPerThread);
    sharedRunBytes.store(sharing.runBytes);
    sharedWindowBytes.store(sharing.windowBytes);
}

Node NextNode(Node& current, std::int32_t& depth) noexcept
{
    try {
        return NextInPreOrder(current, depth);
    } catch (...) {
        return {};
    }
}

std::int32_t SaveTreeTo(TreeControl& tree, TextStream& stream, FileError* error)
{
    bool utf8 = false;
    try {
        utf8 = NeedsUtf8(tree);
    } catch (...) {
        return Report(0, error);
    }
    return WriteFile(tree, stream, utf8, error);
}

std::int32_t SaveTree(TreeControl& tree, const std::string& path, FileError* error)
{
    std::unique_ptr<TextStream> stream;
    FileError created;
    if (Fichiers::CreateTextStream(path, stream, created) != 0)
        return PassOn(error, created);
    // Nearly every outline fits the code page, so it is written in it at once: that spares
    // the scan of the whole tree, a quarter of the save at a million nodes. A line beyond
    // the code page drops this stream, which leaves the file as it was, and starts over.
    std::int32_t lineNumber = 0;
    try {
        if (!StartsLikeTheMark(tree)) {
            WriteLines(tree, *stream, lineNumber);
            return CloseAndPassOn(*stream, error);
        }
    } catch (const Failure& failure) {
        if (failure.Number() != static_cast<std::int32_t>(FailureCode::TextNotInCodePage))
            return Report(lineNumber, error);
    } catch (...) {
        return Report(lineNumber, error);
    }
    stream.reset();
    if (Fichiers::CreateTextStream(path, stream, created) != 0)
        return PassOn(error, created);
    return WriteFile(tree, *stream, true, error);
}

std::int32_t LoadTreeFrom(TreeControl& tree, TextStream& stream, FileError* error)
{
    std::int32_t lineNumber = 0;
    try {
        BulkChange bulk(tree);
        NodeCollection& nodes = tree.Nodes();
        nodes.Clear();
        if (stream.SkipByteOrderMark())
            stream.SetEncoding(TextEncoding::Utf8);
        if (stream.AtEndOfStream())
            Fail(FailureCode::EmptyTreeFile);

        NodeLoader loader(nodes);
        const LoadSharing sharing = CurrentLoadSharing();
        // A file one thread takes apart is read in small windows, whose room is made once
        // and taken again: a fresh page is dear, and a small file pays for every one.
        constexpr std::size_t kWindowAlone = std::size_t{256} << 10;
        const bool alone = stream.BytesLeft() < 2 * sharing.bytesPerThread;
        const std::size_t window = std::max<std::size_t>(alone ? std::min(sharing.windowBytes, kWindowAlone)
                                                               : sharing.windowBytes, 1);
        const auto link = [&](std::span<const LineFields> run, std::int32_t& line) { LinkRun(loader, run, line); };
        // The file a window of bytes at a time, its whole lines taken apart on several
        // threads and linked here, line after line; a line cut by the window's end waits
        // for the next. A failure to read is told once the lines before it are in, at the
        // line it cut, or at the line before when it came right after that line's end.
        std::string bytes;
        for (bool first = true;; first = false) {
            // The window's room is kept, filled up behind the line cut last time; a line
            // longer than half of it doubles it.
            const std::size_t wanted = std::max(window - std::min(bytes.size(), window), bytes.size());
            std::size_t read = 0;
            try {
                read = stream.ReadSome(bytes, wanted);
            } catch (...) {
                const std::size_t whole = bytes.rfind('\n') + 1; // 0 without a line end
                const bool cutsALine = whole < bytes.size();
                TakeLinesApart(std::string_view(bytes).substr(0, whole), stream.Encoding(), sharing, lineNumber, link);
                if (cutsALine)
                    ++lineNumber;
                throw;
            }
            const bool atEnd = read < wanted;
            const std::size_t whole = atEnd ? bytes.size() : bytes.rfind('\n') + 1;
            if (whole == 0 && !atEnd)
                continue; // a line longer than the window
            const std::string_view lines = std::string_view(bytes).substr(0, whole);
            TakeLinesApart(lines, stream.Encoding(), sharing, lineNumber, link);
            if (first && !atEnd) {
                // Room for the nodes of a file as dense as its first window, made once that
                // window is in: a file that fails at its start reserves nothing.
                const double left = static_cast<double>(stream.BytesLeft()) / static_cast<double>(lines.size());
                loader.Expect(static_cast<std::size_t>(static_cast<double>(lineNumber) * std::min(left, 1e4)));
            }
            if (atEnd)
                break;
            bytes.erase(0, whole);
        }
    } catch (...) {
        const std::int32_t number = Report(lineNumber, error);
        ExplainNotUtf8(error);
        return number;
    }
    return CloseAndPassOn(stream, error);
}

std::int32_t LoadTree(TreeControl& tree, const std::string& path, FileError* error)
{
    std::unique_ptr<TextStream> stream;
    FileError opened;
    if (Fichiers::OpenTextStream(path, stream, true, false, opened) != 0)
        return PassOn(error, opened);
    return LoadTreeFrom(tree, *stream, error);
}

} // namespace ramure::MOD_tv
