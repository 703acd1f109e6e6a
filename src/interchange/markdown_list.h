#pragma once
// Markdown lists of links: "- [Text](URL "message")", children in a list inside their
// item. Read with a CommonMark parser, so any Markdown an editor writes reads as it shows.

#include "interchange/outline_items.h"

#include <string>
#include <string_view>

namespace ramure {

// Every list at the top of the document, in order; other blocks are passed over. An
// item's text is that of its first link (else of its first paragraph), the URL the
// link's destination, the message its title. Fails with OutlineHoldsNoList when the
// document has no list.
Outline ReadMarkdownList(std::string_view bytes);
// Nested by two spaces a level; texts, URLs and titles escaped where Markdown would
// read them otherwise.
std::string WriteMarkdownList(const Outline& outline);

} // namespace ramure
