// Peak memory of a loaded tree: loads one tree file in this fresh process and prints
// the node count, the file's size, the peak resident memory (VmHWM) before and after
// the load, in KiB, and how long the load took. One process per file, so no earlier
// tree inflates the peak, and the load is the first one, as when the editor starts.
// With --run, runs a command instead (a conversion of ramure-cli, say) and prints the
// peak resident memory of that process in KiB, or fails as the command failed.
//
//     peak_memory TREE.tv
//     peak_memory --run COMMAND [ARGUMENT...]

#include "bench_support.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

int PrintPeakOfCommand(char** command)
{
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "peak_memory: %s failed\n", command[0]);
        return 1;
    }
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace ramure;
    if (argc >= 3 && std::string(argv[1]) == "--run")
        return PrintPeakOfCommand(argv + 2);
    if (argc != 2) {
        std::fprintf(stderr, "usage: peak_memory TREE.tv | --run COMMAND [ARGUMENT...]\n");
        return 2;
    }
    const std::string path = argv[1];
    const std::int64_t before = bench::PeakMemoryKiB();
    const auto start = std::chrono::steady_clock::now();
    TreeControl tree;
    bench::LoadOrDie(tree, path);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const std::int64_t after = bench::PeakMemoryKiB();
    std::printf("nodes %d file_bytes %ju peak_before_kib %lld peak_kib %lld load_seconds %.6f\n",
                tree.Nodes().Count(), bench::FileSize(path), static_cast<long long>(before),
                static_cast<long long>(after), took.count());
    return 0;
}
