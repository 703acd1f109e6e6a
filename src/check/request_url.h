#pragma once
// The address the online check asks for a web URL of the outline, and the sitemap names,
// which may hold any character (an IRI, RFC 3987): the same URL in the ASCII that HTTP
// carries (a URI, RFC 3986). The host goes in its IDNA form, as DNS knows it
// ("bücher.example" is "xn--bcher-kva.example"); every byte beyond ASCII elsewhere is
// written %XX, in capitals, as a browser sends it ("/страница" is "/%D1%81%D1%82...").
// Escapes and reserved characters already there stay as they are, and a URL of ASCII
// alone is asked as it is.

#include <string>
#include <string_view>

namespace ramure {

struct RequestUrl {
    std::string url;     // what is asked, or empty when failure says why it cannot be
    std::string failure; // why the host has no IDNA form, or empty
};

// The request of a well-formed web URL (IsWellFormedWebUrl) that is UTF-8. The host is
// converted by libidn2 (IDNA2008 with the mappings of UTS #46, in Unicode's
// normalization form C), opened the first time a host needs it; a host it refuses, or
// no libidn2 on the machine, gives a failure.
RequestUrl RequestUrlOf(std::string_view url);

} // namespace ramure
