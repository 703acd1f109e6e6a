// The window around the outline: its toolbar, the status bar's labels, the View and
// Help menus, and the place and size it keeps across runs.

#include "editor/form1.h"
#include "editor/step_text.h"
#include "qt/text_direction.h"
#include "qt/utf8_text.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace ramure {

namespace {

const char* const kGeometrySetting = "window/geometry";
const char* const kSplitterSetting = "window/splitter";

} // namespace

void Form1::BuildWindowTools()
{
    MNview = menuBar()->addMenu(tr("View"));
    MNview->setObjectName("MNview");
    MNviewExpandAll = MNview->addAction(tr("Expand All"));
    MNviewExpandAll->setObjectName("MNviewExpandAll");
    MNviewExpandAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    MNviewCollapseAll = MNview->addAction(tr("Collapse All"));
    MNviewCollapseAll->setObjectName("MNviewCollapseAll");
    MNviewCollapseAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    connect(MNviewExpandAll, &QAction::triggered, this, &Form1::ExpandAll);
    connect(MNviewCollapseAll, &QAction::triggered, this, &Form1::CollapseAll);

    MNhelp = menuBar()->addMenu(tr("Help"));
    MNhelp->setObjectName("MNhelp");
    MNhelpKeys = MNhelp->addAction(tr("Keyboard Shortcuts"));
    MNhelpKeys->setObjectName("MNhelpKeys");
    MNhelpKeys->setShortcut(QKeySequence::HelpContents);
    MNhelpAbout = MNhelp->addAction(tr("About Ramure"));
    MNhelpAbout->setObjectName("MNhelpAbout");
    connect(MNhelpKeys, &QAction::triggered, this, &Form1::ShowShortcuts);
    connect(MNhelpAbout, &QAction::triggered, this, &Form1::ShowAbout);

    // The toolbar shares the menus' entries, pictures from the style.
    ToolBar = addToolBar(tr("Commands"));
    ToolBar->setObjectName("ToolBar");
    ToolBar->setMovable(false);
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
    NodePathLabel->setTextFormat(Qt::PlainText);
    statusBar()->addPermanentWidget(NodePathLabel);
    statusBar()->addPermanentWidget(NodeCountLabel);
    ShowNodeCount();
    const QAbstractItemModel* model = &TV->Model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &Form1::ShowNodeCount);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &Form1::ShowNodeCount);
    connect(model, &QAbstractItemModel::modelReset, this, &Form1::ShowNodeCount);
    connect(model, &QAbstractItemModel::modelReset, this, &Form1::ShowNodePath);
    connect(model, &QAbstractItemModel::dataChanged, this, &Form1::ShowNodePath);
    connect(TV, &TreeView::SelectedItemChanged, this, &Form1::ShowNodePath);
    // The last action, named as the Edit menu names it.
    document_.OnChange([this, done = document_.History().Index()]() mutable {
        const UndoHistory& history = document_.History();
        const std::int32_t index = history.Index();
        if (index > done && index > 0 && index <= history.Count())
            statusBar()->showMessage(StepText(history.Command(index - 1).Text()), 5000);
        else if (index < done && index < history.Count())
            statusBar()->showMessage(tr("Undone: %1").arg(StepText(history.Command(index).Text())), 5000);
        done = index;
    });
}

void Form1::ShowNodeCount()
{
    const std::int32_t count = document_.Tree().Nodes().Count();
    NodeCountLabel->setText(count == 1 ? tr("1 node") : tr("%1 nodes").arg(count));
}

void Form1::ShowNodePath()
{
    QStringList path;
    for (Node node = TV->SelectedItem(); !node.IsEmpty() && node.IsInTree(); node = node.Parent())
        path.prepend(InOwnDirection(QString::fromStdString(node.Text())));
    NodePathLabel->setText(path.join(" > "));
}

void Form1::ExpandAll() { TV->expandAll(); }

void Form1::CollapseAll()
{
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
    QString text;
    for (QAction* menuEntry : menuBar()->actions()) {
        QMenu* menu = menuEntry->menu();
        if (!menu)
            continue;
        for (QAction* action : menu->actions())
            if (!action->shortcut().isEmpty())
                text += menu->title() + ", " + action->text() + ":  " + action->shortcut().toString(QKeySequence::NativeText)
                      + "\n";
    }
    text += "\n" + tr("In the window:") + "\n";
    text += tr("Save to the current file:  %1").arg(SaveInPlaceAction->shortcut().toString(QKeySequence::NativeText)) + "\n";
    text += tr("Clear the selection (in the tree):  Esc") + "\n";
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
    const QSettings settings;
    if (const QByteArray geometry = settings.value(kGeometrySetting).toByteArray(); !geometry.isEmpty())
        placeRestored_ = restoreGeometry(geometry);
    if (const QByteArray state = settings.value(kSplitterSetting).toByteArray(); !state.isEmpty())
        Splitter->restoreState(state);
}

void Form1::KeepWindowPlace() const
{
    QSettings settings;
    settings.setValue(kGeometrySetting, saveGeometry());
    settings.setValue(kSplitterSetting, Splitter->saveState());
}

} // namespace ramure
