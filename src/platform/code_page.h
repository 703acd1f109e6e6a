#pragma once
// The single-byte code page of every file: Windows-1252, with the five bytes it
// leaves undefined mapped to the C1 controls of the same value, so all 256 byte
// values travel from a file to the program and back unchanged.

#include <string>
#include <string_view>

namespace ramure {

// True when the code page has a byte for the character.
bool CodePageHolds(char32_t character) noexcept;
// True when the code page has a byte for every character of UTF-8 text, and the
// text is valid UTF-8.
bool CodePageHoldsText(std::string_view utf8) noexcept;

// Appends the UTF-8 of bytes of the code page to utf8. Every byte maps, so this
// never fails.
void AppendFromCodePage(std::string_view bytes, std::string& utf8);
// The UTF-8 of bytes of the code page; never fails.
std::string FromCodePage(std::string_view bytes);

// Appends the code page's bytes of UTF-8 text to bytes. Returns false, leaving out
// what it cannot map, when the text holds a character the code page lacks (left out
// whole) or is not valid UTF-8 (each bad byte left out alone, an overlong form too).
bool AppendToCodePage(std::string_view utf8, std::string& bytes);

} // namespace ramure
