#pragma once
// Places and values of nodes that outlive the nodes themselves. A command finds its nodes
// again by path, since a removed or moved node comes back as a new node; and it keeps
// what it changed of a node, or a whole subtree, as values.

#include "outline/tree_control.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ramure {

// A node's place: its row at each level, from the roots down; empty for no node.
using NodePath = std::vector<std::int32_t>;

// The path of node, empty for an empty handle; fails on a removed node.
NodePath PathOf(const Node& node);
// The node at path, an empty handle for an empty path; fails with IndexOutOfRange where
// the outline has no such place.
Node NodeAt(const TreeControl& tree, const NodePath& path);
// The paths of nodes, in their order.
std::vector<NodePath> PathsOf(const std::vector<Node>& nodes);

// What a command keeps of one node.
struct NodeValues {
    std::string text;
    std::string key;
    std::int32_t image = 0;
    std::optional<std::int32_t> selectedImage;
    bool expanded = false;

    friend bool operator==(const NodeValues&, const NodeValues&) = default;
};

// The values of node; fails on an empty handle or a removed node.
NodeValues ValuesOf(const Node& node);
// Gives node values, the key first: the node's own earlier key is always free again.
void ApplyValues(const Node& node, const NodeValues& values);

// A subtree in pre-order, each node with its depth below the top (0 for the top).
using SubtreeCopy = std::vector<std::pair<std::int32_t, NodeValues>>;

// The subtree of top, top first; fails on an empty handle or a removed node.
SubtreeCopy CopySubtree(const Node& top);
// The number of nodes below top, without copying them; fails as CopySubtree does.
std::int32_t CountBelow(const Node& top);

// Adds subtree with its top at row among parent's children (a root with an empty parent),
// each node under the key keyOf makes of its copied one; the nodes open once all are in.
// Returns the top; fails as NodeCollection::Insert and Add do, adding nothing.
Node InsertSubtree(TreeControl& tree, const Node& parent, std::int32_t row, const SubtreeCopy& subtree,
                   const std::function<std::string(const std::string& key)>& keyOf);

// What a move changes of each node of its subtree: it collapses them, and gives a node
// without a selected image 0.
struct MovedNode {
    bool expanded = false;
    bool withoutSelectedImage = false;
};

// The subtree of top in pre-order, as a move would change it; fails as CopySubtree does.
std::vector<MovedNode> MovedNodesOf(const Node& top);

// Gives the nodes of top's subtree, in pre-order, what a move changed of them: their
// expanded state, and no selected image where they had none.
void GiveBack(const Node& top, const std::vector<MovedNode>& before);

// "Move of About", as the Edit menu names a step; a text longer than 40 characters is cut
// there, with an ellipsis.
std::string StepName(std::string_view verb, std::string_view text);
// "Move Up of About" for one node, "Move Up of 3 nodes" for several.
std::string StepNameFor(std::string_view verb, const std::vector<Node>& nodes);

} // namespace ramure
