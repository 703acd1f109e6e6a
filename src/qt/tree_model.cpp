#include "qt/tree_model.h"

#include "qt/image_list.h"

#include <QApplication>
#include <QPalette>

namespace ramure {

namespace {

// Qt hashes an index as its row plus its internal id and keeps the low bits for its
// tables: the view's expanded set, the persistent indexes. A node Id holds the slot in
// its high half, so nearly all ids would share a bucket. Folding the high half onto the
// low one and multiplying by an odd number spreads them; both steps undo exactly.
constexpr quint64 kSpread = 0x9E3779B97F4A7C15ull;

constexpr quint64 Inverse(quint64 odd)
{
    quint64 inverse = odd; // right in the lowest 3 bits; each step doubles that
    for (int step = 0; step < 5; ++step)
        inverse *= 2 - odd * inverse;
    return inverse;
}
constexpr quint64 kUnspread = Inverse(kSpread);
static_assert(kSpread * kUnspread == 1);

constexpr quint64 Fold(quint64 value) { return value ^ (value >> 32); } // its own inverse

constexpr quintptr InternalIdOf(std::uint64_t id) { return static_cast<quintptr>(Fold(id) * kSpread); }
constexpr std::uint64_t IdOf(quintptr internalId) { return Fold(static_cast<quint64>(internalId) * kUnspread); }
static_assert(IdOf(InternalIdOf(0x0000'0007'0000'0002ull)) == 0x0000'0007'0000'0002ull);
static_assert(InternalIdOf(0) == 0);

} // namespace

TreeModel::TreeModel(TreeControl& tree, const ImageList& images, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree), images_(images)
{
    tree_.AddObserver(this);
}

TreeModel::~TreeModel() { tree_.RemoveObserver(this); }

QModelIndex TreeModel::IndexOf(const Node& node) const
{
    if (!node.IsInTree())
        return {};
    return createIndex(node.Row(), 0, InternalIdOf(node.Id()));
}

Node TreeModel::NodeAt(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    return tree_.Nodes().ItemById(IdOf(index.internalId()));
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    // The views ask these for every row they lay out: the node found at a row is in the
    // tree and at that row, so it needs no further checks.
    if (!parent.isValid()) {
        if (row >= tree_.Nodes().RootCount())
            return {};
        return createIndex(row, 0, InternalIdOf(tree_.Nodes().RootAt(row).Id()));
    }
    Node parentNode = NodeAt(parent);
    if (parentNode.IsEmpty() || row >= parentNode.Children())
        return {};
    return createIndex(row, 0, InternalIdOf(parentNode.ChildAt(row).Id()));
}

QModelIndex TreeModel::parent(const QModelIndex& child) const
{
    Node node = NodeAt(child);
    if (node.IsEmpty())
        return {};
    // The parent of a node in the tree is in the tree.
    const Node parentNode = node.Parent();
    return parentNode.IsEmpty() ? QModelIndex() : createIndex(parentNode.Row(), 0, InternalIdOf(parentNode.Id()));
}

int TreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return tree_.Nodes().RootCount();
    if (parent.column() != 0)
        return 0;
    Node node = NodeAt(parent);
    return node.IsEmpty() ? 0 : node.Children();
}

int TreeModel::columnCount(const QModelIndex&) const { return 1; }

bool TreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const
{
    return QAbstractItemModel::flags(index) | (index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

bool TreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const Node node = NodeAt(index);
    if (role != Qt::EditRole || node.IsEmpty())
        return false;
    emit TextTyped(node, value.toString());
    return true;
}

QVariant TreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section != 0 || orientation != Qt::Horizontal)
        return {};
    return role == Qt::DisplayRole ? QVariant(header_) : QVariant();
}

bool TreeModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (section != 0 || orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    header_ = value.toString();
    emit headerDataChanged(orientation, 0, 0);
    return true;
}

QVariant TreeModel::data(const QModelIndex& index, int role) const
{
    Node node = NodeAt(index);
    if (node.IsEmpty())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return QString::fromStdString(node.Text());
    case Qt::ToolTipRole:
        return ToolTipOf(QString::fromStdString(node.Text()));
    case Qt::DecorationRole: {
        // A selected node shows its selected image; with none (or 0) it keeps its image.
        std::int32_t image = node.Image();
        if (node == tree_.SelectedItem()) {
            auto selected = node.SelectedImage();
            if (selected && *selected != 0)
                image = *selected;
        }
        return images_.Picture(image);
    }
    case Qt::BackgroundRole:
        // Lighter than the selection, so the drop target and the selected node stay apart.
        if (node == tree_.DropHighlight())
            return QApplication::palette().color(QPalette::Highlight).lighter(170);
        return {};
    default:
        return {};
    }
}

// Qt shows a tool tip as rich text whenever Qt::mightBeRichText takes it for markup, and
// wraps rich text at about 80 characters but plain text only once it is wider than the
// screen. So every tip is rich, its text escaped, and pre-wrap keeps its spaces; a word
// too long for a line gets a zero-width space every 40 characters to break at.
QVariant TreeModel::ToolTipOf(const QString& text)
{
    if (text.isEmpty())
        return {};
    constexpr int kLongestUnbroken = 40;
    QString breakable;
    breakable.reserve(text.size());
    int run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        breakable += c;
        run = c.isSpace() ? 0 : run + 1;
        // Never between the halves of a pair, nor before an accent that goes with c.
        const bool splittable = i + 1 < text.size() && !c.isHighSurrogate() && !text[i + 1].isMark()
            && !text[i + 1].isSpace();
        if (run >= kLongestUnbroken && splittable) {
            breakable += QChar(0x200B);
            run = 0;
        }
    }
    return QString("<p style='white-space:pre-wrap'>" + breakable.toHtmlEscaped() + "</p>");
}

void TreeModel::NodeAboutToBeAdded(const Node& parent, std::int32_t row)
{
    beginInsertRows(IndexOf(parent), row, row);
}

void TreeModel::NodeAdded(const Node&) { endInsertRows(); }

void TreeModel::NodeAboutToBeRemoved(const Node& node)
{
    emit RemovalStarting();
    beginRemoveRows(IndexOf(node.Parent()), node.Row(), node.Row());
}

void TreeModel::NodeRemoved() { endRemoveRows(); }

void TreeModel::NodeChanged(const Node& node)
{
    // Held back while the view tells the document its own expanding: nothing to look up.
    if (signalsBlocked())
        return;
    const QModelIndex index = IndexOf(node);
    if (index.isValid())
        emit dataChanged(index, index);
    emit NodeChangedInTree(index);
}

void TreeModel::BulkChangeBegun()
{
    if (bulkDepth_++ == 0)
        beginResetModel();
}

void TreeModel::BulkChangeEnded()
{
    if (--bulkDepth_ == 0) {
        endResetModel();
        shownSelected_ = tree_.SelectedItem();
        emit BulkChangeFinished();
    }
}

void TreeModel::SelectionChanged()
{
    Refresh(shownSelected_);
    shownSelected_ = tree_.SelectedItem();
    Refresh(shownSelected_);
}

void TreeModel::DropHighlightChanged(const Node& previous)
{
    Refresh(previous);
    Refresh(tree_.DropHighlight());
}

void TreeModel::Refresh(const Node& node)
{
    QModelIndex index = IndexOf(node);
    if (index.isValid())
        emit dataChanged(index, index);
}

} // namespace ramure
