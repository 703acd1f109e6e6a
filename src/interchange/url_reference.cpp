/*
 * Splits URL references into their parts, joins parts into text again, and finds the target of a
 * reference seen from a base. The text form of ResolveUrl splits both strings, lets the form on
 * parts take each part from one side or the other, and joins the outcome. A path taken from the
 * reference loses its dot segments on the way. The parts are strings of their own, so they outlive
 * the views they were cut from.
 */
#include "interchange/url_reference.h"

#include <algorithm>

namespace ramure {

UrlParts SplitUrl(std::string_view reference)
{
    UrlParts parts;
    // ^(([^:/?#]+):)?(//([^/?#]*))?([^?#]*)(\?([^#]*))?(#(.*))?
    if (const std::size_t colon = reference.find_first_of(":/?#");
        colon != std::string_view::npos && colon > 0 && reference[colon] == ':') {
        // The first delimiter must be a colon with something before it: "a/b:c" meets the "/"
        // first and so is all path.
        parts.scheme = std::string(reference.substr(0, colon));
        reference.remove_prefix(colon + 1);
    }
    if (reference.starts_with("//")) {
        reference.remove_prefix(2);
        const std::size_t end = std::min(reference.find_first_of("/?#"), reference.size());
        parts.authority = std::string(reference.substr(0, end));
        reference.remove_prefix(end);
    }
    const std::size_t pathEnd = std::min(reference.find_first_of("?#"), reference.size());
    parts.path = reference.substr(0, pathEnd);
    reference.remove_prefix(pathEnd);
    if (reference.starts_with('?')) {
        const std::size_t end = std::min(reference.find('#'), reference.size());
        // end counts the "?" too: in "?a=1#top" it is 4, and the query is the 3 characters "a=1".
        parts.query = std::string(reference.substr(1, end - 1));
        reference.remove_prefix(end);
    }
    if (reference.starts_with('#'))
        parts.fragment = std::string(reference.substr(1));
    return parts;
}

std::string JoinUrl(const UrlParts& parts)
{
    std::string url;
    if (parts.scheme)
        (url += *parts.scheme) += ':';
    if (parts.authority)
        (url += "//") += *parts.authority;
    url += parts.path;
    if (parts.query)
        (url += '?') += *parts.query;
    if (parts.fragment)
        (url += '#') += *parts.fragment;
    return url;
}

std::string RemoveDotSegments(std::string_view in)
{
    std::string out;
    // Drops the last segment of out and its "/" before it, as "/.." does.
    const auto dropLastSegment = [&out] {
        const std::size_t slash = out.rfind('/');
        // Without a "/" all of out goes, so "a/../b" becomes "/b"; an empty out stays empty, so
        // "/../x" gives "/x".
        out.erase(slash == std::string::npos ? 0 : slash);
    };
    while (!in.empty()) {
        if (in.starts_with("../")) {
            in.remove_prefix(3);
        } else if (in.starts_with("./")) {
            in.remove_prefix(2);
        } else if (in.starts_with("/./")) {
            in.remove_prefix(2);
        } else if (in == "/.") {
            in = "/";
        } else if (in.starts_with("/../")) {
            // Keeps the closing "/" of "/../" to start the next segment: "/a/b/../c" has "/a/b" in
            // out here, drops to "/a", then takes "/c".
            in.remove_prefix(3);
            dropLastSegment();
        } else if (in == "/..") {
            in = "/";
            dropLastSegment();
        } else if (in == "." || in == "..") {
            in = {};
        } else {
            // The first segment, with its leading "/", moves to out.
            const std::size_t end = std::min(in.find('/', 1), in.size());
            // The search starts past the first character, so end is at least 1 and the loop ends;
            // "//b" moves a lone "/", which keeps its empty segment.
            out.append(in.substr(0, end));
            in.remove_prefix(end);
        }
    }
    return out;
}

namespace {

// The reference's path after the base's, for a base path that is a file (RFC 3986, 5.2.3).
std::string MergePaths(const UrlParts& base, const std::string& path)
{
    // Without this "/", host "h" and path "a" would join as "//ha".
    if (base.authority && base.path.empty())
        return "/" + path;
    const std::size_t slash = base.path.rfind('/');
    return slash == std::string::npos ? path : base.path.substr(0, slash + 1) + path;
}

} // namespace

UrlParts ResolveUrl(const UrlParts& base, const UrlParts& reference)
{
    UrlParts target;
    if (reference.scheme) {
        target = reference;
        target.path = RemoveDotSegments(reference.path);
    } else {
        if (reference.authority) {
            target.authority = reference.authority;
            target.path = RemoveDotSegments(reference.path);
            target.query = reference.query;
        } else {
            if (reference.path.empty()) {
                target.path = base.path;
                // Presence counts, not content: "#x" keeps the base's query, while a bare "?"
                // replaces it with an empty one.
                target.query = reference.query ? reference.query : base.query;
            } else {
                target.path = RemoveDotSegments(reference.path.starts_with('/') ? reference.path
                                                                                 : MergePaths(base, reference.path));
                target.query = reference.query;
            }
            target.authority = base.authority;
        }
        target.scheme = base.scheme;
    }
    // The base's fragment is never inherited, even by an empty reference.
    target.fragment = reference.fragment;
    return target;
}

std::string ResolveUrl(std::string_view base, std::string_view reference)
{
    return JoinUrl(ResolveUrl(SplitUrl(base), SplitUrl(reference)));
}

} // namespace ramure
