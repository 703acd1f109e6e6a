// The readers and writers of OPML, JSON (both forms) and indented text on the generated
// outline, beside the work of the library each one uses, on the same bytes: pugixml's
// parse and save of the same document, nlohmann's parse and dump. Indented text, which
// no library reads, stands beside the tree file's own load and save, per byte.
//
//   Read<Format>    ReadOutline: the file's bytes to an outline fitted to a tree file
//   Import<Format>  LoadOutlineFrom: the same bytes from a stream into a tree
//   Parse<Format>   the library's parse alone (for Text: the tree file's load)
//   Write<Format>   WriteOutlineTo: the tree's outline to a stream in memory
//   Save<Format>    the library's serialisation alone (for Text: the tree file's save)
//
// Each reports per_node, and input_bytes, the size of the text read or written.
//
//     bench_formats [--benchmark_filter=Opml]

#include "bench_support.h"

#include "interchange/outline_files.h"
#include "interchange/outline_formats.h"
#include "platform/text_stream.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

using namespace ramure;
using namespace ramure::bench;

// The outline of the generated tree of count nodes, with keys and images, made once.
const Outline& TreeOutline(std::int64_t count)
{
    static std::map<std::int64_t, Outline> made;
    auto found = made.find(count);
    if (found == made.end()) {
        TreeControl tree;
        LoadOrDie(tree, TreeFileFor(count));
        found = made.emplace(count, CollectOutline(tree)).first;
    }
    return found->second;
}

// The text of that outline in format, as its writer makes it, made once.
const std::string& TextOf(OutlineFormat format, std::int64_t count)
{
    static std::map<std::pair<OutlineFormat, std::int64_t>, std::string> made;
    auto found = made.find({format, count});
    if (found == made.end())
        found = made.emplace(std::pair{format, count}, WriteOutline(format, TreeOutline(count))).first;
    return found->second;
}

// The tree file's bytes of count nodes, as the file holds them.
const std::string& TreeFileBytes(std::int64_t count)
{
    static std::map<std::int64_t, std::string> made;
    auto found = made.find(count);
    if (found == made.end()) {
        std::ifstream file(TreeFileFor(count), std::ios::binary);
        found = made.emplace(count, std::string(std::istreambuf_iterator<char>(file), {})).first;
    }
    return found->second;
}

void Figures(benchmark::State& state, std::size_t bytes)
{
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    state.counters["per_node"] = TimePerNode(state, state.range(0));
    state.counters["input_bytes"] = static_cast<double>(bytes);
}

void Read(benchmark::State& state, OutlineFormat format)
{
    const std::string& bytes = TextOf(format, state.range(0));
    for (auto _ : state) {
        Outline outline;
        if (ReadOutline(format, bytes, {}, outline) != 0)
            state.SkipWithError("the read failed");
        benchmark::DoNotOptimize(outline.data());
    }
    Figures(state, bytes.size());
}

void Import(benchmark::State& state, OutlineFormat format)
{
    const std::string& bytes = TextOf(format, state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TextStream> stream = MemoryReader(bytes);
        auto tree = std::make_unique<TreeControl>();
        state.ResumeTiming();
        FileError error;
        if (LoadOutlineFrom(*tree, *stream, format, {}, error) != 0)
            state.SkipWithError(error.description.c_str());
        benchmark::DoNotOptimize(tree->Nodes().Count());
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    Figures(state, bytes.size());
}

void Write(benchmark::State& state, OutlineFormat format)
{
    const Outline& outline = TreeOutline(state.range(0));
    std::size_t size = 0;
    for (auto _ : state) {
        std::string target;
        std::unique_ptr<TextStream> stream = MemoryWriter(target);
        if (WriteOutlineTo(outline, format, *stream) != 0)
            state.SkipWithError("the write failed");
        size = target.size();
    }
    Figures(state, size);
}

void ParseOpml(benchmark::State& state)
{
    const std::string& bytes = TextOf(OutlineFormat::Opml, state.range(0));
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default,
                                                      pugi::encoding_utf8));
    }
    Figures(state, bytes.size());
}

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

void SaveOpml(benchmark::State& state)
{
    const std::string& bytes = TextOf(OutlineFormat::Opml, state.range(0));
    pugi::xml_document document;
    document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
    std::size_t size = 0;
    for (auto _ : state) {
        StringWriter writer;
        document.save(writer, "  ", pugi::format_default | pugi::format_skip_control_chars);
        size = writer.text.size();
    }
    Figures(state, size);
}

void ParseJson(benchmark::State& state, OutlineFormat format)
{
    const std::string& bytes = TextOf(format, state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(bytes).size());
    Figures(state, bytes.size());
}

void DumpJson(benchmark::State& state, OutlineFormat format)
{
    const nlohmann::json document = nlohmann::json::parse(TextOf(format, state.range(0)));
    std::size_t size = 0;
    for (auto _ : state)
        size = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size();
    Figures(state, size);
}

// The tree file's load and save, in memory: what indented text is held against per byte.
void LoadTreeBytes(benchmark::State& state)
{
    const std::string& bytes = TreeFileBytes(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TextStream> stream = MemoryReader(bytes);
        auto tree = std::make_unique<TreeControl>();
        state.ResumeTiming();
        FileError error;
        if (MOD_tv::LoadTreeFrom(*tree, *stream, &error) != 0)
            state.SkipWithError(error.description.c_str());
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    Figures(state, bytes.size());
}

void SaveTreeBytes(benchmark::State& state)
{
    TreeControl tree;
    LoadOrDie(tree, TreeFileFor(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state) {
        std::string target;
        std::unique_ptr<TextStream> stream = MemoryWriter(target);
        FileError error;
        if (MOD_tv::SaveTreeTo(tree, *stream, &error) != 0)
            state.SkipWithError(error.description.c_str());
        size = target.size();
    }
    Figures(state, size);
}

// Registers run for format under prefix and name, at every size.
void RegisterFor(const std::string& prefix, const char* name, OutlineFormat format,
                 void (*run)(benchmark::State&, OutlineFormat))
{
    benchmark::RegisterBenchmark((prefix + name).c_str(), [run, format](benchmark::State& state) { run(state, format); })
        ->Apply(AllSizes);
}

const bool kRegistered = [] {
    const std::pair<const char*, OutlineFormat> formats[] = {{"Opml", OutlineFormat::Opml},
                                                             {"Json", OutlineFormat::Json},
                                                             {"JsonTree", OutlineFormat::JsonTree},
                                                             {"Text", OutlineFormat::Text}};
    for (const auto& [name, format] : formats) {
        RegisterFor("Read", name, format, Read);
        RegisterFor("Import", name, format, Import);
        RegisterFor("Write", name, format, Write);
    }
    benchmark::RegisterBenchmark("ParseOpml", ParseOpml)->Apply(AllSizes);
    benchmark::RegisterBenchmark("SaveOpml", SaveOpml)->Apply(AllSizes);
    for (const auto& [name, format] : {std::pair{"Json", OutlineFormat::Json}, {"JsonTree", OutlineFormat::JsonTree}}) {
        RegisterFor("Parse", name, format, ParseJson);
        RegisterFor("Save", name, format, DumpJson);
    }
    benchmark::RegisterBenchmark("ParseText", LoadTreeBytes)->Apply(AllSizes);
    benchmark::RegisterBenchmark("SaveText", SaveTreeBytes)->Apply(AllSizes);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
