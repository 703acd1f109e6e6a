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
//
// The default script is single-byte text in the code page, as the tree file: each
// character the code page holds is its byte, and every other one the escape \uXXXX (four
// hex digits, in capitals; a pair of surrogates above U+FFFF, "\uD83D\uDE00"), which
// shows as the character whatever encoding the page declares. An outline that the code
// page holds whole has no such escape. The UTF-8 script, for pages served as UTF-8,
// writes every character as itself, bar U+2028 and U+2029, which end a line in older
// scripts and are written \u2028 and \u2029 in both. Every other byte stays: a field
// without a backslash, a '"', CR, LF or a character so escaped is written as it is, and
// the only escapes written are \\, \", \', \r, \n and \uXXXX.
//
// A line that cannot be written is left out and the walk goes on (the stream then keeps
// its target as it was at close): a field that is not valid UTF-8 is one. The result is
// the number of the first such failure, 0 when every line was written, and error tells
// it. The stream is set to the script's encoding while it is written, and given back its
// own after; the caller closes it.
enum class MenuEncoding { CodePage, Utf8 };
std::int32_t WriteMenuScript(const TreeControl& tree, TextStream& stream, FileError* error = nullptr,
                             MenuEncoding encoding = MenuEncoding::CodePage);

// What the menu shows of field, which the script writes as above: the field itself, bar
// each "\\", "\"" and "\'" of it, read from the left, which shows as its second character.
// A character the script writes as \uXXXX shows as itself, so it stays as it is here, and
// an author's own "\u0041" shows as typed, since the script doubles its backslash.
std::string MenuShownText(std::string_view field);

} // namespace ramure
