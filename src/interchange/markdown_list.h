#pragma once
// Markdown lists of links: "- [Text](URL "message")", children in a list inside their
// item. Read with a CommonMark parser, so any Markdown an editor writes reads as it shows.

#include "interchange/outline_items.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ramure {

// Every list at the top of the document, in order; other blocks are passed over. An
// item's text is that of its first link (else of its first paragraph), the URL the
// link's destination, the message its title. Fails with OutlineHoldsNoList when the
// document has no list. Before the parser sees the text, OutlineTooDeep refuses, at its
// line, a line that opens more than kMaxOutlineLevels lists or quotes and a paragraph
// whose open image brackets would cost the parser more than 64 steps a byte (see
// ScanDocument), so the read stays linear in the text. A large document is parsed in
// parts on every core, cut where they read as the whole does (ReadMarkdownListInParts,
// outline_parts.h).
Outline ReadMarkdownList(std::string_view bytes);
// The same, taking the bytes, which it lets go of once they are parsed: the parser holds
// its own copy of every text.
Outline ReadMarkdownList(std::string&& bytes);
// ReadMarkdownList with parts of at least partBytes where the document can be cut, which
// gives the same outline and the same failures whatever partBytes is.
Outline ReadMarkdownListInParts(std::string_view bytes, std::size_t partBytes);
// Nested by two spaces a level; texts, URLs and titles escaped where Markdown would
// read them otherwise.
std::string WriteMarkdownList(const Outline& outline);

} // namespace ramure
