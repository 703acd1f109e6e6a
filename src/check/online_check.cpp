#include "check/online_check.h"

#include "platform/failures.h"

#include <curl/curl.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace ramure {

namespace {

constexpr std::size_t kShownUrl = 200;

void InitialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            Fail(FailureCode::UnexpectedFailure, "the HTTP library does not start");
    });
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

struct Request {
    const WebLink* link = nullptr;
    std::string host;
    bool get = false;             // HEAD first, then GET
    bool stoppedReading = false;  // a GET ends once its answer's first bytes have come
    char failure[CURL_ERROR_SIZE] = {};
    CURL* easy = nullptr;

    ~Request()
    {
        if (easy)
            curl_easy_cleanup(easy);
    }
};

// The body of a GET is not needed: its status line and headers tell all.
std::size_t StopReading(char*, std::size_t, std::size_t, void* user)
{
    static_cast<Request*>(user)->stoppedReading = true;
    return 0;
}

void Prepare(Request& request, const OnlineOptions& options)
{
    if (!request.easy)
        request.easy = curl_easy_init();
    if (!request.easy)
        Fail(FailureCode::NotEnoughMemory);
    CURL* easy = request.easy;
    curl_easy_reset(easy);
    request.failure[0] = '\0';
    request.stoppedReading = false;
    curl_easy_setopt(easy, CURLOPT_URL, request.link->url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &request);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request.failure);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, options.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "ramure-cli/" RAMURE_VERSION " (link check)");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, StopReading);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request);
    if (request.get)
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    else
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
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
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
    if (result == CURLE_OK && !request.get && RefusesHead(status)) {
        request.get = true;
        return false;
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
        const std::string why = request.failure[0] ? request.failure : curl_easy_strerror(result);
        problems.push_back(MakeProblem(link, Severity::Error, "unreachable", "cannot be reached: " + why));
    } else if (status >= 400) {
        problems.push_back(MakeProblem(link, Severity::Error, "http-status",
                                       "the server answers " + std::to_string(status)));
    }
    return true;
}

struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

} // namespace

OnlineResult CheckOnline(const std::vector<WebLink>& links, const OnlineOptions& options,
                         const OnlineProgress& progress, const std::atomic<bool>* cancel)
{
    OnlineResult result;
    if (links.empty())
        return result;
    InitialiseCurl();
    const std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi)
        Fail(FailureCode::NotEnoughMemory);
    const int parallel = std::max(1, options.parallel);
    const int perHost = std::max(1, options.perHost);
    curl_multi_setopt(multi.get(), CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(parallel));
    curl_multi_setopt(multi.get(), CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(perHost));

    std::vector<Request> requests(links.size());
    std::deque<Request*> waiting;
    for (std::size_t i = 0; i < links.size(); ++i) {
        requests[i].link = &links[i];
        requests[i].host = HostOf(links[i].url);
        waiting.push_back(&requests[i]);
    }
    std::map<std::string, int> runningOn; // requests running on each host
    int running = 0;
    std::size_t done = 0;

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
            if (curl_multi_add_handle(multi.get(), request.easy) != CURLM_OK)
                Fail(FailureCode::UnexpectedFailure, "the HTTP library refuses a request");
            ++onHost;
            ++running;
            it = waiting.erase(it);
        }
    };

    startMore();
    while (running > 0) {
        if (cancel && cancel->load()) {
            result.cancelled = true;
            break;
        }
        int stillRunning = 0;
        if (curl_multi_perform(multi.get(), &stillRunning) != CURLM_OK)
            Fail(FailureCode::UnexpectedFailure, "the HTTP library fails");
        bool finished = false;
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Request* request = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
            const CURLcode code = message->data.result;
            curl_multi_remove_handle(multi.get(), request->easy);
            --running;
            --runningOn[request->host];
            finished = true;
            if (Judge(*request, code, options, result.problems)) {
                ++done;
                if (progress)
                    progress(done, links.size());
            } else {
                waiting.push_front(request);
            }
        }
        if (finished)
            startMore();
        else if (running > 0)
            curl_multi_poll(multi.get(), nullptr, 0, 100, nullptr);
    }
    for (Request& request : requests)
        if (request.easy)
            curl_multi_remove_handle(multi.get(), request.easy);
    std::stable_sort(result.problems.begin(), result.problems.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    return result;
}

} // namespace ramure
