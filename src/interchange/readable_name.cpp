#include "interchange/readable_name.h"

#include "platform/utf8.h"

#include <cwctype>
#include <locale.h>

namespace ramure {

namespace {

int HexValue(char c) noexcept
{
    return c >= '0' && c <= '9' ? c - '0'
        : c >= 'a' && c <= 'f'  ? c - 'a' + 10
        : c >= 'A' && c <= 'F'  ? c - 'A' + 10
                                : -1;
}

// segment with its %XX escapes decoded, bar those of control characters, which no text
// of an entry may hold; segment as it is when the decoded bytes are no UTF-8.
std::string Decoded(std::string_view segment)
{
    std::string decoded;
    decoded.reserve(segment.size());
    for (std::size_t at = 0; at < segment.size(); ++at) {
        if (segment[at] == '%' && at + 2 < segment.size()) {
            const int high = HexValue(segment[at + 1]);
            const int low = HexValue(segment[at + 2]);
            const int byte = high < 0 || low < 0 ? -1 : high * 16 + low;
            if (byte >= 0x20 && byte != 0x7F) {
                decoded += static_cast<char>(byte);
                at += 2;
                continue;
            }
        }
        decoded += segment[at];
    }
    return IsUtf8(decoded) ? decoded : std::string(segment);
}

// The name without its extension: the last dot and what follows, where that is a few
// letters and digits with a letter among them ("page.html", not "release-1.2").
std::string_view WithoutExtension(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name.size() - dot - 1 > 10 || dot + 1 == name.size())
        return name;
    bool letter = false;
    for (const char c : name.substr(dot + 1)) {
        const bool isLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!isLetter && !(c >= '0' && c <= '9'))
            return name;
        letter = letter || isLetter;
    }
    return letter ? name.substr(0, dot) : name;
}

// The capital of a character as Unicode has it, from the C library's UTF-8 locale; the
// character itself where no such locale is installed.
char32_t Capital(char32_t character)
{
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (character < 0x80)
        return character >= 'a' && character <= 'z' ? character - 'a' + 'A' : character;
    return utf8 ? static_cast<char32_t>(::towupper_l(static_cast<wint_t>(character), utf8)) : character;
}

} // namespace

std::string ReadableName(std::string_view segment)
{
    const std::string decoded = Decoded(segment);
    // Hyphens, underscores and spaces part words, a run of them once; none at the ends.
    std::string name;
    for (const char c : WithoutExtension(decoded)) {
        const bool parts = c == '-' || c == '_' || c == ' ';
        if (!parts)
            name += c;
        else if (!name.empty() && name.back() != ' ')
            name += ' ';
    }
    if (!name.empty() && name.back() == ' ')
        name.pop_back();
    if (name.empty())
        return {};
    // The words stay as the name spelled them ("API keys"); only the first is capitalised.
    std::size_t next = 0;
    const char32_t character = NextCharacter(name, next);
    std::string capital;
    AppendUtf8(Capital(character), capital);
    return capital + name.substr(next);
}

} // namespace ramure
