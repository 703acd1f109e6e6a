#pragma once
// The tree control on screen: a QTreeView that shows a document through TreeModel. It reports mouse, key and drag events with button and shift
// bits and positions in viewport pixels, the units HitTest takes.

#include "outline/tree_control.h"
#include "qt/tree_model.h"

#include <QPixmap>
#include <QTreeView>

#include <cstdint>
#include <vector>

namespace ramure {

class ImageList;

// Button bits of mouse events. The shift bits beside them are 1 Shift, 2 Ctrl, 4 Alt.
inline constexpr int ButtonLeft = 1;
inline constexpr int ButtonRight = 2;
inline constexpr int ButtonMiddle = 4;

// The code of a released key. The keys of Qt codes 0x30 to 0x5A (digits, letters and the
// signs between them) have their ASCII code, a letter its capital: KeyCode('A'). Any other
// key has none.
enum KeyCode : std::int32_t {
    KeyCodeNone = 0,
    KeyCodeBackspace = 8,
    KeyCodeTab = 9,
    KeyCodeReturn = 13, // either Return or Enter
    KeyCodeEscape = 27,
    KeyCodeSpace = 32,
    KeyCodeLeft = 37,
    KeyCodeUp = 38,
    KeyCodeRight = 39,
    KeyCodeDown = 40,
    KeyCodeInsert = 45,
    KeyCodeDelete = 46,
};

// Where a drop lands, by Qt's drop-indicator convention: the middle of a row is onto its
// node, the upper and lower bands (a fifth of the row, 2 to 12 pixels) before and after
// it; below the last row, after the last root.
enum class DropPlace { Nowhere, Onto, Before, After, AfterLastRoot };

struct DropSpot {
    Node node; // the row's node; empty for AfterLastRoot and Nowhere
    DropPlace place = DropPlace::Nowhere;
};

class TreeView : public QTreeView, private TreeObserver {
    Q_OBJECT
public:
    // The deepest level the view shows, a root being on level 1. Qt lays out an expanded
    // branch by recursion, 320 bytes of stack a level (8 MiB hold 26,000), and a removal
    // under it costs the square of its depth: so a node on this level stays collapsed, in
    // the view and in the document, whoever expands it, and DepthLimitReached says so.
    static constexpr std::int32_t MaxLevels = 1000;

    // A view of document, its rows drawn with the pictures of images; both must outlive
    // the view. Its "Tag" property and object name are "TV".
    TreeView(TreeControl& document, const ImageList& images, QWidget* parent = nullptr);
    ~TreeView() override;

    // The document the view shows.
    TreeControl& Document() { return document_; }
    NodeCollection& Nodes() { return document_.Nodes(); }
    // The document's selected node and drop highlight, or empty handles. Setting one fails
    // as the document does (RelativeNotInTree, NodeRemoved); an empty handle clears it.
    Node SelectedItem() const { return document_.SelectedItem(); }
    void SetSelectedItem(const Node& node) { document_.SetSelectedItem(node); }
    Node DropHighlight() const { return document_.DropHighlight(); }
    void SetDropHighlight(const Node& node) { document_.SetDropHighlight(node); }
    // The node whose row is under a point in viewport pixels, or an empty handle.
    Node HitTest(double x, double y) const;
    // The centre of a node's row in viewport pixels (for tests and scripts); outside the
    // viewport for a row scrolled away, and (0, 0) for a node with no row shown.
    QPoint PointOf(const Node& node) const;
    // The nodes the commands act on: the selected node (the current row) and every other
    // selected row, in the outline's order, without those below another of them; empty
    // when no node is selected.
    std::vector<Node> SelectedNodes() const;
    // Selects current as SetSelectedItem does, and the rows of nodes with it.
    void SelectNodes(const std::vector<Node>& nodes, const Node& current);
    // Where a drop at (x, y) in viewport pixels lands.
    DropSpot DropSpotAt(double x, double y) const;
    // Draws the insertion line of a drop before or after a row, or after the last root;
    // any other spot draws none.
    void ShowDropLine(const DropSpot& spot);
    // The model the view shows the document through.
    TreeModel& Model() { return model_; }

    // The "Tag" property of control as text: "TV" for a tree view, "" for null or none.
    static QString TagOf(const QObject* control);
    // The picture the pointer carries in the next drags; a null one leaves Qt's own.
    void SetDragIcon(const QPixmap& picture) { dragIcon_ = picture; }
    // The picture set last, null until one is.
    QPixmap DragIcon() const { return dragIcon_; }
    // Begins a manual drag when action is 1 and returns once it is over; any other action
    // does nothing. Drag-over and drop come back as signals while the pointer is over this
    // tree; elsewhere the drag ends with nothing. Events run meanwhile.
    void Drag(int action);

    // As in Qt, opening the levels above the node; for a node deeper than MaxLevels, the
    // view scrolls to its ancestor on level MaxLevels instead and says so.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

public slots:
    // Expands every node that has children down to level MaxLevels - 1, without recursion,
    // which the document follows; leaves, and nodes on level MaxLevels, are left as they
    // are. The view lays the rows out once, at the next turn of the event loop or when
    // asked for a row. Hides QTreeView's own, which expands and remembers every leaf too
    // and overflows the stack on a deep branch; a call through a QTreeView pointer or a
    // connection to QTreeView::expandAll gets that one. The "*" key does the same for the
    // current node's subtree.
    void expandAll();

signals:
    // Drag is about to run a drag, whose pointer carries the drag icon.
    void DragBegun();
    // The drag begun by Drag is over, dropped here or released anywhere else.
    void DragEnded();
    // The document's selected node changed, by the user or by the document itself.
    void SelectedItemChanged();
    // A press, move or release over the rows, at x, y in viewport pixels, with the shift
    // bits held. button holds the bit of the button pressed or released; for a move, the
    // bits of every button held. Only a left press or release selects.
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    // A key released while the tree has the focus, other than by auto-repeat.
    void KeyUp(KeyCode keyCode, int shift);
    // A drag of a node, as Drag begins one, moves over the rows; source is the widget it
    // came from, null from another program, and state is always 2, over.
    void DragOver(QObject* source, double x, double y, int state);
    // A drag of a node is dropped on the rows, as a move.
    void DragDrop(QObject* source, double x, double y);
    // The text typed into node's row by an edit in place (F2, a double-click) is committed;
    // the document is left for the receiver to change.
    void TextTyped(const Node& node, const QString& text);
    // An expand, the view's, the user's or the document's, left a node on level MaxLevels
    // collapsed, or a scroll to a node below that level showed its ancestor instead.
    void DepthLimitReached();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // "*" expands the current node's subtree as expandAll does the whole tree; any other
    // key does what it does in a QTreeView.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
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
    // Expands top, on level, and its subtree as expandAll does; true when it left nodes
    // with children collapsed on level MaxLevels.
    bool ExpandFrom(const Node& top, std::int32_t level);
    // The level of a node in the tree, 1 for a root; 0 for an empty handle.
    std::int32_t LevelOf(const Node& node);
    // The row drawn last, invalid in an empty tree.
    QModelIndex LastRow() const;

    TreeControl& document_;
    TreeModel model_;
    QPixmap dragIcon_;
    // True while the view changes its expanding, or its current row, to match the
    // document, so it does not echo back.
    bool followingDocument_ = false;
    bool followingSelection_ = false;
    // True while the document is told of the view's own expanding, which it need not show back.
    bool tellingDocument_ = false;
    // True once the document has changed an expansion in the current turn of the event
    // loop; the next turn sets it back.
    bool expandingThisTurn_ = false;
    // True while the view expands nodes whose level it has checked already.
    bool expandingWithinLimit_ = false;
    // The node LevelOf answered for last, and its level: a node keeps its level while it
    // is in the tree, as a move makes new nodes.
    Node leveled_;
    std::int32_t leveledLevel_ = 0;
    // The insertion line of the drag now, in viewport pixels; null for none.
    QLine dropLine_;
};

} // namespace ramure
