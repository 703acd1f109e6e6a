#include "export/menu_script.h"

#include "editor/node_key.h"
#include "files/fichiers.h"
#include "platform/failures.h"
#include "platform/text_stream.h"
#include "treefile/mod_tv.h"

#include <charconv>
#include <iterator>
#include <optional>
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

// The statement of node; parentIndex is its parent's index, 0 for a root.
void AppendStatementUnder(const Node& node, std::int32_t parentIndex, bool folder, std::string& line)
{
    if (parentIndex == 0) {
        line += kRootHead;
    } else {
        line += folder ? kFolderHead : kDocumentHead;
        char digits[16];
        const auto written = std::to_chars(std::begin(digits), std::end(digits), parentIndex - 1);
        line.append(digits, written.ptr);
        line += folder ? kFolderKind : kDocumentKind;
    }
    const KeyParts parts = SplitKey(node.KeyView());
    line += node.TextView();
    line += kSeparator;
    line += TrimSpaces(parts.url);
    line += kSeparator;
    line += TrimSpaces(parts.message);
    line += kTail;
}

// The indexes of the nodes on the walk's path from the top, so each statement finds
// its parent's index without a handle on the parent: the walk's depth counter says
// how far up the parent is.
class IndexPath {
public:
    // Starts at node, with the indexes of its ancestors, should it not be a root.
    explicit IndexPath(const Node& node)
    {
        for (Node parent = node.Parent(); !parent.IsEmpty(); parent = parent.Parent())
            indexes_.insert(indexes_.begin(), parent.Index());
        level_ = indexes_.size();
    }
    std::int32_t ParentIndex() const { return level_ > 0 ? indexes_[level_ - 1] : 0; }
    void SetIndex(std::int32_t index)
    {
        if (indexes_.size() <= level_)
            indexes_.resize(level_ + 1);
        indexes_[level_] = index;
    }
    void Move(std::int32_t levels) { level_ = static_cast<std::size_t>(static_cast<std::int64_t>(level_) + levels); }

private:
    std::vector<std::int32_t> indexes_;
    std::size_t level_ = 0;
};

} // namespace

void AppendStatement(const Node& node, std::string& line)
{
    const Node parent = node.Parent();
    AppendStatementUnder(node, parent.IsEmpty() ? 0 : parent.Index(), node.Children() != 0, line);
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
    std::optional<IndexPath> path;
    try {
        if (!current.IsEmpty())
            path.emplace(current);
    } catch (...) {
        remember();
        current = Node();
    }
    while (!current.IsEmpty()) {
        try {
            line.clear();
            const bool folder = current.Children() != 0;
            if (folder)
                path->SetIndex(current.Index());
            AppendStatementUnder(current, path->ParentIndex(), folder, line);
            write(line);
        } catch (...) {
            remember();
        }
        std::int32_t depth = 0;
        current = MOD_tv::NextNode(current, depth);
        path->Move(depth);
    }
    if (error)
        *error = first;
    return first.number;
}

} // namespace ramure
