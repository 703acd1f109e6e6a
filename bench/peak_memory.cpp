// Peak memory of a loaded tree: loads one tree file in this fresh process and prints
// the node count, the file's size, the peak resident memory (VmHWM) before and after
// the load, in KiB, and how long the load took. One process per file, so no earlier
// tree inflates the peak, and the load is the first one, as when the editor starts.
//
//     peak_memory TREE.tv

#include "bench_support.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    using namespace ramure;
    if (argc != 2) {
        std::fprintf(stderr, "usage: peak_memory TREE.tv\n");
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
