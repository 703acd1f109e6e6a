// The readers of the other outline formats, per byte of input, at 1 MB and 10 MB: an
// ordinary menu beside the files that cost the parsers most, those at the readers'
// bounds (accepted) and those past them (refused). Counters: ns_per_byte, the time of one
// read over its input's size, and peak_per_byte, the peak resident memory that one read
// adds, in a process of its own, over the same size; refused, 1 where the read fails. A benchmark runs only its input's
// read: not the build of a tree, whose keys are another matter.
//
// Beside them, on the file that ramure-cli convert writes of the generated outline of
// 1,000 to 1,000,000 nodes, the Markdown and HTML readers against their parsers alone
// (ReadMarkdown against ParseMarkdown, ReadHtml against ParseHtml; scripts/bench prints
// the ratios).
//
//     bench_readers [--benchmark_filter=Html]

#include "bench_support.h"

#include "interchange/html_list.h"
#include "interchange/markdown_list.h"
#include "interchange/outline_formats.h"
#include "interchange/outline_items.h"

#include <benchmark/benchmark.h>
#include <cmark.h>
#include <gumbo.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

using namespace ramure;

constexpr std::size_t kMegabyte = 1'000'000;

// The first text that make gives, repeated whole until it holds size bytes.
std::string Fill(std::size_t size, const std::function<std::string()>& make)
{
    const std::string unit = make();
    std::string text;
    text.reserve(size + unit.size());
    while (text.size() < size)
        text += unit;
    return text;
}

// A menu as sites have them: roots with a few levels below, each node its own page.
Outline OrdinaryMenu(std::size_t items)
{
    Outline outline(items);
    for (std::size_t at = 0; at < items; ++at) {
        OutlineItem& item = outline[at];
        item.depth = static_cast<std::int32_t>(at % 4 == 0 ? 0 : at % 4 == 3 ? 2 : 1);
        item.text = "Page " + std::to_string(at);
        item.url = "section/page" + std::to_string(at) + ".html";
        item.message = "About page " + std::to_string(at);
    }
    return outline;
}

// One item a level, as deep as a reader takes.
Outline DeepestChain()
{
    Outline outline(static_cast<std::size_t>(kMaxOutlineLevels));
    for (std::int32_t depth = 0; depth < kMaxOutlineLevels; ++depth) {
        outline[static_cast<std::size_t>(depth)].depth = depth;
        outline[static_cast<std::size_t>(depth)].text = "Level " + std::to_string(depth);
        outline[static_cast<std::size_t>(depth)].url = "level" + std::to_string(depth) + ".html";
    }
    return outline;
}

std::string Repeat(const std::string& text, std::size_t times)
{
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

struct Input {
    OutlineFormat format;
    std::function<std::string()> unit; // what Fill repeats, for a text of no writer
    std::function<Outline()> outline;  // what is repeated and written, for a writer's text
};

// The input of size bytes: the outline repeated until its text holds them, or the unit.
std::string Text(const Input& input, std::size_t size)
{
    if (!input.outline)
        return Fill(size, input.unit);
    const Outline unit = input.outline();
    const std::size_t unitBytes = WriteOutline(input.format, unit).size();
    Outline whole;
    for (std::size_t written = 0; written < size; written += unitBytes)
        whole.insert(whole.end(), unit.begin(), unit.end());
    return WriteOutline(input.format, whole);
}

// The kinds of input of each format, by name.
Input InputNamed(const std::string& name)
{
    const auto writer = [](OutlineFormat format, std::function<Outline()> outline) {
        return Input{format, [=] { return WriteOutline(format, outline()); }, outline};
    };
    const auto ordinary = [] { return OrdinaryMenu(2000); };
    if (name == "Opml/ordinary") return writer(OutlineFormat::Opml, ordinary);
    if (name == "Opml/deepest") return writer(OutlineFormat::Opml, DeepestChain);
    if (name == "Json/ordinary") return writer(OutlineFormat::Json, ordinary);
    if (name == "Json/deepest") return writer(OutlineFormat::Json, DeepestChain);
    if (name == "JsonTree/ordinary") return writer(OutlineFormat::JsonTree, ordinary);
    if (name == "JsonTree/deepest") return writer(OutlineFormat::JsonTree, DeepestChain);
    if (name == "Text/ordinary") return writer(OutlineFormat::Text, ordinary);
    if (name == "Text/deepest") return writer(OutlineFormat::Text, DeepestChain);
    if (name == "Html/ordinary") return writer(OutlineFormat::Html, ordinary);
    if (name == "Html/deepest") return writer(OutlineFormat::Html, DeepestChain);
    // Unclosed items, each a level deeper: refused at the 1,051st.
    if (name == "Html/unclosed") return {OutlineFormat::Html, [] { return Repeat("<ul><li>x\n", 100); }, {}};
    // Bold left open in each item, reopened by the parser in the next.
    if (name == "Html/reopened") return {OutlineFormat::Html, [] { return "<ul>" + Repeat("<li><b>x</li>\n", 100); }, {}};
    if (name == "Markdown/ordinary") return writer(OutlineFormat::Markdown, ordinary);
    // The deepest chain, opened on one line, and a line of it deeper than allowed.
    if (name == "Markdown/deepest")
        return {OutlineFormat::Markdown, [] { return Repeat("- ", 999) + "- [Deepest](page.html)\n\n"; }, {}};
    if (name == "Markdown/too-deep")
        return {OutlineFormat::Markdown, [] { return Repeat("- ", 100'000) + "- [Deepest](page.html)\n"; }, {}};
    // Items of no text, two bytes each: as many items a byte as any file can hold.
    if (name == "Markdown/empty-items") return {OutlineFormat::Markdown, [] { return std::string("-\n"); }, {}};
    // An image opened before a link in every item, and all of them in one paragraph.
    if (name == "Markdown/images") return {OutlineFormat::Markdown, [] { return std::string("- ![[]()\n"); }, {}};
    if (name == "Markdown/images-one-paragraph")
        return {OutlineFormat::Markdown, [] { return std::string("![[]()"); }, {}};
    std::fprintf(stderr, "no input named %s\n", name.c_str());
    std::exit(1);
}

// The resident memory one read adds at its peak, in bytes: this program run again on the
// input alone, as "bench_readers --peak NAME MEGABYTES", which prints it.
double PeakOfRead(const std::string& name, std::int64_t megabytes)
{
    const std::string command =
        "/proc/" + std::to_string(getpid()) + "/exe --peak " + name + " " + std::to_string(megabytes);
    std::FILE* child = popen(command.c_str(), "r");
    if (!child)
        return 0;
    double added = 0;
    if (std::fscanf(child, "%lf", &added) != 1)
        added = 0;
    pclose(child);
    return added;
}

int PrintPeak(const std::string& name, std::int64_t megabytes)
{
    const Input input = InputNamed(name);
    const std::string bytes = Text(input, static_cast<std::size_t>(megabytes) * kMegabyte);
    if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", clear); // the peak so far, of making the input, is set back to now
        std::fclose(clear);
    }
    const std::int64_t before = ramure::bench::PeakMemoryKiB();
    Outline outline;
    ReadOutline(input.format, bytes, {}, outline);
    std::printf("%lld\n", static_cast<long long>((ramure::bench::PeakMemoryKiB() - before) * 1024));
    return 0;
}

void Read(benchmark::State& state, const std::string& name)
{
    const Input input = InputNamed(name);
    const std::string bytes = Text(input, static_cast<std::size_t>(state.range(0)) * kMegabyte);
    std::int32_t result = 0;
    for (auto _ : state) {
        Outline outline;
        result = ReadOutline(input.format, bytes, {}, outline);
        benchmark::DoNotOptimize(outline.data());
    }
    const auto size = static_cast<double>(bytes.size());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
    state.counters["ns_per_byte"] =
        benchmark::Counter(size / 1e9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_per_byte"] = PeakOfRead(name, state.range(0)) / size;
    state.counters["refused"] = result != 0;
}

// The file of the generated outline of count nodes in format, as ramure-cli convert
// writes it (CR LF line ends), written once into the output folder; its bytes.
std::string ConvertedFile(std::int64_t count, OutlineFormat format, const char* extension)
{
    const std::string path = bench::OutputPath("outline_" + std::to_string(count) + extension);
    if (!std::filesystem::exists(path)) {
        TreeControl tree;
        bench::LoadOrDie(tree, bench::TreeFileFor(count));
        FileError error;
        if (WriteOutlineTo(CollectOutline(tree), format, *CreateTextFile(path), &error) != 0) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.description.c_str());
            std::exit(1);
        }
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return std::move(bytes).str();
}

// Times read on the converted file of the benchmark's size, per node as scripts/bench shows it.
template <typename Read>
void OnConvertedFile(benchmark::State& state, OutlineFormat format, const char* extension, Read read)
{
    const std::string bytes = ConvertedFile(state.range(0), format, extension);
    for (auto _ : state)
        read(std::string_view(bytes));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
    state.counters["per_node"] = bench::TimePerNode(state, state.range(0));
}

// The reader as ReadOutline calls it, without the UTF-8 check and the fitting around it.
void ReadMarkdown(benchmark::State& state)
{
    OnConvertedFile(state, OutlineFormat::Markdown, ".md", [](std::string_view bytes) {
        benchmark::DoNotOptimize(ReadMarkdownList(bytes).data());
    });
}
BENCHMARK(ReadMarkdown)->Apply(bench::AllSizes);

// The CommonMark parser alone, with the reader's options.
void ParseMarkdown(benchmark::State& state)
{
    OnConvertedFile(state, OutlineFormat::Markdown, ".md", [](std::string_view bytes) {
        cmark_node* document =
            cmark_parse_document(bytes.data(), bytes.size(), CMARK_OPT_DEFAULT | CMARK_OPT_VALIDATE_UTF8);
        benchmark::DoNotOptimize(document);
        cmark_node_free(document);
    });
}
BENCHMARK(ParseMarkdown)->Apply(bench::AllSizes);

void ReadHtml(benchmark::State& state)
{
    OnConvertedFile(state, OutlineFormat::Html, ".html", [](std::string_view bytes) {
        benchmark::DoNotOptimize(ReadHtmlList(bytes).data());
    });
}
BENCHMARK(ReadHtml)->Apply(bench::AllSizes);

// The HTML5 parser alone, with the reader's options.
void ParseHtml(benchmark::State& state)
{
    OnConvertedFile(state, OutlineFormat::Html, ".html", [](std::string_view bytes) {
        GumboOptions options = kGumboDefaultOptions;
        options.max_errors = 0;
        GumboOutput* output = gumbo_parse_with_options(&options, bytes.data(), bytes.size());
        benchmark::DoNotOptimize(output);
        gumbo_destroy_output(&options, output);
    });
}
BENCHMARK(ParseHtml)->Apply(bench::AllSizes);

const bool kRegistered = [] {
    for (const char* name :
         {"Opml/ordinary", "Opml/deepest", "Json/ordinary", "Json/deepest", "JsonTree/ordinary", "JsonTree/deepest",
          "Text/ordinary", "Text/deepest", "Html/ordinary", "Html/deepest", "Html/unclosed", "Html/reopened",
          "Markdown/ordinary", "Markdown/deepest", "Markdown/too-deep", "Markdown/empty-items", "Markdown/images",
          "Markdown/images-one-paragraph"})
        benchmark::RegisterBenchmark((std::string("Read/") + name).c_str(),
                                     [name](benchmark::State& state) { Read(state, name); })
            ->Arg(1)
            ->Arg(10)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--peak")
        return PrintPeak(argv[2], std::atoll(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
