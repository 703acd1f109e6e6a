#pragma once
// The navigation of two static site generators, in YAML, read by yaml-cpp.
//
// MkDocs: the nav: key of mkdocs.yml, a list of "- Title: url" for a page and
// "- Title: [ ... ]" for a section. A section has no URL of its own, so a folder's URL is
// written as the section's first entry, under the folder's own text, and such a first
// entry is folded back into its section when read. An entry without a URL and without
// children is an empty section ("- Title: []"). MkDocs has no place for messages.
//
// Jekyll: _data/navigation.yml, a list of {title, url, message, children}; a folder keeps
// its URL beside its children. Empty fields are left out.

#include "interchange/outline_items.h"

#include <string>
#include <string_view>

namespace ramure {

// Read nav: out of a whole mkdocs.yml (the other keys are the site's, not the outline's)
// or a bare list. Fail with OutlineNotReadable at the line of text that is no YAML (a TAB
// that indents, a list left open), with OutlineBadField at an entry of the wrong shape or
// a file without nav:. What the outline has no place for (keys besides the title, extra
// keys of a Jekyll entry) is named in one line of notes, "LINE: ...", never left out
// silently.
Outline ReadMkDocsNav(std::string_view bytes, OutlineReport& notes);
Outline ReadJekyllNav(std::string_view bytes, OutlineReport& notes);

// "nav:" and its list, for pasting into mkdocs.yml or including from it.
std::string WriteMkDocsNav(const Outline& outline);
// The list of _data/navigation.yml.
std::string WriteJekyllNav(const Outline& outline);

// What writing outline as MkDocs's nav loses, in one line, or empty: the messages.
std::string MkDocsNavLoss(const Outline& outline);

} // namespace ramure
