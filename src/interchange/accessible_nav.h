#pragma once
// An accessible site navigation that works without JavaScript: a <nav> of nested lists,
// each document a link, each folder a native disclosure (<details>/<summary>), the whole
// menu folded behind one control below a width the author chooses. Written as a fragment
// of UTF-8 HTML5 for a page template to include, its language left to that page.

#include "interchange/outline_items.h"

#include <optional>
#include <string>
#include <string_view>

namespace ramure {

// Where the navigation's stylesheet goes.
enum class NavStyle {
    Inline, // a <style> element before the <nav>
    Linked, // a <link rel="stylesheet"> to stylesheetHref, the sheet written apart
    None,   // no stylesheet: the page styles the navigation itself
};

struct NavOptions {
    std::string label = "Site";       // the <nav>'s aria-label, and the text of the control that unfolds it
    std::string current;              // the URL of the page shown, marked aria-current="page"; empty for none
    std::string breakpoint = "48em";  // below this width the menu folds behind its control
    NavStyle style = NavStyle::Inline;
    std::string stylesheetHref;       // with NavStyle::Linked
    bool script = true;               // the small script that adds Escape and aria-current from the location
};

// Whether width is a CSS length the stylesheet may take as the breakpoint: a positive
// number with one of the units em, rem, px, ch or vw ("48em", "600px").
bool IsNavBreakpoint(std::string_view width);

// The navigation of outline. A URL that IsSafeLink refuses shows as text, as an entry
// without URL does; a folder with a URL keeps it as the first link inside the folder.
std::string WriteAccessibleNav(const Outline& outline, const NavOptions& options = {});

// The stylesheet the navigation takes, for a breakpoint that IsNavBreakpoint accepts.
std::string AccessibleNavStylesheet(std::string_view breakpoint);

} // namespace ramure
