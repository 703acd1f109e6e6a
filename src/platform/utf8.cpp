/*
 * Checks, decodes, encodes and repairs UTF-8 with free functions that share no state. The
 * validator skips ASCII runs and tests each longer sequence by its lead byte, and the repair calls
 * it again after each bad byte. Decoding checks nothing, so text from outside has to pass the
 * validator or the repair first.
 */
#include "platform/utf8.h"

#include <cstdint>
#include <cstring>

namespace ramure {

std::size_t AsciiRun(std::string_view text) noexcept
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::size_t i = 0;
    for (std::uint64_t word; i + 8 <= text.size(); i += 8) {
        std::memcpy(&word, text.data() + i, 8);
        // A set high bit means a non-ASCII byte somewhere in these eight; the byte loop below then
        // finds which one, and also covers a tail shorter than eight.
        if (word & kHighBits)
            break;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}

std::size_t Utf8ErrorAt(std::string_view text) noexcept
{
    std::size_t i = 0;
    while (i < text.size()) {
        i += AsciiRun(text.substr(i));
        if (i == text.size())
            break;
        const auto byte = [&](std::size_t k) {
            // Past the end this gives 0, which is no continuation byte, so a cut sequence fails
            // the checks below without a read out of bounds.
            return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
        };
        const unsigned lead = byte(0);
        // The second byte's range depends on the lead (Unicode's table of well-formed
        // sequences): it is what keeps out overlong forms, surrogates and the planes
        // above U+10FFFF.
        unsigned low = 0x80, high = 0xBF;
        std::size_t length;
        // C0 and C1 are left out because they could only encode characters below 0x80, an overlong
        // form.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return i;
        }
        if (byte(1) < low || byte(1) > high)
            return i;
        for (std::size_t k = 2; k < length; ++k)
            if ((byte(k) & 0xC0) != 0x80)
                return i;
        i += length;
    }
    return std::string_view::npos;
}

char32_t NextCharacter(std::string_view utf8, std::size_t& at) noexcept
{
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The shift leaves the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    char32_t character = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && at + k < utf8.size(); ++k)
        character = (character << 6) | (static_cast<unsigned char>(utf8[at + k]) & 0x3F);
    at += length;
    return character;
}

void AppendUtf8(char32_t c, std::string& out)
{
    // U+20AC, for example, takes the three-byte branch and gives E2 82 AC.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string ReplaceInvalidUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t bad = Utf8ErrorAt(text); bad != std::string_view::npos; bad = Utf8ErrorAt(text)) {
        out.append(text.substr(0, bad));
        out += "\xEF\xBF\xBD";
        // Only the one bad byte is dropped, so a cut E2 82 becomes two U+FFFD, and a valid
        // character right after a bad lead survives.
        text.remove_prefix(bad + 1);
    }
    out.append(text);
    return out;
}

} // namespace ramure
