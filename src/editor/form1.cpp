#include "editor/form1.h"
#include "editor/file_drop.h"
#include "editor/find_bar.h"
#include "editor/publish_tools.h"

#include "document/outline_commands.h"
#include "outline/node_key.h"
#include "platform/failure_box.h"
#include "platform/failures.h"
#include "editor/step_text.h"
#include "qt/failure_text.h"
#include "qt/field_text_validator.h"
#include "qt/utf8_text.h"
#include "platform/text_stream.h"

#include <QAction>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSessionManager>
#include <QSplitter>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QStatusBar>

#include <limits>

namespace ramure {

namespace {

// Positions and sizes are kept in twips, 15 to a pixel at 96 dots per inch.
constexpr int Px(int twips) { return twips / 15; }

void Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(Px(left), Px(top), Px(width), Px(height));
}


// The window's client area, as large as the controls need at the first start.
class ClientArea : public QWidget {
public:
    ClientArea(QSize hint, QWidget* parent) : QWidget(parent), hint_(hint) {}
    QSize sizeHint() const override { return hint_; }

private:
    QSize hint_;
};


// Runs one step whose failure is passed over, as the selection sync and Delete want.
template <typename Step>
void IgnoringFailure(Step step)
{
    try {
        step();
    } catch (const Failure&) {
    }
}

} // namespace

Form1::Form1(Toolkit& toolkit, MenuPopup& popup, CommonDialog& dialog, QWidget* parent)
    : QMainWindow(parent),
      ImageList1(MakeNodeImages()),
      ILdrag(MakeDragImages()),
      CommonDialog1(dialog),
      toolkit_(toolkit),
      popup_(popup)
{
    ShowDocumentName();
    BuildControls();
    BuildMenus();
    BuildWindowTools();
    ConnectEvents();
    // Files from a file manager, dropped anywhere on the window; handled once the drop is
    // over, so that a box it shows does not hold the file manager's drag.
    auto* drops = new FileDropTarget(*this, {TV->viewport(), TXTtext, TXTurl, TXTmessage});
    connect(drops, &FileDropTarget::FilesDropped, this, &Form1::OpenDroppedFiles, Qt::QueuedConnection);
    // View: the preview in the browser and the link check, after the other menus.
    auto* publish = new PublishTools(*this, *TV, toolkit_, [this] { return document_.Path(); });
    // A page that no entry leads to gets one, and leaves the list.
    connect(publish->Panel, &ProblemsPanel::PageChosen, this,
            [this, publish](const QString& folder, const QString& page) {
                if (AddPageEntry(ToUtf8(folder), ToUtf8(page)))
                    publish->Panel->RemovePage(page);
            });
    recovery_.emplace(document_);
    document_.OnChange([this] { FollowSelectedNode(); });
    // On the status bar, not in a box: the copy is written from a timer while the author
    // types, and a modal box would take the keys meant for the outline, which is safe meanwhile.
    connect(&*recovery_, &RecoveryKeeper::CopyNotWritten, this, [this](const QString& reason) {
        statusBar()->showMessage(tr("No recovery copy is kept (%1); save to keep the changes safe").arg(reason));
    });
    timerOpenNode_.setInterval(1000);
    timerOpenNode_.setSingleShot(false);
    UpdateActions();
    // The whole size the controls ask for (adjustSize would keep to two thirds of the screen).
    resize(sizeHint());
    RestoreWindowPlace();
    FitToScreen();
    TXTtext->setFocus();
}

// The tree view goes with the window's children, after this destructor: what it says on
// its way out (its selection and rows going) must not reach a window half gone.
Form1::~Form1()
{
    recovery_.reset();
    disconnect(TV, nullptr, this, nullptr);
    disconnect(&TV->Model(), nullptr, this, nullptr);
    disconnect(TV->selectionModel(), nullptr, this, nullptr);
    disconnect(find_, nullptr, this, nullptr);
    // The view, before the document it shows.
    delete centralWidget();
}

void Form1::ShowDocumentName()
{
    const QString name =
        document_.Path().empty() ? tr("Untitled") : QFileInfo(FromUtf8(document_.Path())).fileName();
    setWindowTitle(name + "[*] - Ramure");
    setWindowModified(document_.IsModified());
}

void Form1::UpdateActions()
{
    const UndoHistory& history = document_.History();
    MNeditUndo->setEnabled(history.CanUndo());
    // A node's "&" stays a character of its text, not the entry's mnemonic.
    const auto named = [](const std::string& step) { return StepText(step).replace('&', "&&"); };
    MNeditUndo->setText(history.CanUndo() ? tr("&Undo %1").arg(named(history.UndoText())) : tr("&Undo"));
    MNeditRedo->setEnabled(history.CanRedo());
    MNeditRedo->setText(history.CanRedo() ? tr("Re&do %1").arg(named(history.RedoText())) : tr("Re&do"));
    ShowDocumentName();
    // The shaping commands where one of the selected nodes has the room to move; the
    // Node menu's own first entries stay enabled, and beep where they cannot act.
    bool anyNode = false, anyBefore = false, anyAfter = false, anyParent = false;
    IgnoringFailure([&] {
        for (const Node& node : TV->SelectedNodes()) {
            anyNode = true;
            anyBefore |= node.Row() > 0;
            anyAfter |= !node.Next().IsEmpty();
            anyParent |= !node.Parent().IsEmpty();
        }
    });
    MNnodeMoveUp->setEnabled(anyBefore);
    MNnodeIndent->setEnabled(anyBefore);
    MNnodeMoveDown->setEnabled(anyAfter);
    MNnodeOutdent->setEnabled(anyParent);
    for (QAction* action : {MNnodeDuplicate, MNnodeRename, MNeditCopySubtree})
        action->setEnabled(anyNode);
}

bool Form1::Run(std::unique_ptr<OutlineCommand> command, const QString& refusal)
{
    FileError failure;
    if (document_.Execute(std::move(command), &failure))
        return true;
    // A command that changed nothing (an Update to the values the node has) is no failure.
    if (failure.number != 0)
        Refuse(refusal, failure.number, failure.description);
    return false;
}

void Form1::Say(const QString& text) { statusBar()->showMessage(text, 8000); }

void Form1::Refuse(const QString& refusal, std::int32_t number, const std::string& description)
{
    toolkit_.Beep();
    Say(refusal.arg(FailureText(number, description)));
}

void Form1::UndoStep()
{
    document_.Undo();
    if (!TV->SelectedItem().IsEmpty())
        ShowSelectedNode();
}

void Form1::RedoStep()
{
    document_.Redo();
    if (!TV->SelectedItem().IsEmpty())
        ShowSelectedNode();
}

// At its first start the window has its controls where they have always been: the tree
// on the left, the fields and buttons in a panel on its right. The tree and the panel
// stand in a splitter; as the window grows, the tree takes the space.
void Form1::BuildControls()
{
    auto* client = new ClientArea(QSize(Px(9180), Px(7185)), this);
    setCentralWidget(client);
    auto* layout = new QHBoxLayout(client);
    layout->setContentsMargins(Px(60), Px(60), Px(60), Px(90));
    Splitter = new QSplitter(Qt::Horizontal, client);
    Splitter->setObjectName("Splitter");
    Splitter->setHandleWidth(Px(3480 - 60 - 3315));
    Splitter->setChildrenCollapsible(false);
    layout->addWidget(Splitter);
    FieldsPanel = new QWidget(Splitter);
    FieldsPanel->setObjectName("FieldsPanel");
    // The panel's controls keep their places, counted from the panel's corner.
    constexpr int kPanelLeft = 3480;
    constexpr int kPanelTop = 60;
    QWidget* const panel = FieldsPanel;
    const auto placeInPanel = [](QWidget* widget, int left, int top, int width, int height) {
        Place(widget, left - kPanelLeft, top - kPanelTop, width, height);
    };

    auto makeBox = [&](const QString& name, const QString& text, int top) {
        auto* box = new QLineEdit(text, panel);
        box->setObjectName(name);
        box->setValidator(new FieldTextValidator(box));
        // Long texts are the user's business; the default cap would cut them silently.
        box->setMaxLength(std::numeric_limits<int>::max());
        placeInPanel(box, 3480, top, 5595, 315);
        return box;
    };
    auto makeButton = [&](const QString& name, const QString& caption, int left) {
        auto* button = new QPushButton(caption, panel);
        button->setObjectName(name);
        button->setAutoDefault(false);
        placeInPanel(button, left, 2220, 855, 555);
        return button;
    };
    auto makeLabel = [&](const QString& name, const QString& caption, int top) {
        auto* label = new QLabel(caption, panel);
        label->setObjectName(name);
        label->move(Px(3480 - kPanelLeft), Px(top - kPanelTop));
        label->adjustSize();
        return label;
    };

    // The fields' first values become the outline's data: they stay as the tree files know them.
    TXTtext = makeBox("TXTtext", "New Node", 420);
    TXTurl = makeBox("TXTurl", "", 1080);
    TXTmessage = makeBox("TXTmessage", "", 1800);
    BTadd = makeButton("BTadd", tr("ADD"), 3480);
    // The tree, with the find bar below it while that is open.
    auto* treeColumn = new QWidget(Splitter);
    treeColumn->setObjectName("TreeColumn");
    auto* column = new QVBoxLayout(treeColumn);
    column->setContentsMargins(0, 0, 0, 0);
    TV = new TreeView(document_.Tree(), ImageList1, treeColumn);
    column->addWidget(TV);
    find_ = new FindBar(*TV, document_, treeColumn);
    find_->hide();
    column->addWidget(find_);
    Splitter->insertWidget(0, treeColumn);
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    FieldsPanel->setMinimumWidth(Px(9180 - 60 - 3480));
    // Room for the tree to keep a third of the splitter beside the fields at their narrowest.
    client->setMinimumWidth(Px(60) * 2 + Splitter->handleWidth() + FieldsPanel->minimumWidth() * 3 / 2);
    TV->setMinimumSize(Px(1500), Px(1500));
    Splitter->setSizes({Px(3315), Px(9180 - 60 - 3480)});
    BTupdate = makeButton("BTupdate", tr("UPdate"), 4440);
    BTdelete = makeButton("BTdelete", tr("Delete", "button"), 5400);
    Label3 = makeLabel("Label3", tr("&Text :"), 180);
    Label1 = makeLabel("Label1", tr("&URL :"), 840);
    Label2 = makeLabel("Label2", tr("&Message :"), 1560);
    // Alt and the underlined letter of a label take the focus to its field.
    Label3->setBuddy(TXTtext);
    Label1->setBuddy(TXTurl);
    Label2->setBuddy(TXTmessage);
    DescribeControls();

    QWidget* order[] = {TXTtext, TXTurl, TXTmessage, BTadd, TV, BTupdate, BTdelete};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void Form1::BuildMenus()
{
    auto entry = [this](QMenu* menu, const QString& name, const QString& caption) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        return action;
    };
    MNfile = menuBar()->addMenu(tr("&File"));
    MNfile->setObjectName("MNfile");
    MNfileNew = entry(MNfile, "MNfileNew", tr("&New"));
    MNfileLoad = entry(MNfile, "MNfileLoad", tr("&Load"));
    MNfileSave = entry(MNfile, "MNfileSave", tr("&Save"));
    MNfile->addSeparator()->setObjectName("MNfileSep");
    MNfileOvrel = entry(MNfile, "MNfileOvrel", tr("Save for &Ovrel use"));
    MNfile->addSeparator();
    MNfileNew->setShortcut(QKeySequence::New);
    MNfileLoad->setShortcut(QKeySequence::Open);
    MNfileSaveAs = entry(MNfile, "MNfileSaveAs", tr("Save &As..."));
    MNfileSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    MNfileRecent = MNfile->addMenu(tr("Open &Recent"));
    MNfileRecent->setObjectName("MNfileRecent");
    MNfileImport = entry(MNfile, "MNfileImport", tr("&Import..."));
    MNfileImportSite = entry(MNfile, "MNfileImportSite", tr("Site &folder..."));
    MNfileImportSite->setStatusTip(tr("Import an entry for each HTML page of a site folder"));
    MNfileExportAs = entry(MNfile, "MNfileExportAs", tr("&Export As..."));
    MNfile->addSeparator();
    MNfileQuit = entry(MNfile, "MNfileQuit", tr("&Quit"));
    MNfileQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    MNfileQuit->setMenuRole(QAction::QuitRole);
    ShowRecentFiles();
    SaveInPlaceAction = new QAction(tr("Save in place"), this);
    SaveInPlaceAction->setObjectName("SaveInPlaceAction");
    SaveInPlaceAction->setShortcut(QKeySequence::Save);
    addAction(SaveInPlaceAction);

    // Edit holds what the outline's commands left to undo and redo, each named.
    MNedit = menuBar()->addMenu(tr("&Edit"));
    MNedit->setObjectName("MNedit");
    MNeditUndo = entry(MNedit, "MNeditUndo", tr("&Undo"));
    MNeditUndo->setShortcuts(QKeySequence::Undo);
    MNeditRedo = entry(MNedit, "MNeditRedo", tr("Re&do"));
    MNeditRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});

    MNnode = menuBar()->addMenu(tr("&Node"));
    MNnode->setObjectName("MNnode");
    MNnodeAdd = entry(MNnode, "MNnodeAdd", tr("&Add"));
    MNnodeUpdate = entry(MNnode, "MNnodeUpdate", tr("&Update"));
    MNnodeDelete = entry(MNnode, "MNnodeDelete", tr("&Delete"));
    MNnode->addSeparator()->setObjectName("MNnodeSep");
    MNnodeCopy = entry(MNnode, "MNnodeCopy", tr("&Copy"));
    MNnodePaste = entry(MNnode, "MNnodePaste", tr("&paste as child"));
    MNnodeOver = entry(MNnode, "MNnodeOver", tr("&Over write"));
    // The shaping commands, each with its key.
    MNnode->addSeparator();
    auto command = [&](const QString& name, const QString& caption, QList<QKeySequence> keys) {
        QAction* action = entry(MNnode, name, caption);
        action->setShortcuts(keys);
        return action;
    };
    MNnodeMoveUp = command("MNnodeMoveUp", tr("&Move Up"), {QKeySequence(Qt::ALT | Qt::Key_Up)});
    MNnodeMoveDown = command("MNnodeMoveDown", tr("Move Do&wn"), {QKeySequence(Qt::ALT | Qt::Key_Down)});
    MNnodeIndent = command("MNnodeIndent", tr("&Indent"), {QKeySequence(Qt::ALT | Qt::Key_Right)});
    MNnodeOutdent = command("MNnodeOutdent", tr("Ou&tdent"), {QKeySequence(Qt::ALT | Qt::Key_Left)});
    MNnodeAddSibling = command("MNnodeAddSibling", tr("Add &Sibling"),
                               {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    MNnodeAddRoot = command("MNnodeAddRoot", tr("Add &Root"),
                            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Enter)});
    MNnodeDuplicate = command("MNnodeDuplicate", tr("Dup&licate"), {QKeySequence(Qt::CTRL | Qt::Key_D)});
    MNnodeRename = command("MNnodeRename", tr("Re&name"), {QKeySequence(Qt::Key_F2)});

    MNedit->addSeparator();
    MNeditFind = entry(MNedit, "MNeditFind", tr("&Find..."));
    MNeditFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    MNeditFindNext = entry(MNedit, "MNeditFindNext", tr("Find &Next"));
    MNeditFindNext->setShortcut(QKeySequence(Qt::Key_F3));
    MNeditReplace = entry(MNedit, "MNeditReplace", tr("&Replace..."));
    MNeditReplace->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    MNedit->addSeparator();
    MNeditCopySubtree = entry(MNedit, "MNeditCopySubtree", tr("&Copy with subtree"));
    MNeditCopySubtree->setShortcuts(QKeySequence::Copy);
    MNeditPaste = entry(MNedit, "MNeditPaste", tr("&Paste"));
    MNeditPaste->setShortcuts(QKeySequence::Paste);
    // Escape belongs to the tree: in a field, or in a row being edited, it does what it does there.
    ClearSelectionAction = new QAction(tr("Clear selection"), TV);
    ClearSelectionAction->setObjectName("ClearSelectionAction");
    ClearSelectionAction->setShortcut(Qt::Key_Escape);
    ClearSelectionAction->setShortcutContext(Qt::WidgetShortcut);
    TV->addAction(ClearSelectionAction);
}

void Form1::ConnectEvents()
{
    auto deleteSelected = [this] { TV_KeyUp(KeyCodeDelete, 0); };
    connect(BTadd, &QPushButton::clicked, this, &Form1::AddNode);
    connect(BTupdate, &QPushButton::clicked, this, &Form1::UpdateNode);
    connect(BTdelete, &QPushButton::clicked, this, deleteSelected);
    connect(MNnodeAdd, &QAction::triggered, this, &Form1::AddNode);
    connect(MNnodeUpdate, &QAction::triggered, this, &Form1::UpdateNode);
    connect(MNnodeDelete, &QAction::triggered, this, deleteSelected);
    connect(MNnodeCopy, &QAction::triggered, this, &Form1::CopyNode);
    connect(MNnodePaste, &QAction::triggered, this, &Form1::PasteAsChild);
    connect(MNnodeOver, &QAction::triggered, this, &Form1::OverWrite);
    connect(MNeditUndo, &QAction::triggered, this, &Form1::UndoStep);
    connect(MNeditRedo, &QAction::triggered, this, &Form1::RedoStep);
    document_.OnChange([this] { UpdateActions(); });
    connect(TV->selectionModel(), &QItemSelectionModel::selectionChanged, this, &Form1::UpdateActions);
    connect(TV, &TreeView::SelectedItemChanged, this, &Form1::UpdateActions);
    connect(MNnodeMoveUp, &QAction::triggered, this, &Form1::MoveUp);
    connect(MNnodeMoveDown, &QAction::triggered, this, &Form1::MoveDown);
    connect(MNnodeIndent, &QAction::triggered, this, &Form1::Indent);
    connect(MNnodeOutdent, &QAction::triggered, this, &Form1::Outdent);
    connect(MNnodeAddSibling, &QAction::triggered, this, &Form1::AddSibling);
    connect(MNnodeAddRoot, &QAction::triggered, this, &Form1::AddRoot);
    connect(MNnodeDuplicate, &QAction::triggered, this, &Form1::Duplicate);
    connect(MNnodeRename, &QAction::triggered, this, [this] {
        if (const QModelIndex current = TV->currentIndex(); current.isValid() && !TV->SelectedItem().IsEmpty())
            TV->edit(current);
    });
    connect(TV, &TreeView::TextTyped, this, &Form1::RenameNode);
    connect(MNeditCopySubtree, &QAction::triggered, this, &Form1::CopyWithSubtree);
    connect(MNeditPaste, &QAction::triggered, this, &Form1::PasteSubtrees);
    connect(ClearSelectionAction, &QAction::triggered, this, &Form1::ClearSelection);
    connect(MNeditFind, &QAction::triggered, find_, &FindBar::ShowFind);
    connect(MNeditFindNext, &QAction::triggered, find_, &FindBar::FindNext);
    connect(MNeditReplace, &QAction::triggered, find_, &FindBar::ShowReplace);
    find_->SetSelectionSource([this] { return TV->SelectedNodes(); });
    connect(find_, &FindBar::Said, this, [this](const QString& said) { statusBar()->showMessage(said, 10000); });
    connect(find_, &FindBar::Refused, this, [this] { toolkit_.Beep(); });
    connect(find_, &FindBar::Replaced, this, [this] {
        if (!TV->SelectedItem().IsEmpty())
            ShowSelectedNode();
    });
    connect(MNfileNew, &QAction::triggered, this, [this] {
        if (MaySetAsideChanges())
            NewTree();
    });
    connect(MNfileLoad, &QAction::triggered, this, &Form1::LoadDocument);
    connect(MNfileSave, &QAction::triggered, this, &Form1::SaveDocument);
    connect(MNfileSaveAs, &QAction::triggered, this, &Form1::SaveDocument);
    connect(SaveInPlaceAction, &QAction::triggered, this, &Form1::SaveInPlace);
    // A session that ends asks as a close does, where it lets the window ask at all.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& session) {
        if (!session.allowsInteraction())
            recovery_->LeaveCopy();
        else if (!MaySetAsideChanges())
            session.cancel();
    });
    connect(MNfileOvrel, &QAction::triggered, this, &Form1::ExportMenuScript);
    connect(MNfileImport, &QAction::triggered, this, &Form1::ImportOutline);
    connect(MNfileImportSite, &QAction::triggered, this, &Form1::ImportSite);
    connect(MNfileExportAs, &QAction::triggered, this, &Form1::ExportOutlineAs);
    // Closing asks about unsaved changes, as the window's close button does.
    connect(MNfileQuit, &QAction::triggered, this, &QWidget::close);

    connect(TV, &TreeView::KeyUp, this, &Form1::TV_KeyUp);
    connect(TV, &TreeView::MouseDown, this, &Form1::TV_MouseDown);
    connect(TV, &TreeView::MouseMove, this, &Form1::TV_MouseMove);
    connect(TV, &TreeView::MouseUp, this, &Form1::TV_MouseUp);
    connect(TV, &TreeView::DragOver, this, &Form1::TV_DragOver);
    connect(TV, &TreeView::DragDrop, this, &Form1::TV_DragDrop);
    connect(TV, &TreeView::DragEnded, this, &Form1::TV_DragEnded);
    // Whatever moved the selection (a click, a key, the press of a drag), the fields show
    // the node selected now, so an Update never writes one node's values into another.
    connect(TV, &TreeView::SelectedItemChanged, this, [this] {
        if (!TV->SelectedItem().IsEmpty())
            ShowSelectedNode();
    });
    connect(&timerOpenNode_, &QTimer::timeout, this, &Form1::TimerOpenNode_Timer);
    // The tree opens so many levels and no deeper; the window says so when it stops there.
    connect(TV, &TreeView::DepthLimitReached, this, [this] {
        statusBar()->showMessage(tr("Nodes on level %1 stay collapsed").arg(TreeView::MaxLevels), 10000);
    });
}

void Form1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (centred_)
        return;
    centred_ = true;
    // A window that had a place of its own comes back there, as far as the screen allows.
    if (!placeRestored_)
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            FitToScreen();
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    FitToScreen();
}

void Form1::ShowFailure(std::int32_t number, const std::string& description)
{
    ShowFailureBox(toolkit_, number, ToUtf8(FailureText(number, description)));
}

// ---- Editing -----------------------------------------------------------------

void Form1::AddNode()
{
    const QString refusal = tr("Not added: %1");
    try {
        const QScopedValueRollback writing(fieldsWriting_, true);
        const std::string key = EncodeKey(FieldText(TXTurl), FieldText(TXTmessage), AddKeySpaces);
        if (!Run(AddCommand(TV->SelectedItem(), key, FieldText(TXTtext)), refusal))
            return;
    } catch (const Failure& failure) {
        return Refuse(refusal, failure.Number(), failure.Description());
    }
    try {
        OfferNextNode();
    } catch (const Failure& failure) {
        // The node is in; only the next fields cannot be numbered.
        Refuse("%1", failure.Number(), failure.Description());
    }
}

void Form1::UpdateNode()
{
    const QString refusal = tr("Not updated: %1");
    try {
        const QScopedValueRollback writing(fieldsWriting_, true);
        const std::string key = EncodeKey(FieldText(TXTurl), FieldText(TXTmessage), UpdateKeySpaces);
        Run(UpdateCommand(TV->SelectedItem(), FieldText(TXTtext), key), refusal);
    } catch (const Failure& failure) {
        Refuse(refusal, failure.Number(), failure.Description());
    }
    // The fields keep what was typed, a refused key too, for the user to mend.
    FollowSelectedNode();
}

void Form1::TV_KeyUp(KeyCode keyCode, int)
{
    if (keyCode != KeyCodeDelete)
        return;
    IgnoringFailure([&] {
        const std::vector<Node> nodes = TV->SelectedNodes();
        if (nodes.empty())
            return;
        const std::string firstText = nodes.front().Text();
        qsizetype below = 0;
        for (const Node& node : nodes)
            below += CountBelow(node);
        if (!document_.Execute(DeleteCommand(nodes)))
            return;
        // Delete stays immediate; the status bar says what went and how to get it back.
        const QString what = nodes.size() == 1 ? FromUtf8(firstText) : QString::number(nodes.size());
        const QString more = QString::number(below);
        QString said;
        if (nodes.size() == 1)
            said = below == 0   ? tr("Deleted %1 - Ctrl+Z to undo").arg(what)
                   : below == 1 ? tr("Deleted %1 and 1 node below it - Ctrl+Z to undo").arg(what)
                                : tr("Deleted %1 and %2 nodes below it - Ctrl+Z to undo").arg(what, more);
        else
            said = below == 0   ? tr("Deleted %1 nodes - Ctrl+Z to undo").arg(what)
                   : below == 1 ? tr("Deleted %1 nodes and 1 node below them - Ctrl+Z to undo").arg(what)
                                : tr("Deleted %1 nodes and %2 nodes below them - Ctrl+Z to undo").arg(what, more);
        statusBar()->showMessage(said);
    });
}

void Form1::NewTree()
{
    document_.New();
    // What the status bar said was of the outline gone.
    statusBar()->clearMessage();
}

void Form1::TV_MouseUp(int button, int, double x, double y)
{
    if (!TV->SelectedItem().IsEmpty()) {
        // A release over blank space names no node; the selection then stays as it is.
        IgnoringFailure([&] {
            const Node hit = TV->HitTest(x, y);
            if (!hit.IsEmpty())
                TV->SetSelectedItem(hit);
        });
        ShowSelectedNode();
    }
    if (button == ButtonRight)
        popup_.Popup(*MNnode, TV->viewport()->mapToGlobal(QPoint(static_cast<int>(x), static_cast<int>(y))));
}

void Form1::ShowSelectedNode()
{
    IgnoringFailure([&] {
        shownText_ = TV->SelectedItem().Text();
        shownKey_ = TV->SelectedItem().Key();
    });
    IgnoringFailure([&] { TXTtext->setText(FieldTextValidator::Kept(FromUtf8(TV->SelectedItem().Text()))); });
    IgnoringFailure([&] {
        const std::string key = TV->SelectedItem().Key();
        const KeyParts parts = SplitKey(key);
        if (!parts.hasUrl)
            Fail(FailureCode::KeyHasNoUrl);
        TXTurl->setText(FieldTextValidator::Kept(FromUtf8(DecodeKeyUrl(parts.url))));
    });
    IgnoringFailure([&] {
        const std::string key = TV->SelectedItem().Key();
        TXTmessage->setText(FieldTextValidator::Kept(FromUtf8(SplitKey(key).message)));
    });
}

void Form1::FollowSelectedNode()
{
    IgnoringFailure([&] {
        const Node selected = TV->SelectedItem();
        if (selected.IsEmpty() || !selected.IsInTree())
            return;
        if (fieldsWriting_) {
            // The fields hold what the node was given: they stay as typed.
            shownText_ = selected.Text();
            shownKey_ = selected.Key();
        } else if (selected.Text() != shownText_ || selected.Key() != shownKey_) {
            ShowSelectedNode();
        }
    });
}

// ---- Node clipboard ----------------------------------------------------------

void Form1::CopyNode()
{
    IgnoringFailure([&] { copiedNode_ = TV->SelectedItem(); });
}

void Form1::PasteAsChild()
{
    const Node selected = TV->SelectedItem();
    if (selected.IsEmpty())
        return;
    const QString refusal = tr("Not pasted: %1");
    if (copiedNode_.IsEmpty())
        return Refuse(refusal, 0, ToUtf8(tr("no node is copied (Node, Copy)")));
    try {
        Run(PasteAsChildCommand(selected, copiedNode_), refusal);
    } catch (const Failure& failure) {
        Refuse(refusal, failure.Number(), failure.Description());
    }
}

void Form1::OverWrite()
{
    const Node selected = TV->SelectedItem();
    if (selected.IsEmpty())
        return;
    const QString refusal = tr("Not overwritten: %1");
    if (copiedNode_.IsEmpty())
        return Refuse(refusal, 0, ToUtf8(tr("no node is copied (Node, Copy)")));
    try {
        Run(OverWriteCommand(selected, copiedNode_), refusal);
    } catch (const Failure& failure) {
        Refuse(refusal, failure.Number(), failure.Description());
    }
}

} // namespace ramure
