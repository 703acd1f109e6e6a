#include "interchange/readable_name.h"

#include <stdexcept>

namespace ramure {
// Not built yet.
std::string ReadableName(std::string_view segment)
{
    return std::string(segment);
}
} // namespace ramure
