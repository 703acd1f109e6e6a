#include "qt/qt_common_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace ramure {

namespace {

// Each letter of a pattern matches either case: "*.TV" -> "*.[tT][vV]".
QString CaseBlind(const QString& pattern)
{
    QString out;
    for (QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += QString("[%1%2]").arg(c.toLower(), c.toUpper());
        else
            out += c;
    }
    return out;
}

// The extension of each pair's first pattern as written ("*.opml" -> "opml"); empty for
// a pattern that is no plain extension.
QStringList PlainExtensionsOf(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList extensions;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString first = parts[i + 1].split(';', Qt::SkipEmptyParts).value(0).trimmed();
        const QString extension = first.startsWith("*.") ? first.mid(2).toLower() : QString();
        const bool plain = !extension.isEmpty() && !extension.contains('*') && !extension.contains('?')
                        && !extension.contains('[');
        extensions << (plain ? extension : QString());
    }
    return extensions;
}

// The pair a dialog with its patterns hidden names by its display text alone.
qsizetype IndexOfShown(const QStringList& filters, const QString& shown)
{
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters[i].startsWith(shown + " ("))
            return i;
    return -1;
}

} // namespace

QStringList NameFiltersOf(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts))
            patterns << CaseBlind(pattern.trimmed());
        filters << QString("%1 (%2)").arg(parts[i], patterns.join(' '));
    }
    return filters;
}

void QtCommonDialog::ShowOpen() { Show(false); }

void QtCommonDialog::ShowSave() { Show(true); }

void QtCommonDialog::ShowFolder()
{
    QFileDialog dialog(parent_);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (!DialogTitle.empty())
        dialog.setWindowTitle(QString::fromStdString(DialogTitle));
    if (!InitDir.empty())
        dialog.setDirectory(QString::fromStdString(InitDir));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        FileName.clear();
        FileTitle.clear();
        return;
    }
    const QString chosen = dialog.selectedFiles().constFirst();
    FileName = chosen.toStdString();
    FileTitle = QFileInfo(chosen).fileName().toStdString();
}

void QtCommonDialog::Show(bool save)
{
    QFileDialog dialog(parent_);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The letter-for-letter patterns stay out of sight; the display text says enough.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!DialogTitle.empty())
        dialog.setWindowTitle(QString::fromStdString(DialogTitle));
    if (!InitDir.empty())
        dialog.setDirectory(QString::fromStdString(InitDir));
    dialog.setDefaultSuffix(QString::fromStdString(DefaultExt));
    const QStringList filters = NameFiltersOf(Filter);
    dialog.setNameFilters(filters);
    if (FilterIndex >= 1 && FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[FilterIndex - 1]);
    // The name after the filter: choosing a filter gives the name that filter's extension,
    // which Qt takes from the case-blind pattern, so the name would end in ".[tT][xX][tT]".
    if (!FileName.empty())
        dialog.selectFile(QString::fromStdString(FileName));
    if (save) {
        const QStringList extensions = PlainExtensionsOf(Filter);
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters, extensions] {
            const qsizetype index = filters.indexOf(dialog.selectedNameFilter()) >= 0
                                      ? filters.indexOf(dialog.selectedNameFilter())
                                      : IndexOfShown(filters, dialog.selectedNameFilter());
            if (index < 0 || index >= extensions.size() || extensions[index].isEmpty())
                return;
            const QString name = QFileInfo(dialog.selectedFiles().value(0)).fileName();
            const QString blind = "." + CaseBlind(extensions[index]);
            if (name.endsWith(blind))
                dialog.selectFile(name.chopped(blind.size()) + "." + extensions[index]);
        });
    }

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        FileName.clear();
        FileTitle.clear();
        return;
    }
    // The filter chosen, for a caller that offers several ways to write the file. With its
    // patterns hidden, the dialog names it by its display text alone.
    const QString chosenFilter = dialog.selectedNameFilter();
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters[i] == chosenFilter || filters[i].startsWith(chosenFilter + " ("))
            FilterIndex = static_cast<std::int32_t>(i) + 1;
    const QString chosen = dialog.selectedFiles().constFirst();
    FileName = chosen.toStdString();
    FileTitle = QFileInfo(chosen).fileName().toStdString();
}

} // namespace ramure
