/*
 * Turns an outline into the text of sitemap files and returns it; nothing is written to disk here.
 * SitemapUrlsOf resolves and filters the items' URLs, WriteSitemaps cuts the kept locations into
 * files, and SitemapFilesAt pairs each text with a path, adding an index when there are several.
 * The kept URLs and the base go through AsciiUrl before they are compared, so the host, length and
 * duplicate checks all see one spelling. SitemapUrlsOf does not test its base, so callers need
 * IsAbsoluteBaseUrl to hold first.
 */
#include "interchange/sitemap.h"

#include "check/request_url.h"
#include "export/safe_link.h"
#include "interchange/url_reference.h"
#include "platform/ascii.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

namespace ramure {

namespace {

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view kNamespace = "http://www.sitemaps.org/schemas/sitemap/0.9";

// url without the ASCII whitespace and controls at its ends, which a browser drops.
std::string_view Trimmed(std::string_view url)
{
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // be trimmed as a blank.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!url.empty() && blank(url.front()))
        url.remove_prefix(1);
    while (!url.empty() && blank(url.back()))
        url.remove_suffix(1);
    return url;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The ASCII url with each character a URI may not hold written %XX: controls, space,
// the delimiters RFC 3986 leaves out (" < > \ ^ ` { | }), and a "%" that starts no escape.
std::string EscapedForUri(std::string_view url)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (std::size_t at = 0; at < url.size(); ++at) {
        const auto byte = static_cast<unsigned char>(url[at]);
        // An escape already in the URL is kept, so "%20" does not become "%2520", while the "%"
        // ending "100%" has no two digits after it and gives "100%25".
        const bool loneEscape =
            byte == '%' && !(at + 2 < url.size() && IsHexDigit(url[at + 1]) && IsHexDigit(url[at + 2]));
        if (byte <= 0x20 || byte >= 0x7f || std::string_view("\"<>\\^`{|}").find(static_cast<char>(byte))
                != std::string_view::npos || loneEscape) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

// url in the ASCII of a URI (see RequestUrlOf), or empty when its host has no IDNA form.
std::string AsciiUrl(std::string_view url)
{
    const RequestUrl request = RequestUrlOf(url);
    return request.url.empty() ? std::string() : EscapedForUri(request.url);
}

// The scheme and host (with its port) that a sitemap's URLs share, compared without case.
std::string OriginOf(const UrlParts& parts)
{
    return AsciiLowercase(parts.scheme.value_or("")) + "://" + AsciiLowercase(parts.authority.value_or(""));
}

void AppendXmlEscaped(std::string_view text, std::string& out)
{
    // One pass over the source, so the "&" of an entity just appended is not escaped again.
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
}

// The line of one location in element ("url" or "sitemap").
std::string LocLine(std::string_view element, std::string_view loc)
{
    std::string line = "  <";
    ((line += element) += "><loc>");
    AppendXmlEscaped(loc, line);
    (((line += "</loc></") += element) += ">\n");
    return line;
}

std::string Opening(std::string_view element)
{
    return std::string(kXmlDeclaration) + "<" + std::string(element) + " xmlns=\"" + std::string(kNamespace) + "\">\n";
}

// Bytes of text as a file holds it, each "\n" written as CR LF.
std::size_t FileBytes(std::string_view text)
{
    // "</urlset>\n" has 10 characters and counts as 11, so the size limit also holds for a file
    // saved with CR LF.
    return text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

std::int32_t SitemapLeftOut::Total() const
{
    std::int32_t total = otherHost + mailto + fragmentOnly + notAscii + tooLong;
    for (const auto& [scheme, count] : unsafeSchemes)
        total += count;
    return total;
}

std::string SitemapLeftOut::Describe() const
{
    const std::int32_t total = Total();
    if (total == 0)
        return {};
    std::string line = "left out " + std::to_string(total) + (total == 1 ? " URL: " : " URLs: ");
    bool first = true;
    // Zero counts add nothing, not even a separator, so the ", " depends on whether something was
    // printed rather than on position.
    const auto add = [&](std::int32_t count, const std::string& what) {
        if (count == 0)
            return;
        line += first ? "" : ", ";
        line += std::to_string(count) + " " + what;
        first = false;
    };
    add(otherHost, "of another host");
    // The stored scheme already ends in ":", so it is printed as it stands.
    for (const auto& [scheme, count] : unsafeSchemes)
        add(count, scheme);
    add(mailto, "mailto:");
    add(fragmentOnly, "fragment only");
    add(notAscii, notAscii == 1 ? "with a host that is no domain name" : "with hosts that are no domain names");
    add(tooLong, "longer than 2,048 characters");
    return line;
}

bool IsAbsoluteBaseUrl(std::string_view baseUrl)
{
    const UrlParts parts = SplitUrl(Trimmed(baseUrl));
    // The tests run in this order because scheme and authority are optional and must be known to
    // be there before they are dereferenced.
    return parts.scheme && !parts.scheme->empty() && parts.authority && !parts.authority->empty()
        && LinkSchemeOf(baseUrl) == AsciiLowercase(*parts.scheme) && !AsciiUrl(Trimmed(baseUrl)).empty();
}

// Each item is counted under the first reason that matches, so the order of the tests decides the
// totals. Items without a URL and repeated locations are skipped without being counted.
SitemapUrls SitemapUrlsOf(const Outline& outline, std::string_view baseUrl)
{
    SitemapUrls urls;
    // The base is put in ASCII like the locations, so an international host matches an item that
    // spells it in its IDNA form.
    const UrlParts base = SplitUrl(AsciiUrl(Trimmed(baseUrl)));
    const std::string origin = OriginOf(base);
    std::unordered_set<std::string> seen;
    for (const OutlineItem& item : outline) {
        const std::string_view url = Trimmed(item.url);
        if (url.empty())
            continue;
        const std::string scheme = LinkSchemeOf(url);
        if (!IsSafeLink(url)) {
            auto& schemes = urls.leftOut.unsafeSchemes;
            // A linear search in a vector rather than a map keeps the schemes in the order met,
            // which Describe prints.
            const auto found = std::find_if(schemes.begin(), schemes.end(),
                                            [&](const auto& counted) { return counted.first == scheme + ":"; });
            if (found == schemes.end())
                schemes.emplace_back(scheme + ":", 1);
            else
                ++found->second;
            continue;
        }
        if (scheme == "mailto") {
            ++urls.leftOut.mailto;
            continue;
        }
        // Tested before resolving: "#top" resolved against the base would otherwise pass as the
        // base page itself.
        if (url.starts_with('#')) {
            ++urls.leftOut.fragmentOnly;
            continue;
        }
        // A sitemap names pages, and a fragment is a place inside one.
        UrlParts reference = SplitUrl(url);
        // Dropped before the duplicate check, so "a.html#x" and "a.html#y" give one location.
        reference.fragment.reset();
        const std::string ascii = AsciiUrl(JoinUrl(ResolveUrl(base, reference)));
        if (ascii.empty()) {
            ++urls.leftOut.notAscii;
            continue;
        }
        // Only the resolved URL can be compared, since a relative reference has no host of its
        // own.
        if (OriginOf(SplitUrl(ascii)) != origin) {
            ++urls.leftOut.otherHost;
            continue;
        }
        // Measured after escaping, where one "é" takes six characters, "%C3%A9"; a URL of exactly
        // 2,048 is kept.
        if (ascii.size() > kSitemapMaxUrlLength) {
            ++urls.leftOut.tooLong;
            continue;
        }
        if (seen.insert(ascii).second)
            urls.locs.push_back(ascii);
    }
    return urls;
}

std::vector<std::string> WriteSitemaps(const std::vector<std::string>& locs)
{
    const std::string opening = Opening("urlset");
    const std::string closing = "</urlset>\n";
    std::vector<std::string> files;
    std::string file = opening;
    std::size_t count = 0;
    // The closing tag is counted from the start, so there is still room for it when the file is
    // cut.
    std::size_t bytes = FileBytes(opening) + FileBytes(closing);
    for (const std::string& loc : locs) {
        const std::string line = LocLine("url", loc);
        // The count > 0 test keeps a file from being closed empty, even if one line alone were
        // past the byte limit. With short URLs, 50,001 locations give a file of 50,000 and one of
        // 1.
        if (count > 0 && (count == kSitemapMaxUrls || bytes + FileBytes(line) > kSitemapMaxBytes)) {
            // The move leaves file unspecified, so it must be assigned the opening again before
            // anything is appended.
            files.push_back(std::move(file += closing));
            file = opening;
            count = 0;
            bytes = FileBytes(opening) + FileBytes(closing);
        }
        file += line;
        bytes += FileBytes(line);
        ++count;
    }
    // Runs for an empty list too, which gives one file with no url element.
    files.push_back(std::move(file += closing));
    return files;
}

std::string WriteSitemapIndex(std::string_view baseUrl, const std::vector<std::string>& fileNames)
{
    const std::string base = AsciiUrl(Trimmed(baseUrl));
    std::string index = Opening("sitemapindex");
    for (const std::string& name : fileNames) {
        // A name is a path segment: a "?" or "#" in it no query or fragment, a ":" no scheme.
        std::string segment = "./";
        // These replacements come after EscapedForUri, so the "%" they add is not escaped in turn:
        // "a?b" becomes "./a%3Fb".
        for (const char c : EscapedForUri(name))
            segment += c == '?' ? "%3F" : c == '#' ? "%23" : c == '/' ? "%2F" : std::string(1, c);
        const UrlParts target = ResolveUrl(SplitUrl(base), SplitUrl(segment));
        index += LocLine("sitemap", JoinUrl(target));
    }
    index += "</sitemapindex>\n";
    return index;
}

std::vector<SitemapFile> SitemapFilesAt(const std::string& path, const std::vector<std::string>& locs,
                                        std::string_view baseUrl)
{
    std::vector<std::string> sitemaps = WriteSitemaps(locs);
    if (sitemaps.size() == 1)
        return {{path, std::move(sitemaps.front())}};
    const std::filesystem::path index(path);
    std::vector<SitemapFile> files;
    std::vector<std::string> names;
    for (std::size_t number = 1; number <= sitemaps.size(); ++number) {
        // The index takes the bare names, which it resolves as URLs, while the files take the
        // folder of path: two parts for "out/map.xml" are "out/map1.xml" and "out/map2.xml",
        // followed by the index at "out/map.xml".
        names.push_back(index.stem().string() + std::to_string(number) + index.extension().string());
        files.push_back({(index.parent_path() / names.back()).string(), std::move(sitemaps[number - 1])});
    }
    files.push_back({path, WriteSitemapIndex(baseUrl, names)});
    return files;
}

} // namespace ramure
