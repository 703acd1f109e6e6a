// Any bytes as an outline in one of the other formats, the first byte choosing which:
// the reader either fails and gives nothing, or gives an outline that builds a tree of
// unique keys; a tree so built writes in that format and reads back to as many nodes.

#include "fuzz_checks.h"
#include "interchange/outline_formats.h"
#include "interchange/outline_items.h"
#include "outline/tree_control.h"
#include "platform/failures.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace ramure;
using namespace ramure::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    constexpr OutlineFormat kFormats[] = {OutlineFormat::Opml, OutlineFormat::Json,     OutlineFormat::JsonTree,
                                          OutlineFormat::Html, OutlineFormat::Text,     OutlineFormat::Markdown};
    // The site generators' navigation from 240 on; below, the other formats, as the seeds
    // were made.
    constexpr OutlineFormat kSiteFormats[] = {OutlineFormat::MkDocs, OutlineFormat::Jekyll, OutlineFormat::Hugo,
                                              OutlineFormat::HugoYaml, OutlineFormat::Docusaurus};
    constexpr std::uint8_t kFirstSiteChoice = 240;
    const bool site = data[0] >= kFirstSiteChoice;
    const unsigned choice = site ? data[0] - kFirstSiteChoice : data[0];
    const std::size_t count = site ? std::size(kSiteFormats) : std::size(kFormats);
    const OutlineFormat format = site ? kSiteFormats[choice % count] : kFormats[choice % count];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    ReadOptions options;
    options.lossy = (choice / count) % 2 == 1;

    Outline outline;
    FileError error;
    if (ReadOutline(format, bytes, options, outline, &error) != 0) {
        RAMURE_REQUIRE(outline.empty());
        RAMURE_REQUIRE(error.number != 0);
        return 0;
    }
    TreeControl tree;
    try {
        BuildOutline(tree, {}, outline);
    } catch (const Failure&) {
        // A failed build leaves nothing behind.
        RAMURE_REQUIRE(tree.Nodes().Count() == 0);
        return 0;
    }
    RAMURE_REQUIRE(static_cast<std::size_t>(tree.Nodes().Count()) == outline.size());
    RAMURE_REQUIRE(KeysUnique(Records(tree)));

    Outline again;
    RAMURE_REQUIRE(ReadOutline(format, WriteOutline(format, CollectOutline(tree)), options, again) == 0);
    RAMURE_REQUIRE(again.size() == outline.size());
    return 0;
}
