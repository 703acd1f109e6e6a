#include "platform/qt/tree_view.h"

#include "platform/qt/image_list.h"

#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>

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

} // namespace

TreeView::TreeView(const ImageList& images, QWidget* parent)
    : QTreeView(parent), model_(document_, images)
{
    setModel(&model_);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(images.Size(), images.Size()));
    setDragEnabled(false);
    setAcceptDrops(true);
    setProperty("Tag", QStringLiteral("TV"));
    setObjectName("TV");
    document_.AddObserver(this);
    // The document keeps the selection through a removal; the view follows it after.
    connect(&model_, &TreeModel::RemovalStarting, this, [this] { followingDocument_ = true; });

    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (!followingDocument_)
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

// Qt's expand-all lays out every row and keeps a persistent index for each node it
// expands, a leaf as much as any other: at a million nodes, a million entries in its
// tables, looked up at random. With the leaves shut for that one layout, it keeps and
// tells the document only the nodes that have children.
void TreeView::expandAll()
{
    const TreeModel::LeavesShut shut(model_);
    QTreeView::expandAll();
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

void TreeView::dragLeaveEvent(QDragLeaveEvent* event) { event->accept(); }

void TreeView::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(kNodeMime)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QPointF at = event->position();
    emit DragDrop(event->source(), at.x(), at.y());
}

void TreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (!followingDocument_)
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

void TreeView::BulkChangeEnded() { ShowDocumentSelection(); }

void TreeView::SelectionChanged()
{
    ShowDocumentSelection();
    emit SelectedItemChanged();
}

void TreeView::ShowDocumentSelection()
{
    followingDocument_ = true;
    const QModelIndex index = model_.IndexOf(document_.SelectedItem());
    if (index.isValid()) {
        setCurrentIndex(index);
    } else {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    followingDocument_ = false;
}

void TreeView::ShowExpanded(const Node& node)
{
    const QModelIndex index = model_.IndexOf(node);
    if (!index.isValid() || isExpanded(index) == node.Expanded())
        return;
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
