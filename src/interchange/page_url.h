#pragma once
// The URL an entry gets for a page of the site folder, from the page's path in it.

#include <string>
#include <string_view>

namespace ramure {

// The relative URL of the page at path ("/" between folders), which the link check reads
// back as that path: each byte a URL path cannot hold as it stands (a space, a control,
// "%", "#", "?", and " < > [ \ ] ^ ` { | }) written as %XX. Characters beyond ASCII stay
// as they are, as the author reads them, unless path is no UTF-8.
std::string PageUrl(std::string_view path);

} // namespace ramure
