#pragma once
// The window's tools for seeing and checking the menu before it is published: the View
// menu's "Preview in Browser" (F5), "Preview Navigation" (Shift+F5) and "Check Links"
// (F7), the preview launcher and the
// Problems panel. The site folder of each tree file is asked once and remembered.

#include "editor/preview_launcher.h"
#include "editor/problems_panel.h"
#include "editor/site_folders.h"
#include "platform/toolkit.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QAction;
class QDockWidget;
class QLabel;
class QMainWindow;
class QMenu;

namespace ramure {

class TreeView;

class PublishTools : public QObject {
    Q_OBJECT
public:
    // Asks for the site folder of the tree file treePath, starting in start; empty when
    // the author cancels.
    using FolderAsker = std::function<QString(const QString& treePath, const QString& start)>;

    // Adds the View menu (or its entries to one already there) after window's other
    // menus. documentPath tells the tree file the window shows, empty while unsaved.
    PublishTools(QMainWindow& window, TreeView& view, Toolkit& toolkit, std::function<std::string()> documentPath);

    // Writes the preview of the outline and opens it; a failure shows the failure box. The
    // status bar then names the page (PageLabel), a link that copies its path.
    void PreviewInBrowser();
    // The same with the outline's accessible navigation.
    void PreviewNavigation();
    // Puts the preview page's path on the clipboard.
    void CopyPagePath();
    // Shows the Problems panel with the check of the outline, asking for the site folder
    // of a tree file that has none yet.
    void CheckLinks();
    // Asks for the tree file's site folder again and checks against it; a cancel changes nothing.
    void ChangeSiteFolder();

    QMenu* MNview;
    QAction* MNviewPreview;
    QAction* MNviewNavigation;
    QAction* MNviewCheck;
    PreviewLauncher Launcher;
    ProblemsPanel* Panel;
    QDockWidget* PanelDock; // holds Panel, below the window's controls
    QLabel* PageLabel = nullptr; // on the status bar from the first preview on
    SiteFolders Folders;
    // How the site folder is asked: the folder dialog, or a test's stand-in.
    FolderAsker AskSiteFolder;

private:
    // Writes the preview page, or the navigation's, and opens it; names it on the status bar.
    void Preview(bool navigation);
    QString AskFolder(const QString& treePath);
    void ShowPagePath(const QString& page);

    QMainWindow& window_;
    TreeView& view_;
    Toolkit& toolkit_;
    std::function<std::string()> documentPath_;
};

} // namespace ramure
