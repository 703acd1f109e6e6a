#pragma once
// The link and content check of an outline: what a visitor of the built menu would
// trip over (a page missing from the site folder, a URL no browser reads as meant, an
// empty text) and what an author most likely did not mean (the same URL twice, stray
// spaces). Each problem names its node by the line the node has in the tree file.

#include "outline/tree_control.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ramure {

enum class Severity { Warning, Error };

// "error" or "warning", as the compiler-style message and the JSON output write it.
const char* SeverityName(Severity severity) noexcept;

struct Problem {
    std::int32_t line = 0; // the node's line in the tree file: its place in pre-order, from 1
    Severity severity = Severity::Warning;
    std::string code;      // a short fixed name of the kind, such as "missing-file"
    std::string message;   // one sentence for the author
    std::string url;       // the node's URL as the export writes it
    std::uint64_t nodeId = 0; // Node::Id of the node, for a view to select it
    // For a page of the site folder that no entry leads to (code "orphan"), its path
    // relative to the folder, "/" between folders; such a problem has no line and no node.
    std::string page;
};

// Whether a comes before b in a check's list: by line, the site folder's own problem
// (line 0) first and the pages no entry reaches last; stable sorts and merges keep the
// order of the rest.
bool IsListedBefore(const Problem& a, const Problem& b) noexcept;

// What kind of URL a node holds, as the check reads the URL the export writes
// (stripped of leading and trailing spaces).
enum class UrlKind {
    Empty,       // nothing
    Relative,    // a path in the site, with or without a leading "/": its file is checked
    SamePage,    // only a query or a fragment: the page the menu stands on
    Web,         // http: or https:, or a network path "//host/..."
    Script,      // javascript:
    OtherScheme, // mailto:, ftp: and the like: not checked
};

struct UrlVerdict {
    UrlKind kind = UrlKind::Empty;
    // The first error the URL itself holds, or empty: bytes that are no UTF-8, a space,
    // a backslash, a control character, a script; or %XX escapes of a relative URL's
    // path that decode to bytes that are no UTF-8, the way a browser reads them.
    std::string error;
    // The error's code, as a Problem gives it: "script-url" for any error of a script,
    // "not-utf8" or "bad-url" for the others; empty with the error.
    std::string_view errorCode;
    // A doubt about a web URL that is not well formed, or empty.
    std::string warning;
    // For a relative URL, the path of its file in the site folder, decoded from its
    // %XX escapes, without a leading "/": query and fragment dropped, "index.html"
    // added to a path that ends in "/", "." and ".." resolved. Empty when ".." climbs
    // above the site folder (then error says so).
    std::string sitePath;
};

// What the URL is and what is wrong with it, without looking at any file.
UrlVerdict ExamineUrl(std::string_view url);

// Whether a web URL (http or https) is well formed: a scheme, "//", a host of the
// characters a host may hold (or a bracketed IPv6 address), an optional numeric port,
// then a path, query and fragment of characters a URL may hold.
bool IsWellFormedWebUrl(std::string_view url);

class PageReach;
class SiteIndex;

struct CheckOptions {
    // The folder of the site the menu is published with; empty checks no files.
    std::string siteFolder;
    // Or the site folder already open, its folders perhaps read ahead; used in its place.
    SiteIndex* site = nullptr;
    // Shell patterns (ListSitePages) of the site's files and folders that no entry need reach.
    std::vector<std::string> excludes = {};
    // Or the site's pages already listed with them (ListSitePages) in a PageReach, perhaps
    // while the outline loaded; used in their place, and marked as the entries reach them.
    PageReach* pages = nullptr;
};

// Every problem of the outline, in the order of its lines; for each node the errors
// come before the warnings. A site folder that cannot be read is one error with line 0.
// With a site folder, each HTML page in it that no relative URL leads to (the page's own
// path, or its folder's for an index.html) then follows as a warning "orphan", in the
// order ListSitePages gives; web URLs name no host the folder is known by, so they
// reach none.
std::vector<Problem> CheckOutline(const TreeControl& tree, const CheckOptions& options = {});

// The absolute web URLs (http and https) of the outline that an online check asks,
// each once, with the first line that holds it.
struct WebLink {
    std::string url;
    std::int32_t line = 0;
    std::uint64_t nodeId = 0;
};
std::vector<WebLink> WebLinksOf(const TreeControl& tree);

// The number of errors and of warnings among problems.
struct ProblemCount {
    std::int64_t errors = 0;
    std::int64_t warnings = 0;
};
ProblemCount CountProblems(const std::vector<Problem>& problems) noexcept;

} // namespace ramure
