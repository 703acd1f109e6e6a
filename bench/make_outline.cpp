// Writes the generated outline of N nodes as a tree file, as a save would write it;
// with "multilingual", in a dozen scripts, as a UTF-8 tree file.
//
//     make_outline N TREE.tv [SEED [multilingual]]

#include "outline_generator.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 5 || (argc == 5 && std::string(argv[4]) != "multilingual")) {
        std::fprintf(stderr, "usage: make_outline N TREE.tv [SEED [multilingual]]\n");
        return 2;
    }
    try {
        const auto count = static_cast<std::int32_t>(std::stol(argv[1]));
        const auto seed = argc >= 4 ? static_cast<std::uint32_t>(std::stoul(argv[3])) : 1u;
        const auto language = argc == 5 ? ramure::bench::OutlineWords::BeyondCodePage : ramure::bench::OutlineWords::CodePage;
        if (count < 1) {
            std::fprintf(stderr, "make_outline: N must be at least 1\n");
            return 2;
        }
        ramure::bench::WriteTreeFile(count, argv[2], seed, language);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "make_outline: %s\n", failure.what());
        return 1;
    }
    return 0;
}
