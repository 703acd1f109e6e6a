#pragma once
// A first outline from a sitemap (sitemaps.org), or a sitemap index and the files it
// names beside it: one entry a page, nested by the pages' paths.

#include "interchange/outline_items.h"

#include <string>
#include <vector>

namespace ramure {

// What the import makes of a sitemap:
// - The pages are those of the first URL's scheme and host; the others are left out and
//   counted. A fragment is dropped, a query kept, and a page named twice is one entry.
// - The site's top page ("/" or "/index.html") is the one root, every other page below
//   it; without one, the top folder's pages and folders are the roots. "/docs/" and
//   "/docs/index.html" are the entry of folder docs, as is "/docs" when pages lie in
//   docs; a folder with pages but no page of its own is an entry without a URL. Each
//   folder's entries come in the order the sitemap first names them.
// - An entry's URL is the page's path from the site's top without the leading "/", its
//   escapes as the sitemap wrote them ("docs/intro.html", "docs/"), and "./" for the top
//   page: relative URLs that a menu placed at the top of the site follows.
// - A page's file in siteFolder is the path its URL names, decoded ("docs/" its
//   index.html, else its index.htm; "about" also about.html or about/index.html), never
//   one that a link leads to outside the folder.
// - A sitemap index names its sitemaps by URL; they are read from the files of the same
//   names in the index's folder, one level deep. Compressed sitemaps (.xml.gz) are not
//   read. A file past ten times what the protocol lets one hold (500 MB, or 500,000 URLs
//   in all) fails.
// - Each warning reads "FILE[:LINE]: warning: WHAT", naming the sitemap, a part of the
//   index or the site folder.
// The texts are not yet fitted to a tree file (FitOutline).
//
// The outline of the pages the sitemap at sitemapPath names. Texts come from the pages
// in siteFolder when it is given, else from the last segment of each path made readable.
// What was left out goes into warnings, one line each. Throws a Failure (an OutlineFailure
// with the line where one is to blame) naming the file that cannot be read.
Outline ImportSitemap(const std::string& sitemapPath, const std::string& siteFolder, std::vector<std::string>& warnings);

} // namespace ramure
