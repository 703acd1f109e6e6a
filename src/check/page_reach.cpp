#include "check/page_reach.h"

#include <utility>

namespace ramure {

namespace {

constexpr std::string_view kFolderPage = "index.html";

} // namespace

PageReach::PageReach(std::vector<std::string> pages)
    : pages_(std::move(pages)), placeOf_(pages_.size()), reached_(pages_.size(), 0)
{
    for (std::size_t at = 0; at < pages_.size(); ++at)
        placeOf_.TryEmplace(pages_[at], static_cast<std::uint32_t>(at));
}

void PageReach::Reach(std::string_view sitePath)
{
    if (pages_.empty() || sitePath.empty())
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
    for (std::size_t at = 0; at < pages_.size(); ++at)
        if (!reached_[at])
            unreached.push_back(pages_[at]);
    return unreached;
}

} // namespace ramure
