#include "check/site_pages.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>

namespace ramure {
namespace {

bool EndsWithNoCase(std::string_view name, std::string_view ending) noexcept
{
    if (name.size() < ending.size())
        return false;
    name.remove_prefix(name.size() - ending.size());
    return std::equal(name.begin(), name.end(), ending.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b;
    });
}

// A pattern as an author writes it on the command line: "/drafts", "./drafts/" and
// "drafts" all name the same folder.
std::string NormalPattern(std::string_view pattern)
{
    if (pattern.starts_with("./"))
        pattern.remove_prefix(2);
    while (pattern.size() > 1 && pattern.front() == '/')
        pattern.remove_prefix(1);
    while (pattern.size() > 1 && pattern.back() == '/')
        pattern.remove_suffix(1);
    return std::string(pattern);
}

std::string RealPath(const std::string& path)
{
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

bool IsInside(const std::string& path, const std::string& root)
{
    return path == root || (path.starts_with(root) && (root.ends_with('/') || path[root.size()] == '/'));
}

struct Entry {
    std::string name;
    bool folder = false;
};

// What one folder adds to the listing, and the names of its subfolders in byte order.
struct FolderListing {
    std::vector<std::string> pages;
    std::vector<UnreadableEntry> unreadable;
    std::vector<std::string> subfolders;
};

// At most this many threads read folders at once, one for each core: more gained nothing
// against a site of a million files, whose largest folder alone takes a quarter of the time.
constexpr unsigned kMostReaders = 4;

class Lister {
public:
    Lister(const std::string& folder, const std::vector<std::string>& excludes)
        : folder_(folder), root_(RealPath(folder)), excludes_(excludes)
    {
    }

    SitePageListing List()
    {
        const int top = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (top < 0 || root_.empty()) {
            listing_.failure = std::strerror(errno);
            if (top >= 0)
                ::close(top);
            return std::move(listing_);
        }
        std::unordered_map<std::string, FolderListing> readAhead = ReadFolders(top);
        std::size_t pages = 0;
        for (const auto& [relative, folder] : readAhead)
            pages += folder.pages.size();
        listing_.pages.reserve(pages);
        // Depth first without recursion: a folder's subfolders go on the stack in
        // reverse, so that the first is listed next. Each is opened only when listed, so
        // that a folder of thousands of folders holds one descriptor, not thousands. The
        // folders read ahead give their listings; one they did not reach (a folder also
        // named by a link, read under its other name) is read here.
        std::vector<std::string> stack{std::string()};
        while (!stack.empty()) {
            const std::string relative = std::move(stack.back());
            stack.pop_back();
            const int descriptor =
                relative.empty() ? ::dup(top) : ::openat(top, relative.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (descriptor < 0) {
                listing_.unreadable.push_back({relative, std::strerror(errno)});
                continue;
            }
            if (FirstVisit(descriptor)) {
                const auto ready = readAhead.find(relative);
                FolderListing folder = ready != readAhead.end() ? std::move(ready->second) : ListFolder(relative, descriptor);
                listing_.pages.insert(listing_.pages.end(), std::make_move_iterator(folder.pages.begin()),
                                      std::make_move_iterator(folder.pages.end()));
                folder.pages = {};
                listing_.unreadable.insert(listing_.unreadable.end(), std::make_move_iterator(folder.unreadable.begin()),
                                           std::make_move_iterator(folder.unreadable.end()));
                for (auto name = folder.subfolders.rbegin(); name != folder.subfolders.rend(); ++name)
                    stack.push_back(relative.empty() ? *name : relative + '/' + *name);
            }
            ::close(descriptor);
        }
        ::close(top);
        return std::move(listing_);
    }

private:
    // Whether the folder open at descriptor is listed for the first time, so that a link
    // to a folder listed already, or to one above it, lists nothing twice. Folders are
    // taken in the order of the listing, so a folder comes under its own name before any
    // link to it that sorts after it.
    bool FirstVisit(int descriptor)
    {
        struct stat status {};
        if (::fstat(descriptor, &status) != 0)
            return false;
        return visited_.emplace(status.st_dev, status.st_ino).second;
    }

    // The listings of the folders under the one open at top, each folder (by device and
    // inode) read once, on a few threads side by side: the folders' reading, most of the
    // listing's time, then overlaps. A folder that cannot be opened is left to List.
    std::unordered_map<std::string, FolderListing> ReadFolders(int top) const
    {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::string> waiting{std::string()};
        std::size_t busy = 0;
        std::set<std::pair<dev_t, ino_t>> seen;
        std::unordered_map<std::string, FolderListing> listings;
        const auto read = [&] {
            std::unique_lock lock(mutex);
            for (;;) {
                changed.wait(lock, [&] { return !waiting.empty() || busy == 0; });
                if (waiting.empty())
                    return;
                std::string relative = std::move(waiting.front());
                waiting.pop_front();
                ++busy;
                lock.unlock();
                std::optional<FolderListing> folder;
                const int descriptor = ::openat(top, relative.empty() ? "." : relative.c_str(),
                                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                struct stat status {};
                if (descriptor >= 0 && ::fstat(descriptor, &status) == 0) {
                    lock.lock();
                    const bool first = seen.emplace(status.st_dev, status.st_ino).second;
                    lock.unlock();
                    if (first)
                        folder = ListFolder(relative, descriptor);
                }
                if (descriptor >= 0)
                    ::close(descriptor);
                lock.lock();
                --busy;
                if (folder) {
                    for (const std::string& name : folder->subfolders)
                        waiting.push_back(relative.empty() ? name : relative + '/' + name);
                    listings.emplace(std::move(relative), std::move(*folder));
                }
                changed.notify_all();
            }
        };
        const unsigned cores = std::thread::hardware_concurrency();
        std::vector<std::thread> readers(std::clamp(cores, 1U, kMostReaders) - 1);
        for (std::thread& reader : readers)
            reader = std::thread(read);
        read();
        for (std::thread& reader : readers)
            reader.join();
        return listings;
    }

    // The pages of the folder open at descriptor (which it leaves open) and the names of
    // its subfolders, in byte order.
    FolderListing ListFolder(const std::string& relative, int descriptor) const
    {
        FolderListing listing;
        const int reading = ::dup(descriptor);
        DIR* directory = reading < 0 ? nullptr : ::fdopendir(reading);
        if (!directory) {
            if (reading >= 0)
                ::close(reading);
            listing.unreadable.push_back({relative, std::strerror(errno)});
            return listing;
        }
        std::vector<Entry> entries;
        while (const dirent* found = ::readdir(directory)) {
            const std::string_view name = found->d_name;
            if (name.empty() || name.front() == '.')
                continue;
            // The entry's path, made only when an exclusion or a link asks for it.
            std::string path;
            const auto pathOf = [&]() -> const std::string& {
                if (path.empty())
                    path = relative.empty() ? std::string(name) : relative + '/' + std::string(name);
                return path;
            };
            if (!excludes_.empty() && IsExcluded(pathOf(), excludes_))
                continue;
            unsigned char kind = found->d_type;
            if (kind == DT_UNKNOWN) {
                struct stat status {};
                if (::fstatat(descriptor, found->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                kind = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG
                     : S_ISLNK(status.st_mode)                                   ? DT_LNK
                                                                                 : DT_UNKNOWN;
            }
            if (kind == DT_LNK && !FollowLink(pathOf(), kind, listing.unreadable))
                continue;
            if (kind == DT_DIR)
                entries.push_back({std::string(name), true});
            else if (kind == DT_REG && IsHtmlPageName(name))
                entries.push_back({std::string(name), false});
        }
        ::closedir(directory);
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
        for (Entry& entry : entries) {
            if (entry.folder)
                listing.subfolders.push_back(std::move(entry.name));
            else
                listing.pages.push_back(relative.empty() ? std::move(entry.name) : relative + '/' + entry.name);
        }
        return listing;
    }

    // What the link at path leads to, when that lies inside the site folder: kind becomes
    // DT_DIR or DT_REG. A link out of the folder is not followed; one that leads nowhere
    // and is named as a page is a page that cannot be read.
    bool FollowLink(const std::string& path, unsigned char& kind, std::vector<UnreadableEntry>& unreadable) const
    {
        const std::string target = RealPath(folder_ + '/' + path);
        if (target.empty()) {
            if (IsHtmlPageName(path))
                unreadable.push_back({path, std::strerror(errno)});
            return false;
        }
        if (!IsInside(target, root_))
            return false;
        struct stat status {};
        if (::stat(target.c_str(), &status) != 0)
            return false;
        kind = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
        return true;
    }

    std::string folder_;
    std::string root_;
    std::vector<std::string> excludes_;
    std::set<std::pair<dev_t, ino_t>> visited_;
    SitePageListing listing_;
};

} // namespace

SitePageListing ListSitePages(const std::string& folder, const std::vector<std::string>& excludes)
{
    return Lister(folder, excludes).List();
}

bool IsHtmlPageName(std::string_view name) noexcept
{
    const std::size_t slash = name.rfind('/');
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    return (name.size() > 5 && EndsWithNoCase(name, ".html")) || (name.size() > 4 && EndsWithNoCase(name, ".htm"));
}

bool IsExcluded(std::string_view relativePath, const std::vector<std::string>& excludes)
{
    if (excludes.empty())
        return false;
    const std::string path(relativePath);
    const std::size_t slash = path.rfind('/');
    const char* name = path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
    for (const std::string& pattern : excludes) {
        const std::string normal = NormalPattern(pattern);
        if (::fnmatch(normal.c_str(), path.c_str(), 0) == 0 || ::fnmatch(normal.c_str(), name, 0) == 0)
            return true;
    }
    return false;
}

} // namespace ramure
