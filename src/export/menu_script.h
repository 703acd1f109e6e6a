#pragma once
// The menu script: two header lines, then one statement per node in pre-order
// that the Ovrel library runs in the browser to build the site menu.

#include "platform/tree_control.h"

#include <cstdint>
#include <string>

namespace ramure {

class TextStream;
struct FileError;

// The statement of one node: a root entry, a folder child or a document child,
// chosen by the tree's structure alone.
void AppendStatement(const Node& node, std::string& line);

// Writes the header and every node's statement. A line that cannot be written is
// left out and the walk goes on; the result is the number of the first such
// failure, 0 when every line was written, and error tells it. The caller closes
// the stream.
std::int32_t WriteMenuScript(const TreeControl& tree, TextStream& stream, FileError* error = nullptr);

} // namespace ramure
