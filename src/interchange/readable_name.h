#pragma once
// The text an entry gets from a file or folder name when the page gives none.

#include <string>
#include <string_view>

namespace ramure {

// "getting-started.html" -> "Getting started": the extension dropped, %XX escapes
// decoded, hyphens and underscores made spaces, the first letter a capital.
std::string ReadableName(std::string_view segment);

} // namespace ramure
