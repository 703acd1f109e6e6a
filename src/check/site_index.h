#pragma once
// The files of a site folder as the link check looks them up. Each folder is read whole
// the first time a URL names a file in it, so that a million URLs cost a million look-ups
// in memory rather than a million calls to the system; a link, or an entry whose kind the
// listing does not tell, is asked of the system. A program that loads its outline first
// may have the folders read ahead meanwhile, on a thread of their own.

#include "check/flat_string_map.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace ramure {

class SiteIndex {
public:
    // Opens the site folder at path; Failure tells why when it cannot be read.
    explicit SiteIndex(const std::string& path);
    ~SiteIndex();
    SiteIndex(const SiteIndex&) = delete;
    SiteIndex& operator=(const SiteIndex&) = delete;

    bool IsOpen() const noexcept { return descriptor_ >= 0; }
    const std::string& Path() const noexcept { return path_; }
    const std::string& Failure() const noexcept { return failure_; }

    // Starts reading the folders, from the top down, on a thread of their own, until the
    // first HasPage (which waits for the folder being read to end).
    void ReadAhead();

    // Whether the page at sitePath (relative, "/" between folders) is there: a file, or a
    // folder with its index.html. Only from one thread at a time.
    bool HasPage(const std::string& sitePath);

private:
    struct Listing;
    using Listings = std::map<std::string, std::unique_ptr<Listing>, std::less<>>;

    const Listing& ListingOf(std::string_view folder);
    // The listing of folder, read now; null for a folder that is not there.
    std::unique_ptr<Listing> Read(const std::string& folder) const;
    bool AskSystem(const std::string& sitePath) const;
    void StopReadingAhead();

    std::string path_;
    int descriptor_ = -1;
    std::string failure_;
    Listings listings_;
    std::string lastFolder_;
    const Listing* last_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

} // namespace ramure
