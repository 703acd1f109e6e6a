// The window around the outline: its toolbar, the status bar's labels, the View and
// Help menus, and the place and size it keeps across runs.

#include "editor/form1.h"
#include "editor/step_text.h"
#include "qt/text_direction.h"
#include "qt/utf8_text.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <set>

namespace ramure {

namespace {

// KeepWindowPlace writes under these two keys and RestoreWindowPlace reads them back, so a renamed
// key leaves a place stored under the old name unread.
const char* const kGeometrySetting = "window/geometry";
const char* const kSplitterSetting = "window/splitter";

// A menu's or entry's text as it reads, its mnemonic's "&" gone and "&&" a single "&".
QString WithoutMnemonic(const QString& text)
{
    // An "&" with a character after it is skipped and that character is taken as it stands:
    // "&View" gives "View" and "Save && Close" gives "Save & Close". A lone "&" at the very end
    // has nothing to mark and stays.
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i)
        shown += text[i] == '&' && i + 1 < text.size() ? text[++i] : text[i];
    return shown;
}

// Every key of action, as the Help box lists them: "Ctrl+Shift+Z, Ctrl+Y".
QString KeysOf(const QAction* action)
{
    // An action without shortcuts gives an empty text. ShowShortcuts also compares this text with
    // "Esc", so its form matters beyond display.
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts())
        keys << key.toString(QKeySequence::NativeText);
    return keys.join(", ");
}

// Keeps the tree at a third of the splitter at least, whether the handle is dragged or
// the window shrinks: below that the fields would crowd it to a few letters.
class TreeShareKeeper : public QObject {
public:
    // The splitter is the keeper's parent and deletes it, so no one else needs to hold the keeper.
    explicit TreeShareKeeper(QSplitter* splitter) : QObject(splitter), splitter_(splitter)
    {
        splitter->installEventFilter(this);
        connect(splitter, &QSplitter::splitterMoved, this, &TreeShareKeeper::Keep);
    }
    // Acts only on a splitter of two panes. With 200 and 700 of 900, 200 * 3 is below 900 and the
    // panes become 301 and 599. The extra 1 makes up for the division rounding down: of 902, a
    // plain third of 300 would still fail the test, while 301 passes it.
    void Keep()
    {
        const QList<int> sizes = splitter_->sizes();
        if (sizes.size() != 2)
            return;
        const int total = sizes[0] + sizes[1];
        if (sizes[0] * 3 < total)
            splitter_->setSizes({total / 3 + 1, total - total / 3 - 1});
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees the resize before the splitter has shared out its new width, so Keep is
        // queued to run once the new sizes are there. Returning false lets the event go on to the
        // splitter.
        if (watched == splitter_ && event->type() == QEvent::Resize)
            QMetaObject::invokeMethod(this, &TreeShareKeeper::Keep, Qt::QueuedConnection);
        return false;
    }

private:
    QSplitter* splitter_;
};

} // namespace

// Needs TV, SaveInPlaceAction and the File, Edit and Node menu actions to exist already, as it
// puts those actions on the toolbar and connects to the tree's model.
void Form1::BuildWindowTools()
{
    MNview = menuBar()->addMenu(tr("&View"));
    MNview->setObjectName("MNview");
    MNviewExpandAll = MNview->addAction(tr("&Expand All"));
    MNviewExpandAll->setObjectName("MNviewExpandAll");
    MNviewExpandAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    MNviewCollapseAll = MNview->addAction(tr("&Collapse All"));
    MNviewCollapseAll->setObjectName("MNviewCollapseAll");
    MNviewCollapseAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    connect(MNviewExpandAll, &QAction::triggered, this, &Form1::ExpandAll);
    connect(MNviewCollapseAll, &QAction::triggered, this, &Form1::CollapseAll);

    MNhelp = menuBar()->addMenu(tr("&Help"));
    MNhelp->setObjectName("MNhelp");
    MNhelpKeys = MNhelp->addAction(tr("&Keyboard Shortcuts"));
    MNhelpKeys->setObjectName("MNhelpKeys");
    MNhelpKeys->setShortcut(QKeySequence::HelpContents);
    MNhelpAbout = MNhelp->addAction(tr("&About Ramure"));
    MNhelpAbout->setObjectName("MNhelpAbout");
    connect(MNhelpKeys, &QAction::triggered, this, &Form1::ShowShortcuts);
    connect(MNhelpAbout, &QAction::triggered, this, &Form1::ShowAbout);

    // The toolbar shares the menus' entries, pictures from the style.
    ToolBar = addToolBar(tr("Commands"));
    ToolBar->setObjectName("ToolBar");
    ToolBar->setMovable(false);
    // The icon is set on the shared action itself, so it belongs to the menu entry as well, and
    // disabling the action greys its button along with it.
    const auto tool = [this](QAction* action, QStyle::StandardPixmap picture) {
        action->setIcon(style()->standardIcon(picture));
        ToolBar->addAction(action);
    };
    tool(MNfileNew, QStyle::SP_FileIcon);
    tool(MNfileLoad, QStyle::SP_DialogOpenButton);
    tool(SaveInPlaceAction, QStyle::SP_DialogSaveButton);
    ToolBar->addSeparator();
    tool(MNeditUndo, QStyle::SP_ArrowBack);
    tool(MNeditRedo, QStyle::SP_ArrowForward);
    ToolBar->addSeparator();
    tool(MNnodeAddSibling, QStyle::SP_FileDialogNewFolder);
    tool(MNnodeDelete, QStyle::SP_TrashIcon);
    tool(MNnodeMoveUp, QStyle::SP_ArrowUp);
    tool(MNnodeMoveDown, QStyle::SP_ArrowDown);
    tool(MNnodeOutdent, QStyle::SP_ArrowLeft);
    tool(MNnodeIndent, QStyle::SP_ArrowRight);

    NodeCountLabel = new QLabel(this);
    NodeCountLabel->setObjectName("NodeCountLabel");
    NodePathLabel = new QLabel(this);
    NodePathLabel->setObjectName("NodePathLabel");
    // Without this a label guesses the format, and a node text such as "<b>Home</b>" would be
    // drawn as markup instead of being shown as written.
    NodePathLabel->setTextFormat(Qt::PlainText);
    statusBar()->addPermanentWidget(NodePathLabel);
    statusBar()->addPermanentWidget(NodeCountLabel);
    // The signals connected below only tell of later changes, so the first count is shown by hand.
    ShowNodeCount();
    const QAbstractItemModel* model = &TV->Model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &Form1::ShowNodeCount);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &Form1::ShowNodeCount);
    connect(model, &QAbstractItemModel::modelReset, this, &Form1::ShowNodeCount);
    connect(model, &QAbstractItemModel::modelReset, this, &Form1::ShowNodePath);
    // A changed text may belong to the selected node or to a node above it, and either one is part
    // of the path shown.
    connect(model, &QAbstractItemModel::dataChanged, this, &Form1::ShowNodePath);
    connect(TV, &TreeView::SelectedItemChanged, this, &Form1::ShowNodePath);
    // The last action, named as the Edit menu names it.
    document_.OnChange([this, done = document_.History().Index()]() mutable {
        // The lambda keeps in done the index it saw last, and the direction of the change tells a
        // step done from a step undone. From 2 to 3 the step just done is Command(2); from 3 back
        // to 2 the step undone is Command(2) again. The bounds keep an emptied history, index 0 of
        // count 0, from being asked for a command.
        const UndoHistory& history = document_.History();
        const std::int32_t index = history.Index();
        if (index > done && index > 0 && index <= history.Count())
            statusBar()->showMessage(StepText(history.Command(index - 1).Text()), 5000);
        else if (index < done && index < history.Count())
            statusBar()->showMessage(tr("Undone: %1").arg(StepText(history.Command(index).Text())), 5000);
        // Moved on even when no message was shown, or the next change would be compared with an
        // outdated index.
        done = index;
    });
}

void Form1::ShowNodeCount()
{
    // Only a count of exactly 1 takes the singular, so an empty tree reads "0 nodes".
    const std::int32_t count = document_.Tree().Nodes().Count();
    NodeCountLabel->setText(count == 1 ? tr("1 node") : tr("%1 nodes").arg(count));
}

void Form1::ShowNodePath()
{
    // Climbs from the selected node to its root and puts each text in front, so the path reads
    // from the root down, as in "Products > Tools > Saws". With nothing selected the loop does not
    // run and the label is emptied.
    QStringList path;
    for (Node node = TV->SelectedItem(); !node.IsEmpty() && node.IsInTree(); node = node.Parent())
        path.prepend(InOwnDirection(QString::fromStdString(node.Text())));
    NodePathLabel->setText(path.join(" > "));
}

void Form1::ExpandAll() { TV->expandAll(); }

void Form1::CollapseAll()
{
    // The open nodes are gathered before any is shut, so the walk is over when the states begin to
    // change. Pre-order puts a parent before its descendants, and the reversed list therefore
    // shuts them before it: A, its child B, then C are shut as C, B, A.
    std::vector<Node> open;
    std::int32_t depth = 0;
    for (Node node = TV->Nodes().First(); !node.IsEmpty(); node = NextInPreOrder(node, depth))
        if (node.Expanded())
            open.push_back(node);
    // The deepest first, so each row shuts with nothing open below it.
    for (auto node = open.rbegin(); node != open.rend(); ++node)
        node->SetExpanded(false);
}

void Form1::ShowShortcuts()
{
    // Made from the actions themselves: every key of every entry, so none goes unlisted.
    QString text;
    // Shared by the passes below, so an action that sits in two menus, or is found again among the
    // window's children, is written once. The test for shortcuts comes before the insert, so an
    // action without keys is not entered.
    std::set<const QAction*> listed;
    // A std::function, because the lambda has to call itself by name for submenus. The path grows
    // on the way down: the submenu Import of File lists its entries under "File, Import". An entry
    // that opens a submenu is only descended into, not listed itself.
    const std::function<void(const QString&, QMenu*)> walk = [&](const QString& path, QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (action->menu())
                walk(path + ", " + WithoutMnemonic(action->text()), action->menu());
            else if (!action->shortcuts().isEmpty() && listed.insert(action).second)
                text += path + ", " + WithoutMnemonic(action->text()) + ":  " + KeysOf(action) + "\n";
        }
    };
    for (QAction* menuEntry : menuBar()->actions())
        if (QMenu* menu = menuEntry->menu())
            walk(WithoutMnemonic(menu->title()), menu);
    text += "\n" + tr("In the window:") + "\n";
    text += tr("Save to the current file:  %1").arg(KeysOf(SaveInPlaceAction)) + "\n";
    // Its line is written just above, so it is marked here to keep the search through the child
    // actions from writing it again.
    listed.insert(SaveInPlaceAction);
    // The keys outside the menus: Escape on the tree, and whatever else the window holds.
    for (const QAction* action : findChildren<QAction*>())
        if (action != ClearSelectionAction && !action->shortcuts().isEmpty() && listed.insert(action).second)
            text += WithoutMnemonic(action->text()) + ":  " + KeysOf(action) + "\n";
    // The worded line names the key inside its translated text, so it fits only while Esc is the
    // sole key. Any other set, even "Esc, Ctrl+D", takes the general line built from the action.
    if (KeysOf(ClearSelectionAction) == "Esc")
        text += tr("Clear the selection (in the tree):  Esc") + "\n";
    else
        text += WithoutMnemonic(ClearSelectionAction->text()) + ":  " + KeysOf(ClearSelectionAction) + "\n";
    // This line and the next are fixed text, not read from an action, so a change to either key
    // has to be repeated here.
    text += tr("Open a node's whole subtree (in the tree):  *") + "\n";
    text += tr("Delete the selected node (in the tree):  Del") + "\n";
    toolkit_.ShowMessageBox(text.toStdString(), 0, ToUtf8(tr("Keyboard Shortcuts")));
}

void Form1::ShowAbout()
{
    const QString text = "Ramure " + QCoreApplication::applicationVersion() + "\n\n"
                       + tr("An outline editor for site menus: build the menu's entries, save them as a "
                            "tree file, and export the menu script for the Ovrel outline-menu library.");
    toolkit_.ShowMessageBox(text.toStdString(), 0, ToUtf8(tr("About Ramure")));
}

void Form1::RestoreWindowPlace()
{
    // QSettings finds its store by the application's names, so these must be set before this runs,
    // and be the same when KeepWindowPlace writes.
    const QSettings settings;
    // With nothing stored, as on a first run, placeRestored_ keeps its value and the window its
    // default place. The splitter's state is looked up separately, so either one may be missing.
    if (const QByteArray geometry = settings.value(kGeometrySetting).toByteArray(); !geometry.isEmpty())
        placeRestored_ = restoreGeometry(geometry);
    if (const QByteArray state = settings.value(kSplitterSetting).toByteArray(); !state.isEmpty())
        Splitter->restoreState(state);
}

void Form1::FitToScreen()
{
    // A window on no screen yet is measured against the primary one; without any screen it is left
    // as it is.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The frame the window manager draws around the window (the title bar), once known.
    const QRect frame = frameGeometry();
    // Before that the frame equals the window and the border comes out as 0 by 0.
    const QSize border = frame.size() - size();
    // The room for the contents is the screen less the border: 1024 by 700 with a title bar of 30
    // leaves 1024 by 670. The minimum sizes win over it, so on a very small screen the window may
    // still be larger than the screen.
    const QSize room = (available.size() - border).expandedTo(minimumSizeHint()).expandedTo(minimumSize());
    if (width() > room.width() || height() > room.height())
        resize(size().boundedTo(room));
    // Read again, as the resize above may have changed the frame that is now to be placed.
    const QRect fitted = frameGeometry();
    QPoint corner = fitted.topLeft();
    // The inner min pulls the right edge onto the screen, then the outer max holds the left edge,
    // so a frame wider than the screen still shows its left side. QRect's right() is the last
    // pixel inside, hence the + 1: on a screen from 0 to 1919, a frame 800 wide at 1500 moves to
    // 1120.
    corner.setX(std::max(available.left(), std::min(corner.x(), available.right() + 1 - fitted.width())));
    corner.setY(std::max(available.top(), std::min(corner.y(), available.bottom() + 1 - fitted.height())));
    if (corner != fitted.topLeft())
        move(corner);
}

void Form1::DescribeControls()
{
    // These names and descriptions are what a screen reader speaks for the controls.
    const auto describe = [](QWidget* widget, const QString& name, const QString& description) {
        widget->setAccessibleName(name);
        widget->setAccessibleDescription(description);
    };
    describe(TXTtext, tr("Text"), tr("The node's text, as the menu shows it"));
    describe(TXTurl, tr("URL"), tr("The page that the node's menu entry opens"));
    describe(TXTmessage, tr("Message"), tr("The message that the status bar shows while the pointer is on the entry"));
    describe(BTadd, tr("Add"), tr("Adds a node from the fields below the selected node"));
    describe(BTupdate, tr("Update"), tr("Gives the selected node the text, URL and message of the fields"));
    // The second argument tells translators which "Delete" this is, so the button can be worded
    // apart from other uses of the word.
    describe(BTdelete, tr("Delete", "button"), tr("Deletes the selected nodes with the nodes below them"));
    describe(TV, tr("Outline"), tr("The menu's entries: drag a node to move it, Delete removes it"));
    describe(TV->parentWidget(), tr("Outline"), tr("The outline, with the find bar below it while that is open"));
    describe(FieldsPanel, tr("Node fields"), tr("The text, URL and message of a node, and its buttons"));
    TV->Model().setHeaderData(0, Qt::Horizontal, tr("Outline"));
    // Each call would add one more keeper to the splitter, so DescribeControls is meant to run
    // once per window.
    new TreeShareKeeper(Splitter);
}

void Form1::KeepWindowPlace() const
{
    // Both values are opaque bytes that only restoreGeometry and restoreState can read back, so
    // they are stored untouched.
    QSettings settings;
    settings.setValue(kGeometrySetting, saveGeometry());
    settings.setValue(kSplitterSetting, Splitter->saveState());
}

} // namespace ramure
