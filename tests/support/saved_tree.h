#pragma once
// The bytes a save of a tree writes, for tests that hold an outline against an earlier one.

#include "platform/text_stream.h"
#include "treefile/mod_tv.h"

#include <string>

namespace ramure::testing {

// What MOD_tv::SaveTreeTo writes of tree, or "<not saved>" when the save fails.
inline std::string Saved(ramure::TreeControl& tree)
{
    std::string bytes;
    auto writer = ramure::MemoryWriter(bytes);
    if (ramure::MOD_tv::SaveTreeTo(tree, *writer) != 0)
        return "<not saved>";
    return bytes;
}

} // namespace ramure::testing
