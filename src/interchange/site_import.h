#pragma once
// A first outline from a site folder: one entry a page, nested as the folders are, each
// with the page's own title and description.

#include "check/site_pages.h"
#include "interchange/outline_items.h"

#include <string>
#include <vector>

namespace ramure {

struct SiteImport {
    Outline outline;
    std::vector<UnreadableEntry> leftOut; // pages and folders that could not be read
};

// The outline of the HTML pages under folder (ListSitePages with excludes). The top
// folder's index page is the one root; a folder's index page is the folder's own entry;
// a folder's entries come in the order its index page links to them, then by name.
// Throws a Failure naming the folder when it cannot be read or holds no page.
SiteImport ImportSiteFolder(const std::string& folder, const std::vector<std::string>& excludes = {});

} // namespace ramure
