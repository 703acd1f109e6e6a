#pragma once
// The find bar: a search field that filters a tree view to the nodes holding the search
// (with their ancestors) as it is typed, Next to select the next one, and a Replace part
// that replaces in the chosen fields of the selection or of the whole outline as one
// undoable step. The filter only hides rows of the view: the document, its expanded
// states and its file stay as they are.

#include "editor/outline_search.h"

#include <QPersistentModelIndex>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ramure {

class OutlineDocument;
class TreeView;

class FindBar : public QWidget {
    Q_OBJECT
public:
    // A closed bar for view, running its replacements as commands of document, which the
    // view shows; both must outlive it.
    FindBar(TreeView& view, OutlineDocument& document, QWidget* parent = nullptr);
    ~FindBar() override;

    QLineEdit* SearchBox;    // "FindSearch"
    QPushButton* NextButton; // "FindNextButton"
    QLabel* Status;          // "FindStatus": what the last search or replacement found
    QToolButton* CloseButton;
    QWidget* ReplacePart;    // "FindReplacePart": shown by ShowReplace only
    QLineEdit* ReplaceBox;   // "FindReplace"
    QCheckBox* TextsBox;     // "FindTexts", checked at first, as are the next two
    QCheckBox* UrlsBox;      // "FindUrls"
    QCheckBox* MessagesBox;  // "FindMessages"
    QCheckBox* SelectionOnlyBox; // "FindSelectionOnly": the selected nodes' subtrees only
    QPushButton* ReplaceAllButton; // "FindReplaceAll"

    // True from ShowFind or ShowReplace until Close.
    bool IsOpen() const { return open_; }
    // The fields the filter, Next and Replace All look at: with the Replace part shown, the
    // ones checked; else all three.
    SearchFields Fields() const;
    // What "Selection only" replaces in: the tops of the subtrees given by selected. Without
    // one, the rows selected in the view and the document's selected node, or none while the
    // document has none selected.
    void SetSelectionSource(std::function<std::vector<Node>()> selected) { selection_ = std::move(selected); }

public slots:
    // Opens the bar without its Replace part, the search selected for typing over, and
    // filters the view on it.
    void ShowFind();
    // Opens the bar with its Replace part; the focus goes to the replace field once there
    // is a search.
    void ShowReplace();
    // Selects the next node after the selected one, in pre-order and round to the first
    // root again, that holds the search; the view opens its ancestors to show it. With no
    // search yet, opens the bar as ShowFind does.
    void FindNext();
    // Replaces the search in the fields checked, over the selected nodes' subtrees with
    // "Selection only", else over the whole outline, as one step on the undo stack; or, when
    // keys would meet, changes nothing and says why.
    void ReplaceAll();
    // Shows every row again and hides the bar; the search stays for the next ShowFind.
    void Close();
    // Filters the view anew on the search: what the open bar does as the search is typed.
    void Refilter();

signals:
    // A line for the window's status bar: what a search found, a replacement did, or why it
    // was refused.
    void Said(const QString& text);
    // A replacement changed count nodes and was pushed on the undo stack.
    void Replaced(int count);
    // A replacement was refused; reason says why, as Said does too.
    void Refused(const QString& reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Open(bool withReplace);
    void Say(const QString& text);
    // Shows the rows the filter hid, or rows of them.
    void ShowAllRows();
    void ShowRows(const std::unordered_map<std::uint64_t, QPersistentModelIndex>& rows);
    // The nodes "Selection only" replaces in, as SetSelectionSource tells.
    std::vector<Node> SelectedNodes() const;
    // True when the filter hides a row on the way from the roots to node.
    bool HiddenInView(const Node& node) const;
    void HideRow(const Node& node);
    // Hides the rows below opened that wait for it to open.
    void HideWaitingRows(const QModelIndex& opened);

    TreeView& view_;
    OutlineDocument& document_;
    bool open_ = false;
    // The rows the filter hid, each hiding its subtree, by their nodes' Ids.
    std::unordered_map<std::uint64_t, QPersistentModelIndex> hidden_;
    // The rows the filter hides below a parent still collapsed, by the parent's Id.
    std::unordered_map<std::uint64_t, std::vector<Node>> waiting_;
    std::function<std::vector<Node>()> selection_;
};

} // namespace ramure
