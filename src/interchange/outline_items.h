#pragma once
// An outline between a tree and another format: its nodes in pre-order, each with its
// depth, as a tree file lists them. Flat, so that no walk over a deep outline recurses.
// Readers fill one from a file, FitOutline makes its texts fit a tree file, BuildOutline
// adds it to a tree; CollectOutline takes one from a tree for the writers.

#include "outline/tree_control.h"
#include "platform/failures.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ramure {

// The most levels an outline read from another format may have, a root being on level 1:
// as many as the editor's tree view shows, far beyond any menu. Readers refuse a file that
// nests deeper, at the line of the first item past them, before the nesting costs more
// than the file's size.
inline constexpr std::int32_t kMaxOutlineLevels = 1000;

struct OutlineItem {
    std::int32_t depth = 0; // 0 for a root; at most one more than the item before
    std::int32_t line = 0;  // where the item starts in the file read, from 1; 0 when unknown
    std::string text;
    std::string url;
    std::string message;
    // The exact key and images, from a format that keeps them; else the node gets the
    // key and the images that Add gives.
    std::optional<std::string> key;
    bool hasImages = false;
    std::int32_t image = 0;
    std::optional<std::int32_t> selectedImage;
};

using Outline = std::vector<OutlineItem>;

// What a read did to texts that a tree file cannot hold, one line each ("LINE: ...").
using OutlineReport = std::vector<std::string>;

// What CollectOutline takes of each node: all, or what a format that keeps no keys and
// no images writes, which spares the memory of the keys.
enum class CollectedParts { All, TextAndLink };

// The items of tree in pre-order, with their keys and images. URL and message are the
// key's parts, the message without the trailing spaces that keep keys unique.
Outline CollectOutline(const TreeControl& tree, CollectedParts parts = CollectedParts::All);
// The same for node and its subtree, node at depth 0.
Outline CollectSubtree(const Node& node);

// Whether item starts a subtree: the next item lies below it.
inline bool HasChildren(const Outline& outline, std::size_t at)
{
    return at + 1 < outline.size() && outline[at + 1].depth > outline[at].depth;
}

// For a reader that reserved room for the most items its file may hold: gives back the
// room where that was more than twice the items read.
inline void ShrinkWhereOverReserved(Outline& outline)
{
    if (outline.capacity() / 2 > outline.size())
        outline.shrink_to_fit();
}

// Makes every text, URL, message and key fit a tree file, which holds any character but
// TAB, CR and LF and the control characters that the code page has no byte for (most of
// U+0080 to U+009F). Fails with TextNotUtf8 on the line of the first item with a field
// that is not valid UTF-8, lossy or not; with TextNotInCodePage on the line of the first
// that does not fit, changing nothing; with lossy, replaces a TAB or line break by a space
// and a control character by "?", and tells each change in report.
void FitOutline(Outline& outline, bool lossy, OutlineReport* report = nullptr);

// Adds outline as the last children of parent, or with an empty parent as the last
// roots; gives the nodes added at depth 0. A node takes its exact key when the item
// has one and no node has it; otherwise the key a copy gets: URL "_" message and one
// space (the exact key as it was), one more space for as long as that key is taken.
// An exact key "" or "0", which a tree file cannot name as a parent, counts as none.
// Fails with KeyRepeatedTooOften, on the item's line, where a key would need more than
// MaxCopySpaces spaces: more than that many items share one URL and message.
// Items without images get those of Add: folder (1, 2) for a root or a node with
// children, page (3, none) otherwise; parent's own images are left alone. On a failure
// nothing stays added. Fails with OutlineBadIndent on an item deeper than one level
// below the one before.
std::vector<Node> BuildOutline(TreeControl& tree, const Node& parent, const Outline& outline);

// A failure of a reader at a line of the file read (0 when no line is to blame).
class OutlineFailure : public Failure {
public:
    OutlineFailure(FailureCode code, const std::string& description, std::int32_t line)
        : Failure(code, description), line_(line)
    {
    }
    std::int32_t Line() const noexcept { return line_; }

private:
    std::int32_t line_;
};

// Throws the OutlineFailure of code at line, its description followed by ": " and detail
// when one is given.
[[noreturn]] void FailAt(std::int32_t line, FailureCode code, const std::string& detail = {});

// Fails with OutlineTooDeep at the line of the first item of outline deeper than
// kMaxOutlineLevels.
void CheckOutlineDepth(const Outline& outline);

// Fails with TextNotUtf8 at the line of the first byte of bytes that starts no valid
// UTF-8 character (an overlong form, a surrogate and a cut sequence included).
void CheckUtf8(std::string_view bytes);

// The lines of a text, to tell the line of a byte offset in O(log n).
class LineIndex {
public:
    explicit LineIndex(std::string_view text);
    // The 1-based line that holds the byte at offset.
    std::int32_t LineOf(std::size_t offset) const noexcept;

private:
    std::vector<std::size_t> starts_; // the offset of each line's first byte
};

// The lines of a text counted as far as the offsets asked for, which mostly grow: a reader
// that names the line of each item in the order of the file scans the text once, and
// keeps no index of its lines.
class LineCounter {
public:
    explicit LineCounter(std::string_view text) noexcept : text_(text) {}
    // The 1-based line that holds the byte at offset.
    std::int32_t LineOf(std::size_t offset) noexcept;

private:
    std::string_view text_;
    std::size_t counted_ = 0; // the lines of text_ before this offset are counted
    std::int32_t line_ = 1;   // the line of the byte at counted_
};

// The text without the leading and trailing ASCII whitespace (space, TAB, CR, LF, FF).
std::string_view TrimWhitespace(std::string_view text) noexcept;
// The text with each run of ASCII whitespace made one space, and trimmed: how HTML and
// Markdown show a text that their source breaks over lines.
std::string CollapseWhitespace(std::string_view text);

} // namespace ramure
