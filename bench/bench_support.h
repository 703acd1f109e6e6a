#pragma once
// What the benchmarks share: the sizes they run at, the folder of their files, the
// tree and menu files of each size, a time-per-node counter and the peak memory.

#include "export/menu_script.h"
#include "files/fichiers.h"
#include "outline_generator.h"
#include "platform/toolkit.h"
#include "treefile/mod_tv.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace ramure::bench {

// Sizes of the outlines every operation runs at.
inline constexpr std::int64_t kFewest = 1'000;
inline constexpr std::int64_t kMost = 1'000'000;

inline double Least(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// Sizes from kFewest to most in steps of ten, wall-clock time in milliseconds, and the
// least of the repetitions among the statistics: on a busy machine it is the figure
// others disturb least.
inline void Sizes(benchmark::internal::Benchmark* bench, std::int64_t most)
{
    bench->RangeMultiplier(10)->Range(kFewest, most)->Unit(benchmark::kMillisecond)->UseRealTime();
    bench->ComputeStatistics("min", Least);
}
inline void AllSizes(benchmark::internal::Benchmark* bench) { Sizes(bench, kMost); }
inline void UpToTenthOfMost(benchmark::internal::Benchmark* bench) { Sizes(bench, kMost / 10); }

// A failure box, or a question, in a benchmark is a fault.
struct AbortingToolkit : Toolkit {
    void Beep() override {}
    void ShowMessageBox(const std::string& text, std::int32_t, const std::string&) override
    {
        std::fprintf(stderr, "failure box: %s\n", text.c_str());
        std::abort();
    }
    void SetMousePointer(MousePointer) override {}
    UnsavedChoice AskAboutUnsavedChanges(const std::string&) override
    {
        std::fprintf(stderr, "asked about unsaved changes\n");
        std::abort();
    }
    ChangedFileChoice AskAboutChangedFile(const std::string&) override
    {
        std::fprintf(stderr, "asked about a file changed on disk\n");
        std::abort();
    }
    void DoEvents() override {}
    std::string ProgramFolder() const override { return {}; }
};

// Time per node, shown in seconds with an SI prefix ("210ns").
inline benchmark::Counter TimePerNode(benchmark::State& state, std::int64_t nodes)
{
    return benchmark::Counter(static_cast<double>(nodes) * static_cast<double>(state.iterations()),
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The folder of the generated files: $RAMURE_BENCH_OUT, else bench/out of the sources.
inline std::string OutputFolder()
{
    const char* chosen = std::getenv("RAMURE_BENCH_OUT");
    std::string folder = chosen && *chosen ? chosen : RAMURE_BENCH_DEFAULT_OUT;
    std::filesystem::create_directories(folder);
    return folder;
}

inline std::string OutputPath(const std::string& name) { return OutputFolder() + "/" + name; }

// The generated outline of count nodes, made once a process: a million entries take a second.
inline const std::vector<OutlineEntry>& OutlineOf(std::int64_t count, OutlineWords language = OutlineWords::CodePage)
{
    static std::map<std::pair<std::int64_t, OutlineWords>, std::vector<OutlineEntry>> made;
    auto found = made.find({count, language});
    if (found == made.end())
        found = made.emplace(std::pair{count, language}, MakeOutline(static_cast<std::int32_t>(count), 1, language)).first;
    return found->second;
}

// The tree file of count nodes, written when it is missing (scripts/bench writes them all
// first); the multilingual one is UTF-8.
inline std::string TreeFileFor(std::int64_t count, OutlineWords language = OutlineWords::CodePage)
{
    const std::string path = OutputPath((language == OutlineWords::CodePage ? "outline_" : "outline_utf8_")
                                        + std::to_string(count) + ".tv");
    if (!std::filesystem::exists(path))
        WriteTreeFile(OutlineOf(count, language), path);
    return path;
}

// Loads a tree file; a tree that does not load ends the benchmark.
inline void LoadOrDie(TreeControl& tree, const std::string& path)
{
    FileError error;
    if (MOD_tv::LoadTree(tree, path, &error) != 0) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.description.c_str());
        std::exit(1);
    }
}

// Times fill on a new, empty tree each iteration; dropping the tree is untimed.
template <typename Fill>
void EachIntoNewTree(benchmark::State& state, Fill&& fill)
{
    for (auto _ : state) {
        auto tree = std::make_unique<TreeControl>();
        fill(*tree);
        benchmark::DoNotOptimize(tree->Nodes().Count());
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}

// The menu script of the tree file of count nodes, written when it is missing.
inline std::string MenuFileFor(std::int64_t count)
{
    const std::string path = OutputPath("menu_" + std::to_string(count) + ".txt");
    if (std::filesystem::exists(path))
        return path;
    TreeControl tree;
    LoadOrDie(tree, TreeFileFor(count));
    std::unique_ptr<TextStream> stream;
    FileError error;
    if (Fichiers::CreateTextStream(path, stream, error) != 0 || WriteMenuScript(tree, *stream, &error) != 0
        || Fichiers::CloseTextStream(*stream, error) != 0) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.description.c_str());
        std::exit(1);
    }
    return path;
}

inline std::uintmax_t FileSize(const std::string& path) { return std::filesystem::file_size(path); }

// The process's peak resident memory in KiB (VmHWM), or 0 where /proc does not tell.
inline std::int64_t PeakMemoryKiB()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            std::int64_t kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}

} // namespace ramure::bench
