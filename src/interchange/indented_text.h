#pragma once
// Indented text: one node a line, "Text | URL | message", children indented one level
// more than their parent, by TABs or by a number of spaces that the whole file keeps.
// A "|" or "\" inside a field is written "\|" or "\\". Blank lines are skipped.

#include "interchange/outline_items.h"
#include "interchange/outline_text.h"

#include <string>
#include <string_view>

namespace ramure {

// The fields are trimmed of spaces and TABs; the URL and message may be left out. Fails
// with OutlineBadIndent, at the line, on indentation that mixes TABs and spaces, that is
// no whole number of the file's first indentation, or that goes more than one level deeper.
Outline ReadIndentedText(std::string_view bytes);
// Children indented by TABs.
std::string WriteIndentedText(const Outline& outline);
void WriteIndentedText(const Outline& outline, OutlineText& text);

} // namespace ramure
