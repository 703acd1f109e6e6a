// The link check at scale: `ramure-cli check --site` of a 1,000,000-node outline against a
// site folder of 1,000,000 files, beside a plain `ramure-cli check` of the same file (the
// target: at most 3 times as long); and the online check of 1,000 web addresses on a local
// HTTP server, with the default limit of 16 requests at once (the target: under 5 s).

#include "bench_support.h"
#include "check/link_check.h"
#include "check/local_http_server.h"
#include "check/online_check.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

extern char** environ;

namespace {

using namespace ramure;
using namespace ramure::bench;

constexpr std::int64_t kSiteFiles = 1'000'000;

// Runs the command with its output thrown away; a failure ends the benchmark.
void Run(benchmark::State& state, const std::vector<std::string>& command)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        state.SkipWithError((command[0] + " " + command[1] + " failed").c_str());
}

// The site of the outline of count nodes: a file for each page its relative URLs name, and
// other files (pictures, say) up to kSiteFiles in all. Made once; a marker tells it is whole.
std::string SiteFor(std::int64_t count)
{
    const std::string site = OutputPath("site_" + std::to_string(count));
    const std::string marker = site + "/.complete";
    if (std::filesystem::exists(marker))
        return site;
    std::set<std::string> pages;
    for (const OutlineEntry& entry : OutlineOf(count)) {
        const UrlVerdict verdict = ExamineUrl(TrimSpaces(SplitKey(entry.key).url));
        if (verdict.kind == UrlKind::Relative && verdict.error.empty())
            pages.insert(verdict.sitePath);
    }
    for (std::int64_t extra = 0; static_cast<std::int64_t>(pages.size()) < kSiteFiles; ++extra)
        pages.insert("pictures/" + std::to_string(extra / 1000) + "/picture" + std::to_string(extra) + ".png");
    std::string made;
    for (const std::string& page : pages) {
        const std::string path = site + "/" + page;
        const std::string folder = path.substr(0, path.rfind('/'));
        if (folder != made) {
            std::filesystem::create_directories(folder);
            made = folder;
        }
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (file < 0) {
            std::perror(path.c_str());
            std::exit(1);
        }
        ::close(file);
    }
    ::close(::open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    return site;
}

// `ramure-cli check TREE.tv`: what the check against the site is held against.
void CliCheck(benchmark::State& state)
{
    const std::string path = TreeFileFor(state.range(0));
    for (auto _ : state)
        Run(state, {RAMURE_CLI_PATH, "check", path});
    state.counters["per_node"] = TimePerNode(state, state.range(0));
}
BENCHMARK(CliCheck)->Arg(kMost)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Least);

// `ramure-cli check --site DIR TREE.tv`, every page of the outline there.
void CliCheckSite(benchmark::State& state)
{
    const std::string path = TreeFileFor(state.range(0));
    const std::string site = SiteFor(state.range(0));
    for (auto _ : state)
        Run(state, {RAMURE_CLI_PATH, "check", "--site", site, path});
    state.counters["per_node"] = TimePerNode(state, state.range(0));
}
BENCHMARK(CliCheckSite)->Arg(kMost)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Least);

// The online check of range(0) addresses, all on one local server, with the default limits.
void OnlineCheck(benchmark::State& state)
{
    ramure::testing::LocalHttpServer server;
    std::vector<WebLink> links;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        links.push_back({server.Url("/ok/page" + std::to_string(i) + ".html"), static_cast<std::int32_t>(i + 1), 0});
    const OnlineOptions options;
    for (auto _ : state) {
        const OnlineResult result = CheckOnline(links, options);
        if (!result.problems.empty())
            state.SkipWithError(result.problems.front().message.c_str());
    }
    state.counters["per_node"] = TimePerNode(state, state.range(0));
    state.counters["parallel"] = options.parallel;
    state.counters["per_host"] = options.perHost;
}
BENCHMARK(OnlineCheck)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Least);

} // namespace

BENCHMARK_MAIN();
