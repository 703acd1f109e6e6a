#pragma once
// Form1: the editor's one window. It shows the open document (OutlineDocument: the
// outline, its file, its undo history) in the tree TV on the left, and on the right the
// fields that edit a node's text, URL and message. Its menu entries, buttons, keys and
// drags each make a command of the document; the window keeps only what it shows and the
// gesture under way. The commands and event handlers are public, the entry points a user
// reaches; the controls are found by their object names ("BTadd", "MNeditUndo"...).

#include "document/outline_commands.h"
#include "document/outline_document.h"
#include "document/outline_paths.h"
#include "editor/recovery.h"
#include "outline/tree_control.h"
#include "platform/common_dialog.h"
#include "qt/image_list.h"
#include "qt/qt_toolkit.h"
#include "qt/tree_view.h"
#include "platform/toolkit.h"

#include <QMainWindow>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QToolBar;

namespace ramure {

class FindBar;
class OutlineCommand;
class TextStream;
struct FileError;

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // The window with an empty tree, its fields at "New Node", "" and "", the focus in
    // TXTtext. The seams stay owned by the caller and must outlive the window.
    Form1(Toolkit& toolkit, MenuPopup& popup, CommonDialog& dialog, QWidget* parent = nullptr);
    ~Form1() override;

    // The fields and the tree, by the names the window has always had.
    QLineEdit* TXTtext;
    QLineEdit* TXTurl;
    QLineEdit* TXTmessage;
    TreeView* TV;

    // The document the window shows.
    OutlineDocument& Document() { return document_; }
    const OutlineDocument& Document() const { return document_; }
    // Nodes Add has added, which number its next fields; never reset.
    std::int32_t NodeCount() const { return nodeCount_; }
    // Sets the count, as a long session would leave it (a test of the largest count).
    void SetNodeCount(std::int32_t count) { nodeCount_ = count; }
    // What Copy took, read at each paste; an empty handle before.
    const Node& CopiedNode() const { return copiedNode_; }
    // The node of the last press, empty for blank space; the node of the last drop.
    const Node& DragNode() const { return dragNode_; }
    const Node& DropNode() const { return dropNode_; }
    // The last export's stream, closed by then; null before the first.
    const TextStream* ExportStream() const { return exportStream_.get(); }
    // The hover timer of a drag, which opens a collapsed node after a second.
    QTimer& TimerOpenNode() { return timerOpenNode_; }
    // The recovery copy of the unsaved changes.
    RecoveryKeeper& Recovery() { return *recovery_; }
    // The find bar below the tree.
    FindBar& Find() { return *find_; }

    // Commands. The node commands beep on a failure and show no box; the status bar says
    // why for a few seconds. The fields follow every change of the selected node's text
    // or key that the fields did not write themselves (Over write, Undo, Redo, Rename...).
    //
    // Adds a node with TXTtext's text and the key of TXTurl and TXTmessage: a root (images
    // 1 and 2) when nothing is selected, else the selected node's last child (image 3), the
    // parent then drawn as a folder (1 and 2). Then the fields offer the next node:
    // "New NodeN", "fileN.html", "Message", the text selected for typing over. A key in
    // use, or one that would meet another key in a tree file, adds nothing; NodeCount at
    // its maximum beeps once the node is in. The parent stays open or closed as it was.
    // Each refusal of a command beeps and says why on the status bar ("Not added: ...").
    void AddNode();
    // Gives the selected node TXTtext's text, then the fields' key, and the folder images
    // (1, 2) when it has children or else image 3. Nothing selected changes nothing; a
    // refused key keeps the new text and the old key and images.
    void UpdateNode();
    // Empties the tree; never fails.
    void NewTree();
    // Remembers the selected node for the pastes (an empty handle when none is).
    void CopyNode();
    // Adds under the selected node, as its last child with image 3, a node with the copied
    // node's text and key and one more trailing space. Does nothing when nothing is
    // selected; nothing copied, a copied node since removed or a key in use adds nothing.
    void PasteAsChild();
    // Gives the selected node the copied node's key with two more trailing spaces, then its
    // text. Does nothing when nothing is selected; a refused key changes nothing.
    void OverWrite();
    // The shaping commands. Each is one undo step, keeps the moved nodes' subtree, expanded
    // state and selection, and draws a node that gains its first child as a folder (1, 2),
    // one that loses its last child as a page (3), where it had the other of those
    // pictures; a command that cannot apply (nothing selected, no sibling there) beeps. Its
    // menu entry and key are disabled meanwhile (UpdateActions), so only a direct call beeps.
    //
    // Move Up, Move Down, Indent, Outdent, Duplicate, Copy with subtree and Delete act on
    // every selected node (TreeView::SelectedNodes) in the outline's order, as one step.
    //
    // Swaps each selected node, with its subtree, with its previous or next sibling.
    void MoveUp();
    void MoveDown();
    // Makes each selected node the last child of its previous sibling, which opens.
    void Indent();
    // Makes each selected node the next sibling of its parent.
    void Outdent();
    // Adds a node from the fields, as Add does, right below the selected node among its
    // siblings (with nothing selected, as the last root); selects it, and the fields offer
    // the next node.
    void AddSibling();
    // Adds a node from the fields as the last root, selects it; the fields offer the next.
    void AddRoot();
    // Adds a copy of the selected node and its subtree right below it, each key made free
    // by trailing spaces (NodeCollection::FreeKey), and selects the copy.
    void Duplicate();
    // No node is selected; the fields stay.
    void ClearSelection();
    // Remembers the selected node with its subtree, apart from the tree.
    void CopyWithSubtree();
    // Adds copies of what Copy with subtree took (or, first, of the outline the system
    // clipboard holds: our own nodes, an HTML list or indented text) as the last children
    // of the selected node, which opens, or as the last roots with nothing selected; keys
    // made free.
    void PasteSubtrees();
    // File, Import...: an outline from OPML, JSON, an HTML list, indented text or a
    // Markdown list, added as the last children of the selected node (as roots with none
    // selected), as one undo step; a bad file shows the failure box with its line. The
    // dialog opens in the folder it last used, else the program's.
    void ImportOutline();
    // File, Import, Site folder...: asks for a folder, in the one it last used (else the
    // tree file's, else the program's), and adds an entry for each of its HTML pages
    // (ImportSiteFolder) as Import adds what it reads; the status bar names what could
    // not be read.
    void ImportSite();
    // Adds an entry for page, a path in siteFolder ("docs/old.html"), as Add does: under
    // the selected node, or as a root, the parent left as it was open or closed. Its text
    // is the page's title or first heading (else its name made readable), its message
    // the page's description, its URL the path (PageUrl). One undo step; a key in use or
    // a page that cannot be read refuses it as Add is refused. True once added.
    bool AddPageEntry(const std::string& siteFolder, const std::string& page);
    // File, Export As...: the outline in one of those formats, by the file's extension or
    // the filter chosen. The dialog opens in the folder it last used, else the tree file's,
    // and proposes the tree file's name as OPML ("site.opml").
    void ExportOutlineAs();
    // Gives node the text typed in its row, as one undo step; the key stays.
    void RenameNode(const Node& node, const QString& text);
    // Shows every node, or no node, with its children; the document holds the same.
    void ExpandAll();
    void CollapseAll();
    // The boxes of the Help menu: every command with its keys, and what Ramure is.
    void ShowShortcuts();
    void ShowAbout();

    // Asks for a file with the "TV" filter and saves the tree there; a failure shows the
    // failure box and the file keeps what it held. A cancelled or failed dialog does nothing.
    // The dialog opens in the current file's folder (else the one last used) with its name
    // filled in, and a name without an extension gets ".tv". True once saved.
    bool SaveDocument();
    // Saves to the current file without a dialog; with none yet, as SaveDocument.
    bool SaveInPlace();
    // Saves the tree to path: on success the window's document, saved, and in Open Recent.
    // Over the document's own file, changed on disk since it was loaded or saved, asks
    // first: Overwrite saves, Save As saves as SaveDocument does, Cancel saves nothing.
    bool SaveDocumentTo(const std::string& path);
    // Once unsaved changes are saved or set aside, asks for a file with the "tv" filter, in
    // the folder last used (at first the program's), and loads it as LoadDocumentFrom does.
    // A cancelled or failed dialog does nothing.
    void LoadDocument();
    // Opens a tree file given by name, as Load does after its dialog. Returns true once
    // the tree holds the file and the window names it; on a failure shows the failure box,
    // naming the file and the line, and returns false with the tree as it was.
    bool LoadDocumentFrom(const std::string& path);
    // True when the outline holds no unsaved changes, or once the author has saved them or
    // chosen to discard them; false when the author cancels or the save does not happen.
    bool MaySetAsideChanges();
    // The tree named on the command line: loaded, or on a failure the failure box
    // and an empty tree.
    void OpenAtStart(const std::string& path);
    // Offers the recovery copies of editors that did not end normally, through ask; a
    // restored one becomes the outline, unsaved, under its file's name. True when restored.
    bool OfferRecovery(const RecoveryQuestion& ask);
    // Asks for a file with the "TXT" filter and writes the menu script of the tree there;
    // a failure shows the failure box and the file keeps what it held. A cancelled or
    // failed dialog does nothing. The dialog opens beside the tree file and proposes its
    // name ("site.txt" for "site.tv"); for an unsaved outline, in the folder it last used.
    //
    // Saves, loads, exports and imports name on the status bar the file they wrote or
    // read, and a failed one says why beside its box.
    void ExportMenuScript();
    // Files dropped on the window from a file manager: the first tree file opens, once
    // unsaved changes are saved or set aside; with import set (Ctrl held), or for the
    // other formats, the first file is added as File, Import adds it; a failure shows
    // the failure box as Load and Import show it.
    void OpenDroppedFiles(const QStringList& paths, bool import);
    // The hourglass, for a task the user waits on.
    void StartWork();
    // Runs the queued events, then brings back the normal pointer.
    void StopWork();

    // Events of the tree and of the timer. None lets a failure out.
    //
    // Delete, with any shift bits, removes the selected nodes with their subtrees; nothing
    // selected, or any other key, does nothing.
    void TV_KeyUp(KeyCode keyCode, int shift);
    // The press names the node to drag, empty over blank space, and marks a node as the
    // drop target.
    void TV_MouseDown(int button, int shift, double x, double y);
    // With the left button held over a node other than the pressed one, and that one still
    // in the tree, begins the drag and returns once it is over.
    void TV_MouseMove(int button, int shift, double x, double y);
    // With a node selected, selects the node under the pointer (the selection stays over
    // blank space) and fills the fields from it. The right button pops up the Node menu.
    void TV_MouseUp(int button, int shift, double x, double y);
    // From a tree view, onto a tree of two nodes or more: the node under the pointer becomes
    // the drop target, and a collapsed one opens a second after the last drag-over.
    void TV_DragOver(QObject* source, double x, double y, int state);
    // Under the hourglass, moves the pressed node with its subtree to the end of the
    // children of the node under the pointer; over blank space, or with the pressed node
    // gone or refused (onto itself or its own subtree), nothing moves, and a failed move
    // shows the failure box. Clears the drop target either way.
    void TV_DragDrop(QObject* source, double x, double y);
    // The drag is over, dropped on the tree or released anywhere else: no drop target,
    // no timer.
    void TV_DragEnded();
    // A drop before or after a row, or below the last one: under the hourglass, moves the
    // pressed node with its subtree there, keeping its expanded state; a place inside the
    // subtree, or the one it has, moves nothing.
    void DropInLine(QObject* source, const DropSpot& spot);
    // The nodes a drag takes: every selected node when the pressed one is among them,
    // else the pressed one.
    std::vector<Node> DraggedNodes() const;
    // Expands the drop target, if any, and stops the timer.
    void TimerOpenNode_Timer();

protected:
    void showEvent(QShowEvent* event) override;
    // Closing with unsaved changes asks first; a cancel keeps the window.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    // The toolbar, the status bar's labels, and the View and Help menus.
    void BuildWindowTools();
    // The window's place and size and the splitter's, as the last window left them; at
    // the first start, the controls' own size, centred on the screen.
    void RestoreWindowPlace();
    // The window within the screen it stands on, its title bar on it, and the tree at
    // least a third of the splitter.
    void FitToScreen();
    // Accessible names and descriptions of the fields, buttons, tree and panels.
    void DescribeControls();
    void KeepWindowPlace() const;
    // The status bar's labels, as the outline and the selection are now.
    void ShowNodeCount();
    void ShowNodePath();
    void ConnectEvents();
    // Undo and Redo, named after their steps and enabled while there is one, the shaping
    // commands enabled where the selection can move, and the title, as the document is now.
    void UpdateActions();
    void ShowFailure(std::int32_t number, const std::string& description);
    void ShowFailure(const FileError& error);
    // Says text on the status bar for a few seconds; the path and the count come back after.
    void Say(const QString& text);
    std::string AskSitemapBaseUrl();
    // Beeps and says why a command was refused: refusal is "Not added: %1", %1 the failure.
    void Refuse(const QString& refusal, std::int32_t number, const std::string& description);
    // Fills the three fields from the selected node; a step that fails leaves its field.
    void ShowSelectedNode();
    // After a change of the document: the fields show the selected node again once its
    // text or key differ from those they last showed. An Add or Update, which wrote the
    // fields' values, keeps what the user typed.
    void FollowSelectedNode();
    // Runs command on the document; a failed one beeps and says why after refusal ("Not
    // added: %1"), one that changed nothing is quiet. True when it ran whole.
    bool Run(std::unique_ptr<OutlineCommand> command, const QString& refusal);
    // Runs a shaping command over the selected nodes and selects them after it; beeps when
    // nothing moved.
    void RunShape(Shape shape);
    // The window title: the file's name, or "Untitled", and the modified marker.
    void ShowDocumentName();
    // The file dialogs, each with a folder of its own that it remembers.
    enum class DialogKind { TreeFile, MenuScript, Import, Export, SiteFolder };
    // The folder for a file dialog: the current file's, else the one that dialog last
    // used, else "". Import, Export and the site folder prefer the folder they last used.
    std::string DialogFolder(DialogKind kind = DialogKind::TreeFile) const;
    // The current file's name with extension in place of its own ("site.txt" for
    // "site.tv"); empty while the outline has no file.
    std::string NameBesideTree(const std::string& extension) const;
    // Keeps path's folder (for a site folder, path itself) as the one kind's dialog last
    // used, and for a tree file path at the top of Open Recent.
    void RememberFile(const std::string& path, bool recent, DialogKind kind = DialogKind::TreeFile);
    // Fills Open Recent from the settings.
    void ShowRecentFiles();
    // Adds a node from the fields at row among parent's children (a root for an empty one).
    void AddNodeAt(const Node& parent, std::int32_t row);
    // Adds outline under the selected node as one step named verb; a failure shows its
    // box, nothing added beeps. True once added.
    bool AddOutline(const std::string& verb, Outline outline);
    // The fields offer "New NodeN", "fileN.html" and "Message", the focus in TXTtext.
    void OfferNextNode();
    // Undoes or redoes the newest step, then shows the selected node in the fields.
    void UndoStep();
    void RedoStep();

    // The document first: the view shows it from its first to its last moment.
    OutlineDocument document_;
    QPushButton* BTadd;
    QPushButton* BTupdate;
    QPushButton* BTdelete;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    FindBar* find_;           // below the tree while open
    QSplitter* Splitter;      // the tree on the left, FieldsPanel on the right
    QWidget* FieldsPanel;     // the fields and the buttons
    QToolBar* ToolBar;        // the common commands
    QLabel* NodeCountLabel;   // on the status bar: "12 nodes"
    QLabel* NodePathLabel;    // on the status bar: the selected node's path, "Home > About"
    // What the fields last showed of the selected node, which FollowSelectedNode compares.
    std::string shownText_;
    std::string shownKey_;
    bool fieldsWriting_ = false; // an Add or Update runs with the fields' values
    QTimer timerOpenNode_;
    ImageList ImageList1;
    ImageList ILdrag;
    CommonDialog& CommonDialog1;

    QMenu* MNfile;
    QAction* MNfileNew;
    QAction* MNfileLoad;
    QAction* MNfileSave;
    QAction* MNfileOvrel;
    QAction* MNfileSaveAs;
    QMenu* MNfileRecent;
    QAction* MNfileImport;
    QAction* MNfileImportSite; // "Site folder...", right after Import...
    QAction* MNfileExportAs;
    QAction* MNfileQuit;        // Ctrl+Q: closes the window, asking first about unsaved changes
    QAction* SaveInPlaceAction; // Ctrl+S, on the window rather than in a menu
    QMenu* MNedit;
    QAction* MNeditUndo;
    QAction* MNeditRedo;
    QMenu* MNnode;
    QAction* MNnodeAdd;
    QAction* MNnodeUpdate;
    QAction* MNnodeDelete;
    QAction* MNnodeCopy;
    QAction* MNnodePaste;
    QAction* MNnodeOver;
    QAction* MNnodeMoveUp;
    QAction* MNnodeMoveDown;
    QAction* MNnodeIndent;
    QAction* MNnodeOutdent;
    QAction* MNnodeAddSibling;
    QAction* MNnodeAddRoot;
    QAction* MNnodeDuplicate;
    QAction* MNnodeRename;
    QAction* MNeditFind;     // Ctrl+F: the find bar filters the tree
    QAction* MNeditFindNext; // F3
    QAction* MNeditReplace;  // Ctrl+H
    QAction* MNeditCopySubtree;
    QAction* MNeditPaste;
    QAction* ClearSelectionAction; // Escape, on the tree rather than in a menu
    QMenu* MNview;
    QAction* MNviewExpandAll;
    QAction* MNviewCollapseAll;
    QMenu* MNhelp;
    QAction* MNhelpKeys;
    QAction* MNhelpAbout;

    // Window state that outlives one event.
    std::int32_t nodeCount_ = 0;
    Node copiedNode_;
    std::vector<SubtreeCopy> copiedSubtrees_; // what Copy with subtree took, apart from the tree
    Node dragNode_;
    Node dropNode_;
    std::unique_ptr<TextStream> exportStream_;
    std::optional<RecoveryKeeper> recovery_;

    Toolkit& toolkit_;
    MenuPopup& popup_;
    bool centred_ = false;
    bool placeRestored_ = false;
};

} // namespace ramure
