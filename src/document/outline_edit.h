#pragma once
// The changes a command makes to the outline, each logged with its reverse. A command
// changes the outline only through an OutlineEdit, so its undo is the log played
// backwards: every reverse finds its nodes by the paths they had right after the change,
// which the later changes, reversed first, give back.

#include "document/outline_paths.h"
#include "outline/node_key.h"
#include "outline/tree_control.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ramure {

struct OutlineItem;
using Outline = std::vector<OutlineItem>;

class ChangeLog {
public:
    bool IsEmpty() const { return reverses_.empty(); }
    void Clear() { reverses_.clear(); }
    void Add(std::function<void(TreeControl&)> reverse) { reverses_.push_back(std::move(reverse)); }
    // Runs the reverses, the last first; a failure stops there.
    void Reverse(TreeControl& tree) const;

private:
    std::vector<std::function<void(TreeControl&)>> reverses_;
};

class OutlineEdit {
public:
    OutlineEdit(TreeControl& tree, ChangeLog& log) : tree_(tree), log_(log) {}

    TreeControl& Tree() { return tree_; }
    NodeCollection& Nodes() { return tree_.Nodes(); }

    // Adds a node at row among parent's children (an empty parent: the roots), as
    // NodeCollection::Insert does; fails as it does, changing nothing.
    Node Insert(const Node& parent, std::int32_t row, std::string_view key, std::string_view text,
                std::optional<std::int32_t> image = {}, std::optional<std::int32_t> selectedImage = {});
    // Adds a node as NodeCollection::Add does: the last child of parent, or the last root.
    Node Add(const Node& parent, std::string_view key, std::string_view text, std::optional<std::int32_t> image = {},
             std::optional<std::int32_t> selectedImage = {});
    // Adds a copy of subtree at row among parent's children, each key as keyOf makes it;
    // returns its top. On a failure nothing of it stays.
    Node InsertCopy(const Node& parent, std::int32_t row, const SubtreeCopy& subtree,
                    const std::function<std::string(const std::string& key)>& keyOf);
    // Adds outline as the last children of parent (the last roots for an empty one), as
    // BuildOutline does; returns the nodes added at the top.
    std::vector<Node> AddOutline(const Node& parent, const Outline& outline);
    // Removes node with its subtree.
    void Remove(const Node& node);
    // Moves node with its subtree to row among parent's children, as NodeCollection::Move
    // does; with keepState its nodes keep their expanded state and missing selected images.
    // Returns the moved top.
    Node Move(const Node& node, const Node& parent, std::optional<std::int32_t> row, bool keepState);
    // Moves dragged with its subtree to the end of target's children, as a drop does
    // (MoveNode). Returns the moved top, or empty when the move is refused (onto itself or
    // its own subtree); fails as MoveNode does, changing nothing.
    Node MoveOnto(const Node& dragged, const Node& target);
    // Runs change on node (its text, key, images or expanded state), logged when it changed
    // something; a failure inside change keeps what it did before it.
    void Change(const Node& node, const std::function<void(const Node&)>& change);
    // Folder pictures for a root or a node with children, the page picture for any other;
    // a node drawn with a picture of its own keeps it. An empty node is left alone.
    void FitImagesToShape(const Node& node);
    void SetExpanded(const Node& node, bool expanded);

private:
    TreeControl& tree_;
    ChangeLog& log_;
};

} // namespace ramure
