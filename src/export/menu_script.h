#pragma once
// The menu script: two header lines, then one statement per node in pre-order
// that the Ovrel library runs in the browser to build the site menu.

#include "outline/tree_control.h"

#include <cstdint>

namespace ramure {

class TextStream;
struct FileError;

// Writes the header and every node's statement, walking in pre-order from the first root.
// A root is an entry, a child with children a folder child, any other child a document
// child, whatever images the nodes carry.
//
// The library numbers its entries in the order the statements run, the first one after
// the header being 0, so a child names its parent by the parent's place among the
// statements, whatever the nodes' indexes are. A tree loaded from a file has its
// indexes in that order too.
//
// Text, URL and message (the key's parts, stripped of leading and trailing spaces) go
// inside double quotes and can never end their string early: a '"' that an odd run of
// backslashes does not already escape gets a backslash, and so does an odd run at the
// end of a field; a CR or LF becomes "\r" or "\n" (after an odd run only the letter is
// added). Every other byte stays, so a field that already is a valid string body is
// written unchanged, and an author's own escapes such as \" keep working.
//
// A line that cannot be written is left out and the walk goes on (the stream then keeps
// its target as it was at close); the result is the number of the first such failure,
// 0 when every line was written, and error tells it. The caller closes the stream.
//
// The script is single-byte text in the code page, as the tree file; pages served as UTF-8
// take it as UTF-8 instead, byte for byte the same script in that encoding.
enum class MenuEncoding { CodePage, Utf8 };
std::int32_t WriteMenuScript(const TreeControl& tree, TextStream& stream, FileError* error = nullptr,
                             MenuEncoding encoding = MenuEncoding::CodePage);

} // namespace ramure
