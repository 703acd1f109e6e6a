#pragma once
// The window's undo steps: one for each change a user makes to the outline. A step is
// pushed once its change is done, so a command's first run is its own code; undo and redo
// then replay the change on the outline exactly as the step left it, which is why they
// can find their nodes again by path even though removed and moved nodes come back as
// new nodes. Each step also puts back the selection it found or left.

#include "outline/tree_control.h"

#include <QString>
#include <QUndoCommand>

#include <cstdint>
#include <functional>
#include <memory>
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

// What a step puts back of one node.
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

// A subtree in pre-order, each node with its depth below the top (0 for the top).
using SubtreeCopy = std::vector<std::pair<std::int32_t, NodeValues>>;

// The subtree of top, top first; fails on an empty handle or a removed node.
SubtreeCopy CopySubtree(const Node& top);

// What a move changes of each node of its subtree: it collapses them, and gives a node
// without a selected image 0.
struct MovedNode {
    bool expanded = false;
    bool withoutSelectedImage = false;
};

// Adds subtree with its top at row among parent's children (a root with an empty parent),
// each node under the key keyOf makes of its copied one; the nodes open once all are in.
// Returns the top; fails as NodeCollection::Insert and Add do, with what came before in.
Node InsertSubtree(TreeControl& tree, const Node& parent, std::int32_t row, const SubtreeCopy& subtree,
                   const std::function<std::string(const std::string& key)>& keyOf);

// The subtree of top in pre-order, as a move would change it; fails as CopySubtree does.
std::vector<MovedNode> MovedNodesOf(const Node& top);

// Gives the nodes of top's subtree, in pre-order, what a move changed of them: their
// expanded state, and no selected image where they had none.
void GiveBack(const Node& top, const std::vector<MovedNode>& before);

// Where a move took a subtree. from is its path before the move and to its path after;
// toParent is the new parent's path before the move (empty: the roots) and toRow the
// row among the new siblings (none: after the last); fromParentAfter is the old parent's
// path after the move. Each pair is read in the outline as it is at that moment, which a
// row in the middle of the siblings needs: the move may shift the old parent's place.
struct MovePaths {
    NodePath from;
    NodePath toParent;
    std::optional<std::int32_t> toRow;
    NodePath to;
    NodePath fromParentAfter;
};

// "Move of About", as the Edit menu names a step; a long text is cut.
QString StepName(const QString& verb, const std::string& text);

// The steps. text names the step in the Edit menu ("Move of About"); selectedBefore is
// the selection's path before the change, and the selection now is the one after it.
//
// Text, key or images of the node at path went from before to after.
std::unique_ptr<QUndoCommand> NodeChangeStep(TreeControl& tree, const QString& text, NodePath path,
                                             NodeValues before, NodeValues after, NodePath selectedBefore);
// The node at path was added with values, and its parent's image and selected image went
// from parentBefore to parentAfter (both empty for a root).
std::unique_ptr<QUndoCommand> NodeAddStep(TreeControl& tree, const QString& text, NodePath path, NodeValues values,
                                          std::optional<NodeValues> parentBefore, std::optional<NodeValues> parentAfter,
                                          NodePath selectedBefore);
// The subtree removed from path.
std::unique_ptr<QUndoCommand> SubtreeRemoveStep(TreeControl& tree, const QString& text, NodePath path,
                                                SubtreeCopy subtree, NodePath selectedBefore);
// The subtree at from went to the end of the children of the node at toParent (both paths
// as they were before the move; an empty toParent: the last root) and is now at to; before
// tells what the move changed of its nodes. An undo takes no longer than the move.
std::unique_ptr<QUndoCommand> SubtreeMoveStep(TreeControl& tree, const QString& text, NodePath from,
                                              NodePath toParent, NodePath to, std::vector<MovedNode> before,
                                              NodePath selectedBefore);
// The subtree moved as paths say; before tells what it was before the move, and with
// keepsState the move gave the nodes their state back (GiveBack), as redo does again.
std::unique_ptr<QUndoCommand> SubtreeMoveStep(TreeControl& tree, const QString& text, MovePaths paths,
                                              std::vector<MovedNode> before, bool keepsState,
                                              NodePath selectedBefore);
// The subtree added at path, as a paste or a duplicate adds it.
std::unique_ptr<QUndoCommand> SubtreeAddStep(TreeControl& tree, const QString& text, NodePath path,
                                             SubtreeCopy subtree, NodePath selectedBefore);

} // namespace ramure
