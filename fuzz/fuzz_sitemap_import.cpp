// Any bytes as a sitemap file: the import either fails with a failure of its own, or gives
// an outline that starts at a root, nests one level at a time, holds UTF-8 only, and
// builds a tree once fitted to a tree file.

#include "fuzz_checks.h"
#include "interchange/outline_items.h"
#include "interchange/sitemap_import.h"
#include "outline/tree_control.h"
#include "platform/failures.h"
#include "platform/utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace ramure;
using namespace ramure::fuzzing;

namespace {

// The file each input is written to, in a folder of its own so that an index finds no
// other file beside it.
const std::string& SitemapPath()
{
    static const std::string path = [] {
        std::string folder = "/tmp/fuzz_sitemap_import.XXXXXX";
        if (!::mkdtemp(folder.data()))
            std::abort();
        return folder + "/sitemap.xml";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream file(SitemapPath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<std::string> warnings;
    Outline outline;
    try {
        outline = ImportSitemap(SitemapPath(), {}, warnings);
    } catch (const Failure&) {
        return 0;
    }
    RAMURE_REQUIRE(!outline.empty());
    RAMURE_REQUIRE(outline.front().depth == 0);
    for (std::size_t at = 0; at < outline.size(); ++at) {
        const OutlineItem& item = outline[at];
        RAMURE_REQUIRE(at == 0 || item.depth <= outline[at - 1].depth + 1);
        RAMURE_REQUIRE(!item.text.empty());
        RAMURE_REQUIRE(IsUtf8(item.text) && IsUtf8(item.url) && IsUtf8(item.message));
    }
    FitOutline(outline, true);
    TreeControl tree;
    BuildOutline(tree, {}, outline);
    RAMURE_REQUIRE(static_cast<std::size_t>(tree.Nodes().Count()) == outline.size());
    return 0;
}
