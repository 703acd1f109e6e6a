#pragma once
// The tree control on screen: a QTreeView that owns the document and shows it
// through TreeModel. It reports mouse, key and drag events with button and shift
// bits and positions in viewport pixels, the units HitTest takes.

#include "outline/tree_control.h"
#include "platform/qt/tree_model.h"

#include <QPixmap>
#include <QTreeView>

namespace ramure {

class ImageList;

// Button bits of mouse events, and shift bits.
inline constexpr int ButtonLeft = 1;
inline constexpr int ButtonRight = 2;
inline constexpr int ButtonMiddle = 4;
inline constexpr int KeyCodeDelete = 46;

class TreeView : public QTreeView, private TreeObserver {
    Q_OBJECT
public:
    explicit TreeView(const ImageList& images, QWidget* parent = nullptr);
    ~TreeView() override;

    TreeControl& Document() { return document_; }
    NodeCollection& Nodes() { return document_.Nodes(); }
    Node SelectedItem() const { return document_.SelectedItem(); }
    void SetSelectedItem(const Node& node) { document_.SetSelectedItem(node); }
    Node DropHighlight() const { return document_.DropHighlight(); }
    void SetDropHighlight(const Node& node) { document_.SetDropHighlight(node); }
    // The node under a point in viewport pixels, or an empty handle.
    Node HitTest(double x, double y) const;
    // The centre of a node's row in viewport pixels (for tests and scripts).
    QPoint PointOf(const Node& node) const;
    TreeModel& Model() { return model_; }

    static QString TagOf(const QObject* control);
    void SetDragIcon(const QPixmap& picture) { dragIcon_ = picture; }
    QPixmap DragIcon() const { return dragIcon_; }
    // Begins a manual drag (action 1). Drag-over and drop come back as signals
    // while the pointer is over this tree; elsewhere the drag ends with nothing.
    void Drag(int action);

public slots:
    // Expands every node that has children, which the document follows; leaves are left
    // as they are. Hides QTreeView's own, which expands and remembers every leaf too; a
    // call through a QTreeView pointer or a connection to QTreeView::expandAll gets that one.
    void expandAll();

signals:
    // A drag has begun and the pointer now carries the drag icon.
    void DragBegun();
    // The drag begun by Drag is over, dropped here or released anywhere else.
    void DragEnded();
    // The document's selected node changed, by the user or by the document itself.
    void SelectedItemChanged();
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    void KeyUp(int keyCode, int shift);
    void DragOver(QObject* source, double x, double y, int state);
    void DragDrop(QObject* source, double x, double y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void NodeAboutToBeAdded(const Node&, std::int32_t) override {}
    void NodeAdded(const Node&) override {}
    void NodeAboutToBeRemoved(const Node&) override {}
    void NodeRemoved() override;
    void NodeChanged(const Node& node) override;
    void BulkChangeBegun() override {}
    void BulkChangeEnded() override;
    void SelectionChanged() override;
    void ShowDocumentSelection();
    void ShowExpanded(const Node& node);
    void TellDocumentExpanded(const QModelIndex& index, bool expanded);

    TreeControl document_;
    TreeModel model_;
    QPixmap dragIcon_;
    // True while the view changes to match the document, so it does not echo back.
    bool followingDocument_ = false;
    // True while the document is told of the view's own expanding, which it need not show back.
    bool tellingDocument_ = false;
};

} // namespace ramure
