/*
 * Builds a relative URL in one pass over the path: ASCII is judged byte by byte, anything above it
 * by the whole UTF-8 character, so that a character is copied entire or escaped entire.
 */
#include "interchange/page_url.h"

#include "platform/utf8.h"

namespace ramure {

std::string PageUrl(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url;
    url.reserve(path.size());
    const auto escape = [&](unsigned char byte) {
        url += '%';
        url += kHex[byte >> 4];
        url += kHex[byte & 0xF];
    };
    for (std::size_t at = 0; at < path.size();) {
        const auto byte = static_cast<unsigned char>(path[at]);
        if (byte < 0x80) {
            if (byte <= 0x20 || byte == 0x7f || std::string_view("\"#%<>?[\\]^`{|}").find(char(byte))
                                                    != std::string_view::npos)
                escape(byte);
            else
                url += char(byte);
            ++at;
            continue;
        }
        const std::string_view rest = path.substr(at);
        const std::size_t valid = Utf8ErrorAt(rest);
        // The bytes from here begin no valid character, so this one is escaped alone and reading
        // resumes at the next.
        if (valid == 0) {
            escape(byte);
            ++at;
            continue;
        }
        std::size_t end = 0;
        const char32_t character = NextCharacter(rest, end);
        // U+0085, the bytes C2 85, becomes %C2%85, while U+00E9 is copied as its two bytes.
        if (character >= 0x80 && character <= 0x9f)
            for (std::size_t i = 0; i < end; ++i)
                escape(static_cast<unsigned char>(rest[i]));
        else
            url.append(rest.substr(0, end));
        at += end;
    }
    return url;
}

} // namespace ramure
