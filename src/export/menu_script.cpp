#include "export/menu_script.h"

#include "outline/depth_path.h"
#include "outline/node_key.h"
#include "platform/code_page.h"
#include "platform/failures.h"
#include "platform/text_stream.h"

#include <charconv>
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

// The place of the first unsafe byte of field from from on, or npos. A plain loop: the
// library's find_first_of looks each byte up in the set with a call.
std::size_t FindUnsafe(std::string_view field, std::size_t from) noexcept
{
    for (; from < field.size(); ++from) {
        const char c = field[from];
        if (c == '"' || c == '\\' || c == '\r' || c == '\n')
            return from;
    }
    return std::string_view::npos;
}

// Appends field as the body of a double-quoted script string (see the header). Most
// fields hold none of the unsafe bytes and go in whole.
//
// A run of n backslashes is written n times, then, when n is odd, its last backslash
// takes the next byte: a '"' or '\'' goes after it as the author's escape, anything
// else (the end of the field included) gets a second backslash first. So every
// backslash written starts \\, \", \', \r or \n, which every script reads, strict or
// not, and a backslash shows as typed unless it forms one of the first three with the
// byte after it. The fields a\\"b, a\\\"b and C:\x4\ are written a\\\"b, a\\\"b and
// C:\\x4\\, and show as a\"b, a\"b and C:\x4\.
void AppendField(std::string_view field, std::string& line)
{
    std::size_t from = 0;
    for (std::size_t at; (at = FindUnsafe(field, from)) != std::string_view::npos;) {
        line.append(field.substr(from, at - from));
        const char c = field[at];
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
void AppendStatement(const Node& node, bool root, std::int32_t parentNumber, bool folder, std::string& line)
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
    AppendField(node.TextView(), line);
    line += kSeparator;
    std::string decoded; // filled only for a URL that holds an escaped "_"
    AppendField(TrimSpaces(DecodeKeyUrl(parts.url, decoded)), line);
    line += kSeparator;
    AppendField(TrimSpaces(parts.message), line);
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
            // The stream writes each character as its code page byte, and every byte value
            // is one: handed the UTF-8 bytes as characters, it writes them unchanged.
            if (encoding == MenuEncoding::Utf8)
                stream.WriteLine(FromCodePage(line));
            else
                stream.WriteLine(line);
        } catch (...) {
            remember();
        }
    };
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
            AppendStatement(current, root, root ? -1 : path.Parent(), folder, line);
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
    if (error)
        *error = first;
    return first.number;
}

} // namespace ramure
