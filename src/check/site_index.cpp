/*
 * Tells whether a site has a page from folder listings kept in memory. HasPage splits a path into
 * folder and name, gets the folder's listing through ListingOf, which calls Read on a miss, and
 * turns to AskSystem when the kinds listed do not settle it. ReadAhead fills the same map from a
 * thread, without a lock, so HasPage joins that thread before it touches the map.
 */
#include "check/site_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

namespace ramure {

// The names in a folder with their kinds (DT_REG, DT_DIR, ...), the names' bytes beside.
struct SiteIndex::Listing {
    // The keys of kinds are views into this string, so it must not change once the map is filled.
    std::string names;
    FlatStringMap<unsigned char> kinds;
};

SiteIndex::SiteIndex(const std::string& path)
    : path_(path), descriptor_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (descriptor_ < 0)
        failure_ = std::strerror(errno);
}

SiteIndex::~SiteIndex()
{
    // The thread opens folders through descriptor_, so it has to end before the descriptor is
    // closed; a std::thread destroyed while joinable would also end the program.
    StopReadingAhead();
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

void SiteIndex::ReadAhead()
{
    if (!IsOpen() || reader_.joinable())
        return;
    reader_ = std::thread([this] {
        std::deque<std::string> folders{std::string()};
        // Relaxed order is enough: the flag carries no data, and the join is what makes the
        // listings visible to the other thread.
        while (!folders.empty() && !stop_.load(std::memory_order_relaxed)) {
            std::string folder = std::move(folders.front());
            folders.pop_front();
            if (listings_.contains(folder))
                continue;
            std::unique_ptr<Listing> listing = Read(folder);
            if (listing) {
                // Its folders next, by the names the listing holds; links are not followed.
                std::size_t start = 0;
                for (std::size_t end; (end = listing->names.find('\0', start)) != std::string::npos; start = end + 1) {
                    const std::string_view name(listing->names.data() + start, end - start);
                    const unsigned char* kind = listing->kinds.Find(name);
                    // The listing holds "." and ".." as readdir gives them; queued, they would
                    // lead round in circles.
                    if (kind && *kind == DT_DIR && name != "." && name != "..")
                        folders.push_back(folder.empty() ? std::string(name) : folder + '/' + std::string(name));
                }
            }
            // A null listing is stored too, so a folder that cannot be read is not tried again.
            listings_.try_emplace(std::move(folder), std::move(listing));
        }
    });
}

void SiteIndex::StopReadingAhead()
{
    if (!reader_.joinable())
        return;
    stop_ = true;
    reader_.join();
}

bool SiteIndex::HasPage(const std::string& sitePath)
{
    StopReadingAhead();
    // A "%00" in the URL names no file: the system would read the path only up to it.
    if (!IsOpen() || sitePath.find('\0') != std::string::npos)
        return false;
    const std::string_view path = sitePath;
    // "docs/a.html" gives "docs" and "a.html". Without a slash the folder is empty and npos + 1
    // wraps to 0, so the name is the whole path.
    const std::size_t slash = path.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    const unsigned char* kind = ListingOf(folder).kinds.Find(path.substr(slash + 1));
    if (!kind)
        return false;
    if (*kind == DT_REG)
        return true;
    if (*kind == DT_DIR) {
        const unsigned char* index = ListingOf(path).kinds.Find("index.html");
        if (!index)
            return false;
        if (*index == DT_REG)
            return true;
    }
    return AskSystem(sitePath);
}

const SiteIndex::Listing& SiteIndex::ListingOf(std::string_view folder)
{
    static const Listing kNone;
    // URLs of one folder mostly follow each other.
    if (last_ && lastFolder_ == folder)
        return *last_;
    // last_ may point into the map: its entries are not erased, and a listing stays where it is
    // when others are added.
    lastFolder_ = folder;
    auto found = listings_.find(lastFolder_);
    if (found == listings_.end())
        found = listings_.emplace(lastFolder_, Read(lastFolder_)).first;
    last_ = found->second ? found->second.get() : &kNone;
    return *last_;
}

std::unique_ptr<SiteIndex::Listing> SiteIndex::Read(const std::string& folder) const
{
    // An empty path makes openat fail, hence "." for the site folder itself.
    const int opened =
        ::openat(descriptor_, folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0)
        return nullptr;
    // On success the stream owns the descriptor and closedir closes it; on failure it is still
    // ours to close.
    DIR* directory = ::fdopendir(opened);
    if (!directory) {
        ::close(opened);
        return nullptr;
    }
    // The names first, each ended by a NUL, then the map of views into them.
    auto listing = std::make_unique<Listing>();
    std::vector<unsigned char> kinds;
    while (const dirent* entry = ::readdir(directory)) {
        // Growing the string may move its bytes, so no view is taken before the last name is in.
        listing->names += entry->d_name;
        listing->names += '\0';
        kinds.push_back(entry->d_type);
    }
    ::closedir(directory);
    listing->kinds = FlatStringMap<unsigned char>(kinds.size());
    std::size_t start = 0;
    for (const unsigned char kind : kinds) {
        const std::size_t end = listing->names.find('\0', start);
        listing->kinds.TryEmplace(std::string_view(listing->names).substr(start, end - start), kind);
        start = end + 1;
    }
    return listing;
}

bool SiteIndex::AskSystem(const std::string& sitePath) const
{
    struct stat status {};
    // Without flags fstatat follows links, so a link counts as what it leads to and a dangling one
    // as absent.
    if (::fstatat(descriptor_, sitePath.c_str(), &status, 0) != 0)
        return false;
    if (!S_ISDIR(status.st_mode))
        return true;
    const std::string index = sitePath + "/index.html";
    return ::fstatat(descriptor_, index.c_str(), &status, 0) == 0 && !S_ISDIR(status.st_mode);
}

} // namespace ramure
