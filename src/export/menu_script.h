#pragma once
// The menu script: two header lines, then one statement per node in pre-order
// that the Ovrel library runs in the browser to build the site menu.

#include "outline/tree_control.h"

#include <cstdint>
#include <string>
#include <string_view>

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
// inside double quotes, can never end their string early and always parse. A run of
// backslashes is read in pairs from its start, as a script reads it: each pair "\\"
// stays, and shows as one backslash. The last backslash of an odd run stays before a
// '"' or a '\'' (an author's escape of a quote, which shows as the quote) and is doubled
// before anything else, the end of the field included, so "C:\users" or "\x4" show as
// typed. A '"' that no such backslash escapes gets one; a CR or LF becomes "\r" or "\n".
// Every other byte stays: a field without a backslash, a '"', CR or LF is written as it
// is, and the only escapes written are \\, \", \', \r and \n.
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

// What the menu shows of field, which the script writes as above: the field itself, bar
// each "\\", "\"" and "\'" of it, read from the left, which shows as its second character.
std::string MenuShownText(std::string_view field);

} // namespace ramure
