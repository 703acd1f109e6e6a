#include "export/menu_script.h"

#include "editor/node_key.h"
#include "files/fichiers.h"
#include "platform/failures.h"
#include "platform/text_stream.h"
#include "treefile/mod_tv.h"

#include <string_view>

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

} // namespace

void AppendStatement(const Node& node, std::string& line)
{
    const Node parent = node.Parent();
    if (parent.IsEmpty()) {
        line += kRootHead;
    } else {
        const bool folder = node.Children() != 0;
        line += folder ? kFolderHead : kDocumentHead;
        line += std::to_string(parent.Index() - 1);
        line += folder ? kFolderKind : kDocumentKind;
    }
    const std::string key = node.Key();
    const KeyParts parts = SplitKey(key);
    line += node.Text();
    line += kSeparator;
    line += TrimSpaces(parts.url);
    line += kSeparator;
    line += TrimSpaces(parts.message);
    line += kTail;
}

std::int32_t WriteMenuScript(const TreeControl& tree, TextStream& stream, FileError* error)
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
    for (std::string_view header : kHeader)
        write(header);

    Node current = tree.Nodes().Count() > 0 ? tree.Nodes().Item(1) : Node();
    std::string line;
    while (!current.IsEmpty()) {
        try {
            line.clear();
            AppendStatement(current, line);
            write(line);
        } catch (...) {
            remember();
        }
        std::int32_t depth = 0;
        current = MOD_tv::NextNode(current, depth);
    }
    if (error)
        *error = first;
    return first.number;
}

} // namespace ramure
