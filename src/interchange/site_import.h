#pragma once
// A first outline from a site folder: one entry a page, nested as the folders are, each
// with the page's own title and description.

#include "check/site_pages.h"
#include "interchange/outline_items.h"
#include "platform/failures.h"

#include <string>
#include <vector>

namespace ramure {

struct SiteImport {
    Outline outline;
    std::vector<std::string> pages;       // the page of each entry, relative to the folder; empty
                                          // for a folder without an index page
    std::vector<UnreadableEntry> leftOut; // pages and folders that could not be read
};

// Why a site folder gives no outline: its description names the folder, Reason() alone
// tells why ("No such file or directory", "no HTML page in the folder").
class SiteFolderFailure : public Failure {
public:
    SiteFolderFailure(FailureCode code, const std::string& folder, const std::string& reason);
    const std::string& Reason() const noexcept { return reason_; }

private:
    std::string reason_;
};

// The outline of the HTML pages under folder (ListSitePages with excludes). The top
// folder's index page is the one root; a folder's index page is the folder's own entry;
// a folder's entries come in the order its index page links to them, then by name.
// Throws a SiteFolderFailure when it cannot be read or holds no page. Pages are read on
// several threads for a large site; texts are as the pages have them, for FitOutline.
SiteImport ImportSiteFolder(const std::string& folder, const std::vector<std::string>& excludes = {});

} // namespace ramure
