/*
 * Turns live node handles into paths and plain values, and turns those back into nodes. PathOf and
 * NodeAt are inverses over rows, while CopySubtree, CountBelow, MovedNodesOf and GiveBack share
 * one walk: NextInPreOrder updates a depth counted from the top, and a depth back at 0 means the
 * walk has left the subtree. InsertSubtree rebuilds a copy from those depths alone, so it relies
 * on the pre-order CopySubtree writes.
 */
#include "document/outline_paths.h"

#include "platform/failures.h"

#include <algorithm>

namespace ramure {

NodePath PathOf(const Node& node)
{
    NodePath path;
    // The climb meets the deepest row first, hence the reversal: a node at row 2 under the root at
    // row 1 collects 2, 1 and returns {1, 2}.
    for (Node at = node; !at.IsEmpty(); at = at.Parent())
        path.push_back(at.Row());
    std::reverse(path.begin(), path.end());
    return path;
}

Node NodeAt(const TreeControl& tree, const NodePath& path)
{
    if (path.empty())
        return {};
    Node node = tree.Nodes().RootAt(path.front());
    // The first row was used up by RootAt, so the descent starts at the second; a path of one row
    // skips the loop.
    for (auto row = path.begin() + 1; row != path.end(); ++row)
        node = node.ChildAt(*row);
    return node;
}

std::vector<NodePath> PathsOf(const std::vector<Node>& nodes)
{
    std::vector<NodePath> paths;
    paths.reserve(nodes.size());
    for (const Node& node : nodes)
        paths.push_back(PathOf(node));
    return paths;
}

NodeValues ValuesOf(const Node& node)
{
    return {node.Text(), node.Key(), node.Image(), node.SelectedImage(), node.Expanded()};
}

void ApplyValues(const Node& node, const NodeValues& values)
{
    // If SetKey fails, the text, images and expanded state are still untouched.
    node.SetKey(values.key);
    node.SetText(values.text);
    node.SetImage(values.image);
    node.SetSelectedImage(values.selectedImage);
    node.SetExpanded(values.expanded);
}

SubtreeCopy CopySubtree(const Node& top)
{
    SubtreeCopy copy;
    std::int32_t depth = 0;
    // The top itself has depth 0, so only the comparison with top lets it in; its next sibling,
    // also at depth 0, ends the loop.
    for (Node node = top; !node.IsEmpty() && (node == top || depth > 0); node = NextInPreOrder(node, depth))
        copy.emplace_back(depth, ValuesOf(node));
    return copy;
}

std::int32_t CountBelow(const Node& top)
{
    std::int32_t count = 0;
    std::int32_t depth = 0;
    Node node = top;
    // The first step is taken before the test, so top is not counted; a leaf gives 0.
    for (node = NextInPreOrder(node, depth); !node.IsEmpty() && depth > 0; node = NextInPreOrder(node, depth))
        ++count;
    return count;
}

Node InsertSubtree(TreeControl& tree, const Node& parent, std::int32_t row, const SubtreeCopy& subtree,
                   const std::function<std::string(const std::string& key)>& keyOf)
{
    std::vector<Node> lastAtDepth;
    std::vector<Node> added;
    added.reserve(subtree.size());
    try {
        for (const auto& [depth, values] : subtree) {
            const std::string key = keyOf(values.key);
            Node node = depth == 0
                          ? tree.Nodes().Insert(parent, row, key, values.text, values.image, values.selectedImage)
                          : tree.Nodes().Add(lastAtDepth[static_cast<std::size_t>(depth) - 1], RelationshipChild, key,
                                             values.text, values.image, values.selectedImage);
            // Cuts the list back to the ancestors of this node, so its slot is its depth. For
            // depths 0, 1, 2, 1 the fourth node finds three entries, keeps the top alone and
            // becomes entry 1. A depth may therefore exceed the one before it by at most 1.
            lastAtDepth.resize(static_cast<std::size_t>(depth));
            lastAtDepth.push_back(node);
            added.push_back(std::move(node));
        }
    } catch (const Failure&) {
        // A subtree comes in whole or not at all.
        if (!added.empty())
            tree.Nodes().Remove(added.front().Index());
        throw;
    }
    // The nodes open once they all are in, so a view shows each opened node with its children.
    for (std::size_t i = 0; i < added.size(); ++i)
        if (subtree[i].second.expanded)
            added[i].SetExpanded(true);
    return added.empty() ? Node() : added.front();
}

std::vector<MovedNode> MovedNodesOf(const Node& top)
{
    std::vector<MovedNode> nodes;
    std::int32_t depth = 0;
    // Records whether a selected image exists, not its number: one set to 0 counts as present.
    for (Node node = top; !node.IsEmpty() && (node == top || depth > 0); node = NextInPreOrder(node, depth))
        nodes.push_back({node.Expanded(), !node.SelectedImage()});
    return nodes;
}

void GiveBack(const Node& top, const std::vector<MovedNode>& before)
{
    std::int32_t depth = 0;
    Node node = top;
    // Records match nodes by position alone, so the subtree must still have the shape and order
    // MovedNodesOf saw. Nothing is collapsed here: a record that was not expanded leaves its node
    // as it is.
    for (const MovedNode& moved : before) {
        if (moved.withoutSelectedImage)
            node.SetSelectedImage(std::nullopt);
        if (moved.expanded)
            node.SetExpanded(true);
        node = NextInPreOrder(node, depth);
    }
}

std::string StepName(std::string_view verb, std::string_view text)
{
    constexpr std::size_t kShown = 40;
    // Counted in characters: a cut never falls inside a UTF-8 sequence.
    std::size_t characters = 0;
    std::size_t at = 0;
    for (; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            continue;
        // Stops at the first byte of character 41, so at is the byte length of the first 40. With
        // 41 two-byte characters it stops at 80 and the ellipsis follows; with exactly 40 it
        // reaches the end and none is added.
        if (characters == kShown)
            break;
        ++characters;
    }
    std::string name = std::string(verb) + " of " + std::string(text.substr(0, at));
    if (at < text.size())
        name += "\xE2\x80\xA6";
    return name;
}

std::string StepNameFor(std::string_view verb, const std::vector<Node>& nodes)
{
    return nodes.size() == 1 ? StepName(verb, nodes.front().Text())
                             : std::string(verb) + " of " + std::to_string(nodes.size()) + " nodes";
}

} // namespace ramure
