// The first outline of a site folder of 100,000 pages, beside reading every page once
// (the target: the import within 3 times that), and what its two speed devices buy: the
// head of a page parsed alone, and the pages read on several threads.

#include "bench_support.h"
#include "check/site_pages.h"
#include "interchange/site_import.h"
#include "interchange/site_page.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <random>

namespace {

using namespace ramure;
using namespace ramure::bench;

constexpr std::int64_t kSitePages = 100'000;
constexpr int kSections = 10;
constexpr int kPagesPerFolder = 100;

// A page of 2 to 6 KB as a site generator writes one: a head with its charset, title,
// description, stylesheet and, on some, a script; a body of navigation and paragraphs.
std::string PageText(const std::string& title, std::mt19937& random, const std::vector<std::string>& links)
{
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>"
        + title + " | Example Site</title>\n<meta name=\"description\" content=\"All about " + title
        + ", with examples and the questions readers ask most.\">\n"
          "<link rel=\"stylesheet\" href=\"/assets/site.css\">\n";
    if (random() % 4 == 0)
        page += "<script>window.dataLayer = window.dataLayer || []; function track(){dataLayer.push(arguments);}"
                "</script>\n";
    // Now and then a script writes markup that holds the head's end tag.
    if (random() % 50 == 0)
        page += "<script>document.write('<style>p{}</style></head>');</script>\n";
    page += "</head>\n<body>\n<header><nav><a href=\"/\">Home</a> <a href=\"/about.html\">About</a></nav></header>\n"
            "<main>\n<h1>"
        + title + "</h1>\n";
    for (const std::string& link : links)
        page += "<p><a href=\"" + link + "\">" + link + "</a></p>\n";
    const std::size_t size = 2048 + random() % 4096;
    static const std::string kSentence =
        "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt "
        "ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation.</p>\n";
    while (page.size() < size)
        page += kSentence;
    page += "</main>\n<footer><p>&copy; Example</p></footer>\n</body>\n</html>\n";
    return page;
}

void WritePage(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The site: an index page, ten sections each with its index page, and in each a hundred
// folders of an index page and 99 pages, each index linking its pages in reverse name
// order. Made once; a marker tells it is whole.
std::string SiteOfPages()
{
    const std::filesystem::path site = OutputPath("site_" + std::to_string(kSitePages));
    const std::filesystem::path marker = site / ".complete";
    if (std::filesystem::exists(marker))
        return site.string();
    std::filesystem::remove_all(site);
    std::mt19937 random(42);
    std::vector<std::string> sections;
    for (int section = 0; section < kSections; ++section)
        sections.push_back("section-" + std::to_string(section) + "/");
    std::filesystem::create_directories(site);
    WritePage(site / "index.html", PageText("Home", random, sections));
    const int foldersPerSection = int(kSitePages / kSections / kPagesPerFolder);
    for (int section = 0; section < kSections; ++section) {
        const std::filesystem::path sectionPath = site / sections[std::size_t(section)];
        std::vector<std::string> topics;
        for (int topic = foldersPerSection; topic-- > 0;)
            topics.push_back("topic-" + std::to_string(topic) + "/index.html");
        std::filesystem::create_directories(sectionPath);
        // The section's own page counts as one of its first folder's hundred.
        WritePage(sectionPath / "index.html", PageText("Section " + std::to_string(section), random, topics));
        for (int topic = 0; topic < foldersPerSection; ++topic) {
            const std::filesystem::path folder = sectionPath / ("topic-" + std::to_string(topic));
            std::filesystem::create_directories(folder);
            const int pages = kPagesPerFolder - 1 - (topic == 0 ? 1 : 0);
            std::vector<std::string> names;
            for (int page = pages; page-- > 0;)
                names.push_back("page-" + std::to_string(page) + ".html");
            WritePage(folder / "index.html", PageText("Topic " + std::to_string(topic), random, names));
            for (int page = 0; page < pages; ++page)
                WritePage(folder / names[std::size_t(page)],
                          PageText("Page " + std::to_string(page) + " of topic " + std::to_string(topic), random, {}));
        }
    }
    WritePage(marker, "");
    return site.string();
}

void Register(benchmark::internal::Benchmark* bench)
{
    bench->Arg(kSitePages)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Least);
}

// What the import must at least do: list the pages, and open, read and close each once.
void CatSitePages(benchmark::State& state)
{
    const std::string site = SiteOfPages();
    for (auto _ : state) {
        const SitePageListing listing = ListSitePages(site);
        std::vector<char> buffer(1 << 16);
        std::size_t bytes = 0;
        for (const std::string& page : listing.pages) {
            const int descriptor = ::open((site + '/' + page).c_str(), O_RDONLY | O_CLOEXEC);
            for (ssize_t got; (got = ::read(descriptor, buffer.data(), buffer.size())) > 0;)
                bytes += std::size_t(got);
            ::close(descriptor);
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(CatSitePages)->Apply(Register);

void ImportSite(benchmark::State& state)
{
    const std::string site = SiteOfPages();
    for (auto _ : state) {
        const SiteImport import = ImportSiteFolder(site);
        if (std::int64_t(import.outline.size()) < kSitePages || !import.leftOut.empty())
            state.SkipWithError("the import did not give one entry a page");
        benchmark::DoNotOptimize(import.outline.data());
    }
}
BENCHMARK(ImportSite)->Apply(Register);

// The same pages read on this one thread: what the threads buy.
void ReadPagesOneThread(benchmark::State& state)
{
    const std::string site = SiteOfPages();
    for (auto _ : state) {
        const SitePageListing listing = ListSitePages(site);
        std::size_t texts = 0;
        for (const std::string& page : listing.pages) {
            std::string reason;
            const bool index = page.ends_with("index.html");
            texts += ReadPageTexts(ReadPageBytes(site + '/' + page, reason), index).text.size();
        }
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(ReadPagesOneThread)->Apply(Register);

// The first pages of the site in memory, each parsed whole or its head alone first: what
// the head buys. A tenth of the site: parsed whole, all of it takes half a minute.
constexpr std::int64_t kParsedPages = kSitePages / 10;

const std::vector<std::string>& PagesInMemory()
{
    static const std::vector<std::string> pages = [] {
        const std::string site = SiteOfPages();
        std::vector<std::string> read;
        for (const std::string& page : ListSitePages(site).pages) {
            if (std::int64_t(read.size()) == kParsedPages)
                break;
            std::string reason;
            read.push_back(ReadPageBytes(site + '/' + page, reason));
        }
        return read;
    }();
    return pages;
}

void ParsePages(benchmark::State& state, bool whole)
{
    const std::vector<std::string>& pages = PagesInMemory();
    for (auto _ : state)
        for (const std::string& page : pages)
            benchmark::DoNotOptimize(ReadPageTexts(page, whole));
}
void ParsePagesHeadFirst(benchmark::State& state) { ParsePages(state, false); }
void ParsePagesWhole(benchmark::State& state) { ParsePages(state, true); }
BENCHMARK(ParsePagesHeadFirst)->Arg(kParsedPages)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Least);
BENCHMARK(ParsePagesWhole)->Arg(kParsedPages)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Least);

} // namespace

BENCHMARK_MAIN();
