#include "interchange/site_page.h"

namespace ramure {
// Not built yet.
PageTexts ReadPageTexts(std::string_view, bool)
{
    return {};
}

PageTexts ReadPageFile(const std::string&, bool)
{
    return {};
}
} // namespace ramure
