#pragma once
// What the fuzz targets hold true on every input. A broken check prints what broke and
// aborts, which libFuzzer reports as a finding with the input that caused it.

#include "platform/tree_control.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ramure::fuzzing {

[[noreturn]] inline void Broken(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "fuzz check broken: %s (%s:%d)\n", what, file, line);
    std::abort();
}

#define RAMURE_REQUIRE(condition)                                                                            \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::ramure::fuzzing::Broken(#condition, __FILE__, __LINE__);                                      \
    } while (false)

// A node as a file or a user sees it, with its depth in the outline.
struct NodeRecord {
    std::int32_t depth = 0;
    std::string text;
    std::string key;
    std::int32_t image = 0;
    std::optional<std::int32_t> selectedImage;
    friend bool operator==(const NodeRecord&, const NodeRecord&) = default;
};

// Every node in pre-order, found through the links alone.
inline std::vector<NodeRecord> Records(const TreeControl& tree)
{
    std::vector<NodeRecord> records;
    struct Step {
        Node node;
        std::int32_t depth;
    };
    std::vector<Step> pending;
    for (std::int32_t row = tree.Nodes().RootCount() - 1; row >= 0; --row)
        pending.push_back({tree.Nodes().RootAt(row), 0});
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        records.push_back({step.depth, step.node.Text(), step.node.Key(), step.node.Image(),
                           step.node.SelectedImage()});
        for (std::int32_t row = step.node.Children() - 1; row >= 0; --row)
            pending.push_back({step.node.ChildAt(row), step.depth + 1});
    }
    return records;
}

// Indexes 1 to Count, each node once; parent, child, sibling and row links that agree;
// every node reachable from the roots; keys unique and found by key.
inline void CheckConsistent(const TreeControl& tree)
{
    const NodeCollection& nodes = tree.Nodes();
    const std::int32_t count = nodes.Count();
    std::set<std::uint64_t> indexed;
    std::set<std::string> keys;
    for (std::int32_t i = 1; i <= count; ++i) {
        const Node node = nodes.Item(i);
        RAMURE_REQUIRE(node.IsInTree());
        RAMURE_REQUIRE(node.Index() == i);
        RAMURE_REQUIRE(indexed.insert(node.Id()).second);
        const std::string key = node.Key();
        if (!key.empty()) {
            RAMURE_REQUIRE(keys.insert(key).second);
            RAMURE_REQUIRE(nodes.Item(key) == node);
        }
    }

    std::set<std::uint64_t> reached;
    auto checkSiblings = [&](const Node& parent, const Node& first, std::int32_t expected) {
        Node sibling = first;
        Node last;
        for (std::int32_t row = 0; row < expected; ++row) {
            RAMURE_REQUIRE(!sibling.IsEmpty());
            RAMURE_REQUIRE(sibling.Parent() == parent);
            RAMURE_REQUIRE(sibling.Row() == row);
            RAMURE_REQUIRE(reached.insert(sibling.Id()).second);
            RAMURE_REQUIRE(indexed.count(sibling.Id()) == 1);
            last = sibling;
            sibling = sibling.Next();
        }
        RAMURE_REQUIRE(sibling.IsEmpty());
        if (!last.IsEmpty())
            RAMURE_REQUIRE(first.LastSibling() == last && last.LastSibling() == last);
    };
    checkSiblings(Node(), nodes.RootCount() > 0 ? nodes.RootAt(0) : Node(), nodes.RootCount());
    std::vector<Node> pending;
    for (std::int32_t row = 0; row < nodes.RootCount(); ++row)
        pending.push_back(nodes.RootAt(row));
    while (!pending.empty()) {
        const Node node = pending.back();
        pending.pop_back();
        const std::int32_t children = node.Children();
        RAMURE_REQUIRE((children == 0) == node.Child().IsEmpty());
        checkSiblings(node, node.Child(), children);
        for (std::int32_t row = 0; row < children; ++row) {
            RAMURE_REQUIRE(node.ChildAt(row).Row() == row);
            pending.push_back(node.ChildAt(row));
        }
    }
    RAMURE_REQUIRE(reached.size() == static_cast<std::size_t>(count));
}

// The records as a save and a load give them back: "\" written as "/".
inline std::vector<NodeRecord> AsSaved(std::vector<NodeRecord> records)
{
    for (NodeRecord& record : records) {
        for (std::string* field : {&record.text, &record.key})
            for (char& c : *field)
                if (c == '\\')
                    c = '/';
    }
    return records;
}

inline bool KeysUnique(const std::vector<NodeRecord>& records)
{
    std::set<std::string_view> keys;
    for (const NodeRecord& record : records)
        if (!record.key.empty() && !keys.insert(record.key).second)
            return false;
    return true;
}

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
