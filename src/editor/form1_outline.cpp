// The outline's shaping commands, from the keyboard and the Node and Edit menus: reorder
// and indent, add beside or at the top, duplicate, copy and paste whole subtrees. Each is
// one undo step; moved nodes keep their subtree, expanded state and selected images, and
// a node that gains its first child, or loses its last, is drawn as a folder or a page.

#include "editor/form1.h"

#include "outline/node_key.h"
#include "platform/failures.h"

#include <QLineEdit>
#include <QStatusBar>

#include <limits>
#include <utility>

namespace ramure {

namespace {

constexpr std::int32_t kFolderImage = 1;
constexpr std::int32_t kFolderSelectedImage = 2;
constexpr std::int32_t kPageImage = 3;

// Folder pictures for a root or a node with children, the page picture for any other,
// as Add gives them; a node drawn with a picture of its own keeps it.
void FitImagesToShape(const Node& node)
{
    if (node.IsEmpty())
        return;
    const bool folder = node.Parent().IsEmpty() || node.Children() > 0;
    if (folder && node.Image() == kPageImage) {
        node.SetImage(kFolderImage);
        node.SetSelectedImage(kFolderSelectedImage);
    } else if (!folder && node.Image() == kFolderImage) {
        node.SetImage(kPageImage);
        node.SetSelectedImage(std::nullopt);
    }
}

} // namespace

// ---- One step of many changes ------------------------------------------------

// The changes made while one lives become one undo step named text, once the first of
// them is pushed; a command refused before it changes anything leaves no step. A node
// whose images or state a change may alter is watched: its change is a step of its own
// within this one.
class Form1::CompoundStep {
public:
    CompoundStep(Form1& form, const QString& text) : form_(form), text_(text) { form_.pendingMacro_ = text; }
    ~CompoundStep()
    {
        for (auto& [node, before] : watched_)
            if (node.IsInTree())
                form_.PushChange(text_, node, before);
        form_.pendingMacro_.reset();
        if (std::exchange(form_.macroOpen_, false))
            form_.UndoStack.endMacro();
    }
    CompoundStep(const CompoundStep&) = delete;
    CompoundStep& operator=(const CompoundStep&) = delete;

    // Keeps node's values now, for the step of its change when this one ends.
    void Watch(const Node& node)
    {
        if (!node.IsEmpty())
            watched_.emplace_back(node, ValuesOf(node));
    }

private:
    Form1& form_;
    QString text_;
    std::vector<std::pair<Node, NodeValues>> watched_;
};

Node Form1::MoveKeepingState(const QString& verb, const Node& top, const Node& parent, std::int32_t row)
{
    const std::vector<MovedNode> before = MovedNodesOf(top);
    const NodePath selectedBefore = PathOf(TV->SelectedItem());
    const bool wasSelected = TV->SelectedItem() == top;
    const Node oldParent = top.Parent();
    MovePaths paths{PathOf(top), PathOf(parent), row, {}, {}};
    const Node moved = TV->Nodes().Move(top.Index(), parent, row);
    GiveBack(moved, before);
    paths.to = PathOf(moved);
    paths.fromParentAfter = PathOf(oldParent);
    if (wasSelected)
        TV->SetSelectedItem(moved);
    Push(SubtreeMoveStep(TV->Document(), StepName(verb, moved.Text()), std::move(paths), before, true,
                         selectedBefore));
    return moved;
}

// ---- Reorder and reshape -----------------------------------------------------

void Form1::MoveUp()
{
    try {
        const Node selected = TV->SelectedItem();
        if (selected.IsEmpty() || selected.Row() == 0)
            return toolkit_.Beep();
        const CompoundStep step(*this, StepName("Move Up", selected.Text()));
        MoveKeepingState("Move Up", selected, selected.Parent(), selected.Row() - 1);
    } catch (const Failure&) {
        toolkit_.Beep();
    }
}

void Form1::MoveDown()
{
    try {
        const Node selected = TV->SelectedItem();
        if (selected.IsEmpty() || selected.Next().IsEmpty())
            return toolkit_.Beep();
        const CompoundStep step(*this, StepName("Move Down", selected.Text()));
        MoveKeepingState("Move Down", selected, selected.Parent(), selected.Row() + 1);
    } catch (const Failure&) {
        toolkit_.Beep();
    }
}

void Form1::Indent()
{
    try {
        const Node selected = TV->SelectedItem();
        if (selected.IsEmpty() || selected.Row() == 0)
            return toolkit_.Beep();
        const Node previous = selected.Parent().IsEmpty() ? TV->Nodes().RootAt(selected.Row() - 1)
                                                          : selected.Parent().ChildAt(selected.Row() - 1);
        CompoundStep step(*this, StepName("Indent", selected.Text()));
        step.Watch(previous);
        const Node moved = MoveKeepingState("Indent", selected, previous, previous.Children());
        step.Watch(moved);
        FitImagesToShape(previous);
        FitImagesToShape(moved);
        // The node stays in sight: its new parent opens.
        previous.SetExpanded(true);
    } catch (const Failure&) {
        toolkit_.Beep();
    }
}

void Form1::Outdent()
{
    try {
        const Node selected = TV->SelectedItem();
        const Node parent = selected.IsEmpty() ? Node() : selected.Parent();
        if (parent.IsEmpty())
            return toolkit_.Beep();
        CompoundStep step(*this, StepName("Outdent", selected.Text()));
        step.Watch(parent);
        const Node moved = MoveKeepingState("Outdent", selected, parent.Parent(), parent.Row() + 1);
        step.Watch(moved);
        FitImagesToShape(parent);
        FitImagesToShape(moved);
    } catch (const Failure&) {
        toolkit_.Beep();
    }
}

// Before or after a row, the subtree becomes a sibling of the row's node there; below
// the last row, the last root. It keeps its expanded state, as the keyboard's moves do.
// A place in the dragged subtree, or the place it has already, moves nothing.
void Form1::DropInLine(QObject*, const DropSpot& spot)
{
    const auto move = [&] {
        if (!DragNode.IsInTree() || (!spot.node.IsEmpty() && !spot.node.IsInTree()))
            return;
        Node parent;
        std::int32_t row = TV->Nodes().RootCount();
        if (!spot.node.IsEmpty()) {
            parent = spot.node.Parent();
            row = spot.node.Row() + (spot.place == DropPlace::After ? 1 : 0);
        }
        for (Node up = parent; !up.IsEmpty(); up = up.Parent())
            if (up == DragNode)
                return;
        // The row counts the new siblings without the dragged node.
        const Node oldParent = DragNode.Parent();
        if (oldParent == parent && DragNode.Row() < row)
            --row;
        if (oldParent == parent && DragNode.Row() == row)
            return;
        CompoundStep step(*this, StepName("Move", DragNode.Text()));
        step.Watch(oldParent);
        const Node moved = MoveKeepingState("Move", DragNode, parent, row);
        step.Watch(moved);
        FitImagesToShape(oldParent);
        FitImagesToShape(moved);
    };
    StartWork();
    try {
        move();
    } catch (const Failure&) {
        // A node gone meanwhile: nothing moves, and nothing is said, as for a drop onto a row.
    }
    TV->SetDropHighlight(Node());
    TimerOpenNode.stop();
    StopWork();
}

// ---- Add beside, add at the top ----------------------------------------------

void Form1::AddNodeAt(const Node& parent, std::int32_t row)
{
    try {
        const std::string key = EncodeKey(TXTurl->text().toStdString(), TXTmessage->text().toStdString(), AddKeySpaces);
        RequireKeyFitsFile(key);
        const NodePath selectedBefore = PathOf(TV->SelectedItem());
        CompoundStep step(*this, StepName("Add", TXTtext->text().toStdString()));
        step.Watch(parent);
        const bool root = parent.IsEmpty();
        const Node added = TV->Nodes().Insert(parent, row, key, TXTtext->text().toStdString(), root ? kFolderImage : kPageImage,
                                              root ? std::optional<std::int32_t>(kFolderSelectedImage) : std::nullopt);
        if (!root)
            FitImagesToShape(parent);
        TV->SetSelectedItem(added);
        Push(NodeAddStep(TV->Document(), StepName("Add", added.Text()), PathOf(added), ValuesOf(added), std::nullopt,
                         std::nullopt, selectedBefore));
        OfferNextNode();
    } catch (const Failure&) {
        toolkit_.Beep();
    }
}

void Form1::AddSibling()
{
    const Node selected = TV->SelectedItem();
    if (selected.IsEmpty())
        AddNodeAt({}, TV->Nodes().RootCount());
    else
        AddNodeAt(selected.Parent(), selected.Row() + 1);
}

void Form1::AddRoot() { AddNodeAt({}, TV->Nodes().RootCount()); }

void Form1::OfferNextNode()
{
    TXTmessage->setText("Message");
    if (NodeCount == std::numeric_limits<std::int32_t>::max())
        Fail(FailureCode::NodeCountOverflow);
    ++NodeCount;
    TXTtext->setText("New Node" + QString::number(NodeCount));
    TXTurl->setText("file" + QString::number(NodeCount) + ".html");
    TXTtext->setFocus();
}

void Form1::ClearSelection() { TV->SetSelectedItem(Node()); }

void Form1::RenameNode(const Node& node, const QString& text)
{
    try {
        const NodeValues before = ValuesOf(node);
        node.SetText(text.toStdString());
        PushChange("Rename", node, before);
        if (node == TV->SelectedItem())
            ShowSelectedNode();
    } catch (const Failure&) {
        toolkit_.Beep();
    }
}

// ---- Copies of whole subtrees ------------------------------------------------

Node Form1::AddCopy(const SubtreeCopy& subtree, const Node& parent, std::int32_t row)
{
    std::vector<Node> lastAtDepth;
    std::vector<Node> added;
    added.reserve(subtree.size());
    for (const auto& [depth, values] : subtree) {
        const std::string key = TV->Nodes().FreeKey(values.key);
        Node node = depth == 0 ? TV->Nodes().Insert(parent, row, key, values.text, values.image, values.selectedImage)
                               : TV->Nodes().Add(lastAtDepth[static_cast<std::size_t>(depth) - 1], RelationshipChild,
                                                 key, values.text, values.image, values.selectedImage);
        lastAtDepth.resize(static_cast<std::size_t>(depth));
        lastAtDepth.push_back(node);
        added.push_back(std::move(node));
    }
    for (std::size_t i = 0; i < added.size(); ++i)
        if (subtree[i].second.expanded)
            added[i].SetExpanded(true);
    return added.front();
}

void Form1::Duplicate()
{
    try {
        const Node selected = TV->SelectedItem();
        if (selected.IsEmpty())
            return toolkit_.Beep();
        const SubtreeCopy subtree = CopySubtree(selected);
        const NodePath selectedBefore = PathOf(selected);
        const CompoundStep step(*this, StepName("Duplicate", selected.Text()));
        const Node copy = AddCopy(subtree, selected.Parent(), selected.Row() + 1);
        Push(SubtreeAddStep(TV->Document(), StepName("Duplicate", copy.Text()), PathOf(copy), CopySubtree(copy),
                            selectedBefore));
        TV->SetSelectedItem(copy);
    } catch (const Failure&) {
        toolkit_.Beep();
    }
}

void Form1::CopyWithSubtree()
{
    try {
        const Node selected = TV->SelectedItem();
        if (selected.IsEmpty())
            return toolkit_.Beep();
        CopiedSubtrees = {CopySubtree(selected)};
        statusBar()->showMessage(QString("Copied %1 with %2 node%3")
                                     .arg(QString::fromStdString(selected.Text()))
                                     .arg(CopiedSubtrees.front().size())
                                     .arg(CopiedSubtrees.front().size() == 1 ? "" : "s"),
                                 5000);
    } catch (const Failure&) {
        toolkit_.Beep();
    }
}

void Form1::PasteSubtrees()
{
    try {
        if (CopiedSubtrees.empty())
            return toolkit_.Beep();
        const Node parent = TV->SelectedItem();
        const NodePath selectedBefore = PathOf(parent);
        CompoundStep step(*this, StepName("Paste", CopiedSubtrees.front().front().second.text));
        step.Watch(parent);
        for (const SubtreeCopy& subtree : CopiedSubtrees) {
            const Node copy = AddCopy(subtree, parent, parent.IsEmpty() ? TV->Nodes().RootCount() : parent.Children());
            Push(SubtreeAddStep(TV->Document(), StepName("Paste", copy.Text()), PathOf(copy), CopySubtree(copy),
                                selectedBefore));
        }
        if (!parent.IsEmpty()) {
            FitImagesToShape(parent);
            parent.SetExpanded(true);
        }
    } catch (const Failure&) {
        toolkit_.Beep();
    }
}

} // namespace ramure
