#pragma once
// The toolkit seams on Qt: beep, message box, screen pointer, pending events,
// program folder, and popping up a menu at the pointer.

#include "platform/toolkit.h"

#include <QPoint>

class QMenu;
class QWidget;

namespace ramure {

// Pops up a menu and returns once the user has chosen or dismissed it.
class MenuPopup {
public:
    virtual ~MenuPopup() = default;
    // Shows menu with its top left at globalPosition (screen pixels, moved to fit the
    // screen); a chosen action has triggered by the time this returns.
    virtual void Popup(QMenu& menu, const QPoint& globalPosition) = 0;
};

class QtToolkit : public Toolkit, public MenuPopup {
public:
    // window, when given, is the parent of the message boxes; it must outlive every box.
    explicit QtToolkit(QWidget* window = nullptr) : window_(window) {}
    // Changes the window of the boxes shown from now on; null shows them on their own.
    void SetWindow(QWidget* window) { window_ = window; }

    // As Toolkit and MenuPopup say; the comments add what the Qt side does of its own.
    void Beep() override;
    // A QMessageBox showing text as plain text, whatever markup it holds.
    void ShowMessageBox(const std::string& text, std::int32_t style, const std::string& title) override;
    // The hourglass is the application's wait cursor, set once however often it is asked
    // for; the default takes it away again.
    void SetMousePointer(MousePointer pointer) override;
    // Runs what is pending once, without waiting for more.
    void DoEvents() override;
    // A standard warning box over the window: Save (the default), Discard, Cancel (Escape).
    UnsavedChoice AskAboutUnsavedChanges(const std::string& documentName) override;
    // A standard warning box over the window: Overwrite, Save As... (the default), Cancel
    // (Escape).
    ChangedFileChoice AskAboutChangedFile(const std::string& fileName) override;
    // QCoreApplication's folder of the executable; needs the application object.
    std::string ProgramFolder() const override;
    void Popup(QMenu& menu, const QPoint& globalPosition) override;

private:
    QWidget* window_;
    bool busy_ = false;
};

} // namespace ramure
