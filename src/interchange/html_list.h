#pragma once
// HTML nested lists: <ul><li><a dir="auto" href="URL" title="MESSAGE">TEXT</a><ul>...</ul></li></ul>.
// The reader takes any page as a browser does (an HTML5 parser: unclosed tags, stray
// lists, entities), and reads its first <ul> or <ol>, or the one a given id names. The
// page is UTF-8, whatever charset it declares.

#include "interchange/outline_items.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ramure {

// A node's text is that of its item's first link, else of the item itself, without the
// lists inside it, its whitespace collapsed as a browser shows it; the URL is the link's
// href, the message its title (else the item's). A list placed straight inside a list
// holds children of the item before it. With selectId, the list is the element of that
// id or the first list inside it: OutlineElementNotFound when no element has the id,
// OutlineHoldsNoList when no list is there. Before the parser sees the page, a scan that
// follows its stack of open elements refuses a page holding more than 2,100 at once
// (OutlineTooDeep, at the line of the tag past them): the parser's work on each tag grows
// with that stack, so the read stays linear in the page. A large page whose list is
// written plainly, a tag or an item a line, is parsed in parts on every core, cut where
// they read as the whole does (outline_parts.h).
Outline ReadHtmlList(std::string_view bytes, const std::string& selectId = {});
// ReadHtmlList of the first list with parts of at least partBytes where the page can be
// cut, which gives the same outline and the same failures whatever partBytes is.
Outline ReadHtmlListInParts(std::string_view bytes, std::size_t partBytes);
// The list, escaped for HTML; with page, inside a whole UTF-8 page a browser opens.
std::string WriteHtmlList(const Outline& outline, bool page = true);

// Appends text escaped for HTML: "&", "<" and ">" always, and '"' in an attribute's value.
void AppendHtmlEscaped(std::string_view text, bool attribute, std::string& out);

} // namespace ramure
