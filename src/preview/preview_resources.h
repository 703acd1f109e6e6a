#pragma once
// The preview page's style sheet and script, from preview.css and menu_stand_in.js
// beside this file, built into the program.

#include <string_view>

namespace ramure::preview {

extern const std::string_view kStyleSheet;
extern const std::string_view kStandInScript;

} // namespace ramure::preview
