#pragma once
// What the fuzz targets hold true on every input. A broken check prints what broke and
// aborts, which libFuzzer reports as a finding with the input that caused it.

#include "support/tree_invariants.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace ramure::fuzzing {

using testing::AsSaved;
using testing::KeysUnique;
using testing::NodeRecord;
using testing::Records;

[[noreturn]] inline void Broken(const std::string& what, const char* file, int line)
{
    std::fprintf(stderr, "fuzz check broken: %s (%s:%d)\n", what.c_str(), file, line);
    std::abort();
}

#define RAMURE_REQUIRE(condition)                                                                            \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::ramure::fuzzing::Broken(#condition, __FILE__, __LINE__);                                      \
    } while (false)

// Indexes, links and keys as every tree must hold them.
#define RAMURE_REQUIRE_CONSISTENT(tree)                                                                      \
    do {                                                                                                     \
        const std::string problem = ::ramure::testing::TreeProblem(tree);                                   \
        if (!problem.empty())                                                                                \
            ::ramure::fuzzing::Broken("inconsistent tree: " + problem, __FILE__, __LINE__);                 \
    } while (false)

// The lines of some bytes as a reader gives them: split at LF, one CR before it dropped;
// nothing after a last LF makes no line.
inline std::vector<std::string_view> RawLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

} // namespace ramure::fuzzing
