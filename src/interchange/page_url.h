#pragma once
// The URL an entry gets for a page of the site folder, from the page's path in it.

#include <string>
#include <string_view>

namespace ramure {

// The relative URL of the page at path ("/" between folders), which the link check reads
// back as that path: %XX for each byte a URL cannot hold as it is (controls, space, "%",
// "?", "#", the delimiters RFC 3986 leaves out, the C1 controls and bytes that are no
// UTF-8). Other characters stay as they are, as the author reads them.
std::string PageUrl(std::string_view path);

} // namespace ramure
