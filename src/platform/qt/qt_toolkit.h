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
    virtual void Popup(QMenu& menu, const QPoint& globalPosition) = 0;
};

class QtToolkit : public Toolkit, public MenuPopup {
public:
    explicit QtToolkit(QWidget* window = nullptr) : window_(window) {}
    void SetWindow(QWidget* window) { window_ = window; }

    void Beep() override;
    void ShowMessageBox(const std::string& text, std::int32_t style, const std::string& title) override;
    void SetMousePointer(std::int32_t pointer) override;
    void DoEvents() override;
    std::string ProgramFolder() const override;
    void Popup(QMenu& menu, const QPoint& globalPosition) override;

private:
    QWidget* window_;
    bool busy_ = false;
};

} // namespace ramure
