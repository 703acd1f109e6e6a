#pragma once
// The file dialog on Qt. It reads the dialog object's settings at each showing:
// the "display|pattern" filter pairs become Qt name filters that match without
// regard to case, and the chosen file comes back in FileName and FileTitle.

#include "platform/common_dialog.h"

#include <QStringList>

class QWidget;

namespace ramure {

// "Fichiers TV|*.TV" -> {"Fichiers TV (*.[tT][vV])"}.
QStringList NameFiltersOf(const std::string& filter);

class QtCommonDialog : public CommonDialog {
public:
    explicit QtCommonDialog(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    void ShowOpen() override;
    void ShowSave() override;

private:
    void Show(bool save);
    QWidget* parent_;
};

} // namespace ramure
