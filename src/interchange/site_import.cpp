#include "interchange/site_import.h"

#include "interchange/page_url.h"
#include "interchange/readable_name.h"
#include "interchange/site_page.h"
#include "interchange/url_reference.h"
#include "platform/utf8.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

namespace ramure {

SiteFolderFailure::SiteFolderFailure(FailureCode code, const std::string& folder, const std::string& reason)
    : Failure(code, std::string(DescribeFailure(code)) + ": " + Quote(folder) + ": " + reason), reason_(reason)
{
}

namespace {

// Below this many pages one thread reads them all: starting more costs more than it buys.
constexpr std::size_t kPagesPerThread = 256;

struct PageRead {
    PageTexts texts;
    std::string failure; // why the page could not be read; empty when it was
};

PageRead ReadOnePage(const std::string& path, bool withLinks)
{
    PageRead read;
    try {
        const std::string bytes = ReadPageBytes(path, read.failure);
        if (read.failure.empty())
            read.texts = ReadPageTexts(bytes, withLinks);
    } catch (const std::exception& failure) {
        read.failure = failure.what();
    }
    return read;
}

// Reads every page, on a fixed pool of threads for a large site; results in list order.
std::vector<PageRead> ReadPages(const std::string& folder, const std::vector<std::string>& pages,
                                const std::vector<bool>& withLinks)
{
    std::vector<PageRead> reads(pages.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t at = next++; at < pages.size(); at = next++)
            reads[at] = ReadOnePage(folder + '/' + pages[at], withLinks[at]);
    };
    const std::size_t wanted = std::min<std::size_t>(std::max(1U, std::thread::hardware_concurrency()),
                                                     pages.size() / kPagesPerThread);
    std::vector<std::thread> workers;
    try {
        for (std::size_t count = 1; count < wanted; ++count)
            workers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked: those running, and this one, read all the same.
    }
    work();
    for (std::thread& worker : workers)
        worker.join();
    return reads;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }


std::string PercentDecoded(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '%' && at + 2 < text.size() && IsHexDigit(text[at + 1]) && IsHexDigit(text[at + 2])) {
            decoded += static_cast<char>(HexValue(text[at + 1]) * 16 + HexValue(text[at + 2]));
            at += 2;
        } else {
            decoded += text[at];
        }
    }
    return decoded;
}

std::string_view LastName(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view WithoutExtension(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

// One folder of the site that holds pages, at any depth below it.
struct SiteFolder {
    std::string path;                 // relative, "" for the top folder
    std::optional<std::size_t> index; // its index page, in the listing
    std::vector<std::size_t> pages;   // its other pages, in the listing
    std::vector<std::size_t> folders; // its subfolders that hold pages, in the folders
};

// A child of a folder in the outline: a page of it or a subfolder.
struct Child {
    bool folder = false;
    std::size_t at = 0; // in the listing or the folders
    std::string_view name;
};

class SiteOutlineBuilder {
public:
    SiteOutlineBuilder(const std::vector<std::string>& pages, std::vector<PageRead>& reads,
                       std::vector<UnreadableEntry>& leftOut)
        : pages_(pages), reads_(reads), leftOut_(leftOut)
    {
    }

    // The folders of the pages, the top first, and which page is each one's index.
    void Gather()
    {
        folders_.push_back({});
        folderAt_.emplace("", 0);
        for (std::size_t page = 0; page < pages_.size(); ++page) {
            const std::string& path = pages_[page];
            const std::size_t slash = path.rfind('/');
            const std::size_t folder = FolderAt(slash == std::string::npos ? std::string() : path.substr(0, slash));
            const std::string_view name = LastName(path);
            // index.html wins over index.htm, whichever the listing gives first.
            SiteFolder& holder = folders_[folder];
            if (name != "index.html" && (name != "index.htm" || IsIndexHtml(holder.index))) {
                holder.pages.push_back(page);
                continue;
            }
            if (holder.index)
                holder.pages.push_back(*holder.index);
            holder.index = page;
        }
    }

    std::vector<bool> WithLinks() const
    {
        std::vector<bool> withLinks(pages_.size(), false);
        for (const SiteFolder& folder : folders_)
            if (folder.index)
                withLinks[*folder.index] = true;
        return withLinks;
    }

    // The outline, pre-order, without recursion; pages gets the page of each entry.
    Outline Build(std::vector<std::string>& pages)
    {
        // A page that could not be read is left out; a folder whose index page could not be
        // read stands without it.
        for (std::size_t page = 0; page < pages_.size(); ++page)
            if (!reads_[page].failure.empty())
                leftOut_.push_back({pages_[page], reads_[page].failure});
        for (SiteFolder& folder : folders_) {
            if (folder.index && !Readable(*folder.index))
                folder.index.reset();
            std::erase_if(folder.pages, [&](std::size_t page) { return !Readable(page); });
        }
        Outline outline;
        struct Frame {
            std::vector<Child> children;
            std::size_t next;
            std::int32_t depth;
        };
        const SiteFolder& top = folders_[0];
        std::int32_t topDepth = 0;
        if (top.index) {
            outline.push_back(ItemOfPage(*top.index, 0));
            pages.push_back(pages_[*top.index]);
            topDepth = 1;
        }
        std::vector<Frame> frames{{ChildrenOf(0), 0, topDepth}};
        while (!frames.empty()) {
            Frame& frame = frames.back();
            if (frame.next == frame.children.size()) {
                frames.pop_back();
                continue;
            }
            const Child child = frame.children[frame.next++];
            const std::int32_t depth = frame.depth;
            if (!child.folder) {
                outline.push_back(ItemOfPage(child.at, depth));
                pages.push_back(pages_[child.at]);
                continue;
            }
            const SiteFolder& folder = folders_[child.at];
            if (folder.index) {
                outline.push_back(ItemOfPage(*folder.index, depth));
                outline.back().text = reads_[*folder.index].texts.text.empty()
                    ? ReplaceInvalidUtf8(ReadableName(LastName(folder.path)))
                    : outline.back().text;
                pages.push_back(pages_[*folder.index]);
            } else {
                OutlineItem item;
                item.depth = depth;
                item.text = ReplaceInvalidUtf8(ReadableName(LastName(folder.path)));
                outline.push_back(std::move(item));
                pages.emplace_back();
            }
            frames.push_back({ChildrenOf(child.at), 0, depth + 1});
        }
        // A folder whose pages could none be read leaves its own node without children;
        // it goes, and its parent may then follow it.
        WithoutEmptyFolders(outline, pages);
        return outline;
    }

private:
    bool IsIndexHtml(const std::optional<std::size_t>& page) const
    {
        return page && LastName(pages_[*page]) == "index.html";
    }

    bool Readable(std::size_t page) const { return reads_[page].failure.empty(); }

    std::size_t FolderAt(const std::string& path)
    {
        if (const auto found = folderAt_.find(path); found != folderAt_.end())
            return found->second;
        const std::size_t slash = path.rfind('/');
        const std::size_t parent = FolderAt(slash == std::string::npos ? std::string() : path.substr(0, slash));
        const std::size_t at = folders_.size();
        folders_.push_back({path, std::nullopt, {}, {}});
        folders_[parent].folders.push_back(at);
        folderAt_.emplace(path, at);
        return at;
    }

    OutlineItem ItemOfPage(std::size_t page, std::int32_t depth) const
    {
        const std::string& path = pages_[page];
        OutlineItem item;
        item.depth = depth;
        const PageTexts& texts = reads_[page].texts;
        item.text = texts.text.empty() ? ReplaceInvalidUtf8(WithoutExtension(LastName(path))) : texts.text;
        item.url = PageUrl(path);
        item.message = texts.message;
        return item;
    }

    // The folder's children: first as its index page links to them, then by name.
    std::vector<Child> ChildrenOf(std::size_t at) const
    {
        const SiteFolder& folder = folders_[at];
        std::vector<Child> children;
        for (const std::size_t page : folder.pages)
            children.push_back({false, page, LastName(pages_[page])});
        for (const std::size_t sub : folder.folders)
            children.push_back({true, sub, LastName(folders_[sub].path)});
        std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) { return a.name < b.name; });
        if (!folder.index || children.size() < 2)
            return children;
        // Each child by the site paths a link to it may resolve to.
        const std::string prefix = folder.path.empty() ? std::string() : folder.path + '/';
        std::unordered_map<std::string, std::size_t> byPath;
        for (std::size_t child = 0; child < children.size(); ++child) {
            const std::string path = prefix + std::string(children[child].name);
            byPath.emplace(path, child);
            if (children[child].folder) {
                byPath.emplace(path + '/', child);
                byPath.emplace(path + "/index.html", child);
                byPath.emplace(path + "/index.htm", child);
            }
        }
        const UrlParts base = SplitUrl("x-site:/" + PageUrl(pages_[*folder.index]));
        std::vector<bool> placed(children.size(), false);
        std::vector<Child> ordered;
        ordered.reserve(children.size());
        for (const std::string& href : reads_[*folder.index].texts.links) {
            const UrlParts target = ResolveUrl(base, SplitUrl(href));
            if (target.scheme != base.scheme || target.authority || !target.path.starts_with('/'))
                continue;
            const auto found = byPath.find(PercentDecoded(std::string_view(target.path).substr(1)));
            if (found == byPath.end() || placed[found->second])
                continue;
            placed[found->second] = true;
            ordered.push_back(children[found->second]);
        }
        for (std::size_t child = 0; child < children.size(); ++child)
            if (!placed[child])
                ordered.push_back(children[child]);
        return ordered;
    }

    // Takes out the nodes of folders that hold no page after all: a node without a URL and
    // without children, and so on up.
    static void WithoutEmptyFolders(Outline& outline, std::vector<std::string>& pages)
    {
        for (bool removed = true; removed;) {
            removed = false;
            std::size_t kept = 0;
            for (std::size_t at = 0; at < outline.size(); ++at) {
                if (outline[at].url.empty() && !HasChildren(outline, at)) {
                    removed = true;
                    continue;
                }
                if (kept != at) {
                    outline[kept] = std::move(outline[at]);
                    pages[kept] = std::move(pages[at]);
                }
                ++kept;
            }
            outline.resize(kept);
            pages.resize(kept);
        }
    }

    const std::vector<std::string>& pages_;
    std::vector<PageRead>& reads_;
    std::vector<UnreadableEntry>& leftOut_;
    std::vector<SiteFolder> folders_;
    std::unordered_map<std::string, std::size_t> folderAt_;
};

} // namespace

SiteImport ImportSiteFolder(const std::string& folder, const std::vector<std::string>& excludes)
{
    SitePageListing listing = ListSitePages(folder, excludes);
    if (!listing.failure.empty())
        throw SiteFolderFailure(listing.failure == std::strerror(ENOENT) ? FailureCode::FolderNotFound
                                                                         : FailureCode::CannotRead,
                                folder, listing.failure);
    SiteImport import;
    import.leftOut = std::move(listing.unreadable);
    std::vector<PageRead> reads;
    SiteOutlineBuilder builder(listing.pages, reads, import.leftOut);
    builder.Gather();
    reads = ReadPages(folder, listing.pages, builder.WithLinks());
    import.outline = builder.Build(import.pages);
    if (import.outline.empty())
        throw SiteFolderFailure(FailureCode::OutlineHoldsNoList, folder, "no HTML page in the folder");
    CheckOutlineDepth(import.outline);
    return import;
}

} // namespace ramure
