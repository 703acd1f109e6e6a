#include "interchange/site_import.h"

#include <stdexcept>

namespace ramure {
// Not built yet.
SiteImport ImportSiteFolder(const std::string&, const std::vector<std::string>&)
{
    throw std::logic_error("not built yet");
}
} // namespace ramure
