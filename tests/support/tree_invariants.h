#pragma once
// What every tree holds, whatever was done to it, for the stress test and the fuzz
// targets: indexes 1 to Count, links that agree, every node reachable, keys unique.
// And a tree as plain records, so two trees compare whole.

#include "outline/tree_control.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ramure::testing {

// What is wrong with the tree, or an empty text when nothing is.
inline std::string TreeProblem(const TreeControl& tree)
{
    const NodeCollection& nodes = tree.Nodes();
    const std::int32_t count = nodes.Count();
    std::set<std::uint64_t> indexed;
    std::set<std::string> keys;
    for (std::int32_t i = 1; i <= count; ++i) {
        const Node node = nodes.Item(i);
        const std::string at = "node " + std::to_string(i);
        if (!node.IsInTree())
            return at + " is not in the tree";
        if (node.Index() != i)
            return at + " says its index is " + std::to_string(node.Index());
        if (!indexed.insert(node.Id()).second)
            return at + " stands at two indexes";
        const std::string key = node.Key();
        if (!key.empty() && !keys.insert(key).second)
            return at + " has the key \"" + key + "\" of another node";
        if (!key.empty() && !(nodes.Item(key) == node))
            return at + ": its key \"" + key + "\" finds another node";
    }

    std::set<std::uint64_t> reached;
    // The siblings from first on: expected of them, each parent and row right, then no more.
    auto siblingsProblem = [&](const Node& parent, const Node& first, std::int32_t expected) -> std::string {
        const std::string of = parent.IsEmpty() ? "root" : "child of \"" + parent.Text() + "\"";
        Node sibling = first;
        Node last;
        for (std::int32_t row = 0; row < expected; ++row) {
            if (sibling.IsEmpty())
                return of + " " + std::to_string(row) + " is missing";
            if (!(sibling.Parent() == parent))
                return of + " \"" + sibling.Text() + "\" names another parent";
            if (sibling.Row() != row)
                return of + " \"" + sibling.Text() + "\" says its row is " + std::to_string(sibling.Row());
            if (!reached.insert(sibling.Id()).second)
                return of + " \"" + sibling.Text() + "\" is reached twice";
            if (indexed.count(sibling.Id()) == 0)
                return of + " \"" + sibling.Text() + "\" has no index";
            last = sibling;
            sibling = sibling.Next();
        }
        if (!sibling.IsEmpty())
            return of + " \"" + sibling.Text() + "\" is one sibling too many";
        if (!last.IsEmpty() && !(first.LastSibling() == last && last.LastSibling() == last))
            return of + " \"" + last.Text() + "\" is not its siblings' last";
        return {};
    };
    if (auto problem = siblingsProblem(Node(), nodes.RootCount() > 0 ? nodes.RootAt(0) : Node(), nodes.RootCount());
        !problem.empty())
        return problem;
    std::vector<Node> pending;
    for (std::int32_t row = 0; row < nodes.RootCount(); ++row)
        pending.push_back(nodes.RootAt(row));
    while (!pending.empty()) {
        const Node node = pending.back();
        pending.pop_back();
        const std::int32_t children = node.Children();
        if ((children == 0) != node.Child().IsEmpty())
            return "\"" + node.Text() + "\" has " + std::to_string(children) + " children and a first child that disagrees";
        if (auto problem = siblingsProblem(node, node.Child(), children); !problem.empty())
            return problem;
        for (std::int32_t row = 0; row < children; ++row)
            pending.push_back(node.ChildAt(row));
    }
    if (reached.size() != static_cast<std::size_t>(count))
        return std::to_string(count - static_cast<std::int32_t>(reached.size())) + " nodes cannot be reached from the roots";
    return {};
}

// A node as a file or a user sees it, with its depth in the outline.
struct NodeRecord {
    std::int32_t depth = 0;
    std::string text;
    std::string key;
    std::int32_t image = 0;
    std::optional<std::int32_t> selectedImage;
    friend bool operator==(const NodeRecord&, const NodeRecord&) = default;
};

// The subtree of top (every root when top is empty) in pre-order, depths from 0.
inline std::vector<NodeRecord> Records(const TreeControl& tree, const Node& top = {})
{
    std::vector<NodeRecord> records;
    struct Step {
        Node node;
        std::int32_t depth;
    };
    std::vector<Step> pending;
    if (!top.IsEmpty())
        pending.push_back({top, 0});
    else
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

// The records as a save and a load give them back: "\" written as "/", and a node that
// had no selected image with its image as selected image.
inline std::vector<NodeRecord> AsSaved(std::vector<NodeRecord> records)
{
    for (NodeRecord& record : records) {
        for (std::string* field : {&record.text, &record.key})
            for (char& c : *field)
                if (c == '\\')
                    c = '/';
        if (!record.selectedImage)
            record.selectedImage = record.image;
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

// Records as one line for a failure message: "text[key 1/2]@depth ...".
inline std::string RecordsText(const std::vector<NodeRecord>& records)
{
    std::string out;
    for (const NodeRecord& record : records) {
        out += (out.empty() ? "" : " ") + record.text + "[" + record.key + " " + std::to_string(record.image) + "/"
            + (record.selectedImage ? std::to_string(*record.selectedImage) : "-") + "]@"
            + std::to_string(record.depth);
    }
    return out;
}

} // namespace ramure::testing
