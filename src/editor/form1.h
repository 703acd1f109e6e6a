#pragma once
// Form1: the editor's one window. The tree TV on the left is the document; the
// fields on the right edit a node's text, URL and message. Every command and
// event handler is public so that tests drive the same entry points as the user.

#include "outline/tree_control.h"
#include "platform/common_dialog.h"
#include "platform/qt/image_list.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/qt/tree_view.h"
#include "platform/toolkit.h"

#include <QMainWindow>
#include <QTimer>
#include <cstdint>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace ramure {

class TextStream;
struct FileError;

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // The seams stay owned by the caller and must outlive the window.
    Form1(Toolkit& toolkit, MenuPopup& popup, CommonDialog& dialog, QWidget* parent = nullptr);
    ~Form1() override;

    // Controls, by the names the window has always had.
    QLineEdit* TXTtext;
    QLineEdit* TXTurl;
    QLineEdit* TXTmessage;
    QPushButton* BTadd;
    QPushButton* BTupdate;
    QPushButton* BTdelete;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    TreeView* TV;
    QTimer TimerOpenNode;
    ImageList ImageList1;
    ImageList ILdrag;
    CommonDialog& CommonDialog1;

    QMenu* MNfile;
    QAction* MNfileNew;
    QAction* MNfileLoad;
    QAction* MNfileSave;
    QAction* MNfileOvrel;
    QMenu* MNnode;
    QAction* MNnodeAdd;
    QAction* MNnodeUpdate;
    QAction* MNnodeDelete;
    QAction* MNnodeCopy;
    QAction* MNnodePaste;
    QAction* MNnodeOver;

    // Window state that outlives one event.
    std::int32_t NodeCount = 0;
    Node CopiedNode;
    Node DragNode;
    Node DropNode;
    std::unique_ptr<TextStream> ExportStream;

    // Commands.
    void AddNode();
    void UpdateNode();
    void NewTree();
    void CopyNode();
    void PasteAsChild();
    void OverWrite();
    void SaveDocument();
    void LoadDocument();
    // Opens a tree file given by name, as Load does after its dialog.
    bool LoadDocumentFrom(const std::string& path);
    // The tree named on the command line: loaded, or on a failure the failure box
    // and an empty tree.
    void OpenAtStart(const std::string& path);
    void ExportMenuScript();
    void StartWork();
    void StopWork();

    // Events of the tree and of the timer.
    void TV_KeyUp(int keyCode, int shift);
    void TV_MouseDown(int button, int shift, double x, double y);
    void TV_MouseMove(int button, int shift, double x, double y);
    void TV_MouseUp(int button, int shift, double x, double y);
    void TV_DragOver(QObject* source, double x, double y, int state);
    void TV_DragDrop(QObject* source, double x, double y);
    // The drag is over, dropped on the tree or released anywhere else.
    void TV_DragEnded();
    void TimerOpenNode_Timer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void ConnectEvents();
    void ShowFailure(std::int32_t number, const std::string& description);
    void ShowFailure(const FileError& error);
    // Fills the three fields from the selected node; a step that fails leaves its field.
    void ShowSelectedNode();
    // Fails when key would meet the key of a node other than node once saved.
    void RequireKeyFitsFile(const std::string& key, const Node& node = {}) const;

    Toolkit& toolkit_;
    MenuPopup& popup_;
    bool centred_ = false;
};

} // namespace ramure
