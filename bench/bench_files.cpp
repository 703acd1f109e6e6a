// Scale and speed of the file work: loading and saving the tree file and writing the
// menu script, each for texts in the code page and for texts beyond it (a tree file in
// UTF-8), beside `cat` copying the same bytes, and ramure-cli export beside `cat` of its
// input and output. The files live in the output folder (bench_support.h).

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <memory>
#include <vector>

extern char** environ;

namespace {

using namespace ramure;
using namespace ramure::bench;

// Runs program with arguments, its standard output going to output when one is given,
// and waits for it; a program that fails ends the benchmark.
void Run(benchmark::State& state, const std::vector<std::string>& command, const std::string& output = {})
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty())
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        state.SkipWithError((command[0] + " failed").c_str());
}

void PerNode(benchmark::State& state, std::int64_t count, std::uintmax_t bytes)
{
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    state.counters["per_node"] = TimePerNode(state, count);
}

// The editor's first load, into a new, empty tree each time.
void LoadTreeIn(benchmark::State& state, OutlineWords language)
{
    const std::string path = TreeFileFor(state.range(0), language);
    EachIntoNewTree(state, [&](TreeControl& tree) { LoadOrDie(tree, path); });
    PerNode(state, state.range(0), FileSize(path));
}
void LoadTree(benchmark::State& state) { LoadTreeIn(state, OutlineWords::CodePage); }
BENCHMARK(LoadTree)->Apply(AllSizes);
// The same load with its lines taken apart on the calling thread alone: what the
// threads of the load are held against.
void LoadTreeOnOneThread(benchmark::State& state)
{
    MOD_tv::SetLoadSharing({.threads = 1});
    LoadTreeIn(state, OutlineWords::CodePage);
    MOD_tv::SetLoadSharing({});
}
BENCHMARK(LoadTreeOnOneThread)->Apply(AllSizes);
void LoadUtf8Tree(benchmark::State& state) { LoadTreeIn(state, OutlineWords::BeyondCodePage); }
BENCHMARK(LoadUtf8Tree)->Apply(AllSizes);

void SaveTreeIn(benchmark::State& state, OutlineWords language)
{
    TreeControl tree;
    LoadOrDie(tree, TreeFileFor(state.range(0), language));
    const std::string path = OutputPath((language == OutlineWords::CodePage ? "saved_" : "saved_utf8_")
                                        + std::to_string(state.range(0)) + ".tv");
    for (auto _ : state) {
        FileError error;
        if (MOD_tv::SaveTree(tree, path, &error) != 0) {
            state.SkipWithError(error.description.c_str());
            break;
        }
    }
    PerNode(state, state.range(0), FileSize(path));
}
void SaveTree(benchmark::State& state) { SaveTreeIn(state, OutlineWords::CodePage); }
BENCHMARK(SaveTree)->Apply(AllSizes);
void SaveUtf8Tree(benchmark::State& state) { SaveTreeIn(state, OutlineWords::BeyondCodePage); }
BENCHMARK(SaveUtf8Tree)->Apply(AllSizes);

// The export as the editor and ramure-cli make it: create the file, write, close.
void ExportMenuScript(benchmark::State& state)
{
    TreeControl tree;
    LoadOrDie(tree, TreeFileFor(state.range(0)));
    const std::string path = OutputPath("exported_" + std::to_string(state.range(0)) + ".txt");
    for (auto _ : state) {
        std::unique_ptr<TextStream> stream;
        FileError error;
        if (Fichiers::CreateTextStream(path, stream, error) != 0 || WriteMenuScript(tree, *stream, &error) != 0
            || Fichiers::CloseTextStream(*stream, error) != 0) {
            state.SkipWithError(error.description.c_str());
            break;
        }
    }
    PerNode(state, state.range(0), FileSize(path));
}
BENCHMARK(ExportMenuScript)->Apply(AllSizes);

// The export of an outline of the same shape and size whose texts and messages are in
// many scripts, built in memory (a tree file holds the code page alone): the default
// script writes each character beyond the code page as \uXXXX, the UTF-8 script as itself.
void ExportBeyondCodePage(benchmark::State& state, MenuEncoding encoding)
{
    TreeControl tree;
    BuildOutline(tree, MakeOutline(static_cast<std::int32_t>(state.range(0)), 1, OutlineWords::BeyondCodePage));
    const std::string path = OutputPath("exported_beyond_" + std::to_string(state.range(0)) + ".txt");
    for (auto _ : state) {
        std::unique_ptr<TextStream> stream;
        FileError error;
        if (Fichiers::CreateTextStream(path, stream, error) != 0 || WriteMenuScript(tree, *stream, &error, encoding) != 0
            || Fichiers::CloseTextStream(*stream, error) != 0) {
            state.SkipWithError(error.description.c_str());
            break;
        }
    }
    PerNode(state, state.range(0), FileSize(path));
}
void ExportEscapedMenuScript(benchmark::State& state) { ExportBeyondCodePage(state, MenuEncoding::CodePage); }
void ExportUtf8MenuScript(benchmark::State& state) { ExportBeyondCodePage(state, MenuEncoding::Utf8); }
BENCHMARK(ExportEscapedMenuScript)->Apply(AllSizes);
BENCHMARK(ExportUtf8MenuScript)->Apply(AllSizes);

// `cat TREE.tv > copy`: the speed load and save are held against.
void CatTreeFile(benchmark::State& state)
{
    const std::string path = TreeFileFor(state.range(0));
    const std::string copy = OutputPath("cat_" + std::to_string(state.range(0)) + ".tv");
    for (auto _ : state)
        Run(state, {"cat", path}, copy);
    PerNode(state, state.range(0), FileSize(path));
}
BENCHMARK(CatTreeFile)->Apply(AllSizes);

// `cat MENU.txt > copy`: the speed the export is held against.
void CatMenuFile(benchmark::State& state)
{
    const std::string path = MenuFileFor(state.range(0));
    const std::string copy = OutputPath("cat_" + std::to_string(state.range(0)) + ".txt");
    for (auto _ : state)
        Run(state, {"cat", path}, copy);
    PerNode(state, state.range(0), FileSize(path));
}
BENCHMARK(CatMenuFile)->Apply(AllSizes);

// `ramure-cli export TREE.tv MENU.txt`, a whole process as a build script runs it.
void CliExport(benchmark::State& state)
{
    const std::string path = TreeFileFor(state.range(0));
    const std::string menu = OutputPath("cli_" + std::to_string(state.range(0)) + ".txt");
    for (auto _ : state)
        Run(state, {RAMURE_CLI_PATH, "export", path, menu});
    PerNode(state, state.range(0), FileSize(path) + FileSize(menu));
}
BENCHMARK(CliExport)->Apply(AllSizes);

// `cat TREE.tv > a; cat MENU.txt > b`: what ramure-cli export is held against.
void CatTreeThenMenu(benchmark::State& state)
{
    const std::string path = TreeFileFor(state.range(0));
    const std::string menu = MenuFileFor(state.range(0));
    const std::string a = OutputPath("cat_" + std::to_string(state.range(0)) + ".a");
    const std::string b = OutputPath("cat_" + std::to_string(state.range(0)) + ".b");
    for (auto _ : state) {
        Run(state, {"cat", path}, a);
        Run(state, {"cat", menu}, b);
    }
    PerNode(state, state.range(0), FileSize(path) + FileSize(menu));
}
BENCHMARK(CatTreeThenMenu)->Apply(AllSizes);

// `cp TREE.tv a; cp MENU.txt b; sync a b`: the two files copied and on disk, as the
// export leaves its script: what ramure-cli export is held against.
void CopyTreeAndMenuWithSync(benchmark::State& state)
{
    const std::string path = TreeFileFor(state.range(0));
    const std::string menu = MenuFileFor(state.range(0));
    const std::string a = OutputPath("cp_" + std::to_string(state.range(0)) + ".a");
    const std::string b = OutputPath("cp_" + std::to_string(state.range(0)) + ".b");
    for (auto _ : state) {
        Run(state, {"cp", path, a});
        Run(state, {"cp", menu, b});
        Run(state, {"sync", a, b});
    }
    PerNode(state, state.range(0), FileSize(path) + FileSize(menu));
}
BENCHMARK(CopyTreeAndMenuWithSync)->Apply(AllSizes);

} // namespace

BENCHMARK_MAIN();
