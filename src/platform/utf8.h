#pragma once
// UTF-8, the program's own text: which bytes are UTF-8, and its characters.

#include <cstddef>
#include <string>
#include <string_view>

namespace ramure {

// The offset of the first byte that does not begin a valid UTF-8 sequence (an
// overlong form, a surrogate, a character above U+10FFFF, a cut sequence), or npos
// when all of text is valid.
std::size_t Utf8ErrorAt(std::string_view text) noexcept;
inline bool IsUtf8(std::string_view text) noexcept { return Utf8ErrorAt(text) == std::string_view::npos; }

// The text with each byte that starts no valid UTF-8 sequence made U+FFFD, as a browser
// shows a page that is not the UTF-8 it claims.
std::string ReplaceInvalidUtf8(std::string_view text);

// The character at at of valid UTF-8, moving at past it.
char32_t NextCharacter(std::string_view utf8, std::size_t& at) noexcept;

// Appends the UTF-8 of a character up to U+10FFFF.
void AppendUtf8(char32_t character, std::string& utf8);

// The length of the leading run of ASCII bytes, eight at a time: most texts of an
// outline are ASCII, and the conversions pass such runs on whole.
std::size_t AsciiRun(std::string_view text) noexcept;

} // namespace ramure
