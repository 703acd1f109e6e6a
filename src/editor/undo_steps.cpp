/*
 * Replays changes to the outline from the row paths and values kept in each step, with no node
 * handle held between runs. The free functions turn nodes into paths and copies and back, and the
 * step classes build their Undo and Redo from them. OutlineStep wraps both directions: it skips
 * the run that comes with the push, sets the selection after the change and retires a step that
 * fails. A path holds only for the outline as it was when the path was taken, so steps have to run
 * in the order of the undo stack.
 */
#include "editor/undo_steps.h"

#include "platform/failures.h"

#include <algorithm>

namespace ramure {

// Climbs from the node to its root and turns the rows round: a node at row 2 below the root at row
// 1 collects 2, 1 and gives {1, 2}.
NodePath PathOf(const Node& node)
{
    NodePath path;
    for (Node at = node; !at.IsEmpty(); at = at.Parent())
        path.push_back(at.Row());
    std::reverse(path.begin(), path.end());
    return path;
}

Node NodeAt(const TreeControl& tree, const NodePath& path)
{
    // An empty path has no front to read. The empty handle it gives stands for the parent of a
    // root, as InsertSubtree and the moves take it.
    if (path.empty())
        return {};
    Node node = tree.Nodes().RootAt(path.front());
    for (auto row = path.begin() + 1; row != path.end(); ++row)
        node = node.ChildAt(*row);
    return node;
}

NodeValues ValuesOf(const Node& node)
{
    return {node.Text(), node.Key(), node.Image(), node.SelectedImage(), node.Expanded()};
}

SubtreeCopy CopySubtree(const Node& top)
{
    SubtreeCopy copy;
    std::int32_t depth = 0;
    // NextInPreOrder keeps depth relative to top. The walk is over once depth is back at 0 or
    // below, on a node outside the subtree; top itself has depth 0 too, so it is let in by the
    // comparison.
    for (Node node = top; !node.IsEmpty() && (node == top || depth > 0); node = NextInPreOrder(node, depth))
        copy.emplace_back(depth, ValuesOf(node));
    return copy;
}

QString StepName(const QString& verb, const std::string& text)
{
    constexpr qsizetype kShown = 40;
    QString shown = QString::fromStdString(text);
    // A text of 40 UTF-16 units is shown whole; one of 41 is cut to 40 and gets an ellipsis.
    if (shown.size() > kShown)
        shown = shown.left(kShown) + QChar(0x2026);
    return verb + " of " + shown;
}

// Must be taken before the move, which overwrites both facts. It walks in the same order as
// GiveBack, so entry and node match by position alone.
std::vector<MovedNode> MovedNodesOf(const Node& top)
{
    std::vector<MovedNode> nodes;
    std::int32_t depth = 0;
    for (Node node = top; !node.IsEmpty() && (node == top || depth > 0); node = NextInPreOrder(node, depth))
        nodes.push_back({node.Expanded(), !node.SelectedImage()});
    return nodes;
}

void GiveBack(const Node& top, const std::vector<MovedNode>& before)
{
    std::int32_t depth = 0;
    Node node = top;
    // The list sets the length of the walk, so top's subtree must have the shape it had when the
    // list was made. Nothing is collapsed here, as the move has already done that.
    for (const MovedNode& moved : before) {
        if (moved.withoutSelectedImage)
            node.SetSelectedImage(std::nullopt);
        if (moved.expanded)
            node.SetExpanded(true);
        node = NextInPreOrder(node, depth);
    }
}

// The top goes in at row; the nodes below it are appended to their parents, and since the copy is
// in pre-order, siblings come out in their old order.
Node InsertSubtree(TreeControl& tree, const Node& parent, std::int32_t row, const SubtreeCopy& subtree,
                   const std::function<std::string(const std::string& key)>& keyOf)
{
    // The nodes on the path from the top to the latest one, indexed by depth, so a node at depth d
    // finds its parent at d - 1.
    std::vector<Node> lastAtDepth;
    std::vector<Node> added;
    added.reserve(subtree.size());
    for (const auto& [depth, values] : subtree) {
        const std::string key = keyOf(values.key);
        Node node = depth == 0 ? tree.Nodes().Insert(parent, row, key, values.text, values.image, values.selectedImage)
                               : tree.Nodes().Add(lastAtDepth[static_cast<std::size_t>(depth) - 1], RelationshipChild,
                                                  key, values.text, values.image, values.selectedImage);
        // Forgets the branches that are finished. With depths 0, 1, 2, 1 the fourth node hangs
        // below entry 0, then the list shrinks to one entry and the node becomes entry 1.
        lastAtDepth.resize(static_cast<std::size_t>(depth));
        lastAtDepth.push_back(node);
        added.push_back(std::move(node));
    }
    // The nodes open once they all are in, so a view shows each opened node with its children.
    for (std::size_t i = 0; i < added.size(); ++i)
        if (subtree[i].second.expanded)
            added[i].SetExpanded(true);
    return added.empty() ? Node() : added.front();
}

namespace {

// The key first, as Over write does: the node's own earlier key is always free again.
void Apply(const Node& node, const NodeValues& values)
{
    node.SetKey(values.key);
    node.SetText(values.text);
    node.SetImage(values.image);
    // The optional is handed on as it is, so a node that had no selected image loses one it was
    // given since.
    node.SetSelectedImage(values.selectedImage);
    node.SetExpanded(values.expanded);
}

// The path must not be empty. The parent of {1, 2} is {1}; that of a root {1} is the empty path,
// which NodeAt turns into an empty handle.
NodePath ParentPath(NodePath path)
{
    path.pop_back();
    return path;
}

// Adds subtree with its top at path, as it was copied.
void Restore(TreeControl& tree, const NodePath& path, const SubtreeCopy& subtree)
{
    // The copied keys are used unchanged: the nodes that held them left the outline when the step
    // ran the other way.
    InsertSubtree(tree, NodeAt(tree, ParentPath(path)), path.back(), subtree,
                  [](const std::string& key) { return key; });
}

class OutlineStep : public QUndoCommand {
public:
    // The selection after the change is read from the tree here, so a step has to be made once
    // both the change and its new selection are in place.
    OutlineStep(TreeControl& tree, const QString& text, NodePath selectedBefore)
        : QUndoCommand(text), tree_(tree), selectedBefore_(std::move(selectedBefore)),
          selectedAfter_(PathOf(tree.SelectedItem()))
    {
    }

    void undo() final { Run([this] { Undo(); }, selectedBefore_); }
    void redo() final
    {
        // Pushed once its change is done: the first redo is the command's own run.
        if (std::exchange(pushed_, false))
            return;
        // Undo and Redo of the derived classes only change the outline and let a Failure out; Run
        // deals with it and with the selection.
        Run([this] { Redo(); }, selectedAfter_);
    }

protected:
    virtual void Undo() = 0;
    virtual void Redo() = 0;

    TreeControl& tree_;

private:
    template <typename Change>
    void Run(Change change, const NodePath& selected)
    {
        try {
            change();
            // Comes after the change, because the path is one in the outline which that change
            // produces.
            tree_.SetSelectedItem(NodeAt(tree_, selected));
        } catch (const Failure&) {
            // The outline is not as the step left it: the stack drops the step rather
            // than replay it on the wrong nodes.
            setObsolete(true);
        }
    }

    NodePath selectedBefore_;
    NodePath selectedAfter_;
    // True until the redo that QUndoStack::push calls at once has been skipped; later calls of
    // redo replay the change.
    bool pushed_ = true;
};

class NodeChange final : public OutlineStep {
public:
    NodeChange(TreeControl& tree, const QString& text, NodePath path, NodeValues before, NodeValues after,
               NodePath selectedBefore)
        : OutlineStep(tree, text, std::move(selectedBefore)), path_(std::move(path)), before_(std::move(before)),
          after_(std::move(after))
    {
    }

private:
    // One path serves both directions, since new values do not move a node.
    void Undo() override { Apply(NodeAt(tree_, path_), before_); }
    void Redo() override { Apply(NodeAt(tree_, path_), after_); }

    NodePath path_;
    NodeValues before_;
    NodeValues after_;
};

class NodeAdd final : public OutlineStep {
public:
    NodeAdd(TreeControl& tree, const QString& text, NodePath path, NodeValues values,
            std::optional<NodeValues> parentBefore, std::optional<NodeValues> parentAfter, NodePath selectedBefore)
        : OutlineStep(tree, text, std::move(selectedBefore)), path_(std::move(path)), values_(std::move(values)),
          parentBefore_(std::move(parentBefore)), parentAfter_(std::move(parentAfter))
    {
    }

private:
    void Undo() override
    {
        // The parent is looked up after the removal; its path is still right, as taking out a
        // child does not shift the parent.
        tree_.Nodes().Remove(NodeAt(tree_, path_).Index());
        if (parentBefore_)
            Apply(NodeAt(tree_, ParentPath(path_)), *parentBefore_);
    }
    void Redo() override
    {
        Restore(tree_, path_, {{0, values_}});
        // Set after the insertion, so the parent ends with its recorded values whatever adding the
        // child did to them. For a root both optionals are empty and no parent is looked up.
        if (parentAfter_)
            Apply(NodeAt(tree_, ParentPath(path_)), *parentAfter_);
    }

    NodePath path_;
    NodeValues values_;
    std::optional<NodeValues> parentBefore_;
    std::optional<NodeValues> parentAfter_;
};

class SubtreeRemove final : public OutlineStep {
public:
    SubtreeRemove(TreeControl& tree, const QString& text, NodePath path, SubtreeCopy subtree, NodePath selectedBefore)
        : OutlineStep(tree, text, std::move(selectedBefore)), path_(std::move(path)), subtree_(std::move(subtree))
    {
    }

private:
    // Builds the subtree anew from the copy, so handles to the removed nodes do not lead to the
    // new ones. Redo finds the new top by its path.
    void Undo() override { Restore(tree_, path_, subtree_); }
    void Redo() override { tree_.Nodes().Remove(NodeAt(tree_, path_).Index()); }

    NodePath path_;
    SubtreeCopy subtree_;
};

// The move's own rules make the redo give the same outline as the first move: the
// moved nodes come back collapsed, a missing selected image as 0, unless the move kept
// their state. The undo moves the subtree back to its row, which the nodes left behind
// kept, and gives every moved node its values again.
class SubtreeMove final : public OutlineStep {
public:
    SubtreeMove(TreeControl& tree, const QString& text, MovePaths paths, std::vector<MovedNode> before,
                bool keepsState, NodePath selectedBefore)
        : OutlineStep(tree, text, std::move(selectedBefore)), paths_(std::move(paths)), before_(std::move(before)),
          keepsState_(keepsState)
    {
    }

private:
    void Undo() override
    {
        // Both lookups are done before Move runs, so to and fromParentAfter are read in the
        // outline after the first move. When the root at row 1 went below the root at row 2, that
        // root slid to row 1: toParent is {2}, but to starts with 1.
        GiveBack(tree_.Nodes().Move(NodeAt(tree_, paths_.to).Index(), NodeAt(tree_, paths_.fromParentAfter),
                                    paths_.from.back()),
                 before_);
    }
    void Redo() override
    {
        // Here from and toParent are read in the outline before the move, which the undo has
        // brought back. Move returns the top in its new place, where GiveBack can start.
        const Node moved = tree_.Nodes().Move(NodeAt(tree_, paths_.from).Index(), NodeAt(tree_, paths_.toParent),
                                              paths_.toRow);
        if (keepsState_)
            GiveBack(moved, before_);
    }

    MovePaths paths_;
    std::vector<MovedNode> before_;
    bool keepsState_;
};

// A remove the other way round.
class SubtreeAdd final : public OutlineStep {
public:
    SubtreeAdd(TreeControl& tree, const QString& text, NodePath path, SubtreeCopy subtree, NodePath selectedBefore)
        : OutlineStep(tree, text, std::move(selectedBefore)), path_(std::move(path)), subtree_(std::move(subtree))
    {
    }

private:
    void Undo() override { tree_.Nodes().Remove(NodeAt(tree_, path_).Index()); }
    void Redo() override { Restore(tree_, path_, subtree_); }

    NodePath path_;
    SubtreeCopy subtree_;
};

} // namespace

std::unique_ptr<QUndoCommand> NodeChangeStep(TreeControl& tree, const QString& text, NodePath path,
                                             NodeValues before, NodeValues after, NodePath selectedBefore)
{
    return std::make_unique<NodeChange>(tree, text, std::move(path), std::move(before), std::move(after),
                                        std::move(selectedBefore));
}

std::unique_ptr<QUndoCommand> NodeAddStep(TreeControl& tree, const QString& text, NodePath path, NodeValues values,
                                          std::optional<NodeValues> parentBefore, std::optional<NodeValues> parentAfter,
                                          NodePath selectedBefore)
{
    return std::make_unique<NodeAdd>(tree, text, std::move(path), std::move(values), std::move(parentBefore),
                                     std::move(parentAfter), std::move(selectedBefore));
}

std::unique_ptr<QUndoCommand> SubtreeRemoveStep(TreeControl& tree, const QString& text, NodePath path,
                                                SubtreeCopy subtree, NodePath selectedBefore)
{
    return std::make_unique<SubtreeRemove>(tree, text, std::move(path), std::move(subtree),
                                           std::move(selectedBefore));
}

std::unique_ptr<QUndoCommand> SubtreeMoveStep(TreeControl& tree, const QString& text, NodePath from,
                                              NodePath toParent, NodePath to, std::vector<MovedNode> before,
                                              NodePath selectedBefore)
{
    // At the end of the new siblings, the old parent keeps its place.
    NodePath fromParentAfter(from.begin(), from.end() - 1);
    // No row means after the last sibling, and false lets a redo leave the nodes as the move makes
    // them. The old parent's path is copied out beforehand because from is moved away here.
    return SubtreeMoveStep(tree, text,
                           {std::move(from), std::move(toParent), std::nullopt, std::move(to),
                            std::move(fromParentAfter)},
                           std::move(before), false, std::move(selectedBefore));
}

std::unique_ptr<QUndoCommand> SubtreeMoveStep(TreeControl& tree, const QString& text, MovePaths paths,
                                              std::vector<MovedNode> before, bool keepsState,
                                              NodePath selectedBefore)
{
    return std::make_unique<SubtreeMove>(tree, text, std::move(paths), std::move(before), keepsState,
                                         std::move(selectedBefore));
}

std::unique_ptr<QUndoCommand> SubtreeAddStep(TreeControl& tree, const QString& text, NodePath path,
                                             SubtreeCopy subtree, NodePath selectedBefore)
{
    return std::make_unique<SubtreeAdd>(tree, text, std::move(path), std::move(subtree), std::move(selectedBefore));
}

} // namespace ramure
