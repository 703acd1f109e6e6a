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
#include "qt/failure_text.h"
#include "qt/utf8_text.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QSettings>
#include <QScopedValueRollback>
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
        if (!document_.Execute(std::move(command))) {
            toolkit_.Beep();
            return Say(TV->SelectedNodes().empty() ? tr("Nothing moved: no node is selected")
                                                   : tr("Nothing moved: the selected nodes have no room there"));
        }
        TV->SelectNodes(done.Nodes(), done.Current());
    } catch (const Failure& failure) {
        Refuse(tr("Nothing moved: %1"), failure.Number(), failure.Description());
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
    const QString refusal = tr("Not added: %1");
    try {
        const QScopedValueRollback writing(fieldsWriting_, true);
        const std::string key = EncodeKey(FieldText(TXTurl), FieldText(TXTmessage), AddKeySpaces);
        if (!Run(AddAtCommand(parent, row, key, FieldText(TXTtext)), refusal))
            return;
    } catch (const Failure& failure) {
        return Refuse(refusal, failure.Number(), failure.Description());
    }
    try {
        OfferNextNode();
    } catch (const Failure& failure) {
        Refuse("%1", failure.Number(), failure.Description());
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
    // Typing names the next node, in place of the text proposed.
    TXTtext->selectAll();
}

void Form1::ClearSelection() { TV->SetSelectedItem(Node()); }

void Form1::RenameNode(const Node& node, const QString& text)
{
    try {
        // The same text again changes nothing, yet the fields show the node all the same.
        FileError failure;
        if (!document_.Execute(RenameCommand(node, ToUtf8(text)), &failure) && failure.number != 0)
            return Refuse(tr("Not renamed: %1"), failure.number, failure.description);
        if (node == TV->SelectedItem())
            ShowSelectedNode();
    } catch (const Failure& failure) {
        Refuse(tr("Not renamed: %1"), failure.Number(), failure.Description());
    }
}

// ---- Copies of whole subtrees ------------------------------------------------

bool Form1::AddOutline(const std::string& verb, Outline outline)
{
    const QString refusal = verb == "Import" ? tr("Not imported: %1") : tr("Not pasted: %1");
    try {
        FileError failure;
        if (document_.Execute(AddOutlineCommand(verb, TV->SelectedItem(), std::move(outline)), &failure))
            return true;
        if (failure.number != 0) {
            Say(refusal.arg(FailureText(failure.number, failure.description)));
            ShowFailure(failure);
        } else {
            toolkit_.Beep();
            Say(refusal.arg(tr("it holds no node")));
        }
    } catch (const Failure& failure) {
        Refuse(refusal, failure.Number(), failure.Description());
    }
    return false;
}

void Form1::ImportOutline()
{
    Outline outline;
    std::string path;
    FileError error;
    OutlineFileTransfer transfer(CommonDialog1, toolkit_);
    transfer.StartIn(DialogFolder(DialogKind::Import));
    const std::int32_t failed = transfer.AskImport(outline, path, error);
    if (!path.empty())
        RememberFile(path, false, DialogKind::Import);
    if (failed != 0) {
        Say(tr("Not imported: %1").arg(FailureText(error.number, error.description)));
        return ShowFailure(error);
    }
    if (path.empty())
        return;
    const std::size_t count = outline.size();
    if (AddOutline("Import", std::move(outline)))
        Say(count == 1 ? tr("Imported 1 node from %1").arg(QFileInfo(FromUtf8(path)).fileName())
                       : tr("Imported %1 nodes from %2").arg(QString::number(count), QFileInfo(FromUtf8(path)).fileName()));
}

// The site's address that a sitemap's relative URLs start from, asked until it is
// absolute and remembered for the next sitemap; empty when the user cancels.
std::string Form1::AskSitemapBaseUrl()
{
    static constexpr const char* kBaseUrlSetting = "export/sitemapBaseUrl";
    QString url = QSettings().value(kBaseUrlSetting).toString();
    QString label = tr("Address of the site, that relative URLs start from (such as https://example.org/):");
    for (;;) {
        bool given = false;
        url = QInputDialog::getText(this, tr("Sitemap"), label, QLineEdit::Normal, url, &given).trimmed();
        if (!given)
            return {};
        if (IsAbsoluteBaseUrl(url.toStdString())) {
            QSettings().setValue(kBaseUrlSetting, url);
            return url.toStdString();
        }
        label = tr("The address needs a scheme and a host (such as https://example.org/):");
    }
}

void Form1::ExportOutlineAs()
{
    std::string path;
    FileError error;
    SitemapLeftOut leftOut;
    OutlineFileTransfer transfer(CommonDialog1, toolkit_);
    transfer.StartIn(DialogFolder(DialogKind::Export), NameBesideTree(""));
    if (transfer.AskExport(document_.Tree(), path, error, [this] { return AskSitemapBaseUrl(); }, &leftOut) != 0) {
        Say(tr("Not exported: %1").arg(FailureText(error.number, error.description)));
        return ShowFailure(error);
    }
    if (path.empty())
        return;
    RememberFile(path, false, DialogKind::Export);
    const QString name = QFileInfo(FromUtf8(path)).fileName();
    // Only a sitemap is written as .xml.
    if (!path.ends_with(".xml"))
        Say(tr("Outline exported to %1").arg(name));
    else if (leftOut.Total() == 0)
        Say(tr("Sitemap exported to %1").arg(name));
    else if (leftOut.Total() == 1)
        Say(tr("Sitemap exported to %1, 1 URL left out (other hosts, unsafe or mailto:, fragments)").arg(name));
    else
        Say(tr("Sitemap exported to %1, %2 URLs left out (other hosts, unsafe or mailto:, fragments)")
                .arg(name, QString::number(leftOut.Total())));
}

void Form1::CopyWithSubtree()
{
    try {
        const std::vector<Node> nodes = TV->SelectedNodes();
        if (nodes.empty()) {
            toolkit_.Beep();
            return Say(tr("Nothing copied: no node is selected"));
        }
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
    } catch (const Failure& failure) {
        Refuse(tr("Nothing copied: %1"), failure.Number(), failure.Description());
    }
}

void Form1::PasteSubtrees()
{
    try {
        // What the system clipboard holds comes first: the nodes of another window, a list
        // copied from a text editor or a page.
        if (const OutlineClipboard clipboard; clipboard.CanPaste()) {
            Outline outline;
            if (FileError error; clipboard.Read(outline, &error) != 0) {
                Say(tr("Not pasted: %1").arg(FailureText(error.number, error.description)));
                return ShowFailure(error);
            }
            AddOutline("Paste", std::move(outline));
            return;
        }
        if (copiedSubtrees_.empty()) {
            toolkit_.Beep();
            return Say(tr("Not pasted: nothing is copied (Edit, Copy with subtree)"));
        }
        Run(PasteCopiesCommand(TV->SelectedItem(), copiedSubtrees_), tr("Not pasted: %1"));
    } catch (const Failure& failure) {
        Refuse(tr("Not pasted: %1"), failure.Number(), failure.Description());
    }
}

} // namespace ramure
