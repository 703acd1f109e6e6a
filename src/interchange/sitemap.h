#pragma once
// A sitemap of the outline for search engines (the sitemaps.org protocol, 0.9): each
// page of the site that the outline links to, once, in outline order, its URL resolved
// against the site's base URL. A sitemap names pages of one host, so the URLs of other
// hosts, of unsafe schemes (IsSafeLink), mailto: and fragments alone are left out and
// counted; a fragment is dropped from the rest. What more than one file may hold is
// written as numbered files and a sitemap index that names them.

#include "interchange/outline_items.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ramure {

// What one sitemap file may hold, as the protocol has it.
inline constexpr std::size_t kSitemapMaxUrls = 50000;
inline constexpr std::size_t kSitemapMaxBytes = 52428800;
// The longest URL the protocol's schema takes.
inline constexpr std::size_t kSitemapMaxUrlLength = 2048;

// The URLs that were left out, by why.
struct SitemapLeftOut {
    std::int32_t otherHost = 0;
    std::int32_t mailto = 0;
    std::int32_t fragmentOnly = 0;
    std::int32_t notAscii = 0; // a host that has no IDNA form
    std::int32_t tooLong = 0;  // past kSitemapMaxUrlLength in ASCII
    std::vector<std::pair<std::string, std::int32_t>> unsafeSchemes; // "javascript:", in the order met

    std::int32_t Total() const;
    // "left out 3 URLs: 1 of another host, 1 javascript:, 1 fragment only"; empty when none.
    std::string Describe() const;
};

struct SitemapUrls {
    std::vector<std::string> locs; // absolute, ASCII, without fragment, each once
    SitemapLeftOut leftOut;
};

// Whether baseUrl has a scheme and a host, which every relative URL needs, and the host
// an ASCII form (an international one its IDNA form).
bool IsAbsoluteBaseUrl(std::string_view baseUrl);
// The locations of outline's pages against baseUrl (IsAbsoluteBaseUrl), in outline order.
// Each is in ASCII as the protocol wants it: the host in its IDNA form, any other byte
// beyond ASCII and any character a URI may not hold written %XX.
SitemapUrls SitemapUrlsOf(const Outline& outline, std::string_view baseUrl);

// The locations cut into sitemap files of at most kSitemapMaxUrls and kSitemapMaxBytes
// each (counting CR LF line ends), each file's text with lines ended by "\n". One file
// for no location.
std::vector<std::string> WriteSitemaps(const std::vector<std::string>& locs);
struct SitemapFile {
    std::string path;
    std::string text; // lines ended by "\n"
};

// The files a sitemap of locs at path is written as: the one file at path, or, past what
// one file holds, the numbered parts beside it (NAME1.xml, NAME2.xml...) and then their
// index at path, last, so that written in order it names only files that are there.
std::vector<SitemapFile> SitemapFilesAt(const std::string& path, const std::vector<std::string>& locs,
                                        std::string_view baseUrl);

// The sitemap index that names each of fileNames (names of files, not URLs), resolved
// against baseUrl.
std::string WriteSitemapIndex(std::string_view baseUrl, const std::vector<std::string>& fileNames);

} // namespace ramure
