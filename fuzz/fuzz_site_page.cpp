// Any bytes as a page of a site, the first byte telling whether its links are wanted:
// the texts come out as UTF-8 with their whitespace collapsed, and reading the head
// alone first gives the very texts that reading the whole page gives.

#include "fuzz_checks.h"
#include "interchange/site_page.h"
#include "platform/utf8.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace ramure;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool withLinks = data[0] % 2 == 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const PageTexts texts = ReadPageTexts(bytes, withLinks);
    for (const std::string* field : {&texts.text, &texts.message}) {
        RAMURE_REQUIRE(IsUtf8(*field));
        RAMURE_REQUIRE(field->find_first_of("\t\r\n\f") == std::string::npos);
        RAMURE_REQUIRE(!field->starts_with(' ') && !field->ends_with(' '));
    }
    for (const std::string& link : texts.links)
        RAMURE_REQUIRE(IsUtf8(link));
    RAMURE_REQUIRE(withLinks || texts.links.empty());
    const PageTexts whole = ReadPageTexts(bytes, true);
    RAMURE_REQUIRE(whole.text == texts.text);
    RAMURE_REQUIRE(whole.message == texts.message);
    return 0;
}
