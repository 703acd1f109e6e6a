#include "interchange/sitemap_import.h"

#include <stdexcept>

namespace ramure {
// Not built yet.
Outline ImportSitemap(const std::string&, const std::string&, std::vector<std::string>&)
{
    throw std::logic_error("not built yet");
}
} // namespace ramure
