// The outline's shaping commands, from the keyboard and the Node and Edit menus: reorder
// and indent, add beside or at the top, duplicate, copy and paste whole subtrees. Each is
// a command of the document, one undo step; the window picks the nodes and shows the
// selection the command leaves.

#include "editor/form1.h"
#include "editor/outline_clipboard.h"
#include "editor/outline_file_transfer.h"
#include "interchange/outline_items.h"

#include "document/outline_commands.h"
#include "outline/node_key.h"
#include "platform/failures.h"
#include "qt/utf8_text.h"

#include <QLineEdit>
#include <QStatusBar>

#include <algorithm>
#include <limits>
#include <utility>

namespace ramure {

void Form1::RunShape(Shape shape)
{
    try {
        std::unique_ptr<SelectingCommand> command = ShapeCommand(shape, TV->SelectedNodes(), TV->SelectedItem());
        SelectingCommand& done = *command;
        if (!document_.Execute(std::move(command)))
            return toolkit_.Beep();
        TV->SelectNodes(done.Nodes(), done.Current());
    } catch (const Failure&) {
        toolkit_.Beep();
    }
}

void Form1::MoveUp() { RunShape(Shape::MoveUp); }
void Form1::MoveDown() { RunShape(Shape::MoveDown); }
void Form1::Indent() { RunShape(Shape::Indent); }
void Form1::Outdent() { RunShape(Shape::Outdent); }
void Form1::Duplicate() { RunShape(Shape::Duplicate); }

std::vector<Node> Form1::DraggedNodes() const
{
    std::vector<Node> selected = TV->SelectedNodes();
    if (std::find(selected.begin(), selected.end(), dragNode_) != selected.end())
        return selected;
    return {dragNode_};
}

// Before or after a row, the subtree becomes a sibling of the row's node there; below
// the last row, the last root. It keeps its expanded state, as the keyboard's moves do.
void Form1::DropInLine(QObject*, const DropSpot& spot)
{
    StartWork();
    try {
        if (dragNode_.IsInTree() && (spot.node.IsEmpty() || spot.node.IsInTree())) {
            const std::vector<Node> nodes = DraggedNodes();
            std::unique_ptr<SelectingCommand> command =
                DropInLineCommand(nodes, spot.node, spot.place == DropPlace::After);
            SelectingCommand& done = *command;
            if (document_.Execute(std::move(command)) && nodes.size() > 1)
                TV->SelectNodes(done.Nodes(), done.Current());
        }
    } catch (const Failure&) {
        // A node gone meanwhile: nothing moves, and nothing is said, as for a drop onto a row.
    }
    TV->SetDropHighlight(Node());
    timerOpenNode_.stop();
    StopWork();
}

// ---- Add beside, add at the top ----------------------------------------------

void Form1::AddNodeAt(const Node& parent, std::int32_t row)
{
    try {
        const std::string key = EncodeKey(FieldText(TXTurl), FieldText(TXTmessage), AddKeySpaces);
        if (Run(AddAtCommand(parent, row, key, FieldText(TXTtext))))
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
    if (nodeCount_ == std::numeric_limits<std::int32_t>::max())
        Fail(FailureCode::NodeCountOverflow);
    ++nodeCount_;
    TXTtext->setText("New Node" + QString::number(nodeCount_));
    TXTurl->setText("file" + QString::number(nodeCount_) + ".html");
    TXTtext->setFocus();
}

void Form1::ClearSelection() { TV->SetSelectedItem(Node()); }

void Form1::RenameNode(const Node& node, const QString& text)
{
    try {
        // The same text again changes nothing, yet the fields show the node all the same.
        FileError failure;
        if (!document_.Execute(RenameCommand(node, ToUtf8(text)), &failure) && failure.number != 0)
            return toolkit_.Beep();
        if (node == TV->SelectedItem())
            ShowSelectedNode();
    } catch (const Failure&) {
        toolkit_.Beep();
    }
}

// ---- Copies of whole subtrees ------------------------------------------------

void Form1::AddOutline(const std::string& verb, Outline outline)
{
    try {
        FileError failure;
        if (document_.Execute(AddOutlineCommand(verb, TV->SelectedItem(), std::move(outline)), &failure))
            return;
        if (failure.number != 0)
            ShowFailure(failure);
        else
            toolkit_.Beep();
    } catch (const Failure&) {
        toolkit_.Beep();
    }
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
    AddOutline("Import", std::move(outline));
}

void Form1::ExportOutlineAs()
{
    std::string path;
    FileError error;
    if (OutlineFileTransfer(CommonDialog1, toolkit_).AskExport(document_.Tree(), path, error) != 0)
        ShowFailure(error);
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
        copiedSubtrees_ = std::move(copies);
        // On the system clipboard too, for another window or another program.
        OutlineClipboard().CopySubtrees(nodes, toolkit_);
        statusBar()->showMessage(count == 1 ? tr("Copied 1 node") : tr("Copied %1 nodes").arg(count), 5000);
    } catch (const Failure&) {
        toolkit_.Beep();
    }
}

void Form1::PasteSubtrees()
{
    try {
        // What the system clipboard holds comes first: the nodes of another window, a list
        // copied from a text editor or a page.
        if (const OutlineClipboard clipboard; clipboard.CanPaste()) {
            Outline outline;
            if (FileError error; clipboard.Read(outline, &error) != 0)
                return ShowFailure(error);
            return AddOutline("Paste", std::move(outline));
        }
        if (copiedSubtrees_.empty())
            return toolkit_.Beep();
        Run(PasteCopiesCommand(TV->SelectedItem(), copiedSubtrees_));
    } catch (const Failure&) {
        toolkit_.Beep();
    }
}

} // namespace ramure
