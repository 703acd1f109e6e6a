/*
 * Carries out the toolkit calls through Qt's application object and modal widgets. The message box
 * and the menu each run an event loop of their own, so their calls return only once the user has
 * closed them.
 */
#include "platform/qt/qt_toolkit.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>

namespace ramure {

void QtToolkit::Beep() { QApplication::beep(); }

void QtToolkit::ShowMessageBox(const std::string& text, std::int32_t style, const std::string& title)
{
    QMessageBox box(window_);
    // Only the bits under 0x70 choose the icon; the rest of style is ignored, and the box has just
    // an OK button whatever style asks for.
    box.setIcon((style & 0x70) == MessageBoxCritical ? QMessageBox::Critical : QMessageBox::NoIcon);
    box.setWindowTitle(QString::fromStdString(title));
    box.setText(QString::fromStdString(text));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

void QtToolkit::SetMousePointer(MousePointer pointer)
{
    // One override at most, so a default always brings the normal pointer back.
    if (pointer == MousePointerHourglass && !busy_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        busy_ = true;
    } else if (pointer == MousePointerDefault && busy_) {
        QApplication::restoreOverrideCursor();
        busy_ = false;
    }
}

// Handlers of pending events run inside this call, so the caller's state may have changed when it
// returns.
void QtToolkit::DoEvents() { QCoreApplication::processEvents(); }

std::string QtToolkit::ProgramFolder() const
{
    return QCoreApplication::applicationDirPath().toStdString();
}

void QtToolkit::Popup(QMenu& menu, const QPoint& globalPosition) { menu.exec(globalPosition); }

} // namespace ramure
