#include "check/link_check.h"

#include "check/flat_string_map.h"
#include "check/page_reach.h"
#include "check/site_index.h"
#include "check/site_pages.h"

#include "export/menu_script.h"
#include "export/safe_link.h"
#include "outline/node_key.h"
#include "platform/failures.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <future>
#include <optional>
#include <string>
#include <utility>

namespace ramure {

namespace {

// How much of a URL a message quotes.
constexpr std::size_t kShownUrl = 200;

constexpr std::string_view kNotUtf8 = "not-utf8";

bool IsAsciiLetter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }
char Lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) noexcept
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != prefix[i])
            return false;
    return true;
}

// The scheme of url in lowercase ("http"), or empty when the URL has none: a scheme is
// a letter, then letters, digits, "+", "-" or ".", ending in ":" before any "/", "?" or "#".
std::string SchemeOf(std::string_view url)
{
    if (url.empty() || !IsAsciiLetter(url[0]))
        return {};
    for (std::size_t i = 1; i < url.size(); ++i) {
        const char c = url[i];
        if (c == ':') {
            std::string scheme(url.substr(0, i));
            std::transform(scheme.begin(), scheme.end(), scheme.begin(), Lower);
            return scheme;
        }
        if (!IsAsciiLetter(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return {};
}

// The first byte of url that no URL may hold as it is, described; or empty. The C1
// controls are what bytes 0x80 to 0x9F of the tree file may stand for.
std::string BadCharacterIn(std::string_view url)
{
    for (std::size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c == ' ')
            return "a space in the URL (write it as %20)";
        if (c == '\\')
            return "a backslash in the URL (a URL separates folders with '/')";
        if (c < 0x20 || c == 0x7f || (c == 0xc2 && i + 1 < url.size() && static_cast<unsigned char>(url[i + 1]) >= 0x80
                                      && static_cast<unsigned char>(url[i + 1]) <= 0x9f))
            return "a control character in the URL";
    }
    return {};
}

int HexValue(char c) noexcept
{
    if (IsDigit(c))
        return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The path of a relative URL's file under the site folder (see UrlVerdict::sitePath);
// false when ".." climbs above the folder.
bool SitePathOf(std::string_view path, std::string& sitePath)
{
    // Most paths are plain: no escape, no "." segment, no empty one.
    bool plain = path[0] != '/' && path[0] != '.';
    for (std::size_t i = 0; plain && i < path.size(); ++i)
        plain = path[i] != '%' && !(path[i] == '/' && i + 1 < path.size() && (path[i + 1] == '/' || path[i + 1] == '.'));
    if (plain) {
        sitePath.assign(path);
        if (sitePath.back() == '/')
            sitePath += "index.html";
        return true;
    }
    std::string decoded;
    decoded.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        int high = 0;
        int low = 0;
        if (path[i] == '%' && i + 2 < path.size() && (high = HexValue(path[i + 1])) >= 0
            && (low = HexValue(path[i + 2])) >= 0) {
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            decoded += path[i];
        }
    }
    // A path ending in "/", "." or ".." names a folder, whose page is its index.html.
    const std::string_view last = std::string_view(decoded).substr(decoded.rfind('/') + 1);
    const bool folder = last.empty() || last == "." || last == "..";
    // "." and ".." resolved segment by segment; empty segments ("a//b") collapse.
    std::vector<std::string_view> segments;
    std::string_view rest = decoded;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (segment.empty() || segment == ".")
            continue;
        if (segment == "..") {
            if (segments.empty())
                return false;
            segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }
    sitePath.clear();
    for (const std::string_view segment : segments) {
        if (!sitePath.empty())
            sitePath += '/';
        sitePath += segment;
    }
    if (folder)
        sitePath += sitePath.empty() ? "index.html" : "/index.html";
    return true;
}

bool IsHostCharacter(char c) noexcept
{
    return IsAsciiLetter(c) || IsDigit(c) || static_cast<unsigned char>(c) >= 0x80
        || std::strchr("-._~%!$&'()*+,;=", c) != nullptr;
}

bool IsUrlCharacter(char c) noexcept
{
    return IsHostCharacter(c) || std::strchr(":/?#[]@", c) != nullptr;
}

Problem MakeProblem(std::int32_t line, std::uint64_t nodeId, Severity severity, std::string_view code,
                    std::string message, std::string_view url)
{
    Problem problem;
    problem.line = line;
    problem.severity = severity;
    problem.code = code;
    problem.message = std::move(message);
    problem.url = url;
    problem.nodeId = nodeId;
    return problem;
}

Problem MakeProblem(std::int32_t line, const Node& node, Severity severity, std::string_view code,
                    std::string message, std::string_view url)
{
    return MakeProblem(line, node.Id(), severity, code, std::move(message), url);
}

bool HasOuterSpaces(std::string_view text) noexcept
{
    return !text.empty() && (text.front() == ' ' || text.back() == ' ');
}

} // namespace

const char* SeverityName(Severity severity) noexcept
{
    return severity == Severity::Error ? "error" : "warning";
}

bool IsListedBefore(const Problem& a, const Problem& b) noexcept
{
    if (a.page.empty() != b.page.empty())
        return a.page.empty();
    return a.page.empty() && a.line < b.line;
}

bool IsWellFormedWebUrl(std::string_view url)
{
    const std::string scheme = SchemeOf(url);
    std::string_view rest;
    if (scheme == "http" || scheme == "https")
        rest = url.substr(scheme.size() + 1);
    else if (url.starts_with("//"))
        rest = url;
    else
        return false;
    if (!rest.starts_with("//"))
        return false;
    rest.remove_prefix(2);
    const std::size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    const std::string_view tail = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        for (const char c : authority.substr(0, at))
            if (!IsHostCharacter(c) && c != ':')
                return false;
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos || close < 3)
            return false;
        for (const char c : authority.substr(1, close - 1))
            if (HexValue(c) < 0 && c != ':' && c != '.')
                return false;
        host = authority.substr(0, close + 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && !after.starts_with(':'))
            return false;
        port = after.empty() ? after : after.substr(1);
    } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (port.empty())
            return false;
    }
    if (host.empty() || host.starts_with('.') || host.starts_with('-') || host.find("..") != std::string_view::npos)
        return false;
    if (!host.starts_with('['))
        for (const char c : host)
            if (!IsHostCharacter(c) || c == '%')
                return false;
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), IsDigit))
        return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        if (!IsUrlCharacter(tail[i]))
            return false;
        if (tail[i] == '%' && (i + 2 >= tail.size() || HexValue(tail[i + 1]) < 0 || HexValue(tail[i + 2]) < 0))
            return false;
    }
    return true;
}

namespace {

// ExamineUrl into verdict, whose strings keep their storage from one URL to the next.
void ExamineUrlInto(std::string_view url, UrlVerdict& verdict)
{
    verdict.kind = UrlKind::Empty;
    verdict.error.clear();
    verdict.errorCode = {};
    verdict.warning.clear();
    verdict.sitePath.clear();
    if (url.empty())
        return;
    const auto fail = [&](std::string_view code, std::string error) {
        if (verdict.error.empty()) {
            verdict.errorCode = code;
            verdict.error = std::move(error);
        }
    };
    if (!IsUtf8(url))
        fail(kNotUtf8, "the URL is not valid UTF-8");
    if (std::string bad = BadCharacterIn(url); !bad.empty())
        fail("bad-url", std::move(bad));
    const std::string scheme = SchemeOf(url);
    if (scheme == "javascript") {
        verdict.kind = UrlKind::Script;
        fail("script-url", "a javascript: URL runs a script instead of opening a page");
        // Whatever else is wrong with it, it is a script first.
        verdict.errorCode = "script-url";
        return;
    }
    if (scheme == "http" || scheme == "https" || (scheme.empty() && url.starts_with("//"))) {
        verdict.kind = UrlKind::Web;
        if (verdict.error.empty() && !IsWellFormedWebUrl(url))
            verdict.warning = "the web address is not well formed";
        return;
    }
    if (!scheme.empty()) {
        verdict.kind = UrlKind::OtherScheme;
        return;
    }
    std::size_t end = 0;
    while (end < url.size() && url[end] != '?' && url[end] != '#')
        ++end;
    const std::string_view path = url.substr(0, end);
    if (path.empty()) {
        verdict.kind = UrlKind::SamePage;
        return;
    }
    verdict.kind = UrlKind::Relative;
    if (!SitePathOf(path, verdict.sitePath))
        fail("bad-url", "the URL climbs above the site folder");
    else if (!IsUtf8(verdict.sitePath))
        fail(kNotUtf8, "its %XX escapes decode to bytes that are not UTF-8, as a browser reads them; write "
                       "each character of the path as the %XX of its UTF-8 bytes");
}

} // namespace

UrlVerdict ExamineUrl(std::string_view url)
{
    UrlVerdict verdict;
    ExamineUrlInto(url, verdict);
    return verdict;
}

namespace {

// A node's key and Node::Id, as the site's part of the check reads them on its threads:
// taken once in pre-order, so that those threads touch no node handle.
struct KeyOfLine {
    std::string_view key;
    std::uint64_t nodeId = 0;
};

std::vector<KeyOfLine> KeysInPreOrder(const TreeControl& tree)
{
    std::vector<KeyOfLine> keys;
    keys.reserve(static_cast<std::size_t>(tree.Nodes().Count()));
    Node current = tree.Nodes().First();
    while (!current.IsEmpty()) {
        keys.push_back({current.KeyView(), current.Id()});
        std::int32_t depth = 0;
        current = NextInPreOrder(current, depth);
    }
    return keys;
}

// The site folder's part of the check, over the keys of the lines: each relative URL
// marks its page in reach, and each whose page is missing from site gives its error
// "missing-file", in the order of the lines; either may be null. CheckOutline runs the
// two parts beside each other and beside the rest.
std::vector<Problem> SiteProblems(const std::vector<KeyOfLine>& keys, SiteIndex* site, PageReach* reach)
{
    std::vector<Problem> problems;
    std::string decoded;
    UrlVerdict verdict;
    for (std::size_t at = 0; at < keys.size(); ++at) {
        const auto line = static_cast<std::int32_t>(at + 1);
        const std::string_view url = DecodeKeyUrl(TrimSpaces(SplitKey(keys[at].key).url), decoded);
        ExamineUrlInto(url, verdict);
        if (verdict.kind == UrlKind::Relative) {
            // A URL the browser reads otherwise than meant (a space, say) still leads to its page.
            if (reach)
                reach->Reach(verdict.sitePath);
            if (site && verdict.error.empty() && !site->HasPage(verdict.sitePath))
                problems.push_back(MakeProblem(line, keys[at].nodeId, Severity::Error, "missing-file",
                                               Quote(url, kShownUrl) + ": "
                                                   + (verdict.sitePath == url ? std::string("no such file")
                                                                              : "no file " + Quote(verdict.sitePath, kShownUrl))
                                                   + " in the site folder",
                                               url));
        }
    }
    return problems;
}

// Whether a comes before b among one check's problems of the outline: by line, and a
// node's errors before its warnings.
bool IsEarlierOnItsLine(const Problem& a, const Problem& b) noexcept
{
    return a.line != b.line ? a.line < b.line : a.severity == Severity::Error && b.severity == Severity::Warning;
}

} // namespace

std::vector<Problem> CheckOutline(const TreeControl& tree, const CheckOptions& options)
{
    std::vector<Problem> problems;
    std::optional<SiteIndex> own;
    SiteIndex* site = options.site;
    if (!site && !options.siteFolder.empty())
        site = &own.emplace(options.siteFolder);
    if (site && !site->IsOpen()) {
        problems.push_back(MakeProblem(0, Node{}, Severity::Error, "site-folder",
                                       "the site folder " + site->Path() + " cannot be read: " + site->Failure(),
                                       {}));
        return problems;
    }
    // The pages of the site, each marked once an entry leads to it.
    std::optional<PageReach> ownReach;
    PageReach* reach = options.pages;
    if (site && !reach)
        reach = &ownReach.emplace(ListSitePages(site->Path(), options.excludes).pages);
    // The site's files are looked up, and its pages marked, on a thread of their own while
    // this one checks the rest; the tree is only read meanwhile.
    std::vector<KeyOfLine> keys;
    std::future<std::vector<Problem>> siteProblems;
    std::future<std::vector<Problem>> reaching;
    if (site || reach)
        keys = KeysInPreOrder(tree);
    if (site)
        siteProblems = std::async(std::launch::async, [&keys, site] { return SiteProblems(keys, site, nullptr); });
    if (reach)
        reaching = std::async(std::launch::async, [&keys, reach] { return SiteProblems(keys, nullptr, reach); });
    // The first line of each URL; the views stay valid, as nothing changes the tree here
    // and a URL decoded from its key stays in decodedUrls.
    FlatStringMap<std::int32_t> firstLineOf(static_cast<std::size_t>(tree.Nodes().Count()));
    std::deque<std::string> decodedUrls;
    std::string decoded;
    std::vector<Problem> warnings;
    UrlVerdict verdict;

    Node current = tree.Nodes().First();
    for (std::int32_t line = 1; !current.IsEmpty(); ++line) {
        const Node node = current;
        const KeyParts parts = SplitKey(node.KeyView());
        std::string_view url = TrimSpaces(parts.url);
        // Decoding shortens a URL that holds an escaped "_", and leaves the others as they are.
        if (const std::string_view shown = DecodeKeyUrl(url, decoded); shown.size() != url.size())
            url = decodedUrls.emplace_back(shown);
        const std::string_view text = node.TextView();
        ExamineUrlInto(url, verdict);
        const auto problem = [&](Severity severity, std::string_view code, std::string message) {
            (severity == Severity::Error ? problems : warnings)
                .push_back(MakeProblem(line, node, severity, code, std::move(message), url));
        };

        // A missing page is an error of its own, only when the URL holds none other.
        if (!verdict.error.empty())
            problem(Severity::Error, verdict.errorCode, Quote(url, kShownUrl) + ": " + verdict.error);

        if (url.empty() && node.Children() == 0)
            problem(Severity::Warning, "empty-url", "the document has no URL");
        if (!url.empty()) {
            const auto [first, added] = firstLineOf.TryEmplace(url, line);
            if (!added)
                problem(Severity::Warning, "duplicate-url",
                        Quote(url, kShownUrl) + ": the same URL as line " + std::to_string(*first));
        }
        if (text.empty())
            problem(Severity::Warning, "empty-text", "the entry has no text");
        else if (HasOuterSpaces(text))
            problem(Severity::Warning, "spaces", "the text starts or ends with a space");
        // The key's own trailing spaces keep it unique; the export strips the rest.
        if (!TrimSpaces(parts.message).empty() && parts.message.front() == ' ')
            problem(Severity::Warning, "spaces", "the message starts with a space, which the export strips");
        if (HasOuterSpaces(parts.url))
            problem(Severity::Warning, "spaces", "the URL starts or ends with a space, which the export strips");
        if (!verdict.warning.empty())
            problem(Severity::Warning, "malformed-url", Quote(url, kShownUrl) + ": " + verdict.warning);
        // A javascript: URL is an error above; any other unsafe scheme is a doubt.
        if (verdict.error.empty() && !IsSafeLink(url))
            problem(Severity::Warning, "unsafe-scheme",
                    Quote(url, kShownUrl) + ": the scheme " + Quote(LinkSchemeOf(url) + ':', kShownUrl)
                        + " is not safe to follow (only http, https, mailto and relative URLs are); the "
                          "preview shows the URL as text");
        // The menu script reads \\, \" and \' as escapes, which an author may have meant
        // or not: say what the menu will show.
        const auto shownOtherwise = [&](std::string_view what, std::string_view field) {
            if (field.find('\\') == std::string_view::npos)
                return;
            if (const std::string shown = MenuShownText(field); shown != field)
                problem(Severity::Warning, "menu-escape",
                        std::string(what) + ' ' + Quote(field, kShownUrl) + " shows as " + Quote(shown, kShownUrl)
                            + " in the menu, which reads \\\\, \\\" and \\' as escapes");
        };
        shownOtherwise("the text", text);
        shownOtherwise("the URL", url);
        shownOtherwise("the message", TrimSpaces(parts.message));

        problems.insert(problems.end(), std::make_move_iterator(warnings.begin()),
                        std::make_move_iterator(warnings.end()));
        warnings.clear();
        std::int32_t depth = 0;
        current = NextInPreOrder(current, depth);
    }
    if (reaching.valid())
        reaching.get();
    if (siteProblems.valid()) {
        std::vector<Problem> missing = siteProblems.get();
        const auto middle = static_cast<std::ptrdiff_t>(problems.size());
        problems.insert(problems.end(), std::make_move_iterator(missing.begin()), std::make_move_iterator(missing.end()));
        std::inplace_merge(problems.begin(), problems.begin() + middle, problems.end(), IsEarlierOnItsLine);
    }
    if (reach)
        for (std::string& page : reach->Unreached()) {
            Problem orphan = MakeProblem(0, Node{}, Severity::Warning, "orphan", "no menu entry leads here", {});
            orphan.page = std::move(page);
            problems.push_back(std::move(orphan));
        }
    return problems;
}

std::vector<WebLink> WebLinksOf(const TreeControl& tree)
{
    std::vector<WebLink> links;
    FlatStringMap<char> seen;
    Node current = tree.Nodes().First();
    for (std::int32_t line = 1; !current.IsEmpty(); ++line) {
        std::string decoded;
        const std::string_view url = TrimSpaces(DecodeKeyUrl(SplitKey(current.KeyView()).url, decoded));
        if (StartsWithNoCase(url, "http") && IsWellFormedWebUrl(url) && BadCharacterIn(url).empty() && IsUtf8(url)
            && seen.TryEmplace(url, 1).second)
            links.push_back({std::string(url), line, current.Id()});
        std::int32_t depth = 0;
        current = NextInPreOrder(current, depth);
    }
    return links;
}

ProblemCount CountProblems(const std::vector<Problem>& problems) noexcept
{
    ProblemCount count;
    for (const Problem& problem : problems)
        ++(problem.severity == Severity::Error ? count.errors : count.warnings);
    return count;
}

} // namespace ramure
