/*
 * Filters a tree view by hiding rows, steps through the matches and runs replacements as document
 * commands. Refilter is the centre: it asks FilterOutline which nodes to hide, hides the rows
 * whose parent is expanded and records them in hidden_, and leaves the others in waiting_ until
 * the view's expanded signal brings HideWaitingRows. Both maps describe the last filtering and are
 * emptied together when the model resets or the rows are shown again. What a search or a
 * replacement found goes through Say, to the label and to the Said signal.
 */
#include "editor/find_bar.h"

#include "document/outline_document.h"
#include "document/outline_replacement.h"
#include "qt/utf8_text.h"

#include "platform/failures.h"
#include "qt/failure_text.h"
#include "qt/field_text_validator.h"
#include "qt/tree_view.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace ramure {

namespace {



QLineEdit* MakeBox(const QString& name, const QString& placeholder, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setPlaceholderText(placeholder);
    // The hint is all the box says of itself: a screen reader names it by the hint too.
    box->setAccessibleName(placeholder);
    box->setClearButtonEnabled(true);
    // What no field takes could never be found in a node, nor written by a replacement.
    box->setValidator(new FieldTextValidator(box));
    // QLineEdit stops at 32767 characters by default and would cut a longer pasted search without
    // a word.
    box->setMaxLength(std::numeric_limits<int>::max());
    return box;
}

QCheckBox* MakeCheck(const QString& name, const QString& caption, bool checked, QWidget* parent)
{
    auto* check = new QCheckBox(caption, parent);
    check->setObjectName(name);
    check->setChecked(checked);
    return check;
}

} // namespace

FindBar::FindBar(TreeView& view, OutlineDocument& document, QWidget* parent)
    : QWidget(parent), view_(view), document_(document)
{
    setObjectName("FindBar");
    SearchBox = MakeBox("FindSearch", tr("Find in texts, URLs and messages"), this);
    NextButton = new QPushButton(tr("Next"), this);
    NextButton->setObjectName("FindNextButton");
    NextButton->setAutoDefault(false);
    NextButton->setToolTip(tr("Select the next node that holds the search (F3)"));
    Status = new QLabel(this);
    Status->setObjectName("FindStatus");
    CloseButton = new QToolButton(this);
    CloseButton->setObjectName("FindClose");
    CloseButton->setText(QString(QChar(0x00D7)));
    CloseButton->setToolTip(tr("Close, showing every node (Esc)"));
    CloseButton->setAutoRaise(true);

    ReplacePart = new QWidget(this);
    ReplacePart->setObjectName("FindReplacePart");
    ReplaceBox = MakeBox("FindReplace", tr("Replace with"), ReplacePart);
    TextsBox = MakeCheck("FindTexts", tr("Texts"), true, ReplacePart);
    UrlsBox = MakeCheck("FindUrls", tr("URLs"), true, ReplacePart);
    MessagesBox = MakeCheck("FindMessages", tr("Messages"), true, ReplacePart);
    SelectionOnlyBox = MakeCheck("FindSelectionOnly", tr("Selection only"), false, ReplacePart);
    SelectionOnlyBox->setToolTip(tr("Replace in the selected nodes and the nodes below them"));
    ReplaceAllButton = new QPushButton(tr("Replace All"), ReplacePart);
    ReplaceAllButton->setObjectName("FindReplaceAll");
    ReplaceAllButton->setAutoDefault(false);

    // Laid out for the width of the tree beside the fields: the search and its buttons on
    // one row, what was found below it; the Replace part's field and button, then its
    // check boxes.
    auto* findRow = new QHBoxLayout;
    findRow->setContentsMargins(0, 0, 0, 0);
    findRow->addWidget(SearchBox, 1);
    findRow->addWidget(NextButton);
    findRow->addWidget(CloseButton);
    auto* replacePart = new QVBoxLayout(ReplacePart);
    replacePart->setContentsMargins(0, 0, 0, 0);
    auto* replaceRow = new QHBoxLayout;
    replaceRow->addWidget(ReplaceBox, 1);
    replaceRow->addWidget(ReplaceAllButton);
    auto* fieldsRow = new QHBoxLayout;
    for (QWidget* widget : {static_cast<QWidget*>(TextsBox), static_cast<QWidget*>(UrlsBox),
                            static_cast<QWidget*>(MessagesBox), static_cast<QWidget*>(SelectionOnlyBox)})
        fieldsRow->addWidget(widget);
    fieldsRow->addStretch(1);
    replacePart->addLayout(replaceRow);
    replacePart->addLayout(fieldsRow);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->addLayout(findRow);
    rows->addWidget(Status);
    rows->addWidget(ReplacePart);
    // Hidden explicitly, so that isHidden() tells the state of this part by itself, even while the
    // whole bar is closed. Open and Fields rely on that.
    ReplacePart->hide();
    hide();

    connect(SearchBox, &QLineEdit::textChanged, this, &FindBar::Refilter);
    connect(SearchBox, &QLineEdit::returnPressed, this, &FindBar::FindNext);
    connect(NextButton, &QPushButton::clicked, this, &FindBar::FindNext);
    connect(ReplaceAllButton, &QPushButton::clicked, this, &FindBar::ReplaceAll);
    connect(CloseButton, &QToolButton::clicked, this, &FindBar::Close);
    for (QCheckBox* field : {TextsBox, UrlsBox, MessagesBox})
        connect(field, &QCheckBox::toggled, this, &FindBar::Refilter);
    // A load or a clear resets the view, and its hidden rows with it.
    connect(&view_.Model(), &QAbstractItemModel::modelReset, this, [this] {
        // There is nothing to show again here: a reset makes the persistent indexes invalid, and
        // the waiting nodes belong to the rows that went. Refilter then starts from empty maps, or
        // returns at once if the bar is closed.
        hidden_.clear();
        waiting_.clear();
        Refilter();
    });
    connect(&view_, &QTreeView::expanded, this, &FindBar::HideWaitingRows);
    // Escape closes the bar rather than reach a shortcut of the window.
    for (QLineEdit* box : {SearchBox, ReplaceBox})
        box->installEventFilter(this);
}

FindBar::~FindBar() = default;

SearchFields FindBar::Fields() const
{
    // Not isVisible(), which is also false while the bar around this part is hidden.
    if (ReplacePart->isHidden())
        return {};
    return {TextsBox->isChecked(), UrlsBox->isChecked(), MessagesBox->isChecked()};
}

void FindBar::ShowFind() { Open(false); }

void FindBar::ShowReplace() { Open(true); }

void FindBar::Open(bool withReplace)
{
    // Worked out before open_ and the Replace part change, since it compares the old state with
    // the new one. The part hidden (true) and withReplace true means it is about to appear, so
    // Fields() may change and the filter with it. Opening the same form again only moves the focus
    // and spares a walk of the outline.
    const bool refilter = !open_ || ReplacePart->isHidden() == withReplace;
    open_ = true;
    ReplacePart->setVisible(withReplace);
    show();
    QLineEdit* focus = withReplace && !SearchBox->text().isEmpty() ? ReplaceBox : SearchBox;
    focus->setFocus();
    focus->selectAll();
    if (refilter)
        Refilter();
}

void FindBar::Close()
{
    // Emptying waiting_ matters as much as showing the rows: otherwise a parent expanded after the
    // close would still hide its children.
    ShowAllRows();
    open_ = false;
    hide();
    Status->clear();
    view_.setFocus();
}

void FindBar::Say(const QString& text)
{
    Status->setText(text);
    emit Said(text);
}

// A row removed since it was hidden has an invalid index and is passed over; a persistent index
// follows a row whose number changed. The map is left as it is, for the caller to clear or drop.
void FindBar::ShowRows(const std::unordered_map<std::uint64_t, QPersistentModelIndex>& rows)
{
    for (const auto& [id, row] : rows)
        if (row.isValid())
            view_.setRowHidden(row.row(), row.parent(), false);
}

void FindBar::ShowAllRows()
{
    ShowRows(hidden_);
    hidden_.clear();
    waiting_.clear();
}

// The row must not be in hidden_ already: emplace would keep the older index, even one that is no
// longer valid.
void FindBar::HideRow(const Node& node)
{
    const QModelIndex index = view_.Model().IndexOf(node);
    view_.setRowHidden(index.row(), index.parent(), true);
    hidden_.emplace(node.Id(), index);
}

// Deals with the direct children of opened alone; rows that wait below a deeper collapsed parent
// have an entry of their own and stay until that parent opens.
void FindBar::HideWaitingRows(const QModelIndex& opened)
{
    if (waiting_.empty())
        return;
    const Node parent = view_.Model().NodeAt(opened);
    const auto waiting = waiting_.find(parent.Id());
    if (waiting == waiting_.end())
        return;
    // A node moved or removed since is gone from the tree: a move makes new nodes.
    for (const Node& node : waiting->second)
        if (node.IsInTree() && node.Parent() == parent)
            HideRow(node);
    // The rows are in hidden_ now, and the view keeps them hidden through a collapse, so opening
    // this parent again finds no entry and returns early.
    waiting_.erase(waiting);
}

// Compares the new filter with the rows hidden before and touches the differences. With rows 4, 7
// and 9 hidden and a filter that now hides 7, 9 and 12, all under open parents, 7 and 9 are
// carried over, 12 is hidden and 4 is shown.
void FindBar::Refilter()
{
    if (!open_)
        return;
    const SearchText search(FieldText(SearchBox));
    if (search.IsEmpty()) {
        ShowAllRows();
        Status->clear();
        return;
    }
    const OutlineFilter filter = FilterOutline(view_.Document(), search, Fields());
    // A row hidden already stays so, untouched: a letter more typed hides mostly the same rows.
    std::unordered_map<std::uint64_t, QPersistentModelIndex> before = std::move(hidden_);
    // A moved-from map is valid but its contents are unspecified; clear() makes it surely empty.
    hidden_.clear();
    hidden_.reserve(filter.hidden.size());
    waiting_.clear();
    // A row under a collapsed parent is hidden once the parent opens: most of a filtered
    // outline is never opened, and each hidden row costs the view an entry.
    Node parent;
    // Siblings that follow one another share this answer, so a run of 500 hidden children costs
    // one index lookup and one isExpanded call. A root has no parent and skips the test.
    bool parentOpen = true;
    for (const Node& node : filter.hidden) {
        if (Node above = node.Parent(); !above.IsEmpty()) {
            if (!(above == parent)) {
                parent = std::move(above);
                parentOpen = view_.isExpanded(view_.Model().IndexOf(parent));
            }
            // isExpanded speaks of the parent itself, not of its ancestors. An open parent below a
            // collapsed one has its rows hidden now, because opening the ancestor emits no
            // expanded signal for it.
            if (!parentOpen) {
                waiting_[parent.Id()].push_back(node);
                continue;
            }
        }
        // extract takes the entry out of before, so that what is left there at the end is what
        // must be shown. An entry with an invalid index stays behind, and the row is hidden
        // afresh.
        if (const auto kept = before.find(node.Id()); kept != before.end() && kept->second.isValid()) {
            hidden_.insert(before.extract(kept));
            continue;
        }
        HideRow(node);
    }
    // This also shows rows that have just moved to waiting_ because their parent was collapsed
    // since; they are out of sight there, and are hidden again when it opens.
    ShowRows(before);
    const auto found = filter.matches.size();
    Say(found == 0   ? tr("No node holds \"%1\"").arg(SearchBox->text())
        : found == 1 ? tr("1 node found")
                     : tr("%1 nodes found").arg(found));
}

// Climbs from node to its root and asks two things at each step, since a waiting row is not yet
// marked hidden in the view: whether the view hides the row, and whether it stands in its parent's
// waiting list.
bool FindBar::HiddenInView(const Node& node) const
{
    for (Node at = node; !at.IsEmpty(); at = at.Parent()) {
        const QModelIndex index = view_.Model().IndexOf(at);
        if (view_.isRowHidden(index.row(), index.parent()))
            return true;
        const Node parent = at.Parent();
        if (const auto waiting = waiting_.find(parent.Id()); !parent.IsEmpty() && waiting != waiting_.end())
            if (std::find(waiting->second.begin(), waiting->second.end(), at) != waiting->second.end())
                return true;
    }
    return false;
}

void FindBar::FindNext()
{
    const SearchText search(FieldText(SearchBox));
    if (search.IsEmpty()) {
        ShowFind();
        return;
    }
    try {
        const Node next = NextMatch(view_.Document(), view_.SelectedItem(), search, Fields());
        if (next.IsEmpty()) {
            Say(tr("No node holds \"%1\"").arg(SearchBox->text()));
            return;
        }
        // The outline changed since it was filtered, and the match with it.
        if (open_ && HiddenInView(next))
            Refilter();
        // Selected after any Refilter, so that the row is no longer hidden when the view scrolls
        // to it.
        view_.SetSelectedItem(next);
        view_.scrollTo(view_.Model().IndexOf(next));
    } catch (const Failure& failure) {
        Say(FailureText(failure.Number(), failure.Description()));
    }
}

std::vector<Node> FindBar::SelectedNodes() const
{
    if (selection_)
        return selection_();
    std::vector<Node> nodes;
    // The view may keep a row selected that the document no longer does (after a clear).
    if (view_.SelectedItem().IsEmpty())
        return nodes;
    // The document's selected node is usually among the selected rows too; the Ids keep it from
    // being listed twice.
    std::unordered_set<std::uint64_t> seen;
    auto add = [&](const Node& node) {
        if (!node.IsEmpty() && seen.insert(node.Id()).second)
            nodes.push_back(node);
    };
    if (const QItemSelectionModel* selection = view_.selectionModel())
        for (const QModelIndex& index : selection->selectedRows())
            add(view_.Model().NodeAt(index));
    add(view_.SelectedItem());
    return nodes;
}

void FindBar::ReplaceAll()
{
    const SearchText search(FieldText(SearchBox));
    if (search.IsEmpty()) {
        Say(tr("Nothing to find: type the text to replace"));
        return;
    }
    // Read from the boxes, not through Fields(), which ignores them while the Replace part is
    // hidden.
    const SearchFields fields{TextsBox->isChecked(), UrlsBox->isChecked(), MessagesBox->isChecked()};
    if (!fields.Any()) {
        Say(tr("Check Texts, URLs or Messages to replace in"));
        return;
    }
    // Left empty, this stands for the whole outline. An empty selection must therefore stop below,
    // or "Selection only" would replace everywhere.
    std::vector<Node> tops;
    if (SelectionOnlyBox->isChecked()) {
        tops = SelectedNodes();
        if (tops.empty()) {
            Say(tr("Select the nodes to replace in, or uncheck Selection only"));
            return;
        }
    }
    try {
        ReplacementPlan plan = PlanReplacement(view_.Document(), tops, search, FieldText(ReplaceBox), fields);
        // Taken now, because the plan is moved into the command before the count is reported.
        const auto count = plan.changes.size();
        if (count == 0) {
            Say(tr("Nothing to replace: no node holds \"%1\" there").arg(SearchBox->text()));
            return;
        }
        FileError failure;
        // A refusal by the document is thrown as a Failure, so it reaches the same handler as one
        // from the planning: both are said and both emit Refused.
        if (!document_.Execute(ReplaceCommand(std::move(plan)), &failure))
            Fail(FailureCode::KeyInUse, failure.description);
        Say(count == 1 ? tr("Replaced in 1 node - Ctrl+Z to undo") : tr("Replaced in %1 nodes - Ctrl+Z to undo").arg(count));
        emit Replaced(static_cast<int>(count));
    } catch (const Failure& failure) {
        const QString reason = FailureText(failure.Number(), failure.Description());
        Say(reason);
        emit Refused(reason);
    }
}

// Accepting the ShortcutOverride makes Qt deliver Escape as an ordinary key press. The line edit
// does not use it, so it climbs through the parents to keyPressEvent below, which closes the bar.
bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace ramure
