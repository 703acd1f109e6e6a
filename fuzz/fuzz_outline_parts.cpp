// Any bytes as a Markdown document or an HTML page, as the first byte chooses, read whole
// and read in parts as small as that byte asks (1 to 64 bytes at the least): both give
// the same items on the same lines, or fail alike, at the same line.

#include "fuzz_checks.h"
#include "interchange/html_list.h"
#include "interchange/markdown_list.h"
#include "interchange/outline_items.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using namespace ramure;

namespace {

struct Read {
    std::optional<Outline> outline;
    std::int32_t number = 0;
    std::string description;
    std::int32_t line = 0;
};

Read ReadWith(Outline (*reader)(std::string_view, std::size_t), std::string_view bytes, std::size_t partBytes)
{
    Read read;
    try {
        read.outline = reader(bytes, partBytes);
    } catch (const OutlineFailure& failure) {
        read.number = failure.Number();
        read.description = failure.Description();
        read.line = failure.Line();
    }
    return read;
}

bool Same(const OutlineItem& a, const OutlineItem& b)
{
    return a.depth == b.depth && a.line == b.line && a.text == b.text && a.url == b.url && a.message == b.message;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto reader = data[0] % 2 == 0 ? ReadMarkdownListInParts : ReadHtmlListInParts;
    const std::size_t partBytes = 1 + data[0] / 2 % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Read whole = ReadWith(reader, bytes, static_cast<std::size_t>(-1));
    const Read parts = ReadWith(reader, bytes, partBytes);
    RAMURE_REQUIRE(whole.number == parts.number);
    RAMURE_REQUIRE(whole.description == parts.description);
    RAMURE_REQUIRE(whole.line == parts.line);
    RAMURE_REQUIRE(whole.outline.has_value() == parts.outline.has_value());
    if (!whole.outline)
        return 0;
    RAMURE_REQUIRE(whole.outline->size() == parts.outline->size());
    for (std::size_t at = 0; at < whole.outline->size(); ++at)
        RAMURE_REQUIRE(Same((*whole.outline)[at], (*parts.outline)[at]));
    return 0;
}
