#include "check/site_pages.h"

namespace ramure {

SitePageListing ListSitePages(const std::string&, const std::vector<std::string>&)
{
    return {"not built yet", {}, {}};
}

bool IsHtmlPageName(std::string_view) noexcept
{
    return false;
}

bool IsExcluded(std::string_view, const std::vector<std::string>&)
{
    return false;
}

} // namespace ramure
