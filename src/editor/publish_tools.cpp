/*
 * Adds preview and link check entries to the window's View menu and carries them out on the
 * outline in view_. A preview goes to Launcher, then to a status bar label that copies the page's
 * path. A check looks up the tree file's site folder in Folders, asks through AskSiteFolder when
 * there is none, and hands outline and folder to Panel, whose signals lead back here.
 * documentPath_ is called anew for each preview or check, so a file saved under another name is
 * followed.
 */
#include "editor/publish_tools.h"

#include "platform/failure_box.h"
#include "platform/failures.h"
#include "qt/failure_text.h"
#include "qt/tree_view.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace ramure {

// Owned by window through the QObject parent; view and toolkit are kept as references and have to
// outlive it.
PublishTools::PublishTools(QMainWindow& window, TreeView& view, Toolkit& toolkit,
                           std::function<std::string()> documentPath)
    : QObject(&window),
      Launcher({}, this),
      window_(window),
      view_(view),
      toolkit_(toolkit),
      documentPath_(std::move(documentPath))
{
    setObjectName("PublishTools");
    // A cancelled dialog gives an empty string, which CheckLinks passes on as no folder and
    // ChangeSiteFolder takes as no change.
    AskSiteFolder = [this](const QString& treePath, const QString& start) {
        const QString name = treePath.isEmpty() ? tr("the outline") : QFileInfo(treePath).fileName();
        return QFileDialog::getExistingDirectory(&window_, tr("Site Folder of %1").arg(name), start);
    };
    // ramure-cli lies beside the editor, in the build folder as once installed.
    Panel = new ProblemsPanel(QString::fromStdString(toolkit.ProgramFolder() + "/ramure-cli"));
    // Docked below the tree and the fields, shut until the first check.
    PanelDock = new QDockWidget(tr("Problems"), &window);
    // QMainWindow saves and restores a dock's place by this name.
    PanelDock->setObjectName("ProblemsDock");
    // The dock takes ownership of Panel, which was made without a parent.
    PanelDock->setWidget(Panel);
    window.addDockWidget(Qt::BottomDockWidgetArea, PanelDock);
    PanelDock->hide();

    // The menus by their object names, which stay the same in every language.
    MNview = nullptr;
    for (QAction* action : window.menuBar()->actions())
        if (action->menu() && action->menu()->objectName() == "MNview")
            MNview = action->menu();
    if (!MNview) {
        // After the other menus; by custom, Help stays last.
        QAction* help = nullptr;
        for (QAction* action : window.menuBar()->actions())
            if (action->menu() && action->menu()->objectName() == "MNhelp")
                help = action;
        MNview = new QMenu(tr("View"), window.menuBar());
        MNview->setObjectName("MNview");
        // Without a Help menu, help is null and insertMenu appends at the end.
        window.menuBar()->insertMenu(help, MNview);
    } else {
        MNview->addSeparator();
    }
    MNviewPreview = MNview->addAction(tr("&Preview in Browser"));
    MNviewPreview->setObjectName("MNviewPreview");
    MNviewPreview->setShortcut(QKeySequence(Qt::Key_F5));
    MNviewNavigation = MNview->addAction(tr("Preview &Navigation"));
    MNviewNavigation->setObjectName("MNviewNavigation");
    MNviewNavigation->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MNviewCheck = MNview->addAction(tr("Check &Links"));
    MNviewCheck->setObjectName("MNviewCheck");
    MNviewCheck->setShortcut(QKeySequence(Qt::Key_F7));

    connect(MNviewPreview, &QAction::triggered, this, &PublishTools::PreviewInBrowser);
    connect(MNviewNavigation, &QAction::triggered, this, &PublishTools::PreviewNavigation);
    connect(MNviewCheck, &QAction::triggered, this, &PublishTools::CheckLinks);
    connect(Panel, &ProblemsPanel::CheckRequested, this, &PublishTools::CheckLinks);
    connect(Panel, &ProblemsPanel::FolderChangeRequested, this, &PublishTools::ChangeSiteFolder);
    // The id dates from the last check, so the node may be gone by now; the row then does nothing.
    connect(Panel, &ProblemsPanel::NodeChosen, this, [this](quint64 id) {
        const Node node = view_.Nodes().ItemById(id);
        if (node.IsEmpty())
            return;
        view_.SetSelectedItem(node);
        view_.scrollTo(view_.Model().IndexOf(node));
        // The dock may float as a window of its own, so the keyboard has to be brought back to the
        // tree's window.
        window_.activateWindow();
        view_.setFocus();
    });
}

void PublishTools::PreviewInBrowser() { Preview(false); }

void PublishTools::PreviewNavigation() { Preview(true); }

void PublishTools::Preview(bool navigation)
{
    const std::string path = documentPath_();
    // A path of /site/menu.tv gives the title menu.tv.
    const std::string title = (path.empty() ? tr("Untitled") : QFileInfo(QString::fromStdString(path)).fileName()).toStdString();
    FileError error;
    const bool shown = navigation ? Launcher.ShowNavigation(view_.Document(), title, &error)
                                  : Launcher.Show(view_.Document(), title, &error);
    // The page written is named where the author can copy its path, for a browser that
    // did not come up or for another one.
    if (const QString page = Launcher.PagePath(); !page.isEmpty() && QFileInfo::exists(page))
        ShowPagePath(page);
    // Comes last, so that the status bar already names a page that was written when only the
    // browser failed.
    if (!shown)
        ShowFailureBox(toolkit_, error.number, FailureText(error.number, error.description).toStdString());
}

void PublishTools::ShowPagePath(const QString& page)
{
    if (!PageLabel) {
        PageLabel = new QLabel(&window_);
        PageLabel->setObjectName("PreviewPageLabel");
        PageLabel->setTextFormat(Qt::RichText);
        PageLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        PageLabel->setToolTip(tr("Click to copy the path of the preview page"));
        window_.statusBar()->addWidget(PageLabel);
        connect(PageLabel, &QLabel::linkActivated, this, [this] { CopyPagePath(); });
    }
    // The label reads rich text, so a path with an ampersand or angle bracket has to be escaped.
    // The link's target is only a token: linkActivated runs the copy.
    PageLabel->setText(tr("Preview: %1").arg(QString("<a href=\"copy\">%1</a>").arg(page.toHtmlEscaped())));
    PageLabel->show();
    // A temporary message hides the label, so an earlier "Copied" text is cleared away.
    window_.statusBar()->clearMessage();
}

void PublishTools::CopyPagePath()
{
    const QString page = Launcher.PagePath();
    if (page.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(page);
    window_.statusBar()->showMessage(tr("Copied %1").arg(page), 5000);
}

QString PublishTools::AskFolder(const QString& treePath)
{
    const QString start = treePath.isEmpty() ? QString() : QFileInfo(treePath).absolutePath();
    const QString folder = AskSiteFolder(treePath, start);
    // The empty answer of a cancel is handed on too, unlike in ChangeSiteFolder.
    Folders.Remember(treePath, folder);
    return folder;
}

void PublishTools::CheckLinks()
{
    const QString treePath = QString::fromStdString(documentPath_());
    const std::optional<QString> remembered = Folders.FolderFor(treePath);
    // Only a missing value asks; a folder remembered as empty counts as an answer, and no files
    // are checked.
    const QString folder = remembered ? *remembered : AskFolder(treePath);
    PanelDock->show();
    PanelDock->raise();
    Panel->Check(view_.Document(), folder, Panel->OnlineBox->isChecked());
}

void PublishTools::ChangeSiteFolder()
{
    const QString treePath = QString::fromStdString(documentPath_());
    const QString start = treePath.isEmpty() ? QString() : QFileInfo(treePath).absolutePath();
    // Asks directly and not through AskFolder, which would hand the empty answer of a cancel to
    // Folders.
    const QString folder = AskSiteFolder(treePath, start);
    // A cancelled dialog keeps the folder there was.
    if (folder.isEmpty())
        return;
    Folders.Remember(treePath, folder);
    Panel->Check(view_.Document(), folder, Panel->OnlineBox->isChecked());
}

} // namespace ramure
