#pragma once
// The single-byte code page of every file: Windows-1252, with the five bytes it
// leaves undefined mapped to the C1 controls of the same value, so all 256 byte
// values travel from a file to the program and back unchanged.

#include <string>
#include <string_view>

namespace ramure {

// True when the code page has a byte for the character.
bool CodePageHolds(char32_t character) noexcept;

// Bytes of the code page to UTF-8. Every byte maps, so this never fails.
void AppendFromCodePage(std::string_view bytes, std::string& utf8);
std::string FromCodePage(std::string_view bytes);

// UTF-8 to bytes of the code page. Returns false, leaving out what it cannot map,
// when the text holds a character the code page lacks or is not valid UTF-8.
bool AppendToCodePage(std::string_view utf8, std::string& bytes);

} // namespace ramure
