#pragma once
// What an entry takes from an HTML page of the site: its title, its description and,
// from a folder's index page, the order of its links.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ramure {

struct PageTexts {
    std::string text;               // the <title>, else the first <h1>; empty when the page has neither
    std::string message;            // the content of the head's <meta name="description">
    std::vector<std::string> links; // the href of each <a>, in document order, when asked for
};

// The texts of the page in bytes, read in the encoding a browser finds for it: a byte-order
// mark, else a charset the first 1024 bytes declare, else UTF-8. Texts are UTF-8.
PageTexts ReadPageTexts(std::string_view bytes, bool withLinks = false);

// The most bytes a page may hold: a larger one is left out rather than read.
inline constexpr std::size_t kMaxPageBytes = std::size_t(64) << 20;

// The bytes of the file at path; on a failure, none, and reason tells why ("Permission
// denied", "larger than 64 MiB").
std::string ReadPageBytes(const std::string& path, std::string& reason);

// The same for the file at path; throws a Failure naming the file when it cannot be read.
PageTexts ReadPageFile(const std::string& path, bool withLinks = false);

} // namespace ramure
