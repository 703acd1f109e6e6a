#include "check/page_reach.h"

#include <utility>

namespace ramure {

namespace {

constexpr std::string_view kFolderPage = "index.html";

} // namespace

PageReach::PageReach(std::vector<std::string> pages) : placeOf_(pages.size()), reached_(pages.size(), 0)
{
    std::size_t size = 0;
    for (const std::string& page : pages)
        size += page.size();
    // Filled without growing, so that the map's views stay where they point.
    bytes_.reserve(size);
    ends_.reserve(pages.size());
    for (std::string& page : pages) {
        bytes_ += page;
        ends_.push_back(bytes_.size());
        page = std::string();
    }
    for (std::size_t at = 0; at < ends_.size(); ++at)
        placeOf_.TryEmplace(PageAt(at), static_cast<std::uint32_t>(at));
}

std::string_view PageReach::PageAt(std::size_t at) const
{
    const std::size_t start = at == 0 ? 0 : ends_[at - 1];
    return std::string_view(bytes_).substr(start, ends_[at] - start);
}

void PageReach::Reach(std::string_view sitePath)
{
    if (ends_.empty() || sitePath.empty())
        return;
    const std::uint32_t* place = placeOf_.Find(sitePath);
    if (!place) {
        // A page's own path ends in .html or .htm; any other may name a folder.
        folderPage_.assign(sitePath);
        folderPage_ += '/';
        folderPage_ += kFolderPage;
        place = placeOf_.Find(folderPage_);
    }
    if (place)
        reached_[*place] = 1;
}

std::vector<std::string> PageReach::Unreached() const
{
    std::vector<std::string> unreached;
    for (std::size_t at = 0; at < ends_.size(); ++at)
        if (!reached_[at])
            unreached.emplace_back(PageAt(at));
    return unreached;
}

} // namespace ramure
