// Any bytes as a tree file, once as they are and once behind the byte-order mark, which
// makes them UTF-8: the load either builds a tree or stops on a failure, and either way
// leaves a consistent tree; a tree that loaded saves to bytes that load to the same tree
// again (or, where two keys meet in the file, refuses to save), with the mark exactly
// when the code page cannot hold the tree, and exports to the same menu script every time.
// A load on several threads, in runs and windows of a few bytes, gives the same tree and
// the same failure at the same line as the load on one.

#include "export/menu_script.h"
#include "files/fichiers.h"
#include "fuzz_checks.h"
#include "platform/code_page.h"
#include "platform/failures.h"
#include "platform/text_stream.h"
#include "treefile/mod_tv.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace ramure;
using namespace ramure::fuzzing;

namespace {

std::int32_t Number(FailureCode code) { return static_cast<std::int32_t>(code); }

constexpr std::string_view kMark = "\xEF\xBB\xBF";

// One thread, one run, one window.
const MOD_tv::LoadSharing kOneThread{1, SIZE_MAX, SIZE_MAX, SIZE_MAX};

std::size_t CountLineEnds(const std::string& bytes)
{
    std::size_t ends = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2))
        ++ends;
    return ends;
}

// Every text of a loaded tree came from the code page or from valid UTF-8, so the file
// can hold it; the save fails only where two keys would meet in the file.
std::string Save(TreeControl& tree, std::int32_t expected = 0)
{
    std::string saved = "<not written>";
    auto writer = MemoryWriter(saved);
    FileError error;
    RAMURE_REQUIRE(MOD_tv::SaveTreeTo(tree, *writer, &error) == expected);
    return saved;
}


// Node k of a load is the node of line k: indexes follow the order of adding. A UTF-8
// file's texts are its bytes.
void CheckIndexesFollowTheLines(const TreeControl& tree, const std::vector<std::string_view>& lines, bool utf8)
{
    RAMURE_REQUIRE(static_cast<std::size_t>(tree.Nodes().Count()) <= lines.size());
    for (std::int32_t i = 1; i <= tree.Nodes().Count(); ++i) {
        const std::string_view line = lines[static_cast<std::size_t>(i) - 1];
        const std::string_view text = line.substr(0, line.find('\t'));
        RAMURE_REQUIRE(tree.Nodes().Item(i).Text() == (utf8 ? std::string(text) : FromCodePage(text)));
    }
}

// The file must be UTF-8 where a text or a key is beyond the code page, or where the first
// text starts with the mark's characters in the code page.
bool NeedsUtf8(const std::vector<NodeRecord>& records)
{
    if (records.empty())
        return false;
    if (records.front().text.starts_with("\xC3\xAF\xC2\xBB\xC2\xBF"))
        return true;
    return !std::all_of(records.begin(), records.end(), [](const NodeRecord& record) {
        return CodePageHoldsText(record.text) && CodePageHoldsText(record.key);
    });
}

// The menu script, which escapes whatever the code page cannot hold: it never fails.
std::string Export(const TreeControl& tree)
{
    std::string script = "<not written>";
    auto writer = MemoryWriter(script);
    FileError error;
    RAMURE_REQUIRE(WriteMenuScript(tree, *writer, &error) == 0);
    writer->Close();
    return script;
}

void CheckTreeFile(const std::string& bytes)
{
    const bool utf8 = bytes.starts_with(kMark);
    const std::vector<std::string_view> lines = RawLines(std::string_view(bytes).substr(utf8 ? kMark.size() : 0));

    TreeControl tree;
    auto reader = MemoryReader(bytes);
    FileError error;
    const std::int32_t loaded = MOD_tv::LoadTreeFrom(tree, *reader, &error);
    RAMURE_REQUIRE(loaded == error.number);
    RAMURE_REQUIRE_CONSISTENT(tree);
    CheckIndexesFollowTheLines(tree, lines, utf8);
    {
        const std::size_t run = 1 + bytes.size() % 13;
        MOD_tv::SetLoadSharing({2, 1, run, run + bytes.size() % 29});
        TreeControl shared;
        FileError sharedError;
        const std::int32_t sharedLoaded = MOD_tv::LoadTreeFrom(shared, *MemoryReader(bytes), &sharedError);
        MOD_tv::SetLoadSharing(kOneThread);
        RAMURE_REQUIRE(sharedLoaded == loaded && sharedError.line == error.line);
        RAMURE_REQUIRE(sharedError.description == error.description);
        RAMURE_REQUIRE_CONSISTENT(shared);
        RAMURE_REQUIRE(Records(shared) == Records(tree));
    }

    if (loaded != 0) {
        // A failure names its line; every line before it made its node.
        RAMURE_REQUIRE(!error.description.empty());
        if (loaded == Number(FailureCode::EmptyTreeFile)) {
            RAMURE_REQUIRE(lines.empty() && tree.Nodes().Count() == 0);
        } else {
            RAMURE_REQUIRE(error.line >= 1 && static_cast<std::size_t>(error.line) <= lines.size());
            RAMURE_REQUIRE(tree.Nodes().Count() == error.line - 1);
        }
        // Only a file with the mark holds a line that is not UTF-8.
        RAMURE_REQUIRE(utf8 || loaded != Number(FailureCode::TextNotUtf8));
        return;
    }
    RAMURE_REQUIRE(static_cast<std::size_t>(tree.Nodes().Count()) == lines.size());

    const std::vector<NodeRecord> records = Records(tree);
    RAMURE_REQUIRE(records.size() == lines.size());
    const std::vector<NodeRecord> expected = AsSaved(records);
    if (KeysUnique(expected)) {
        const std::string saved = Save(tree);
        RAMURE_REQUIRE(CountLineEnds(saved) == records.size());
        RAMURE_REQUIRE(saved.starts_with(kMark) == NeedsUtf8(records));
        TreeControl again;
        auto rereader = MemoryReader(saved);
        FileError againError;
        RAMURE_REQUIRE(MOD_tv::LoadTreeFrom(again, *rereader, &againError) == 0);
        RAMURE_REQUIRE_CONSISTENT(again);
        RAMURE_REQUIRE(Records(again) == expected);
        RAMURE_REQUIRE(Save(again) == saved);
    } else {
        // Keys that differ only in "\" against "/" would meet in the file: the save refuses.
        Save(tree, Number(FailureCode::KeysMeetInFile));
    }

    const std::string script = Export(tree);
    RAMURE_REQUIRE(CountLineEnds(script) == records.size() + 2);
    RAMURE_REQUIRE(Export(tree) == script);
    RAMURE_REQUIRE(Records(tree) == records);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MOD_tv::SetLoadSharing(kOneThread);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckTreeFile(bytes);
    if (!bytes.starts_with(kMark))
        CheckTreeFile(std::string(kMark) + bytes);
    return 0;
}
