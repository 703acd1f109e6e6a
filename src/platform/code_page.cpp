#include "platform/code_page.h"

#include "platform/utf8.h"

#include <array>
#include <cstdint>

namespace ramure {

namespace {

// Characters of bytes 0x80 to 0x9F; the undefined ones map to themselves.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char32_t CharacterOf(unsigned char byte) noexcept
{
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : byte;
}

// The byte of a character, or -1.
int ByteOf(char32_t character) noexcept
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<int>(character);
    // The other characters of the table lie below U+0300 or from U+2013 to U+2122: the
    // letters of most scripts need no look at it.
    if ((character >= 0x300 && character < 0x2013) || character > 0x2122)
        return -1;
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == character)
            return static_cast<int>(0x80 + i);
    return -1;
}

} // namespace

bool CodePageHolds(char32_t character) noexcept { return ByteOf(character) >= 0; }

bool CodePageHoldsText(std::string_view utf8) noexcept
{
    for (std::size_t at = AsciiRun(utf8); at < utf8.size(); at += AsciiRun(utf8.substr(at))) {
        const std::size_t start = at;
        const char32_t character = NextCharacter(utf8, at);
        // NextCharacter takes its sequence on trust: only a valid one counts.
        if (at > utf8.size() || !IsUtf8(utf8.substr(start, at - start)) || !CodePageHolds(character))
            return false;
    }
    return true;
}

void AppendFromCodePage(std::string_view bytes, std::string& utf8)
{
    utf8.reserve(utf8.size() + bytes.size());
    // ASCII is the same in UTF-8: its runs are copied whole.
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const std::size_t ascii = AsciiRun(bytes.substr(at));
        utf8.append(bytes.data() + at, ascii);
        at += ascii;
        if (at < bytes.size())
            AppendUtf8(CharacterOf(static_cast<unsigned char>(bytes[at])), utf8);
    }
}

std::string FromCodePage(std::string_view bytes)
{
    std::string utf8;
    AppendFromCodePage(bytes, utf8);
    return utf8;
}

bool AppendToCodePage(std::string_view utf8, std::string& bytes)
{
    bool complete = true;
    bytes.reserve(bytes.size() + utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
            ++i;
            continue;
        }
        std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || lead > 0xF4 || i + length > utf8.size()) {
            complete = false;
            ++i;
            continue;
        }
        char32_t c = lead & (0x7F >> length);
        bool valid = true;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = valid && (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // A longer encoding than the character needs is no UTF-8: "\xC0\xAF" is not "/".
        constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && c >= kLeast[length];
        const int byte = valid ? ByteOf(c) : -1;
        if (byte < 0)
            complete = false;
        else
            bytes += static_cast<char>(byte);
        i += valid ? length : 1;
    }
    return complete;
}

} // namespace ramure
