#pragma once
// Which URLs a page made from an outline may turn into live links, and which it shows as
// text instead. The preview's stand-in script (src/preview/menu_stand_in.js) makes its
// links by the same rule; the check names the URLs that fail it.

#include <string>
#include <string_view>

namespace ramure {

// The scheme a browser reads in url, in lowercase, or empty for a relative URL: what
// comes before the first ":", unless a "/", "?" or "#" comes first, with every ASCII
// control and space in it dropped, as a browser drops tabs and line breaks anywhere and
// controls and spaces at the ends. A malformed scheme stays as it is: it is unknown.
inline std::string LinkSchemeOf(std::string_view url)
{
    const std::size_t end = url.find_first_of(":/?#");
    if (end == std::string_view::npos || url[end] != ':')
        return {};
    std::string scheme;
    for (const char c : url.substr(0, end)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte != 0x7f)
            scheme += byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : c;
    }
    return scheme;
}

// Whether url may be a live link: a relative URL ("page.html", "#top", "?q", or
// "//host/path", which takes the page's own scheme), or one of http, https or mailto.
// Any other scheme (javascript:, data:, vbscript:, file:, one unknown) may run the
// entry's text as code or open what the visitor did not choose.
inline bool IsSafeLink(std::string_view url)
{
    const std::string scheme = LinkSchemeOf(url);
    return scheme.empty() || scheme == "http" || scheme == "https" || scheme == "mailto";
}

} // namespace ramure
