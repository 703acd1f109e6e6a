#pragma once
// The preview page: one self-contained HTML page that shows the menu an outline's menu
// script builds. The page holds the menu script exactly as the UTF-8 export writes it
// and a small stand-in for the menu object, which turns the script's calls into a
// nested, collapsible list; it loads nothing else. It is a preview of the structure, and says
// so: the menu library gives the menu a look of its own.

#include "outline/tree_control.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ramure {

class TextStream;
struct FileError;

// Writes the page of tree to stream in UTF-8, which the page declares, with the UTF-8
// menu script, so every character of the outline shows as itself. The stream is set to
// UTF-8 while the page is written, and given back its own encoding after. title names
// the outline in the page's title and heading (a file name, say; UTF-8). Gives 0, or the
// number of the first failure, which error tells; then the stream keeps its target as it
// was at close. The caller closes the stream.
std::int32_t WritePreviewPage(const TreeControl& tree, std::string_view title, TextStream& stream,
                              FileError* error = nullptr);

// The menu script as it stands inside the page: the same statements, with every "</"
// written "<\/" and every "<!--" written "<\!--", which a script string reads as the
// same characters but the HTML parser no longer takes for the end of the script.
std::string ScriptForPage(std::string_view script);
// The same, appended to out.
void AppendScriptForPage(std::string_view script, std::string& out);

} // namespace ramure
