/*
 * Carries out the toolkit's requests with Qt's application object and message boxes. The boxes
 * take window_ as their parent and run modally, so each call returns only after the user has
 * answered, while other events go on being handled. The two questions turn the button pressed into
 * a choice for the caller and save or overwrite nothing themselves. Only the pointer has state
 * between calls, in busy_.
 */
#include "qt/qt_toolkit.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace ramure {

void QtToolkit::Beep() { QApplication::beep(); }

void QtToolkit::ShowMessageBox(const std::string& text, std::int32_t style, const std::string& title)
{
    QMessageBox box(window_);
    // Only the bits that 0x70 keeps are compared, so other bits in style change nothing; any value
    // but MessageBoxCritical shows no icon.
    box.setIcon((style & 0x70) == MessageBoxCritical ? QMessageBox::Critical : QMessageBox::NoIcon);
    box.setWindowTitle(QString::fromStdString(title));
    // The text may quote a file or a node: markup in it is shown, never obeyed.
    box.setTextFormat(Qt::PlainText);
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
        // Qt stacks override cursors and this takes off the topmost, so code that pushes another
        // in between must restore it first.
        QApplication::restoreOverrideCursor();
        busy_ = false;
    }
}

// Handlers run inside this call, so the caller's state may have changed when it returns.
void QtToolkit::DoEvents() { QCoreApplication::processEvents(); }

UnsavedChoice QtToolkit::AskAboutUnsavedChanges(const std::string& documentName)
{
    QMessageBox box(QMessageBox::Warning, "Ramure",
                    QCoreApplication::translate("QtToolkit", "The outline \u201C%1\u201D has changes that are not saved.")
                        .arg(QString::fromStdString(documentName)),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, window_);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(QCoreApplication::translate("QtToolkit", "Save them first?"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return UnsavedChoice::Save;
    case QMessageBox::Discard:
        return UnsavedChoice::Discard;
    // Takes in Cancel, and with it Escape, so leaving the box without a choice never discards
    // changes.
    default:
        return UnsavedChoice::Cancel;
    }
}

ChangedFileChoice QtToolkit::AskAboutChangedFile(const std::string& fileName)
{
    QMessageBox box(QMessageBox::Warning, "Ramure",
                    QCoreApplication::translate("QtToolkit",
                                                "The file \u201C%1\u201D has changed on disk since the outline was loaded or saved.")
                        .arg(QString::fromStdString(fileName)),
                    QMessageBox::Cancel, window_);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(QCoreApplication::translate("QtToolkit", "Overwrite what another program wrote there?"));
    QPushButton* overwrite = box.addButton(QCoreApplication::translate("QtToolkit", "&Overwrite"), QMessageBox::DestructiveRole);
    QPushButton* saveAs = box.addButton(QCoreApplication::translate("QtToolkit", "Save &As..."), QMessageBox::AcceptRole);
    // Enter leads to another file name, so overwriting takes a deliberate choice.
    box.setDefaultButton(saveAs);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // With buttons of our own, the value exec returns doesn't identify the one pressed, so the
    // pointers are compared.
    if (box.clickedButton() == overwrite)
        return ChangedFileChoice::Overwrite;
    if (box.clickedButton() == saveAs)
        return ChangedFileChoice::SaveAs;
    return ChangedFileChoice::Cancel;
}

std::string QtToolkit::ProgramFolder() const
{
    return QCoreApplication::applicationDirPath().toStdString();
}

void QtToolkit::Popup(QMenu& menu, const QPoint& globalPosition) { menu.exec(globalPosition); }

} // namespace ramure
