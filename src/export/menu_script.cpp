#include "export/menu_script.h"

#include "outline/depth_path.h"
#include "outline/node_key.h"
#include "platform/code_page.h"
#include "platform/failures.h"
#include "platform/text_stream.h"
#include "platform/utf8.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace ramure {

namespace {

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

// The statement of node: a root entry when root, else a child of the statement numbered
// parentNumber.
void AppendStatement(const Node& node, bool root, std::int32_t parentNumber, bool folder, MenuEncoding encoding,
                     std::string& line)
{
    if (root) {
        line += kRootHead;
    } else {
        line += folder ? kFolderHead : kDocumentHead;
        char digits[16];
        const auto written = std::to_chars(std::begin(digits), std::end(digits), parentNumber);
        line.append(digits, written.ptr);
        line += folder ? kFolderKind : kDocumentKind;
    }
    const KeyParts parts = SplitKey(node.KeyView());
    AppendField(node.TextView(), encoding, line);
    line += kSeparator;
    std::string decoded; // filled only for a URL that holds an escaped "_"
    AppendField(TrimSpaces(DecodeKeyUrl(parts.url, decoded)), encoding, line);
    line += kSeparator;
    AppendField(TrimSpaces(parts.message), encoding, line);
    line += kTail;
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

    Node current = tree.Nodes().First();
    std::string line;
    // The statement numbers of the folders on the walk's path.
    DepthPath<std::int32_t> path;
    // Every node of the walk takes the next number, also one whose line failed: the
    // export has failed then, and the stream keeps its target as it was.
    for (std::int32_t number = 0; !current.IsEmpty(); ++number) {
        try {
            line.clear();
            const bool folder = current.Children() != 0;
            if (folder)
                path.Here() = number;
            const bool root = path.Depth() == 0;
            AppendStatement(current, root, root ? -1 : path.Parent(), folder, encoding, line);
            write(line);
        } catch (...) {
            remember();
        }
        // A walk that cannot go on ends the script: what follows has no place in it.
        std::int32_t depth = 0;
        try {
            current = NextInPreOrder(current, depth);
        } catch (...) {
            remember();
            break;
        }
        path.Move(depth);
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
