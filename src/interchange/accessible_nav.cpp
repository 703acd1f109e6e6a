#include "interchange/accessible_nav.h"

#include "export/safe_link.h"
#include "interchange/html_list.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace ramure {

namespace {

// Each folder is a <details> element whose <summary> is its control, not a button with
// aria-expanded and aria-controls: the browser opens and closes it by mouse, Enter and
// Space, and tells its state to assistive technology, with scripts off as well; a button
// would need a script to open, and its links would stay out of reach without one. The
// whole menu folds the same way, in one more <details> that the stylesheet shows open,
// its control hidden, above the breakpoint. Nothing takes role="menu": this is a list of
// links that Tab walks, not an application menu.

std::string Escaped(std::string_view text, bool attribute)
{
    std::string out;
    AppendHtmlEscaped(text, attribute, out);
    return out;
}

std::string Indent(std::int32_t level) { return std::string(2 * static_cast<std::size_t>(std::min(level, 40)), ' '); }

// The title attribute of an entry's message, or nothing.
std::string TitleOf(const OutlineItem& item)
{
    return item.message.empty() ? std::string() : " title=\"" + Escaped(item.message, true) + '"';
}

// The entry's text as a link to its URL, or as text when it has none or one that may
// not be followed.
std::string EntryOf(const OutlineItem& item, const std::string& current)
{
    if (item.url.empty() || !IsSafeLink(item.url))
        return "<span dir=\"auto\"" + TitleOf(item) + '>' + Escaped(item.text, false) + "</span>";
    std::string out = "<a dir=\"auto\" href=\"" + Escaped(item.url, true) + '"' + TitleOf(item);
    if (!current.empty() && item.url == current)
        out += " aria-current=\"page\"";
    return out + '>' + Escaped(item.text, false) + "</a>";
}

// For each item, whether the link of the current page is inside it: its folder opens.
std::vector<bool> FoldersOfCurrent(const Outline& outline, const std::string& current)
{
    std::vector<bool> holds(outline.size(), false);
    if (current.empty())
        return holds;
    std::vector<std::size_t> ancestors;
    for (std::size_t at = 0; at < outline.size(); ++at) {
        ancestors.resize(std::min(ancestors.size(), static_cast<std::size_t>(std::max(outline[at].depth, 0))));
        // A folder's own link is the first inside it: that folder opens too.
        if (outline[at].url == current && IsSafeLink(current)) {
            for (const std::size_t ancestor : ancestors)
                holds[ancestor] = true;
            holds[at] = HasChildren(outline, at);
        }
        ancestors.push_back(at);
    }
    return holds;
}

// Closes an open folder on Escape, focus going back to its control, and marks the link
// to the page shown when the page did not say which it is. Without it, all else works.
constexpr std::string_view kScript = R"(<script>
(() => {
  const nav = document.currentScript.previousElementSibling;
  if (!nav || nav.localName !== 'nav') return;
  const menu = nav.querySelector(':scope > details');
  const shown = (details) => details.querySelector(':scope > summary').getClientRects().length > 0;
  nav.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    let details = event.target.closest('details[open]');
    while (details && !shown(details)) details = details.parentElement.closest('details[open]');
    if (!details || !nav.contains(details)) return;
    details.open = false;
    details.querySelector(':scope > summary').focus();
    event.preventDefault();
  });
  if (nav.querySelector('[aria-current]')) return;
  const link = [...nav.querySelectorAll('a[href]')].find((a) => a.href === location.href);
  if (!link) return;
  link.setAttribute('aria-current', 'page');
  for (let d = link.closest('details'); d && d !== menu; d = d.parentElement.closest('details')) d.open = true;
})();
</script>
)";

} // namespace

bool IsNavBreakpoint(std::string_view width)
{
    std::size_t at = 0;
    bool digit = false;
    bool point = false;
    bool positive = false;
    for (; at < width.size(); ++at) {
        const char c = width[at];
        if (c >= '0' && c <= '9') {
            digit = true;
            positive = positive || c != '0';
        } else if (c == '.' && !point && digit) {
            point = true;
        } else {
            break;
        }
    }
    if (!positive || width[at - 1] == '.')
        return false;
    const std::string_view unit = width.substr(at);
    return unit == "em" || unit == "rem" || unit == "px" || unit == "ch" || unit == "vw";
}

std::string AccessibleNavStylesheet(std::string_view breakpoint)
{
    // Links stay underlined and the current one bold as well as thicker underlined, so no
    // state is told by colour alone; focus shows as an outline in the text's own colour.
    std::string css = ".ramure-nav ul { list-style: none; margin: 0; padding: 0; }\n"
                      ".ramure-nav ul ul { padding-inline-start: 1.25em; }\n"
                      ".ramure-nav li { margin: 0.25em 0; }\n"
                      ".ramure-nav a { text-decoration: underline; }\n"
                      ".ramure-nav summary { cursor: pointer; }\n"
                      ".ramure-nav a:focus-visible, .ramure-nav summary:focus-visible {"
                      " outline: 2px solid; outline-offset: 2px; }\n"
                      ".ramure-nav [aria-current=\"page\"] { font-weight: bold; text-decoration-thickness: 0.2em; }\n";
    // Above the breakpoint the menu shows unfolded and its control goes; a browser that
    // cannot show a closed <details> open keeps the control, so the menu still opens.
    css += "@media (min-width: ";
    css += breakpoint;
    css += ") {\n"
           "  @supports selector(::details-content) {\n"
           "    .ramure-nav-menu > summary { display: none; }\n"
           "    .ramure-nav-menu::details-content { content-visibility: visible; display: block; }\n"
           "  }\n"
           "}\n";
    return css;
}

std::string WriteAccessibleNav(const Outline& outline, const NavOptions& options)
{
    std::string out;
    if (options.style == NavStyle::Inline)
        out += "<style>\n" + AccessibleNavStylesheet(options.breakpoint) + "</style>\n";
    else if (options.style == NavStyle::Linked)
        out += "<link rel=\"stylesheet\" href=\"" + Escaped(options.stylesheetHref, true) + "\">\n";
    const std::string label = Escaped(options.label, true);
    out += "<nav class=\"ramure-nav\" aria-label=\"" + label + "\">\n";
    out += "<details class=\"ramure-nav-menu\">\n<summary dir=\"auto\">" + Escaped(options.label, false)
        + "</summary>\n<ul>\n";
    const std::vector<bool> open = FoldersOfCurrent(outline, options.current);
    for (std::size_t at = 0; at < outline.size(); ++at) {
        const OutlineItem& item = outline[at];
        const std::int32_t level = 2 * item.depth + 1;
        if (HasChildren(outline, at)) {
            out += Indent(level) + "<li><details" + (open[at] ? " open" : "") + ">\n";
            out += Indent(level + 1) + "<summary><span dir=\"auto\"" + TitleOf(item) + '>'
                + Escaped(item.text, false) + "</span></summary>\n";
            out += Indent(level + 1) + "<ul>\n";
            // The folder's own page stays one link away, first inside it.
            if (!item.url.empty() && IsSafeLink(item.url))
                out += Indent(level + 2) + "<li>" + EntryOf(item, options.current) + "</li>\n";
            continue;
        }
        out += Indent(level) + "<li>" + EntryOf(item, options.current) + "</li>\n";
        const std::int32_t next = at + 1 < outline.size() ? outline[at + 1].depth : 0;
        for (std::int32_t depth = item.depth - 1; depth >= next; --depth)
            out += Indent(2 * depth + 2) + "</ul>\n" + Indent(2 * depth + 1) + "</details></li>\n";
    }
    out += "</ul>\n</details>\n</nav>\n";
    if (options.script)
        out += kScript;
    return out;
}

} // namespace ramure
