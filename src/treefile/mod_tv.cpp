#include "treefile/mod_tv.h"

#include "files/fichiers.h"
#include "platform/code_page.h"
#include "platform/failures.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ramure::MOD_tv {

namespace {

// A field in a description: long enough to recognise, short even for a huge line.
constexpr std::size_t kFieldShown = 60;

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

// The line of a node, "\" written as "/" so that parent keys still match keys.
void BuildLine(std::string_view text, std::string_view parentKey, std::string_view key, const Node& node,
               std::string& line)
{
    line = text;
    line += '\t';
    line += parentKey;
    line += '\t';
    line += key;
    line += '\t';
    line += std::to_string(node.Image());
    line += '\t';
    if (const auto selected = node.SelectedImage())
        line += std::to_string(*selected);
    // Found by memchr: backslashes are rare, and a byte-by-byte pass was a fifth of the save.
    char* const end = line.data() + line.size();
    for (char* at = line.data(); (at = static_cast<char*>(std::memchr(at, '\\', static_cast<std::size_t>(end - at))));)
        *at++ = '/';
}

// The third field of a line, its key, or nothing on a line with fewer: only a guess.
std::string_view KeyFieldOf(std::string_view line)
{
    const std::size_t first = line.find('\t');
    const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos)
        return {};
    const std::size_t end = line.find('\t', second + 1);
    return line.substr(second + 1, end == std::string_view::npos ? std::string_view::npos : end - second - 1);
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

// Writes the line of every node in pre-order, in the stream's encoding; lineNumber counts them.
void WriteLines(TreeControl& tree, TextStream& stream, std::int32_t& lineNumber)
{
    std::string line;
    for (Node current = tree.Nodes().First(); !current.IsEmpty();) {
        ++lineNumber;
        const std::string_view key = current.KeyView();
        RequireNoFileTwin(tree, current, key, lineNumber);
        const Node parent = current.Parent();
        BuildLine(current.TextView(), parent.IsEmpty() ? std::string_view() : parent.KeyView(), key, current, line);
        stream.WriteLine(line);
        std::int32_t depth = 0;
        current = NextInPreOrder(current, depth);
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

        // Kept across lines, so a line costs no allocation beyond the node's own strings.
        std::string line;
        const Relative noRelative;
        Relative parent{std::in_place_type<std::string>};
        std::string& parentKey = std::get<std::string>(parent);
        // A line in pre-order names as its parent the line before it or that line's
        // parent, nearly always: those two are kept, found without a lookup in the
        // whole tree, whose key table a large tree holds far out of the cache.
        Relative last{std::in_place_type<Node>}, lastParent{std::in_place_type<Node>};
        std::string lastKey, lastParentKey;
        std::string next;
        lineNumber = 1;
        stream.ReadLine(next);
        for (bool more = true, first = true; more; first = false) {
            if (!first)
                ++lineNumber;
            line.swap(next);
            // The next line is read before this one is added: its key's place in the key
            // table, a cache miss in a large tree, comes in meanwhile. A failure to read it
            // is told once this line is in, as it would be without reading ahead.
            std::exception_ptr endFailure, readFailure;
            try {
                more = !stream.AtEndOfStream();
            } catch (...) {
                endFailure = std::current_exception();
                more = false;
            }
            if (more) {
                try {
                    stream.ReadLine(next);
                    nodes.PrefetchKey(KeyFieldOf(next));
                } catch (...) {
                    readFailure = std::current_exception();
                }
            }
            std::string_view rest = line;
            const std::string_view text = TakeField(rest, line);
            // An empty parent field makes a root, and so does "0", which is no key.
            bool root = !rest.empty() && rest.front() == '\t';
            if (root) {
                rest.remove_prefix(1);
            } else {
                const std::string_view parentField = TakeField(rest, line);
                root = parentField == "0";
                parentKey.assign(parentField);
            }
            const std::string_view key = TakeField(rest, line);
            const std::string_view imageField = TakeField(rest, line);
            const std::string_view selectedField = rest.empty() ? imageField : rest;
            const std::int32_t image = ImageNumber(imageField, "image");
            const std::int32_t selectedImage = ImageNumber(selectedField, "selected image");
            try {
                Node& lastNode = std::get<Node>(last);
                if (root) {
                    lastNode = nodes.Add(noRelative, std::nullopt, key, text, image, selectedImage);
                    std::get<Node>(lastParent) = Node();
                } else if (parentKey == lastKey && !lastNode.IsEmpty()) {
                    // A child of the line before.
                    std::swap(lastParent, last);
                    lastParentKey.swap(lastKey);
                    std::get<Node>(last) = nodes.Add(lastParent, RelationshipChild, key, text, image, selectedImage);
                } else if (parentKey == lastParentKey && !std::get<Node>(lastParent).IsEmpty()) {
                    // A sibling of the line before.
                    lastNode = nodes.Add(lastParent, RelationshipChild, key, text, image, selectedImage);
                } else {
                    lastNode = nodes.Add(parent, RelationshipChild, key, text, image, selectedImage);
                    std::get<Node>(lastParent) = lastNode.Parent();
                    lastParentKey = parentKey;
                }
                lastKey.assign(key);
            } catch (const Failure& failure) {
                if (failure.Number() == static_cast<std::int32_t>(FailureCode::RelativeNotFound))
                    Fail(FailureCode::UnknownParent, Quote(parentKey, kFieldShown));
                if (failure.Number() == static_cast<std::int32_t>(FailureCode::KeyInUse))
                    Fail(FailureCode::DuplicateKey, Quote(key, kFieldShown));
                throw;
            }
            if (endFailure)
                std::rethrow_exception(endFailure);
            if (readFailure) {
                ++lineNumber;
                std::rethrow_exception(readFailure);
            }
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
