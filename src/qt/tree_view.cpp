#include "qt/tree_view.h"

#include "qt/image_list.h"

#include "qt/field_text_validator.h"
#include "qt/text_direction.h"

#include <QDrag>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <unordered_set>
#include <limits>

namespace ramure {

namespace {

const char* const kNodeMime = "application/x-ramure-node";

int ShiftBits(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
        | (modifiers & Qt::AltModifier ? 4 : 0);
}

int ButtonBits(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? ButtonLeft : 0) | (buttons & Qt::RightButton ? ButtonRight : 0)
        | (buttons & Qt::MiddleButton ? ButtonMiddle : 0);
}

KeyCode KeyCodeOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Delete: return KeyCodeDelete;
    case Qt::Key_Backspace: return KeyCodeBackspace;
    case Qt::Key_Tab: return KeyCodeTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyCodeReturn;
    case Qt::Key_Escape: return KeyCodeEscape;
    case Qt::Key_Space: return KeyCodeSpace;
    case Qt::Key_Left: return KeyCodeLeft;
    case Qt::Key_Up: return KeyCodeUp;
    case Qt::Key_Right: return KeyCodeRight;
    case Qt::Key_Down: return KeyCodeDown;
    case Qt::Key_Insert: return KeyCodeInsert;
    default: return qtKey >= 0x30 && qtKey <= 0x5A ? KeyCode(qtKey) : KeyCodeNone;
    }
}

// Shows a row's text in its own direction and edits it in a line that takes what a
// node's text can hold.
class TextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style lays a row's text out in the view's direction, left to right, so a
    // right-to-left text would have its closing marks at its right. In its own direction
    // it reads right to left and still starts beside the picture.
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        return InOwnDirection(QStyledItemDelegate::displayText(value, locale));
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(FieldTextValidator::Kept(index.data(Qt::EditRole).toString()));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setValidator(new FieldTextValidator(line));
            line->setMaxLength(std::numeric_limits<int>::max());
        }
        return editor;
    }
};

} // namespace

TreeView::TreeView(TreeControl& document, const ImageList& images, QWidget* parent)
    : QTreeView(parent), document_(document), model_(document_, images)
{
    setModel(&model_);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    // Ctrl+click and Shift+click select several rows; the current one is the document's
    // selected node.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Edits in place begin with a double-click or edit(); F2 is the window's.
    setEditTriggers(QAbstractItemView::DoubleClicked);
    setItemDelegate(new TextDelegate(this));
    connect(&model_, &TreeModel::TextTyped, this, &TreeView::TextTyped);
    setIconSize(QSize(images.Size(), images.Size()));
    setDragEnabled(false);
    setAcceptDrops(true);
    setProperty("Tag", QStringLiteral("TV"));
    setObjectName("TV");
    document_.AddObserver(this);
    // The document keeps the selection through a removal; the view follows it after.
    connect(&model_, &TreeModel::RemovalStarting, this, [this] { followingSelection_ = true; });

    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (followingDocument_)
            return;
        // Qt's own expanding (a click, a key) has laid out one level more by now: that
        // much is safe, but nothing below it may open, so the node shuts again. The
        // document never hears of it.
        if (!expandingWithinLimit_ && LevelOf(model_.NodeAt(index)) >= MaxLevels) {
            QTimer::singleShot(0, this, [this, shut = QPersistentModelIndex(index)] {
                const QScopedValueRollback following(followingDocument_, true);
                collapse(shut);
            });
            emit DepthLimitReached();
            return;
        }
        TellDocumentExpanded(index, true);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (!followingDocument_)
            TellDocumentExpanded(index, false);
    });
}

TreeView::~TreeView()
{
    document_.RemoveObserver(this);
    setModel(nullptr);
}

Node TreeView::HitTest(double x, double y) const
{
    const QModelIndex index = indexAt(QPoint(static_cast<int>(x), static_cast<int>(y)));
    return model_.NodeAt(index);
}

QPoint TreeView::PointOf(const Node& node) const
{
    return visualRect(model_.IndexOf(node)).center();
}

QString TreeView::TagOf(const QObject* control)
{
    return control ? control->property("Tag").toString() : QString();
}

void TreeView::expandAll()
{
    bool stopped = false;
    for (std::int32_t row = 0; row < document_.Nodes().RootCount(); ++row)
        stopped |= ExpandFrom(document_.Nodes().RootAt(row), 1);
    if (stopped)
        emit DepthLimitReached();
}

// Qt's expand-all recurses once a level, and keeps a persistent index for every node,
// a leaf as much as any other. This walks the subtree in a loop instead, expanding the
// nodes that have children while a layout is pending, so that Qt only records each one;
// the layout then runs once, no deeper than MaxLevels.
bool TreeView::ExpandFrom(const Node& top, std::int32_t level)
{
    scheduleDelayedItemsLayout();
    const QScopedValueRollback withinLimit(expandingWithinLimit_, true);
    bool stopped = false;
    Node node = top;
    for (;;) {
        if (node.Children() > 0) {
            if (level < MaxLevels) {
                expand(model_.IndexOf(node));
                node = node.Child();
                ++level;
                continue;
            }
            stopped = true;
        }
        // On to the next node in pre-order, climbing while a node is its parent's last.
        for (;;) {
            if (node == top)
                return stopped;
            if (Node next = node.Next(); !next.IsEmpty()) {
                node = std::move(next);
                break;
            }
            node = node.Parent();
            --level;
        }
    }
}

// Calls come in runs over neighbours (a parent, then its child, or siblings), each one
// step from the last answer; any other node walks up to its root.
std::int32_t TreeView::LevelOf(const Node& node)
{
    if (node.IsEmpty())
        return 0;
    const Node parent = node.Parent();
    std::int32_t level = 0;
    if (leveled_.IsInTree()) {
        if (node == leveled_)
            return leveledLevel_;
        if (parent == leveled_)
            level = leveledLevel_ + 1;
        else if (parent == leveled_.Parent())
            level = leveledLevel_;
        else if (node == leveled_.Parent())
            level = leveledLevel_ - 1;
    }
    if (level == 0) {
        level = 1;
        for (Node up = parent; !up.IsEmpty(); up = up.Parent())
            ++level;
    }
    leveled_ = node;
    leveledLevel_ = level;
    return level;
}

void TreeView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QModelIndex target = index;
    Node node = model_.NodeAt(index);
    if (std::int32_t level = LevelOf(node); level > MaxLevels) {
        for (; level > MaxLevels; --level)
            node = node.Parent();
        target = model_.IndexOf(node);
        emit DepthLimitReached();
    }
    // The levels Qt opens on the way are all above MaxLevels.
    const QScopedValueRollback withinLimit(expandingWithinLimit_, true);
    QTreeView::scrollTo(target, hint);
}

std::vector<Node> TreeView::SelectedNodes() const
{
    const Node current = document_.SelectedItem();
    if (current.IsEmpty())
        return {};
    std::vector<Node> nodes{current};
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (Node node = model_.NodeAt(index); !node.IsEmpty() && node != current)
            nodes.push_back(std::move(node));
    if (nodes.size() == 1)
        return nodes;
    std::unordered_set<std::uint64_t> chosen;
    for (const Node& node : nodes)
        chosen.insert(node.Id());
    // Each node's rows from the root down, to put them in the outline's order.
    std::vector<std::pair<std::vector<std::int32_t>, Node>> placed;
    for (const Node& node : nodes) {
        std::vector<std::int32_t> rows{node.Row()};
        bool underChosen = false;
        for (Node up = node.Parent(); !up.IsEmpty(); up = up.Parent()) {
            underChosen |= chosen.count(up.Id()) > 0;
            rows.push_back(up.Row());
        }
        if (!underChosen) {
            std::reverse(rows.begin(), rows.end());
            placed.emplace_back(std::move(rows), node);
        }
    }
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Node> ordered;
    ordered.reserve(placed.size());
    for (auto& [rows, node] : placed)
        ordered.push_back(std::move(node));
    return ordered;
}

void TreeView::SelectNodes(const std::vector<Node>& nodes, const Node& current)
{
    document_.SetSelectedItem(current);
    QItemSelection more;
    for (const Node& node : nodes)
        if (const QModelIndex index = model_.IndexOf(node); index.isValid())
            more.select(index, index);
    selectionModel()->select(more, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

DropSpot TreeView::DropSpotAt(double x, double y) const
{
    const QPoint at(static_cast<int>(x), static_cast<int>(y));
    const QModelIndex index = indexAt(at);
    if (!index.isValid()) {
        const QModelIndex last = LastRow();
        const bool below = !last.isValid() || at.y() > visualRect(last).bottom();
        return {{}, below && viewport()->rect().contains(at) ? DropPlace::AfterLastRoot : DropPlace::Nowhere};
    }
    const QRect row = visualRect(index);
    const int band = std::clamp(static_cast<int>(row.height() / 5.5), 2, 12);
    const Node node = model_.NodeAt(index);
    if (at.y() - row.top() < band)
        return {node, DropPlace::Before};
    if (row.bottom() - at.y() < band)
        return {node, DropPlace::After};
    return {node, DropPlace::Onto};
}

void TreeView::ShowDropLine(const DropSpot& spot)
{
    QLine line;
    const int width = viewport()->width();
    if (spot.place == DropPlace::Before || spot.place == DropPlace::After) {
        const QRect row = visualRect(model_.IndexOf(spot.node));
        const int y = spot.place == DropPlace::Before ? row.top() : row.bottom() + 1;
        line = QLine(row.left(), y, width, y);
    } else if (spot.place == DropPlace::AfterLastRoot) {
        const QModelIndex last = LastRow();
        const int y = last.isValid() ? visualRect(last).bottom() + 1 : 0;
        line = QLine(0, y, width, y);
    }
    if (line != dropLine_) {
        dropLine_ = line;
        viewport()->update();
    }
}

// Down the last root's open levels to the row the view draws last.
QModelIndex TreeView::LastRow() const
{
    QModelIndex last = model_.index(model_.rowCount() - 1, 0);
    while (last.isValid() && isExpanded(last) && model_.rowCount(last) > 0)
        last = model_.index(model_.rowCount(last) - 1, 0, last);
    return last;
}

void TreeView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    if (dropLine_.isNull())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawLine(dropLine_);
}

void TreeView::Drag(int action)
{
    if (action != 1)
        return;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(kNodeMime, QByteArray());
    drag->setMimeData(mime);
    if (!dragIcon_.isNull()) {
        drag->setPixmap(dragIcon_);
        drag->setHotSpot(QPoint(1, 1));
    }
    emit DragBegun();
    drag->exec(Qt::MoveAction);
    ShowDropLine({});
    emit DragEnded();
}

void TreeView::mousePressEvent(QMouseEvent* event)
{
    // Only the left button selects, as in a desktop outliner; the right one pops up the menu.
    if (event->button() == Qt::LeftButton)
        QTreeView::mousePressEvent(event);
    const QPointF at = event->position();
    emit MouseDown(ButtonBits(event->button()), ShiftBits(event->modifiers()), at.x(), at.y());
}

void TreeView::mouseMoveEvent(QMouseEvent* event)
{
    // No drag-selection: a moving press must not change the selected node.
    if (event->buttons() == Qt::NoButton)
        QTreeView::mouseMoveEvent(event);
    const QPointF at = event->position();
    emit MouseMove(ButtonBits(event->buttons()), ShiftBits(event->modifiers()), at.x(), at.y());
}

void TreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        QTreeView::mouseReleaseEvent(event);
    const QPointF at = event->position();
    emit MouseUp(ButtonBits(event->button()), ShiftBits(event->modifiers()), at.x(), at.y());
}

void TreeView::keyPressEvent(QKeyEvent* event)
{
    const Node current = model_.NodeAt(currentIndex());
    if (event->key() != Qt::Key_Asterisk || current.IsEmpty() || !itemsExpandable()) {
        QTreeView::keyPressEvent(event);
        return;
    }
    if (ExpandFrom(current, LevelOf(current)))
        emit DepthLimitReached();
    // The rest of the key's work (the keyboard search), without Qt's recursive expand.
    QAbstractItemView::keyPressEvent(event);
}

void TreeView::keyReleaseEvent(QKeyEvent* event)
{
    QTreeView::keyReleaseEvent(event);
    if (!event->isAutoRepeat())
        emit KeyUp(KeyCodeOf(event->key()), ShiftBits(event->modifiers()));
}

void TreeView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(kNodeMime))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TreeView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasFormat(kNodeMime)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QPointF at = event->position();
    emit DragOver(event->source(), at.x(), at.y(), 2);
}

void TreeView::dragLeaveEvent(QDragLeaveEvent* event)
{
    ShowDropLine({});
    event->accept();
}

void TreeView::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(kNodeMime)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QPointF at = event->position();
    ShowDropLine({});
    emit DragDrop(event->source(), at.x(), at.y());
}

void TreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (!followingSelection_)
        document_.SetSelectedItem(model_.NodeAt(current));
}

void TreeView::NodeRemoved()
{
    ShowDocumentSelection();
}

void TreeView::NodeChanged(const Node& node)
{
    if (!tellingDocument_)
        ShowExpanded(node);
}

// The view's own expanding or collapsing, told to the document. A row shows nothing of
// its expanded state, so the model's data-changed signal is held back: the view would
// search its rows for the node each time, which makes expand-all quadratic. The view
// holds the new state already, so it does not look itself up again either: expand-all
// tells the document of every node that has children.
void TreeView::TellDocumentExpanded(const QModelIndex& index, bool expanded)
{
    const QSignalBlocker quiet(model_);
    const QScopedValueRollback telling(tellingDocument_, true);
    model_.NodeAt(index).SetExpanded(expanded);
}

void TreeView::BulkChangeEnded()
{
    leveled_ = Node();
    ShowDocumentSelection();
}

void TreeView::SelectionChanged()
{
    ShowDocumentSelection();
    emit SelectedItemChanged();
}

void TreeView::ShowDocumentSelection()
{
    // The levels the view opens to show the node are its own expanding, which the
    // document hears of.
    followingSelection_ = true;
    const QModelIndex index = model_.IndexOf(document_.SelectedItem());
    if (index.isValid()) {
        // The current row named again keeps the other rows selected with it.
        if (index != currentIndex())
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    followingSelection_ = false;
}

void TreeView::ShowExpanded(const Node& node)
{
    const QModelIndex index = model_.IndexOf(node);
    if (!index.isValid() || isExpanded(index) == node.Expanded())
        return;
    if (node.Expanded() && LevelOf(node) >= MaxLevels) {
        // The document follows the view here, as when the view shuts a node the user opened.
        TellDocumentExpanded(index, false);
        emit DepthLimitReached();
        return;
    }
    followingDocument_ = true;
    // The view lays out one change at once, searching and shifting all its rows; for a
    // run of changes in one turn of the event loop (every node expanded in a row), the
    // second and later wait for one layout of the whole at the next turn.
    if (expandingThisTurn_) {
        scheduleDelayedItemsLayout();
    } else {
        expandingThisTurn_ = true;
        QTimer::singleShot(0, this, [this] { expandingThisTurn_ = false; });
    }
    setExpanded(index, node.Expanded());
    followingDocument_ = false;
}

} // namespace ramure
