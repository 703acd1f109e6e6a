#pragma once
// The file dialog on Qt. It reads the dialog object's settings at each showing:
// the "display|pattern" filter pairs become Qt name filters that match without
// regard to case, and the chosen file comes back in FileName and FileTitle.

#include "platform/common_dialog.h"

#include <QStringList>

class QWidget;

namespace ramure {

// The Qt name filters of a "display|pattern|..." filter, one per pair, with the
// patterns of a pair separated by ";" and each letter matching either case:
// "Fichiers TV|*.TV" -> {"Fichiers TV (*.[tT][vV])"}. A last display without its
// pattern is dropped; an empty filter gives none.
QStringList NameFiltersOf(const std::string& filter);

class QtCommonDialog : public CommonDialog {
public:
    // parent, when given, is the window the dialog belongs to; it must outlive every showing.
    explicit QtCommonDialog(QWidget* parent = nullptr) : parent_(parent) {}
    // Changes the window of the next showings; null leaves the dialog without one.
    void SetParent(QWidget* parent) { parent_ = parent; }
    // Qt's own dialog, not the platform's. Both take a typed name of a file that does not
    // exist, and neither asks before a file is replaced: what the name is good for is the
    // caller's to find out. Never fails.
    void ShowOpen() override;
    void ShowSave() override;
    // Qt's own folder dialog, which shows folders only.
    void ShowFolder() override;

private:
    void Show(bool save);
    QWidget* parent_;
};

} // namespace ramure
