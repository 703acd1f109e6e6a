#include "check/online_check.h"

#include "check/request_url.h"
#include "platform/failures.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>

namespace ramure {

namespace {

constexpr std::size_t kShownUrl = 200;

// The HTTP library, opened the first time a check asks the web. Linked in, it and the
// libraries it needs in turn (TLS, Kerberos, LDAP and more, nearly forty in all) cost
// every run of ramure-cli some 7 ms to start, the runs that never go online too: a
// third of an export of 1,000 nodes.
struct CurlLibrary {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_reset) easy_reset = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_setopt) multi_setopt = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
};

const CurlLibrary& Curl()
{
    static const CurlLibrary library = [] {
        void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        // Not only a missing library: a process out of file descriptors cannot open it either.
        if (!handle) {
            const char* why = dlerror();
            Fail(FailureCode::UnexpectedFailure,
                 std::string("the HTTP library libcurl.so.4 cannot be opened: ") + (why ? why : "not installed"));
        }
        CurlLibrary library;
        const auto Load = [handle](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            if (!function)
                Fail(FailureCode::UnexpectedFailure, std::string("the HTTP library has no ") + name);
        };
        Load(library.global_init, "curl_global_init");
        Load(library.easy_cleanup, "curl_easy_cleanup");
        Load(library.easy_init, "curl_easy_init");
        Load(library.easy_reset, "curl_easy_reset");
        Load(library.easy_setopt, "curl_easy_setopt");
        Load(library.easy_getinfo, "curl_easy_getinfo");
        Load(library.easy_strerror, "curl_easy_strerror");
        Load(library.multi_cleanup, "curl_multi_cleanup");
        Load(library.multi_init, "curl_multi_init");
        Load(library.multi_setopt, "curl_multi_setopt");
        Load(library.multi_add_handle, "curl_multi_add_handle");
        Load(library.multi_perform, "curl_multi_perform");
        Load(library.multi_info_read, "curl_multi_info_read");
        Load(library.multi_remove_handle, "curl_multi_remove_handle");
        Load(library.multi_poll, "curl_multi_poll");
        if (library.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            Fail(FailureCode::UnexpectedFailure, "the HTTP library does not start");
        return library;
    }();
    return library;
}

// The host of a well-formed web URL, in lowercase, as the per-host limit counts it.
std::string HostOf(const std::string& url)
{
    std::size_t start = url.find("//");
    start = start == std::string::npos ? 0 : start + 2;
    const std::size_t end = url.find_first_of("/?#", start);
    std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (const std::size_t at = host.rfind('@'); at != std::string::npos)
        host.erase(0, at + 1);
    std::transform(host.begin(), host.end(), host.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return host;
}

// A HEAD that one of these answers is asked again as a GET: servers that do not
// handle HEAD answer so.
bool RefusesHead(long status)
{
    return status == 400 || status == 403 || status == 405 || status == 501;
}

using Clock = std::chrono::steady_clock;

struct Request {
    const WebLink* link = nullptr;
    std::string url;              // as asked: in ASCII (check/request_url.h)
    std::string host;
    bool get = false;             // HEAD first, then GET
    bool stoppedReading = false;  // a GET ends once its answer's first bytes have come
    Clock::time_point started;    // when its HEAD was sent: the time limit counts from there
    std::chrono::milliseconds budget{0}; // what is left of the time limit for this request
    int socketErrno = 0;          // why the last socket of ours could not be opened, or 0
    char failure[CURL_ERROR_SIZE] = {};
    CURL* easy = nullptr;

    ~Request()
    {
        if (easy)
            Curl().easy_cleanup(easy);
    }
};

// Opens the sockets as the library would, remembering why one could not be: a socket
// refused for want of descriptors or memory is this process's failure, not the server's.
curl_socket_t OpenSocket(void* user, curlsocktype, curl_sockaddr* address)
{
    const curl_socket_t socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket == CURL_SOCKET_BAD)
        static_cast<Request*>(user)->socketErrno = errno;
    return socket;
}

// The body of a GET is not needed: its status line and headers tell all.
std::size_t StopReading(char*, std::size_t, std::size_t, void* user)
{
    static_cast<Request*>(user)->stoppedReading = true;
    return 0;
}

void Prepare(Request& request, const OnlineOptions& options)
{
    if (!request.easy)
        request.easy = Curl().easy_init();
    if (!request.easy)
        Fail(FailureCode::NotEnoughMemory);
    CURL* easy = request.easy;
    Curl().easy_reset(easy);
    request.failure[0] = '\0';
    request.stoppedReading = false;
    request.socketErrno = 0;
    if (!request.get) {
        request.started = Clock::now();
        request.budget = options.timeout;
    }
    Curl().easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    Curl().easy_setopt(easy, CURLOPT_PRIVATE, &request);
    Curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, request.failure);
    Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(easy, CURLOPT_MAXREDIRS, options.maxRedirects);
    Curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(1, request.budget.count())));
    Curl().easy_setopt(easy, CURLOPT_USERAGENT, "ramure-cli/" RAMURE_VERSION " (link check)");
    Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, StopReading);
    Curl().easy_setopt(easy, CURLOPT_WRITEDATA, &request);
    Curl().easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
    Curl().easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &request);
    if (request.get)
        Curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    else
        Curl().easy_setopt(easy, CURLOPT_NOBODY, 1L);
}

Problem MakeProblem(const WebLink& link, Severity severity, const char* code, const std::string& message)
{
    Problem problem;
    problem.line = link.line;
    problem.severity = severity;
    problem.code = code;
    problem.message = Quote(link.url, kShownUrl) + ": " + message;
    problem.url = link.url;
    problem.nodeId = link.nodeId;
    return problem;
}

bool OutOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }
bool OutOfMemory(int error) { return error == ENOMEM || error == ENOBUFS; }

// A failure of this side: its code and its detail.
struct LocalFailure {
    FailureCode code;
    std::string detail;
};

// The failure of a request that failed on this side (no descriptor or memory left, the
// library not working, no certificates to trust), or none: every other address would
// fail the same way, so it ends the check instead of standing as a fault of the server.
std::optional<LocalFailure> LocalFailureOf(const Request& request, CURLcode result)
{
    if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && request.stoppedReading))
        return std::nullopt;
    long osErrno = 0;
    Curl().easy_getinfo(request.easy, CURLINFO_OS_ERRNO, &osErrno);
    int error = request.socketErrno;
    if (!OutOfDescriptors(error) && !OutOfMemory(error))
        error = static_cast<int>(osErrno);
    const std::string stops = "the online check stops";
    if (OutOfDescriptors(error))
        return LocalFailure{FailureCode::UnexpectedFailure, stops + ": this process cannot open a connection: "
                                                                + std::generic_category().message(error)};
    // The library says why when it refuses what a server sends (a header too large) under
    // the same code as memory that runs out; only the silent one is ours.
    if ((result == CURLE_OUT_OF_MEMORY && !request.failure[0])
        || (result == CURLE_COULDNT_CONNECT && OutOfMemory(error)))
        return LocalFailure{FailureCode::NotEnoughMemory, stops};
    if (result == CURLE_FAILED_INIT || result == CURLE_SSL_CACERT_BADFILE)
        return LocalFailure{FailureCode::UnexpectedFailure,
                            stops + ": " + (request.failure[0] ? request.failure : Curl().easy_strerror(result))};
    return std::nullopt;
}

// The problems of a finished request, or false when it is to be asked again as a GET.
bool Judge(Request& request, CURLcode result, const OnlineOptions& options, std::vector<Problem>& problems)
{
    const WebLink& link = *request.link;
    CURL* easy = request.easy;
    if (result == CURLE_WRITE_ERROR && request.stoppedReading)
        result = CURLE_OK;
    long status = 0;
    long redirects = 0;
    char* effective = nullptr;
    Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    Curl().easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
    Curl().easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
    if (result == CURLE_OK && !request.get && RefusesHead(status)) {
        // The GET has what the HEAD left of the time limit; with nothing left, the
        // address has not answered in time.
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - request.started);
        request.budget = options.timeout - spent;
        if (request.budget.count() > 0) {
            request.get = true;
            return false;
        }
        result = CURLE_OPERATION_TIMEDOUT;
    }
    if (redirects > 0 && effective)
        problems.push_back(MakeProblem(link, Severity::Warning, "redirect",
                                       "redirects to " + Quote(effective, kShownUrl)));
    if (result == CURLE_OPERATION_TIMEDOUT) {
        problems.push_back(MakeProblem(link, Severity::Error, "timeout",
                                       "no answer within " + std::to_string(options.timeout.count()) + " ms"));
    } else if (result == CURLE_TOO_MANY_REDIRECTS) {
        problems.push_back(MakeProblem(link, Severity::Error, "redirect-loop",
                                       "more than " + std::to_string(options.maxRedirects) + " redirects"));
    } else if (result != CURLE_OK) {
        const std::string why = request.failure[0] ? request.failure : Curl().easy_strerror(result);
        problems.push_back(MakeProblem(link, Severity::Error, "unreachable", "cannot be reached: " + why));
    } else if (status >= 400) {
        problems.push_back(MakeProblem(link, Severity::Error, "http-status",
                                       "the server answers " + std::to_string(status)));
    } else if (status >= 300 && status != 304) {
        // A redirect with a Location is followed; one left here names no page to go to.
        problems.push_back(MakeProblem(link, Severity::Error, "redirect-no-location",
                                       "the server answers " + std::to_string(status)
                                           + ", a redirect without Location"));
    }
    return true;
}

struct MultiDeleter {
    void operator()(CURLM* multi) const { Curl().multi_cleanup(multi); }
};

} // namespace

OnlineResult CheckOnline(const std::vector<WebLink>& links, const OnlineOptions& options,
                         const OnlineProgress& progress, const std::atomic<bool>* cancel)
{
    OnlineResult result;
    if (links.empty())
        return result;
    Curl();
    std::unique_ptr<CURLM, MultiDeleter> multi(Curl().multi_init());
    if (!multi)
        Fail(FailureCode::NotEnoughMemory);
    const int parallel = std::max(1, options.parallel);
    const int perHost = std::max(1, options.perHost);
    Curl().multi_setopt(multi.get(), CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(parallel));
    Curl().multi_setopt(multi.get(), CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(perHost));

    std::vector<Request> requests(links.size());
    std::deque<Request*> waiting;
    std::size_t done = 0;
    for (std::size_t i = 0; i < links.size(); ++i) {
        RequestUrl asked = RequestUrlOf(links[i].url);
        if (!asked.failure.empty()) {
            result.problems.push_back(MakeProblem(links[i], Severity::Error, "unreachable",
                                                  "cannot be reached: " + asked.failure));
            ++done;
            continue;
        }
        requests[i].link = &links[i];
        requests[i].url = std::move(asked.url);
        requests[i].host = HostOf(requests[i].url);
        waiting.push_back(&requests[i]);
    }
    if (progress && done > 0)
        progress(done, links.size());
    std::map<std::string, int> runningOn; // requests running on each host
    int running = 0;

    // Starts waiting requests while the limits allow, the first whose host has room.
    auto startMore = [&] {
        for (auto it = waiting.begin(); running < parallel && it != waiting.end();) {
            Request& request = **it;
            int& onHost = runningOn[request.host];
            if (onHost >= perHost) {
                ++it;
                continue;
            }
            Prepare(request, options);
            if (Curl().multi_add_handle(multi.get(), request.easy) != CURLM_OK)
                Fail(FailureCode::UnexpectedFailure, "the HTTP library refuses a request");
            ++onHost;
            ++running;
            it = waiting.erase(it);
        }
    };

    startMore();
    std::optional<LocalFailure> local;
    while (running > 0 && !local) {
        if (cancel && cancel->load()) {
            result.cancelled = true;
            break;
        }
        int stillRunning = 0;
        if (Curl().multi_perform(multi.get(), &stillRunning) != CURLM_OK)
            Fail(FailureCode::UnexpectedFailure, "the HTTP library fails");
        bool finished = false;
        int queued = 0;
        CURLMsg* message = nullptr;
        while (!local && (message = Curl().multi_info_read(multi.get(), &queued))) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Request* request = nullptr;
            Curl().easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
            const CURLcode code = message->data.result;
            Curl().multi_remove_handle(multi.get(), request->easy);
            --running;
            --runningOn[request->host];
            finished = true;
            if ((local = LocalFailureOf(*request, code))) {
                break;
            } else if (Judge(*request, code, options, result.problems)) {
                ++done;
                if (progress)
                    progress(done, links.size());
            } else {
                waiting.push_front(request);
            }
        }
        if (local)
            break;
        if (finished)
            startMore();
        else if (running > 0)
            Curl().multi_poll(multi.get(), nullptr, 0, 100, nullptr);
    }
    for (Request& request : requests)
        if (request.easy)
            Curl().multi_remove_handle(multi.get(), request.easy);
    if (local) {
        // The descriptors and the memory are given back first: telling the failure may need them.
        for (Request& request : requests) {
            if (request.easy)
                Curl().easy_cleanup(std::exchange(request.easy, nullptr));
        }
        multi.reset();
        Fail(local->code, local->detail);
    }
    std::stable_sort(result.problems.begin(), result.problems.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    return result;
}

} // namespace ramure
