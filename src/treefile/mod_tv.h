#pragma once
// MOD_tv: the pre-order walk over a tree and the tree file. A tree file holds one
// line per node in pre-order, five fields separated by TABs: text, parent key
// (empty for a root), key, image, selected image (empty when the node has none).
// The file is in the code page (platform/code_page.h) while every text and key fits it;
// otherwise it is UTF-8, and starts with the byte-order mark EF BB BF, which is what
// makes a load read it as UTF-8. Keys are compared as stored, never normalised.

#include "outline/tree_control.h"
#include "platform/failures.h"
#include "platform/text_stream.h"
#include "treefile/tree_file_lines.h"

#include <cstdint>
#include <string>

namespace ramure::MOD_tv {

// One step of the pre-order walk (NextInPreOrder, which the save, the export and the check
// take, failures and all): the first child of current when it has one (depth + 1);
// otherwise the next sibling of current or of the nearest ancestor that has one, leaving
// that node in current and depth lowered once per level climbed. An empty node at the end
// of the walk, with current empty, and on any failure of the tree.
Node NextNode(Node& current, std::int32_t& depth) noexcept;

// Writes every node of tree in pre-order from the first root, with "\" written as "/",
// behind the mark where the outline needs UTF-8: it writes the code page until a line
// needs more, then drops what it wrote, which the file never saw, and starts over.
// Gives 0, or the number of the first failure; then the file keeps what it held.
std::int32_t SaveTree(TreeControl& tree, const std::string& path, FileError* error = nullptr);
// Empties tree once the file is open and adds a node per line. A file that cannot
// be opened leaves the tree as it was; a bad line stops the load with its failure,
// keeping the nodes of the lines before it; in a file with the mark, so does a line that
// is not UTF-8 (TextNotUtf8).
std::int32_t LoadTree(TreeControl& tree, const std::string& path, FileError* error = nullptr);

// The same on an open stream, which they close when they succeed. On a failure the
// stream stays open: dropping it then leaves its target as it was. Both start where the
// stream stands: the save, which cannot start a stream over, first scans the tree for
// what needs UTF-8, then writes the mark there when it needs one and sets the stream's
// encoding; the load takes a mark there as the sign of UTF-8.
std::int32_t SaveTreeTo(TreeControl& tree, TextStream& stream, FileError* error = nullptr);
std::int32_t LoadTreeFrom(TreeControl& tree, TextStream& stream, FileError* error = nullptr);

// How the loads from now on share their lines out between threads (tree_file_lines.h).
// The default takes a thread for every few megabytes of a window, up to one a core; the
// tree, the failures and their lines are the same with any sharing, which the tests
// check by loading small files on many threads.
void SetLoadSharing(const LoadSharing& sharing) noexcept;

} // namespace ramure::MOD_tv
