// The outline's shaping commands, from the keyboard and the Node and Edit menus: reorder
// and indent, add beside or at the top, duplicate, copy and paste whole subtrees. Each is
// one undo step; moved nodes keep their subtree, expanded state and selected images, and
// a node that gains its first child, or loses its last, is drawn as a folder or a page.

#include "editor/form1.h"
#include "editor/form1_compound_step.h"
#include "editor/outline_clipboard.h"
#include "editor/outline_file_transfer.h"
#include "interchange/outline_items.h"

#include "outline/node_key.h"
#include "dragdrop/mod_dragdroptv.h"
#include "platform/failures.h"

#include <QLineEdit>
#include <QStatusBar>

#include <algorithm>
#include <functional>
#include <limits>
#include <unordered_set>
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

namespace {

// The sibling before node among nodes, or empty for a first child or the first root.
Node PreviousSibling(const NodeCollection& nodes, const Node& node)
{
    if (node.Row() == 0)
        return {};
    return node.Parent().IsEmpty() ? nodes.RootAt(node.Row() - 1) : node.Parent().ChildAt(node.Row() - 1);
}

// "Move Up of About", or "Move Up of 3 nodes" for several.
QString StepNameFor(const QString& verb, const std::vector<Node>& nodes)
{
    return nodes.size() == 1 ? StepName(verb, nodes.front().Text())
                             : QString("%1 of %2 nodes").arg(verb).arg(nodes.size());
}

} // namespace

// Runs move on each node the commands act on, in the outline's order or from the last,
// as one step; move returns the node's handle after it, or an empty one where the node
// stays. A node stays when the one it would go past stays too, so a block moves as one.
// Beeps when no node moved; the nodes stay selected.
template <typename Move>
void Form1::ShapeSelection(const QString& verb, bool fromTheLast, Move move)
{
    std::vector<Node> nodes = TV->SelectedNodes();
    if (nodes.empty())
        return toolkit_.Beep();
    const Node current = TV->SelectedItem();
    std::vector<Node> after(nodes.size());
    std::size_t currentAt = 0;
    bool anyMoved = false;
    try {
        CompoundStep step(*this, StepNameFor(verb, nodes));
        std::unordered_set<std::uint64_t> staying;
        for (std::size_t n = 0; n < nodes.size(); ++n) {
            const std::size_t i = fromTheLast ? nodes.size() - 1 - n : n;
            if (nodes[i] == current)
                currentAt = i;
            Node moved = move(step, nodes[i], staying);
            if (moved.IsEmpty()) {
                staying.insert(nodes[i].Id());
                after[i] = nodes[i];
            } else {
                anyMoved = true;
                after[i] = std::move(moved);
            }
        }
    } catch (const Failure&) {
    }
    if (!anyMoved)
        return toolkit_.Beep();
    TV->SelectNodes(after, after[currentAt]);
}

void Form1::MoveUp()
{
    ShapeSelection("Move Up", false, [this](CompoundStep&, const Node& node, const auto& staying) {
        const Node previous = PreviousSibling(TV->Nodes(), node);
        if (previous.IsEmpty() || staying.count(previous.Id()))
            return Node();
        return MoveKeepingState("Move Up", node, node.Parent(), node.Row() - 1);
    });
}

void Form1::MoveDown()
{
    ShapeSelection("Move Down", true, [this](CompoundStep&, const Node& node, const auto& staying) {
        const Node next = node.Next();
        if (next.IsEmpty() || staying.count(next.Id()))
            return Node();
        return MoveKeepingState("Move Down", node, node.Parent(), node.Row() + 1);
    });
}

void Form1::Indent()
{
    ShapeSelection("Indent", false, [this](CompoundStep& step, const Node& node, const auto&) {
        const Node previous = PreviousSibling(TV->Nodes(), node);
        if (previous.IsEmpty())
            return Node();
        step.Watch(previous);
        const Node moved = MoveKeepingState("Indent", node, previous, previous.Children());
        step.Watch(moved);
        FitImagesToShape(previous);
        FitImagesToShape(moved);
        // The node stays in sight: its new parent opens.
        previous.SetExpanded(true);
        return moved;
    });
}

void Form1::Outdent()
{
    ShapeSelection("Outdent", true, [this](CompoundStep& step, const Node& node, const auto&) {
        const Node parent = node.Parent();
        if (parent.IsEmpty())
            return Node();
        step.Watch(parent);
        const Node moved = MoveKeepingState("Outdent", node, parent.Parent(), parent.Row() + 1);
        step.Watch(moved);
        FitImagesToShape(parent);
        FitImagesToShape(moved);
        return moved;
    });
}

// Before or after a row, the subtree becomes a sibling of the row's node there; below
// the last row, the last root. It keeps its expanded state, as the keyboard's moves do.
// A place in the dragged subtree, or the place it has already, moves nothing.
std::vector<Node> Form1::DraggedNodes() const
{
    std::vector<Node> selected = TV->SelectedNodes();
    if (std::find(selected.begin(), selected.end(), DragNode) != selected.end())
        return selected;
    return {DragNode};
}

namespace {

// True when node is one of tops or lies below one of them.
bool InAnySubtree(Node node, const std::vector<Node>& tops)
{
    for (; !node.IsEmpty(); node = node.Parent())
        if (std::find(tops.begin(), tops.end(), node) != tops.end())
            return true;
    return false;
}

} // namespace

void Form1::DropInLine(QObject*, const DropSpot& spot)
{
    const auto move = [&] {
        if (!DragNode.IsInTree() || (!spot.node.IsEmpty() && !spot.node.IsInTree()))
            return;
        const std::vector<Node> nodes = DraggedNodes();
        Node parent;
        std::int32_t row = TV->Nodes().RootCount();
        if (!spot.node.IsEmpty()) {
            parent = spot.node.Parent();
            row = spot.node.Row() + (spot.place == DropPlace::After ? 1 : 0);
        }
        if (InAnySubtree(parent, nodes))
            return;
        // The place it has already: nothing to do.
        if (nodes.size() == 1 && nodes.front().Parent() == parent
            && (nodes.front().Row() == row || nodes.front().Row() + 1 == row))
            return;
        CompoundStep step(*this, StepNameFor("Move", nodes));
        std::vector<Node> moved;
        Node current;
        for (const Node& node : nodes) {
            // The row counts the new siblings without the dragged node.
            const Node oldParent = node.Parent();
            if (oldParent == parent && node.Row() < row)
                --row;
            const bool wasCurrent = node == TV->SelectedItem();
            step.Watch(oldParent);
            moved.push_back(MoveKeepingState("Move", node, parent, row));
            step.Watch(moved.back());
            FitImagesToShape(oldParent);
            FitImagesToShape(moved.back());
            if (wasCurrent)
                current = moved.back();
            row = moved.back().Row() + 1;
        }
        if (nodes.size() > 1)
            TV->SelectNodes(moved, current.IsEmpty() ? TV->SelectedItem() : current);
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

void Form1::DropManyOnto(const std::vector<Node>& nodes, const Node& target)
{
    if (InAnySubtree(target, nodes))
        return;
    const CompoundStep step(*this, StepNameFor("Move", nodes));
    for (const Node& node : nodes) {
        const NodePath from = PathOf(node);
        const NodePath toParent = PathOf(target);
        const NodePath selectedBefore = PathOf(TV->SelectedItem());
        std::vector<MovedNode> before = MovedNodesOf(node);
        const std::string text = node.Text();
        if (!MoveNode(TV->Document(), node, target, toolkit_))
            return;
        NodePath to = PathOf(target);
        to.push_back(target.Children() - 1);
        Push(SubtreeMoveStep(TV->Document(), StepName("Move", text), from, toParent, std::move(to), std::move(before),
                             selectedBefore));
    }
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

void Form1::AddOutlineFrom(const QString& verb, const std::function<std::vector<Node>(const Node&, FileError&)>& add)
{
    const Node parent = TV->SelectedItem();
    const NodePath selectedBefore = PathOf(parent);
    FileError error;
    std::vector<Node> tops;
    {
        CompoundStep step(*this, verb);
        step.Watch(parent);
        tops = add(parent, error);
        for (const Node& top : tops)
            Push(SubtreeAddStep(TV->Document(), StepName(verb, top.Text()), PathOf(top), CopySubtree(top),
                                selectedBefore));
        if (!tops.empty() && !parent.IsEmpty()) {
            FitImagesToShape(parent);
            parent.SetExpanded(true);
        }
    }
    if (error.number != 0)
        ShowFailure(error);
    else if (tops.empty())
        toolkit_.Beep();
}

void Form1::ImportOutline()
{
    Outline outline;
    std::string path;
    FileError error;
    if (OutlineFileTransfer(CommonDialog1, toolkit_).AskImport(outline, path, error) != 0)
        return ShowFailure(error);
    if (path.empty())
        return;
    AddOutlineFrom("Import", [&](const Node& parent, FileError& failure) {
        try {
            return BuildOutline(TV->Document(), parent, outline);
        } catch (...) {
            failure = CaughtFailure();
            return std::vector<Node>();
        }
    });
}

void Form1::ExportOutlineAs()
{
    std::string path;
    FileError error;
    if (OutlineFileTransfer(CommonDialog1, toolkit_).AskExport(TV->Document(), path, error) != 0)
        ShowFailure(error);
}

Node Form1::AddCopy(const SubtreeCopy& subtree, const Node& parent, std::int32_t row)
{
    return InsertSubtree(TV->Document(), parent, row, subtree,
                         [this](const std::string& key) { return TV->Nodes().FreeKey(key); });
}

void Form1::Duplicate()
{
    ShapeSelection("Duplicate", false, [this](CompoundStep&, const Node& node, const auto&) {
        const SubtreeCopy subtree = CopySubtree(node);
        const NodePath selectedBefore = PathOf(TV->SelectedItem());
        const Node copy = AddCopy(subtree, node.Parent(), node.Row() + 1);
        // The copy is selected where its node was, for the redo too.
        if (node == TV->SelectedItem())
            TV->SetSelectedItem(copy);
        Push(SubtreeAddStep(TV->Document(), StepName("Duplicate", copy.Text()), PathOf(copy), CopySubtree(copy),
                            selectedBefore));
        return copy;
    });
}

void Form1::CopyWithSubtree()
{
    try {
        const std::vector<Node> nodes = TV->SelectedNodes();
        if (nodes.empty())
            return toolkit_.Beep();
        std::vector<SubtreeCopy> copies;
        std::size_t count = 0;
        for (const Node& node : nodes) {
            copies.push_back(CopySubtree(node));
            count += copies.back().size();
        }
        CopiedSubtrees = std::move(copies);
        // On the system clipboard too, for another window or another program.
        OutlineClipboard().CopySubtrees(nodes, toolkit_);
        statusBar()->showMessage(QString("Copied %1 node%2").arg(count).arg(count == 1 ? "" : "s"), 5000);
    } catch (const Failure&) {
        toolkit_.Beep();
    }
}

void Form1::PasteSubtrees()
{
    try {
        // What the system clipboard holds comes first: the nodes of another window, a list
        // copied from a text editor or a page.
        if (const OutlineClipboard clipboard; clipboard.CanPaste())
            return AddOutlineFrom("Paste", [&](const Node& parent, FileError& error) {
                return clipboard.Paste(TV->Document(), parent, &error);
            });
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
