#include "export/menu_script.h"

#include "outline/depth_path.h"
#include "outline/node_key.h"
#include "platform/code_page.h"
#include "platform/failures.h"
#include "platform/parallel_chunks.h"
#include "platform/line_shares.h"
#include "platform/text_stream.h"
#include "platform/utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <exception>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ramure {

namespace {

// A batch of the walk: its statements are some megabytes, made again in the same room.
constexpr std::size_t kBatchNodes = std::size_t{1} << 17;
// The nodes a thread must have to pay for its start.
constexpr std::size_t kLeastNodesOfThread = 12000;

constexpr std::string_view kHeader[] = {"var PageID=-1;", "var LastID=-1;"};
constexpr std::string_view kRootHead = "PageID = theMenu.addEntry(-1, \"Folder\", \"";
constexpr std::string_view kFolderHead = "LastID = theMenu.addChild(";
constexpr std::string_view kDocumentHead = "PageID = theMenu.addChild(";
constexpr std::string_view kFolderKind = ", \"Folder\", \"";
constexpr std::string_view kDocumentKind = ", \"Document\", \"";
constexpr std::string_view kSeparator = "\", \"";
constexpr std::string_view kTail = "\");";

static_assert(kRootHead.size() == 41 && kFolderHead.size() == 26 && kDocumentHead.size() == 26);
static_assert(kFolderKind.size() == 13 && kDocumentKind.size() == 15);
static_assert(kSeparator.size() == 4 && kTail.size() == 3);

// The unsafe bytes of a field are '"', '\\', CR and LF: they could end a script string
// early or break its line. They are ASCII, and neither UTF-8 nor the file's code page
// uses them inside another character, so a field is safe to handle byte by byte.
//
// Beyond ASCII, the code page script looks at every character, to escape those the code
// page lacks; the UTF-8 script only at those that start with 0xE2, as U+2028 and U+2029 do.
// Everything else, ASCII runs above all, goes into the line whole.

// The bytes that AppendField does not copy as they are, for each encoding: one look-up a
// byte, where a chain of comparisons would cost the ASCII runs.
struct SpecialBytes {
    std::array<bool, 256> codePage{};
    std::array<bool, 256> utf8{};
};

constexpr SpecialBytes kSpecial = [] {
    SpecialBytes special;
    for (const unsigned char unsafe : {'"', '\\', '\r', '\n'})
        special.codePage[unsafe] = special.utf8[unsafe] = true;
    for (std::size_t byte = 0x80; byte < 0x100; ++byte)
        special.codePage[byte] = true;
    special.utf8[0xE2] = true;
    return special;
}();

// The place of the first byte of field from from on that AppendField does not copy as it
// is, or npos.
std::size_t FindSpecial(std::string_view field, std::size_t from, MenuEncoding encoding) noexcept
{
    const std::array<bool, 256>& special = encoding == MenuEncoding::CodePage ? kSpecial.codePage : kSpecial.utf8;
    for (; from < field.size(); ++from)
        if (special[static_cast<unsigned char>(field[from])])
            return from;
    return std::string_view::npos;
}

// "\uXXXX" for a character below U+10000, a pair of them for a surrogate pair above.
void AppendUnicodeEscape(char32_t character, std::string& line)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    char escape[12];
    const auto unit = [&](char* at, std::uint32_t value) {
        at[0] = '\\';
        at[1] = 'u';
        for (int digit = 0; digit < 4; ++digit)
            at[2 + digit] = kHex[(value >> (12 - 4 * digit)) & 0xF];
    };
    if (character < 0x10000) {
        unit(escape, character);
        line.append(escape, 6);
    } else {
        unit(escape, 0xD800 + ((character - 0x10000) >> 10));
        unit(escape + 6, 0xDC00 + ((character - 0x10000) & 0x3FF));
        line.append(escape, 12);
    }
}

// Appends the byte at at of field, beyond ASCII, with the rest of its character, moving at
// past them: the character as it is, or its escape where the script's encoding needs one
// (see the header). A byte that starts no UTF-8 character goes alone, as it is, for the
// stream to refuse.
void AppendBeyondAscii(std::string_view field, std::size_t& at, MenuEncoding encoding, std::string& line)
{
    std::size_t end = at;
    const char32_t character = NextCharacter(field, end);
    if (end > field.size() || !IsUtf8(field.substr(at, end - at))) {
        line += field[at++];
        return;
    }
    const bool separator = character == 0x2028 || character == 0x2029;
    if (separator || (encoding == MenuEncoding::CodePage && !CodePageHolds(character)))
        AppendUnicodeEscape(character, line);
    else
        line.append(field.substr(at, end - at));
    at = end;
}

// Appends field as the body of a double-quoted script string (see the header). Most
// fields hold none of the unsafe bytes and go in whole.
//
// A run of n backslashes is written n times, then, when n is odd, its last backslash
// takes the next byte: a '"' or '\'' goes after it as the author's escape, anything
// else (the end of the field included) gets a second backslash first. So every
// backslash written starts \\, \", \', \r, \n or \u, which every script reads, strict
// or not, and a backslash shows as typed unless it forms one of the first three with the
// byte after it. The fields a\\"b, a\\\"b and C:\x4\ are written a\\\"b, a\\\"b and
// C:\\x4\\, and show as a\"b, a\"b and C:\x4\.
void AppendField(std::string_view field, MenuEncoding encoding, std::string& line)
{
    std::size_t from = 0;
    for (std::size_t at; (at = FindSpecial(field, from, encoding)) != std::string_view::npos;) {
        line.append(field.substr(from, at - from));
        const char c = field[at];
        if (static_cast<unsigned char>(c) >= 0x80) {
            from = at;
            AppendBeyondAscii(field, from, encoding, line);
            continue;
        }
        if (c != '\\') {
            line += '\\';
            line += c == '"' ? '"' : c == '\r' ? 'r' : 'n';
            from = at + 1;
            continue;
        }
        from = field.find_first_not_of('\\', at);
        if (from == std::string_view::npos)
            from = field.size();
        line.append(field.substr(at, from - at));
        if ((from - at) % 2 == 0)
            continue;
        if (from < field.size() && (field[from] == '"' || field[from] == '\''))
            line += field[from++];
        else
            line += '\\';
    }
    line.append(field.substr(from));
}

// The statement of a node with text and key: a root entry when parentNumber is -1, else
// a child of the statement numbered parentNumber.
void AppendStatement(std::string_view text, std::string_view key, std::int32_t parentNumber, bool folder,
                     MenuEncoding encoding, std::string& line)
{
    if (parentNumber < 0) {
        line += kRootHead;
    } else {
        line += folder ? kFolderHead : kDocumentHead;
        char digits[16];
        const auto written = std::to_chars(std::begin(digits), std::end(digits), parentNumber);
        line.append(digits, written.ptr);
        line += folder ? kFolderKind : kDocumentKind;
    }
    const KeyParts parts = SplitKey(key);
    AppendField(text, encoding, line);
    line += kSeparator;
    std::string decoded; // filled only for a URL that holds an escaped "_"
    AppendField(TrimSpaces(DecodeKeyUrl(parts.url, decoded)), encoding, line);
    line += kSeparator;
    AppendField(TrimSpaces(parts.message), encoding, line);
    line += kTail;
}

// A statement of a share kept aside, to be told in turn.
struct FailedStatement {
    std::size_t offset = 0;      // in bytes, where the line would have gone
    std::size_t linesBefore = 0; // the lines of bytes before it
    std::string statement;       // a line the encoding refused, else empty
    std::exception_ptr failure;  // the failure of making the statement, else none
};

// The statements of a share of a batch of the walk, in the stream's bytes, made on a
// thread of its own; the lines that could not be made are held.
using Statements = LineShare<FailedStatement>;

void MakeStatements(std::span<const WalkedNode> nodes, std::span<const std::int32_t> parents,
                    MenuEncoding encoding, Statements& share)
{
    // Made in a statements of this thread's own, its room taken from the share's and
    // given back at the end: the shares lie side by side, and a thread writing to its
    // share on every line would pass the cache line it shares with the next share
    // from core to core.
    Statements made = std::move(share);
    const TextEncoding bytes = encoding == MenuEncoding::Utf8 ? TextEncoding::Utf8 : TextEncoding::CodePage;
    made.Clear();
    std::string line;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        try {
            line.clear();
            AppendStatement(nodes[i].text, nodes[i].key, parents[i], nodes[i].children != 0, encoding, line);
        } catch (...) {
            made.held.push_back({made.bytes.size(), made.lines, {}, std::current_exception()});
            continue;
        }
        try {
            TextStream::EncodeLine(line, bytes, made.bytes);
            ++made.lines;
        } catch (...) {
            made.held.push_back({made.bytes.size(), made.lines, line, {}});
        }
    }
    share = std::move(made);
}

} // namespace

std::string MenuShownText(std::string_view field)
{
    std::string shown;
    shown.reserve(field.size());
    for (std::size_t at = 0; at < field.size(); ++at) {
        const char next = at + 1 < field.size() ? field[at + 1] : '\0';
        if (field[at] == '\\' && (next == '\\' || next == '"' || next == '\''))
            ++at;
        shown += field[at];
    }
    return shown;
}

std::int32_t WriteMenuScript(const TreeControl& tree, TextStream& stream, FileError* error, MenuEncoding encoding)
{
    FileError first;
    std::int32_t lineNumber = 0;
    auto remember = [&] {
        if (first.number == 0)
            first = CaughtFailure(lineNumber);
    };
    auto write = [&](std::string_view line) {
        ++lineNumber;
        try {
            stream.WriteLine(line);
        } catch (...) {
            remember();
        }
    };
    const TextEncoding streamEncoding = stream.Encoding();
    try {
        stream.SetEncoding(encoding == MenuEncoding::Utf8 ? TextEncoding::Utf8 : TextEncoding::CodePage);
    } catch (...) {
        // A closed stream: every line fails as well, and tells why.
    }
    for (std::string_view header : kHeader)
        write(header);

    // The walk a batch at a time; each batch's statements are made on the cores the
    // machine has and written in order. Every node of the walk takes the next number,
    // also one whose line failed: the export has failed then, and the stream keeps its
    // target as it was.
    const auto written = [&](std::string_view bytes, std::size_t lines) {
        std::size_t failedLine = 0;
        try {
            stream.WriteEncodedLines(bytes, &failedLine);
        } catch (...) {
            // Told at the line whose write failed, as a line written alone would be.
            const std::int32_t before = lineNumber;
            lineNumber += static_cast<std::int32_t>(failedLine);
            remember();
            lineNumber = before;
        }
        lineNumber += static_cast<std::int32_t>(lines);
    };
    try {
        PreOrderWalk walk(tree.Nodes());
        std::vector<WalkedNode> batch;
        batch.reserve(std::min(static_cast<std::size_t>(tree.Nodes().Count()), kBatchNodes));
        std::vector<std::int32_t> parents;
        std::vector<Statements> shares;
        // The statement numbers of the folders on the walk's path.
        DepthPath<std::int32_t> path;
        std::int32_t number = 0;
        std::int32_t depth = 0;
        while (walk.Next(batch, kBatchNodes)) {
            parents.resize(batch.size());
            for (std::size_t i = 0; i < batch.size(); ++i, ++number) {
                path.Move(batch[i].depth - depth);
                depth = batch[i].depth;
                parents[i] = depth == 0 ? -1 : path.Parent();
                if (batch[i].children != 0)
                    path.Here() = number;
            }
            shares.resize(std::max(shares.size(), ThreadsFor(batch.size(), kLeastNodesOfThread)));
            const std::size_t made = RunInChunks(batch.size(), kLeastNodesOfThread,
                                                 [&](std::size_t share, std::size_t begin, std::size_t end) {
                MakeStatements(std::span(batch).subspan(begin, end - begin),
                               std::span(parents).subspan(begin, end - begin), encoding, shares[share]);
            });
            for (std::size_t share = 0; share < made; ++share) {
                HandOver(shares[share], written, [&](const FailedStatement& failed) {
                    if (failed.failure) {
                        try {
                            std::rethrow_exception(failed.failure);
                        } catch (...) {
                            remember();
                        }
                    } else {
                        write(failed.statement); // fails as it did, and so spoils the stream
                    }
                });
            }
        }
    } catch (...) {
        // A walk that cannot go on ends the script: what follows has no place in it.
        remember();
    }
    try {
        stream.SetEncoding(streamEncoding);
    } catch (...) {
        // Closed meanwhile: nothing is left to give back.
    }
    if (error)
        *error = first;
    return first.number;
}

} // namespace ramure
