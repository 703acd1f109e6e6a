#pragma once
// URL references resolved against a base URL as RFC 3986 (section 5) reads them: the
// parts of a reference, and the target URL that a page at the base would link to.
// Strict: a reference with a scheme keeps it, even the base's own.

#include <optional>
#include <string>
#include <string_view>

namespace ramure {

// The five parts of a URL reference, each absent or present (maybe empty): "a:?#" has an
// empty query and fragment, "a:" has neither.
struct UrlParts {
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

// The parts of reference, split as RFC 3986's appendix B does; every string splits.
UrlParts SplitUrl(std::string_view reference);
// The parts put back together (RFC 3986, 5.3).
std::string JoinUrl(const UrlParts& parts);
// path with its "." and ".." segments taken out (RFC 3986, 5.2.4).
std::string RemoveDotSegments(std::string_view path);
// The target of reference against base, which must have a scheme (RFC 3986, 5.2.2).
UrlParts ResolveUrl(const UrlParts& base, const UrlParts& reference);
// The same on whole URLs.
std::string ResolveUrl(std::string_view base, std::string_view reference);

} // namespace ramure
