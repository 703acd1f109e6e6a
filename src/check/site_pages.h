#pragma once
// The HTML pages of a site folder, as the import of a site and the search for pages no
// menu entry reaches both list them: hidden names and the author's exclusions left out,
// no symbolic link followed out of the folder.

#include <string>
#include <string_view>
#include <vector>

namespace ramure {

// An entry left out because it could not be read; its path is relative to the folder.
struct UnreadableEntry {
    std::string path;
    std::string reason;
};

struct SitePageListing {
    std::string failure;                     // why the folder itself cannot be read; empty when it could
    std::vector<std::string> pages;          // relative paths, "/" between folders
    std::vector<UnreadableEntry> unreadable; // folders left out because they could not be read
};

// Every HTML page (a name ending in .html or .htm, in any case) under folder. Hidden
// files and folders (a name starting with ".") and those an exclude pattern matches are
// left out; a symbolic link is followed only to what lies inside the folder, and each
// folder is listed once. Pages come folder by folder, depth first, each folder's names
// in byte order, a folder's files before its subfolders.
SitePageListing ListSitePages(const std::string& folder, const std::vector<std::string>& excludes = {});

bool IsHtmlPageName(std::string_view name) noexcept;

// Whether a shell pattern (* ? [...], as fnmatch reads it) matches the relative path
// whole or its last name.
bool IsExcluded(std::string_view relativePath, const std::vector<std::string>& excludes);

} // namespace ramure
