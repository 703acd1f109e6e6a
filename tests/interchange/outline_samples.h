#pragma once
// Outlines for the format tests: the example site and seeded random ones whose texts hold
// what each format must escape, and the tree file bytes that tell two trees apart.

#include "outline/node_key.h"
#include "outline/tree_control.h"
#include "platform/failures.h"
#include "platform/text_stream.h"
#include "treefile/mod_tv.h"

#include <random>
#include <string>
#include <vector>

namespace ramure::testing {

// The tree file of tree, or a note of the failure.
inline std::string TreeFileBytes(TreeControl& tree)
{
    std::string bytes;
    auto writer = MemoryWriter(bytes);
    FileError error;
    if (MOD_tv::SaveTreeTo(tree, *writer, &error) != 0)
        return "<save failed: " + error.description + ">";
    return bytes;
}

inline bool HasKey(const TreeControl& tree, const std::string& key)
{
    try {
        (void)tree.Nodes().Item(key);
        return true;
    } catch (const Failure&) {
        return false;
    }
}

// count nodes in pre-order, each added as Add adds one: the key URL "_" message and one
// space, one more while taken; a root a folder, a child a page that turns its parent into
// a folder. Texts, URLs and messages come from small pools, so keys repeat.
inline void BuildRandomOutline(TreeControl& tree, unsigned seed, int count)
{
    static const std::vector<std::string> kWords = {
        "Home", "a&b", "<tag>", "\"quoted\"", "it's", "caf\u00e9", "\u20acuro", "\u0152uvre", "\u00ff", "\u2030",
        "\u201ccurly\u201d", "x\u00a0y", "1.", "*star*", "[x]", "|pipe|", "back\\slash", "#hash", "&amp;", "_under_"};
    static const std::vector<std::string> kUrls = {
        "index.html", "a&b.html", "q.php?x=1&y=2", "dir/page.html", "<odd>.html", "it's.html", "caf\u00e9.html",
        "", "with space.html", "paren(1).html", "\"q\".html"};
    std::mt19937 random(seed);
    auto pick = [&](const std::vector<std::string>& pool) { return pool[random() % pool.size()]; };
    auto words = [&](int least) {
        std::string text;
        for (int n = least + static_cast<int>(random() % 3); n > 0; --n)
            text += (text.empty() ? "" : " ") + pick(kWords);
        return text;
    };
    std::vector<Node> path;
    for (int i = 0; i < count; ++i) {
        const std::size_t depth = path.empty() ? 0 : random() % std::min<std::size_t>(path.size() + 1, 6);
        path.resize(depth);
        std::string key = EncodeKey(pick(kUrls), words(0), 1);
        while (HasKey(tree, key))
            key += ' ';
        const std::string text = words(1);
        Node added;
        if (path.empty()) {
            added = tree.Nodes().Add({}, {}, key, text, 1, 2);
        } else {
            added = tree.Nodes().Add(path.back(), RelationshipChild, key, text, 3);
            path.back().SetImage(1);
            path.back().SetSelectedImage(2);
        }
        path.push_back(added);
    }
}

} // namespace ramure::testing
