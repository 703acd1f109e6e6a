#include "interchange/sitemap_import.h"

#include "check/link_check.h"
#include "files/fichiers.h"
#include "interchange/outline_formats.h"
#include "interchange/readable_name.h"
#include "interchange/site_page.h"
#include "interchange/sitemap.h"
#include "interchange/url_reference.h"
#include "platform/ascii.h"

#include <pugixml.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace ramure {

namespace {

constexpr std::string_view kNamespace = "http://www.sitemaps.org/schemas/sitemap/0.9";
// Ten times what the protocol lets one file hold: larger files are read, but no more, so
// that a file made to be hostile cannot take all the memory.
constexpr std::size_t kMostBytes = 10 * kSitemapMaxBytes;
constexpr std::size_t kMostUrls = 10 * kSitemapMaxUrls;

std::string Plural(std::size_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// A warning line as a compiler writes one: "FILE[:LINE]: warning: WHAT".
std::string WarningAt(const std::string& file, std::int32_t line, const std::string& what)
{
    return file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": warning: " + what;
}

struct Loc {
    std::string url; // trimmed
    std::int32_t line = 0;
};

struct SitemapRead {
    bool index = false;        // a sitemapindex, whose locs name sitemaps
    std::vector<Loc> locs;     // in file order
    std::size_t withoutLoc = 0;
    std::int32_t tooManyAt = 0; // the line of the first loc past the room given; 0 when none was
};

std::int32_t LineOf(const pugi::xml_node& node, const LineIndex& lines)
{
    const std::ptrdiff_t offset = node.offset_debug();
    return offset < 0 ? 0 : lines.LineOf(static_cast<std::size_t>(offset));
}

// The locs of the sitemap or sitemap index in text (UTF-8), at most room of them. Fails
// at the line to blame. pugixml expands no entity a document type declares (it only
// skips the declaration), so no file grows in the parse beyond the bytes it has.
SitemapRead ParseSitemap(std::string& text, std::size_t room)
{
    CheckUtf8(text);
    const LineIndex lines(text);
    pugi::xml_document document;
    // In place: a file of hundreds of megabytes is not copied once more.
    const pugi::xml_parse_result parsed =
        document.load_buffer_inplace(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        const auto offset = std::min(static_cast<std::size_t>(parsed.offset), text.empty() ? 0 : text.size() - 1);
        FailAt(lines.LineOf(offset), FailureCode::OutlineNotReadable, parsed.description());
    }
    const pugi::xml_node top = document.document_element();
    const std::string_view name = top.name();
    const std::size_t colon = name.find(':');
    const std::string prefix(colon == std::string_view::npos ? std::string_view() : name.substr(0, colon + 1));
    const std::string_view local = name.substr(prefix.size());
    SitemapRead read;
    read.index = local == "sitemapindex";
    if (!read.index && local != "urlset")
        FailAt(top ? LineOf(top, lines) : 0, FailureCode::OutlineNotReadable, "no urlset or sitemapindex element");
    const std::string declaration = prefix.empty() ? "xmlns" : "xmlns:" + prefix.substr(0, prefix.size() - 1);
    if (const pugi::xml_attribute space = top.attribute(declaration.c_str()); space && space.value() != kNamespace)
        FailAt(LineOf(top, lines), FailureCode::OutlineNotReadable,
               "the " + std::string(local) + " element is in the namespace " + Quote(space.value(), 80)
                   + ", not in the sitemaps.org one");
    const std::string entry = prefix + (read.index ? "sitemap" : "url");
    const std::string loc = prefix + "loc";
    for (const pugi::xml_node element : top.children(entry.c_str())) {
        const pugi::xml_node place = element.child(loc.c_str());
        const std::string_view url = TrimWhitespace(place.child_value());
        if (url.empty()) {
            ++read.withoutLoc;
            continue;
        }
        if (read.locs.size() == room) {
            read.tooManyAt = LineOf(place, lines);
            break;
        }
        read.locs.push_back({std::string(url), LineOf(place, lines)});
    }
    return read;
}

// The sitemap file at path, at most room locs of it. Fails naming the file, with the line
// to blame where there is one.
SitemapRead ReadSitemapFile(const std::string& path, std::size_t room)
{
    // The caller names the file, as "FILE:LINE: error:" or in a warning of its own.
    const auto named = [&](const Failure& failure, std::int32_t line) {
        return OutlineFailure(static_cast<FailureCode>(failure.Number()), failure.Description(), line);
    };
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)
        && static_cast<std::uintmax_t>(status.st_size) > kMostBytes)
        throw named(Failure(FailureCode::CannotRead, std::string(DescribeFailure(FailureCode::CannotRead))
                                + ": it holds more than 500 MB, ten times what a sitemap may"),
                    0);
    std::unique_ptr<TextStream> stream;
    FileError error;
    std::string text;
    if (Fichiers::OpenTextStream(path, stream, true, false, error) == 0) {
        try {
            text = ReadAllBytes(*stream);
        } catch (...) {
            error = CaughtFailure();
        }
        if (error.number == 0)
            Fichiers::CloseTextStream(*stream, error);
    }
    if (error.number != 0)
        throw named(Failure(error.number, error.description), error.line);
    if (text.starts_with("\xEF\xBB\xBF"))
        text.erase(0, 3);
    try {
        return ParseSitemap(text, room);
    } catch (const OutlineFailure& failure) {
        throw named(failure, failure.Line());
    }
}

// The name of the file beside the index that a loc of the index names: its last path
// segment, decoded; empty when that is no plain name of a file in the index's folder.
std::string IndexedFileName(std::string_view loc)
{
    const std::string path = SplitUrl(loc).path;
    std::string name;
    const std::string segment = path.substr(path.rfind('/') + 1);
    for (std::size_t at = 0; at < segment.size(); ++at) {
        if (segment[at] == '%' && at + 2 < segment.size() && std::isxdigit(static_cast<unsigned char>(segment[at + 1]))
            && std::isxdigit(static_cast<unsigned char>(segment[at + 2]))) {
            name += static_cast<char>(std::stoi(segment.substr(at + 1, 2), nullptr, 16));
            at += 2;
            continue;
        }
        name += segment[at];
    }
    const bool plain = !name.empty() && !name.starts_with('.') && name.find("..") == std::string::npos
        && name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
    return plain ? name : std::string();
}

// A page or a folder of the site, as the outline will hold it.
struct Place {
    std::string name;               // its last path segment, as the sitemap wrote it
    std::optional<std::string> url; // the node's URL; a folder without a page of its own has none
    bool folder = false;
    std::vector<std::size_t> children;                       // in order of first appearance
    std::unordered_map<std::string, std::size_t> named; // folders, and pages without a query, by name
};

// The tree of a site's pages, built from their paths in sitemap order.
class SiteTree {
public:
    SiteTree() : places_(1) { places_[0].folder = true; }

    const std::vector<Place>& Places() const { return places_; }

    // Adds the page at path (from "/", without "." or ".." segments) and query; false when
    // it adds nothing, the page being there already.
    bool Add(std::string_view path, const std::optional<std::string>& query, std::string url)
    {
        std::vector<std::string_view> segments;
        for (std::size_t start = 1; start <= path.size();) {
            const std::size_t end = std::min(path.find('/', start), path.size());
            segments.push_back(path.substr(start, end - start));
            start = end + 1;
        }
        // "/docs/" and "/docs/index.html" are the page of folder docs; "/" that of the site.
        const bool ofFolder = !query
            && (segments.empty() || segments.back().empty() || AsciiLowercase(segments.back()) == "index.html"
                || AsciiLowercase(segments.back()) == "index.htm");
        const std::string_view last = segments.empty() ? std::string_view() : segments.back();
        if (!segments.empty())
            segments.pop_back();
        std::size_t folder = 0;
        for (const std::string_view segment : segments)
            folder = FolderIn(folder, std::string(segment));
        if (ofFolder)
            return Claim(folder, std::move(url));
        if (!query) {
            // "/docs" with "/docs/intro" beside it is the page of folder docs.
            const auto found = places_[folder].named.find(std::string(last));
            if (found != places_[folder].named.end())
                return Claim(found->second, std::move(url));
            places_[folder].named.emplace(std::string(last), places_.size());
        }
        Place page;
        // A page of a folder with a query ("/docs/?lang=en") goes by the folder's name.
        page.name = !last.empty() || folder == 0 ? std::string(last) : places_[folder].name;
        page.url = std::move(url);
        places_[folder].children.push_back(places_.size());
        places_.push_back(std::move(page));
        return true;
    }

private:
    bool Claim(std::size_t at, std::string url)
    {
        if (places_[at].url)
            return false;
        places_[at].url = std::move(url);
        return true;
    }

    // The folder name in parent, made where there is none; a page of that name without a
    // query becomes that folder's own.
    std::size_t FolderIn(std::size_t parent, const std::string& name)
    {
        const auto found = places_[parent].named.find(name);
        if (found != places_[parent].named.end()) {
            places_[found->second].folder = true;
            return found->second;
        }
        Place folder;
        folder.name = name;
        folder.folder = true;
        places_[parent].named.emplace(name, places_.size());
        places_[parent].children.push_back(places_.size());
        places_.push_back(std::move(folder));
        return places_.size() - 1;
    }

    std::vector<Place> places_; // the site's top folder first
};

// A node's URL: the path from the site's top without its "/", and the query, so that a
// menu placed at the top of the site reaches the page; "./" for the top itself. A first
// segment with a ":" gets "./" before it, lest it read as a scheme.
std::string SiteRelativeUrl(std::string_view path, const std::optional<std::string>& query)
{
    std::string url(path.substr(1));
    const std::size_t colon = url.find(':');
    if (url.empty() || (colon != std::string::npos && colon < url.find('/')))
        url.insert(0, "./");
    if (query)
        url += "?" + *query;
    return url;
}

bool IsRegularFileInside(const std::string& path, const std::string& root)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    const std::string_view resolved = real ? std::string_view(real.get()) : std::string_view();
    return resolved.starts_with(root) && (root.ends_with('/') || resolved[root.size()] == '/');
}

// The file in the site folder that the page at url (SiteRelativeUrl) is: the path its
// URL names ("docs/" its index.html, else its index.htm), else, for a name without an
// extension ("about"), about.html or about/index.html. Empty when the folder holds none;
// a link out of the folder counts as none.
std::string PageFileOf(const std::string& url, const std::string& folder, const std::string& root)
{
    const UrlVerdict verdict = ExamineUrl(url);
    if (verdict.kind != UrlKind::Relative || verdict.sitePath.empty())
        return {};
    const std::string& sitePath = verdict.sitePath;
    std::vector<std::string> candidates{sitePath};
    const std::string path = SplitUrl(url).path;
    if (path.empty() || path.ends_with('/') || path == "." || path.ends_with("/."))
        candidates.push_back(sitePath.substr(0, sitePath.size() - 1));
    else if (const std::size_t slash = sitePath.rfind('/');
             sitePath.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) {
        candidates.push_back(sitePath + ".html");
        candidates.push_back(sitePath + "/index.html");
    }
    for (const std::string& candidate : candidates) {
        const std::string file = (std::filesystem::path(folder) / candidate).string();
        if (IsRegularFileInside(file, root))
            return file;
    }
    return {};
}

// The host of the site as a name for its top page: the authority without user and port.
std::string HostName(std::string_view authority)
{
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    const std::size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos)
        authority = authority.substr(0, colon);
    return AsciiLowercase(authority);
}

class TextFinder {
public:
    TextFinder(const std::string& folder, std::vector<std::string>& warnings) : folder_(folder), warnings_(warnings)
    {
        if (folder_.empty())
            return;
        std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder_.c_str(), nullptr), &std::free);
        if (real)
            root_ = real.get();
        else
            warnings_.push_back(WarningAt(folder_, 0, "the site folder cannot be read; the texts come from the URLs"));
    }

    // The text and message of place, from its page in the site folder where there is one.
    void Fill(const Place& place, const std::string& topName, OutlineItem& item)
    {
        if (place.url && !root_.empty()) {
            const std::string file = PageFileOf(*place.url, folder_, root_);
            if (file.empty()) {
                ++missing_;
            } else {
                try {
                    PageTexts texts = ReadPageFile(file);
                    item.text = std::move(texts.text);
                    item.message = std::move(texts.message);
                } catch (const Failure& failure) {
                    warnings_.push_back(
                        WarningAt(file, 0, failure.Description() + "; its entry takes the name in the URL"));
                }
            }
        }
        if (item.text.empty())
            item.text = place.name.empty() ? topName : ReadableName(place.name);
        if (item.text.empty())
            item.text = place.name;
    }

    void WarnMissing() const
    {
        if (missing_ > 0)
            warnings_.push_back(WarningAt(folder_, 0,
                                          missing_ == 1 ? "1 page the sitemap names is not in the site folder; its "
                                                          "entry takes the name in the URL"
                                                        : std::to_string(missing_)
                                                  + " pages the sitemap names are not in the site folder; their "
                                                    "entries take the name in the URL"));
    }

private:
    const std::string& folder_;
    std::string root_; // the real path of the folder; empty when none is read
    std::vector<std::string>& warnings_;
    std::size_t missing_ = 0;
};

} // namespace

Outline ImportSitemap(const std::string& sitemapPath, const std::string& siteFolder, std::vector<std::string>& warnings)
{
    SitemapRead top = ReadSitemapFile(sitemapPath, kMostUrls);
    const auto tooMany = [&](const std::string& path, std::int32_t line) {
        throw OutlineFailure(FailureCode::CannotRead,
                             (path == sitemapPath ? std::string() : Quote(path) + ": ")
                                 + DescribeFailure(FailureCode::CannotRead) + ": more than 500,000 URLs, ten times what a sitemap may name",
                             line);
    };
    if (top.tooManyAt > 0)
        tooMany(sitemapPath, top.tooManyAt);
    const auto warnWithoutLoc = [&](const std::string& path, const SitemapRead& read) {
        if (read.withoutLoc > 0)
            warnings.push_back(WarningAt(path, 0,
                                         "left out " + Plural(read.withoutLoc, "entry", "entries") + " without a loc"));
    };
    warnWithoutLoc(sitemapPath, top);
    std::vector<Loc> locs;
    if (!top.index) {
        locs = std::move(top.locs);
    } else {
        // An index names its sitemaps by URL; the files are those of the same names beside it.
        const std::filesystem::path folder = std::filesystem::path(sitemapPath).parent_path();
        std::unordered_set<std::string> read;
        for (const Loc& loc : top.locs) {
            const std::string name = IndexedFileName(loc.url);
            if (name.empty()) {
                warnings.push_back(WarningAt(sitemapPath, loc.line,
                                             "the sitemap " + Quote(loc.url, 80)
                                                 + " names no file beside the index; it is left out"));
                continue;
            }
            if (!read.insert(name).second)
                continue;
            const std::string path = (folder / name).string();
            SitemapRead part;
            try {
                part = ReadSitemapFile(path, kMostUrls - locs.size());
            } catch (const OutlineFailure& failure) {
                warnings.push_back(WarningAt(path, failure.Line(), failure.Description() + "; its pages are left out"));
                continue;
            }
            if (part.tooManyAt > 0)
                tooMany(path, part.tooManyAt);
            if (part.index) {
                warnings.push_back(WarningAt(path, 0,
                                             "a sitemap index in a sitemap index, which is read one level only; the "
                                             "sitemaps it names are left out"));
                continue;
            }
            warnWithoutLoc(path, part);
            for (Loc& each : part.locs)
                locs.push_back(std::move(each));
        }
    }

    SiteTree tree;
    std::string origin; // the scheme and host of the first URL, which the others share
    std::string topName;
    std::size_t elsewhere = 0;
    std::size_t tooDeep = 0;
    std::unordered_set<std::string> seen;
    for (const Loc& loc : locs) {
        const UrlParts parts = SplitUrl(loc.url);
        const bool absolute = parts.scheme && parts.authority && !parts.authority->empty()
            && loc.url.find_first_of(" \t\r\n") == std::string::npos;
        const std::string own = absolute ? AsciiLowercase(*parts.scheme) + "://" + AsciiLowercase(*parts.authority) : std::string();
        if (origin.empty() && absolute) {
            origin = own;
            topName = HostName(*parts.authority);
            if (topName.empty())
                topName = origin;
        }
        if (!absolute || own != origin) {
            ++elsewhere;
            continue;
        }
        // A fragment is a place in a page; the page is the same.
        const std::string path = RemoveDotSegments(parts.path.empty() ? "/" : parts.path);
        if (!seen.insert(path + (parts.query ? "?" + *parts.query : std::string())).second)
            continue;
        if (static_cast<std::int32_t>(std::count(path.begin(), path.end(), '/')) >= kMaxOutlineLevels) {
            ++tooDeep;
            continue;
        }
        tree.Add(path, parts.query, SiteRelativeUrl(path, parts.query));
    }
    if (elsewhere > 0)
        warnings.push_back(WarningAt(sitemapPath, 0,
                                     "left out " + Plural(elsewhere, "URL", "URLs") + " not on "
                                         + (origin.empty() ? std::string("one site") : origin)));
    if (tooDeep > 0)
        warnings.push_back(WarningAt(sitemapPath, 0,
                                     "left out " + Plural(tooDeep, "URL", "URLs") + " nested deeper than "
                                         + std::to_string(kMaxOutlineLevels) + " levels"));

    const std::vector<Place>& places = tree.Places();
    if (places.size() == 1 && !places[0].url)
        throw OutlineFailure(FailureCode::OutlineHoldsNoList,
                             std::string(DescribeFailure(FailureCode::OutlineHoldsNoList))
                                 + ": it names no page of the site",
                             0);
    // The site's own page, where it has one, is the one root; else its folders and pages
    // are the roots. Pre-order without recursion, however deep the paths.
    TextFinder texts(siteFolder, warnings);
    Outline outline;
    std::vector<std::pair<std::size_t, std::int32_t>> stack; // place and depth
    const auto pushChildren = [&](const Place& place, std::int32_t depth) {
        for (auto child = place.children.rbegin(); child != place.children.rend(); ++child)
            stack.emplace_back(*child, depth);
    };
    if (places[0].url)
        stack.emplace_back(0, 0);
    else
        pushChildren(places[0], 0);
    while (!stack.empty()) {
        const auto [at, depth] = stack.back();
        stack.pop_back();
        const Place& place = places[at];
        OutlineItem item;
        item.depth = depth;
        item.url = place.url.value_or("");
        texts.Fill(place, topName, item);
        outline.push_back(std::move(item));
        pushChildren(place, depth + 1);
    }
    texts.WarnMissing();
    return outline;
}

} // namespace ramure
