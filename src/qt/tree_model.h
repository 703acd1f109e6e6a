#pragma once
// Shows the tree control in a Qt item view. It holds no nodes of its own: every
// index carries the Id of its node, and the tree's notifications drive the
// begin/end calls. A bulk change resets the model once.

#include "outline/tree_control.h"

#include <QAbstractItemModel>
#include <functional>

namespace ramure {

class ImageList;

class TreeModel : public QAbstractItemModel, private TreeObserver {
    Q_OBJECT
public:
    // Shows tree with the node pictures of images; both must outlive the model, which
    // observes tree from now until it is destroyed.
    TreeModel(TreeControl& tree, const ImageList& images, QObject* parent = nullptr);
    ~TreeModel() override;

    // The index of node, or an invalid index for an empty handle or a node out of the tree.
    QModelIndex IndexOf(const Node& node) const;
    // The node at index, or an empty handle for an invalid index or a node that has left
    // the tree since. Never fails.
    Node NodeAt(const QModelIndex& index) const;

    // Qt's item model: one column of nodes, the roots at the top. index gives an invalid
    // index for a row or column the parent does not have; parent an invalid one for a
    // root; rowCount the children of a node (of column 0 only) or, for an invalid
    // parent, the roots; columnCount always 1.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // True when rowCount is above 0.
    bool hasChildren(const QModelIndex& parent = {}) const override;
    // The node's text, its tool tip (ToolTipOf the text), its picture (the selected image
    // while it is selected and has one other than 0), and a light highlight colour behind
    // the drop target; an invalid QVariant for any other role or a node that has left.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Qt's default flags, and editable: an edit of a row's text is told by TextTyped.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Tells TextTyped of the text typed for index's node (Qt::EditRole) and changes
    // nothing: the document is the receiver's to change. False for any other role.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // The one column's title (Qt::DisplayRole, horizontal section 0), which screen readers
    // read as the tree's header even while the view hides it; empty until set, never Qt's
    // default "1".
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    // A tool tip that shows text as its characters, markup and runs of spaces alike, and
    // wraps at Qt's width for rich text rather than growing past the screen; an invalid
    // QVariant for "", which shows none.
    static QVariant ToolTipOf(const QString& text);

signals:
    // The text typed into node's row in an edit in place.
    void TextTyped(const Node& node, const QString& text);
    // A bulk change (a load, a clear) has ended and reset the model to the tree as it is now.
    void BulkChangeFinished();
    // Before a removal reaches the view, whose selection would otherwise move on its own.
    void RemovalStarting();
    // A node's text, key, images or expanded state changed; index is invalid when the node
    // is not in the tree.
    void NodeChangedInTree(const QModelIndex& index);

private:
    void NodeAboutToBeAdded(const Node& parent, std::int32_t row) override;
    void NodeAdded(const Node& node) override;
    void NodeAboutToBeRemoved(const Node& node) override;
    void NodeRemoved() override;
    void NodeChanged(const Node& node) override;
    void BulkChangeBegun() override;
    void BulkChangeEnded() override;
    void SelectionChanged() override;
    void DropHighlightChanged(const Node& previous) override;
    void Refresh(const Node& node);

    TreeControl& tree_;
    const ImageList& images_;
    QString header_;
    Node shownSelected_;
    int bulkDepth_ = 0;
};

} // namespace ramure
