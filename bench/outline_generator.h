#pragma once
// Realistic outlines for benchmarks: root sections holding folders and pages at mixed
// depths and fan-outs, with texts (some accented), URLs such as "section3/page12.html"
// and messages of mixed length. The same count and seed always give the same outline.
// A multilingual outline has the same shape with texts in a dozen scripts, which only a
// UTF-8 tree file holds.

#include "outline/node_key.h"
#include "outline/tree_control.h"
#include "platform/code_page.h"
#include "platform/text_stream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <cstdlib>
#include <vector>

namespace ramure::bench {

struct OutlineEntry {
    std::int32_t parent = -1; // position of the parent's entry; -1 for a root
    std::string key;
    std::string text;
    std::int32_t image = 3;
    std::optional<std::int32_t> selectedImage;
};

// The words of the texts: those of a French site, which the code page holds, or of a
// site in many languages and scripts, which it does not.
enum class OutlineWords { CodePage, BeyondCodePage };

// count entries in pre-order, as a tree file holds them: a handful of root sections of
// uneven size, each a tree of folders and pages at most eight levels deep.
inline std::vector<OutlineEntry> MakeOutline(std::int32_t count, std::uint32_t seed = 1,
                                             OutlineWords wordSet = OutlineWords::CodePage)
{
    // A few outside ASCII, as a French site has them: the code page must carry them.
    static constexpr std::array<const char*, 16> codePageWords{
        "Home", "Products", "Services", "About us", "Contact", "News",
        "Downloads", "Support", "Gallery", "Pricing", "Team", "Archive",
        "Actualit\u00e9s", "T\u00e9l\u00e9chargements", "\u00c0 propos", "R\u00e9f\u00e9rences"};
    // Polish, Czech, Turkish, Greek, Russian, Bulgarian, Hebrew, Arabic, Persian, Chinese,
    // Japanese, an emoji, and a few in ASCII or the code page, as such a site mixes them.
    static constexpr std::array<const char*, 16> beyondCodePageWords{
        "Strona g\u0142\u00f3wna", "Slu\u017eby", "Hakk\u0131m\u0131zda", "\u0395\u03c0\u03b9\u03ba\u03bf\u03b9\u03bd\u03c9\u03bd\u03af\u03b1",
        "\u041d\u043e\u0432\u043e\u0441\u0442\u0438", "\u041f\u043e\u0434\u0434\u0440\u044a\u0436\u043a\u0430", "\u05d2\u05dc\u05e8\u05d9\u05d4", "\u0627\u0644\u0623\u0633\u0639\u0627\u0631",
        "\u062a\u06cc\u0645 \u0645\u0627", "\u4ea7\u54c1\u4e0e\u670d\u52a1", "\u30cb\u30e5\u30fc\u30b9", "\U0001F355 Pizza",
        "Home", "Contact", "Actualit\u00e9s", "Support"};
    const auto& words = wordSet == OutlineWords::CodePage ? codePageWords : beyondCodePageWords;
    static constexpr int maxDepth = 8;

    std::mt19937 rng(seed);
    auto between = [&](std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(rng);
    };
    // Splits total into parts of at least least each, in random proportions.
    auto split = [&](std::int32_t total, std::int32_t parts, std::int32_t least) {
        std::vector<std::int32_t> sizes(static_cast<std::size_t>(parts), least);
        std::vector<double> weights(sizes.size());
        double sum = 0;
        for (double& weight : weights)
            sum += weight = std::uniform_real_distribution<double>(0.1, 1.0)(rng);
        const std::int32_t extra = total - parts * least;
        std::int32_t given = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const auto share = static_cast<std::int32_t>(extra * (weights[i] / sum));
            sizes[i] += share;
            given += share;
        }
        sizes[static_cast<std::size_t>(between(0, parts - 1))] += extra - given;
        return sizes;
    };

    std::vector<OutlineEntry> out;
    out.reserve(static_cast<std::size_t>(count));
    int section = 0;

    // Emits a node with a subtree of size nodes, then its children.
    auto emit = [&](auto& self, std::int32_t parent, std::int32_t size, int depth) -> void {
        const auto position = static_cast<std::int32_t>(out.size());
        const bool folder = size > 1;
        OutlineEntry entry;
        entry.parent = parent;
        entry.text = std::string(words[static_cast<std::size_t>(between(0, static_cast<std::int32_t>(words.size()) - 1))])
            + ' ' + std::to_string(position % 97);
        // Mostly relative pages, some absolute or with a query; the position keeps keys unique.
        std::string url = "section" + std::to_string(section) + (folder ? "/index" : "/page")
            + std::to_string(position) + ".html";
        switch (between(0, 9)) {
        case 0: url = "https://www.example.com/" + url; break;
        case 1: url += "?lang=fr"; break;
        default: break;
        }
        std::string message;
        switch (between(0, 5)) {
        case 0: break; // no message
        case 1: message = "Everything about " + entry.text + ", with pictures and prices"; break;
        default: message = "Open " + entry.text; break;
        }
        entry.key = EncodeKey(url, message, AddKeySpaces);
        // As a loaded tree holds them: a page's selected image is its image.
        entry.image = folder ? 1 : 3;
        entry.selectedImage = folder ? 2 : 3;
        out.push_back(std::move(entry));

        const std::int32_t below = size - 1;
        if (below == 0)
            return;
        // Wide enough that the levels left can hold every node below.
        const int levelsLeft = maxDepth - depth;
        const auto needed = static_cast<std::int32_t>(std::ceil(std::pow(below, 1.0 / levelsLeft)));
        const std::int32_t fanOut = std::min(below, std::max(between(2, 15), needed));
        // Nodes the pages cannot take go to folders of two nodes or more.
        std::int32_t folders = 0;
        if (fanOut < below)
            folders = std::clamp(between(1, std::max<std::int32_t>(1, fanOut * 2 / 5)), 1,
                                 std::min(fanOut, below - fanOut));
        const std::int32_t pages = fanOut - folders;
        std::vector<std::int32_t> folderSizes =
            folders > 0 ? split(below - pages, folders, 2) : std::vector<std::int32_t>{};
        // Pages and folders interleave, as an author would order them.
        std::size_t nextFolder = 0;
        for (std::int32_t child = 0; child < fanOut; ++child) {
            const std::int32_t left = fanOut - child;
            const auto foldersLeft = static_cast<std::int32_t>(folderSizes.size() - nextFolder);
            if (foldersLeft > 0 && between(1, left) <= foldersLeft)
                self(self, position, folderSizes[nextFolder++], depth + 1);
            else
                self(self, position, 1, depth + 1);
        }
    };

    const std::int32_t sections = std::min(count, between(6, 12));
    for (std::int32_t size : split(count, sections, 1)) {
        ++section;
        emit(emit, -1, size, 1);
    }
    return out;
}

// Appends the entries to the tree, each as the last child of its parent or the last root.
inline void BuildOutline(ramure::TreeControl& tree, const std::vector<OutlineEntry>& entries)
{
    std::vector<ramure::Node> created;
    created.reserve(entries.size());
    ramure::NodeCollection& nodes = tree.Nodes();
    for (const OutlineEntry& entry : entries) {
        if (entry.parent < 0)
            created.push_back(nodes.Add({}, {}, entry.key, entry.text, entry.image, entry.selectedImage));
        else
            created.push_back(nodes.Add(created[static_cast<std::size_t>(entry.parent)], ramure::RelationshipChild,
                                        entry.key, entry.text, entry.image, entry.selectedImage));
    }
}

inline void GenerateOutline(ramure::TreeControl& tree, std::int32_t count, std::uint32_t seed = 1)
{
    BuildOutline(tree, MakeOutline(count, seed));
}

// The line the tree file holds for an entry, as a save writes it.
inline void AppendTreeFileLine(const std::vector<OutlineEntry>& entries, const OutlineEntry& entry, std::string& line)
{
    line.clear();
    line += entry.text;
    line += '\t';
    if (entry.parent >= 0)
        line += entries[static_cast<std::size_t>(entry.parent)].key;
    line += '\t';
    line += entry.key;
    line += '\t';
    line += std::to_string(entry.image);
    line += '\t';
    if (entry.selectedImage)
        line += std::to_string(*entry.selectedImage);
}

// Writes a tree file of the outline to path, through the program's own text stream,
// so the file is in the code page (or, for texts beyond it, UTF-8 behind the mark) with
// CR LF ends exactly as a save makes it: loading and saving it again gives the same bytes.
inline void WriteTreeFile(const std::vector<OutlineEntry>& entries, const std::string& path)
{
    const std::unique_ptr<ramure::TextStream> stream = ramure::CreateTextFile(path);
    if (!std::all_of(entries.begin(), entries.end(), [](const OutlineEntry& entry) {
            return ramure::CodePageHoldsText(entry.text) && ramure::CodePageHoldsText(entry.key);
        })) {
        stream->SetEncoding(ramure::TextEncoding::Utf8);
        stream->WriteByteOrderMark();
    }
    std::string line;
    for (const OutlineEntry& entry : entries) {
        AppendTreeFileLine(entries, entry, line);
        stream->WriteLine(line);
    }
    stream->Close();
}

inline void WriteTreeFile(std::int32_t count, const std::string& path, std::uint32_t seed = 1,
                          OutlineWords language = OutlineWords::CodePage)
{
    WriteTreeFile(MakeOutline(count, seed, language), path);
}

// The sizes of every entry's subtree, itself included.
inline std::vector<std::int32_t> SubtreeSizes(const std::vector<OutlineEntry>& entries)
{
    std::vector<std::int32_t> sizes(entries.size(), 1);
    for (std::size_t i = entries.size(); i-- > 0;)
        if (entries[i].parent >= 0)
            sizes[static_cast<std::size_t>(entries[i].parent)] += sizes[i];
    return sizes;
}

// The entry whose subtree size is nearest wanted.
inline std::size_t SubtreeNear(const std::vector<std::int32_t>& sizes, std::int32_t wanted)
{
    std::size_t best = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (std::abs(sizes[i] - wanted) < std::abs(sizes[best] - wanted))
            best = i;
    return best;
}

} // namespace ramure::bench
