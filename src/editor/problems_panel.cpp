/*
 * Turns the result of a link check into rows and joins the web's answers to them later. Check
 * lists the problems of the outline and the site's files at once, then may start online_, whose
 * signals drive the progress bar and end in OnlineFinished or the ended handler. problems_ is the
 * state behind the list: Show replaces it and rebuilds the rows, and ShowSummary counts it, so
 * Show has to come first. lineNodes_ links the two halves, giving the web's problems the nodes
 * their lines had when the check began.
 */
#include "editor/problems_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ramure {

namespace {

// Both roles lie on column 0. The node's id is set on every row, with 0 for no node; the page only
// on rows whose problem names one.
constexpr int kNodeRole = Qt::UserRole;
constexpr int kPageRole = Qt::UserRole + 1;

} // namespace

ProblemsPanel::ProblemsPanel(const QString& cliPath, QWidget* parent)
    : QWidget(parent), online_(cliPath)
{
    setObjectName("ProblemsPanel");
    setWindowTitle(tr("Problems"));
    SiteLabel = new QLabel(this);
    SiteLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FolderButton = new QPushButton(tr("Site Folder..."), this);
    OnlineBox = new QCheckBox(tr("Check web addresses online"), this);
    CheckButton = new QPushButton(tr("Check Again"), this);
    List = new QTreeWidget(this);
    List->setObjectName("ProblemsList");
    List->setAccessibleName(tr("Problems"));
    List->setHeaderLabels({tr("Line"), tr("Severity"), tr("Message")});
    List->setRootIsDecorated(false);
    List->setUniformRowHeights(true);
    List->setAlternatingRowColors(true);
    List->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    List->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    Progress = new QProgressBar(this);
    Progress->setTextVisible(true);
    Progress->hide();
    CancelButton = new QPushButton(tr("Cancel"), this);
    CancelButton->hide();
    Summary = new QLabel(this);

    auto* top = new QHBoxLayout;
    top->addWidget(SiteLabel, 1);
    top->addWidget(FolderButton);
    top->addWidget(OnlineBox);
    top->addWidget(CheckButton);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Summary, 1);
    bottom->addWidget(Progress);
    bottom->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(List, 1);
    layout->addLayout(bottom);
    resize(720, 320);

    // The panel keeps neither the tree nor the folders remembered for it, so these two requests go
    // out as signals and are answered by a call of Check.
    connect(FolderButton, &QPushButton::clicked, this, &ProblemsPanel::FolderChangeRequested);
    connect(CheckButton, &QPushButton::clicked, this, &ProblemsPanel::CheckRequested);
    connect(CancelButton, &QPushButton::clicked, this, &ProblemsPanel::CancelOnline);
    // A page is tried before a node, so a row that holds both asks for an entry. The page is
    // copied out of the item first, since a slot that calls RemovePage rebuilds the list and
    // deletes the item.
    connect(List, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (const QString page = item->data(0, kPageRole).toString(); !page.isEmpty())
            emit PageChosen(siteFolder_, page);
        else if (const quint64 id = item->data(0, kNodeRole).toULongLong(); id != 0)
            emit NodeChosen(id);
    });
    connect(&online_, &OnlineCheckRun::Progress, this, [this](int done, int total) {
        Progress->setRange(0, total);
        Progress->setValue(done);
        Progress->setFormat(tr("%1 of %2 web addresses").arg(done).arg(total));
    });
    connect(&online_, &OnlineCheckRun::Finished, this, &ProblemsPanel::OnlineFinished);
    // A cancelled or failed run leaves problems_ and its rows alone; the reason only goes into the
    // summary's brackets.
    const auto ended = [this](const QString& why) {
        Progress->hide();
        CancelButton->hide();
        ShowSummary(why);
        emit OnlineCheckEnded();
    };
    connect(&online_, &OnlineCheckRun::Cancelled, this, [ended] { ended(tr("online check cancelled")); });
    connect(&online_, &OnlineCheckRun::Failed, this, ended);
}

void ProblemsPanel::Check(TreeControl& tree, const QString& siteFolder, bool online)
{
    // Comes before lineNodes_ is refilled, or answers to an older run could be matched to the
    // lines of this one.
    CancelOnline();
    SiteLabel->setText(siteFolder.isEmpty() ? tr("No site folder: the files are not checked")
                                            : tr("Site folder: %1").arg(siteFolder));
    OnlineBox->setChecked(online);
    siteFolder_ = siteFolder;
    lineNodes_.clear();
    std::int32_t depth = 0;
    for (Node current = tree.Nodes().First(); !current.IsEmpty(); current = NextInPreOrder(current, depth))
        lineNodes_.push_back(current.Id());
    Show(CheckOutline(tree, {siteFolder.toStdString()}));
    ShowSummary();
    if (!online)
        return;
    Progress->setRange(0, 0); // busy until the first address is done
    Progress->setFormat(tr("asking the web"));
    Progress->show();
    CancelButton->show();
    // Started last, so that a run that fails at once finds the bar and button already shown and
    // can hide them.
    online_.Start(tree);
}

void ProblemsPanel::CancelOnline()
{
    if (online_.IsRunning())
        online_.Cancel();
}

bool ProblemsPanel::IsCheckingOnline() const { return online_.IsRunning(); }

QStringList ProblemsPanel::Rows() const
{
    QStringList rows;
    for (int i = 0; i < List->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = List->topLevelItem(i);
        rows << item->text(0) + ' ' + item->text(1) + ' ' + item->text(2);
    }
    return rows;
}

// Only the first problem of page goes; a page that is not listed changes nothing.
void ProblemsPanel::RemovePage(const QString& page)
{
    const std::string path = page.toStdString();
    const auto found = std::find_if(problems_.begin(), problems_.end(),
                                    [&](const Problem& problem) { return problem.page == path; });
    if (found == problems_.end())
        return;
    std::vector<Problem> rest = problems_;
    rest.erase(rest.begin() + (found - problems_.begin()));
    Show(rest);
    // The note is passed on, or the summary would lose its word about the online check.
    ShowSummary(summaryNote_);
}

void ProblemsPanel::Show(const std::vector<Problem>& problems)
{
    problems_ = problems;
    // Deletes the old items, so no pointer to a row may be kept across a call.
    List->clear();
    QList<QTreeWidgetItem*> items;
    for (const Problem& problem : problems_) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, problem.line > 0 ? QString::number(problem.line) : QString());
        item->setText(1, problem.severity == Severity::Error ? tr("error") : tr("warning"));
        if (problem.page.empty()) {
            item->setText(2, QString::fromStdString(problem.message));
            item->setToolTip(2, QString::fromStdString(problem.url));
        } else {
            const QString page = QString::fromStdString(problem.page);
            item->setText(2, page + ": " + QString::fromStdString(problem.message));
            item->setToolTip(2, tr("Double-click to add an entry for %1 under the selected node").arg(page));
            item->setData(0, kPageRole, page);
        }
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setIcon(1, style()->standardIcon(problem.severity == Severity::Error ? QStyle::SP_MessageBoxCritical
                                                                                   : QStyle::SP_MessageBoxWarning));
        item->setData(0, kNodeRole, QVariant::fromValue<quint64>(problem.nodeId));
        items << item;
    }
    List->addTopLevelItems(items);
}

void ProblemsPanel::ShowSummary(const QString& online)
{
    summaryNote_ = online;
    const ProblemCount count = CountProblems(problems_);
    const QString errors = count.errors == 1 ? tr("1 error") : tr("%1 errors").arg(count.errors);
    const QString warnings = count.warnings == 1 ? tr("1 warning") : tr("%1 warnings").arg(count.warnings);
    // One error and three warnings with a note read "1 error, 3 warnings (note)".
    QString text = count.errors + count.warnings == 0 ? tr("No problems") : errors + ", " + warnings;
    if (!online.isEmpty())
        text += " (" + online + ")";
    Summary->setText(text);
}

void ProblemsPanel::OnlineFinished(const std::vector<Problem>& problems)
{
    // Starts from the list as it is now, so that a page taken out by RemovePage during the run
    // stays out.
    std::vector<Problem> all = problems_;
    for (Problem problem : problems) {
        if (problem.line > 0 && static_cast<std::size_t>(problem.line) <= lineNodes_.size())
            problem.nodeId = lineNodes_[static_cast<std::size_t>(problem.line) - 1];
        all.push_back(std::move(problem));
    }
    // Stable, so that where IsListedBefore ranks two problems alike, the one already listed stays
    // ahead of the web's.
    std::stable_sort(all.begin(), all.end(), IsListedBefore);
    Show(all);
    Progress->hide();
    CancelButton->hide();
    ShowSummary(tr("web addresses asked"));
    emit OnlineCheckEnded();
}

} // namespace ramure
