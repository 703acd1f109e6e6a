#pragma once
// OPML 2.0: one outline element per node, with text, url and _note (the message). Our own
// namespace adds the exact key and the image numbers, so our files come back as the tree
// they were written from. Reading takes what outliners and feed readers write too: a
// title for a missing text, htmlUrl for url, description for _note.

#include "interchange/outline_items.h"
#include "interchange/outline_text.h"

#include <string>
#include <string_view>

namespace ramure {

// The namespace of our attributes key, image and selectedImage.
inline constexpr const char* kOpmlNamespace = "https://ramure.org/ns/opml/1";

// Takes the file in UTF-8, or in Windows-1252 or ISO-8859-1 where its XML declaration names
// one of them and no UTF-8 byte-order mark stands before it; fails with TextNotUtf8 at the line of a byte that is no UTF-8 in a file
// that names neither. Fails with OutlineNotReadable on a file that is no OPML (the line of the fault), a
// control character other than TAB, LF and CR included, raw or as a reference ("&#0;");
// with OutlineBadField on an image number that is not one. Linear in the file; an outline
// deeper than kMaxOutlineLevels is refused by ReadOutline.
Outline ReadOpml(std::string_view bytes);
// The same, taking the bytes, which it lets go of once they are parsed: a large file then
// costs no copy beside the parser's own.
Outline ReadOpml(std::string&& bytes);
// The outline as OPML; a control character other than TAB, LF and CR, which XML cannot
// hold, is left out.
std::string WriteOpml(const Outline& outline);
// The same into text, a block at a time.
void WriteOpml(const Outline& outline, OutlineText& text);

} // namespace ramure
