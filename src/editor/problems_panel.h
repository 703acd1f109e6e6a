#pragma once
// The Problems panel: the link check's list for the outline in the window, one row per
// problem with its line, severity and message. A double-click on a row asks for its node
// to be selected; on the row of a page that no entry leads to, for an entry for the page. The check of the site's files runs at once; the online check runs in
// the background, with its progress shown and a Cancel button, and its problems join the
// list when it ends.

#include "check/link_check.h"
#include "editor/online_check_run.h"
#include "outline/tree_control.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ramure {

class ProblemsPanel : public QWidget {
    Q_OBJECT
public:
    // The panel, for a dock of the window; cliPath is the ramure-cli that asks the web.
    ProblemsPanel(const QString& cliPath, QWidget* parent = nullptr);

    // Lists the problems of tree against siteFolder (none checks no files), ending an
    // online check still running; with online, then asks the web addresses too.
    void Check(TreeControl& tree, const QString& siteFolder, bool online);
    // Ends the online check, keeping the problems found before it.
    void CancelOnline();
    bool IsCheckingOnline() const;
    // The ramure-cli of the next online checks.
    void SetCliPath(const QString& cliPath) { online_.SetCliPath(cliPath); }

    // The rows as text, "LINE SEVERITY MESSAGE" each, for a test or a copy.
    QStringList Rows() const;
    // Takes the row of page (a path in the site folder) out of the list, once an entry
    // leads there.
    void RemovePage(const QString& page);

    QLabel* SiteLabel;         // the site folder checked against
    QPushButton* FolderButton; // "Site Folder...": asks for another folder
    QCheckBox* OnlineBox;      // "Check web addresses online"
    QPushButton* CheckButton;  // "Check Again"
    QTreeWidget* List;
    QProgressBar* Progress;
    QPushButton* CancelButton;
    QLabel* Summary;

signals:
    // The author double-clicked the row of the node whose Node::Id is nodeId.
    void NodeChosen(quint64 nodeId);
    // The author double-clicked the row of page, a path in siteFolder that no entry leads to.
    void PageChosen(const QString& siteFolder, const QString& page);
    // The author asked for another check, or for another site folder.
    void CheckRequested();
    void FolderChangeRequested();
    // The online check ended, finished or cancelled.
    void OnlineCheckEnded();

private:
    void Show(const std::vector<Problem>& problems);
    void ShowSummary(const QString& online = {});
    void OnlineFinished(const std::vector<Problem>& problems);

    OnlineCheckRun online_;
    std::vector<Problem> problems_;
    QString siteFolder_; // the folder of the last check
    QString summaryNote_; // what the summary adds about the online check
    std::vector<std::uint64_t> lineNodes_; // Node::Id of each line's node when checked
};

} // namespace ramure
