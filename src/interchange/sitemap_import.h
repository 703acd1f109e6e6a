#pragma once
// A first outline from a sitemap (sitemaps.org), or a sitemap index and the files it
// names beside it: one entry a page, nested by the pages' paths.

#include "interchange/outline_items.h"

#include <string>
#include <vector>

namespace ramure {

// The outline of the pages the sitemap at sitemapPath names. Texts come from the pages
// in siteFolder when it is given, else from the last segment of each path made readable.
// What was left out goes into warnings, one line each. Throws a Failure (an OutlineFailure
// with the line where one is to blame) naming the file that cannot be read.
Outline ImportSitemap(const std::string& sitemapPath, const std::string& siteFolder, std::vector<std::string>& warnings);

} // namespace ramure
