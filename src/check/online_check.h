#pragma once
// The online part of the link check: asks every web address of the outline whether it
// answers. HEAD first, then GET where a server refuses HEAD; redirects are followed and
// reported; every request has a time limit, and only so many run at once, and fewer
// still on any one host, so that no site is flooded.

#include "check/link_check.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace ramure {

struct OnlineOptions {
    int parallel = 16;                   // requests at once in all
    int perHost = 4;                     // requests at once on one host
    std::chrono::milliseconds timeout{10000}; // for each address: HEAD, GET and redirects together
    long maxRedirects = 10;
};

// Hears after each address is done: how many are, of how many.
using OnlineProgress = std::function<void(std::size_t done, std::size_t total)>;

struct OnlineResult {
    std::vector<Problem> problems; // in the order of links' lines
    bool cancelled = false;        // cancel was set before every address was asked
};

// Asks each of links (WebLinksOf), written in ASCII as RequestUrlOf does, and gives its
// problems: an error for an answer of 400 or more, a redirect without Location, a
// timeout or an address that cannot be reached (a host without an IDNA form too), a
// warning for a redirect. Setting cancel, from any thread, stops the check within a
// tenth of a second. A request that fails on this side (no file descriptor or memory
// left, the HTTP library not working) ends the check with a Failure naming the cause.
OnlineResult CheckOnline(const std::vector<WebLink>& links, const OnlineOptions& options = {},
                         const OnlineProgress& progress = {}, const std::atomic<bool>* cancel = nullptr);

} // namespace ramure
