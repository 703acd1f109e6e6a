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
    // While one lives, a node with no children that the document has not expanded says
    // it never has any, so the view's expand-all neither expands nor remembers it. Qt
    // takes that flag as lasting, so it holds only for the length of one layout of every
    // row: a leaf that gains a child later is a node like any other, collapsed in both
    // the view and the document. A leaf the document has expanded (the drag's hover
    // opens leaves too) is not flagged: the view remembers it expanded, and laid out
    // shut it would hide the first child it gains while counted open.
    class LeavesShut {
    public:
        explicit LeavesShut(TreeModel& model) : model_(model), before_(model.leavesShut_) { model_.leavesShut_ = true; }
        ~LeavesShut() { model_.leavesShut_ = before_; }
        LeavesShut(const LeavesShut&) = delete;
        LeavesShut& operator=(const LeavesShut&) = delete;

    private:
        TreeModel& model_;
        bool before_;
    };

    TreeModel(TreeControl& tree, const ImageList& images, QObject* parent = nullptr);
    ~TreeModel() override;

    QModelIndex IndexOf(const Node& node) const;
    Node NodeAt(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    void BulkChangeFinished();
    // Before a removal reaches the view, whose selection would otherwise move on its own.
    void RemovalStarting();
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
    Node shownSelected_;
    int bulkDepth_ = 0;
    bool leavesShut_ = false;
};

} // namespace ramure
