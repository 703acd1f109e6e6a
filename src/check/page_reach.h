#pragma once
// Which pages of a site folder the menu leads to: each relative URL of the outline marks
// the page its site path names, so that the pages no entry reaches can be told after.

#include "check/flat_string_map.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ramure {

class PageReach {
public:
    // The pages of the site (relative paths, "/" between folders), none reached yet.
    explicit PageReach(std::vector<std::string> pages);
    PageReach(const PageReach&) = delete;
    PageReach& operator=(const PageReach&) = delete;

    // Marks the page that sitePath (UrlVerdict::sitePath) leads to: the page of that path,
    // or the index.html of the folder it names ("docs" reaches "docs/index.html"), as
    // the check of the site's files finds a folder's page.
    void Reach(std::string_view sitePath);

    // The pages no path has reached, in the order they were given.
    std::vector<std::string> Unreached() const;

private:
    std::string_view PageAt(std::size_t at) const;

    // The pages' paths one after the other in one buffer, each ending where ends_ says:
    // a million short paths cost their bytes rather than a string each.
    std::string bytes_;
    std::vector<std::size_t> ends_;
    FlatStringMap<std::uint32_t> placeOf_; // views into bytes_
    std::vector<char> reached_;
    std::string folderPage_; // the index page's path a folder's name is looked up with
};

} // namespace ramure
