#include "interchange/page_url.h"

#include "platform/utf8.h"

namespace ramure {

std::string PageUrl(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    static constexpr std::string_view kEscaped = "%#?\"<>[\\]^`{|}";
    const bool utf8 = IsUtf8(path);
    std::string url;
    url.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f || (byte >= 0x80 && !utf8) || kEscaped.find(c) != std::string_view::npos) {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 0xF];
        } else {
            url += c;
        }
    }
    return url;
}

} // namespace ramure
