#pragma once
// The window's language: Qt translators for the window's own texts (ramure_fr.qm,
// ramure_de.qm...) and for the buttons of Qt's standard boxes and dialogs (Debian's
// qtbase_fr.qm...), chosen by the languages the system asks for. The source texts are
// the English ones, shown wherever no translation matches.

#include <QLocale>
#include <QString>
#include <QStringList>

namespace ramure {

// Where ramure_xx.qm may lie, for a program in programFolder: in "translations" beside
// it (the build folder), then where an install puts them, relative to the program.
QStringList TranslationFolders(const QString& programFolder);

// Installs on the application the window's translation for the first of locale's UI
// languages that one of folders holds, and with it Qt's own for that language when
// installed. The translators live as long as the application. Returns the file's
// language, as "fr", or an empty string when the window stays English.
QString InstallTranslations(const QLocale& locale, const QStringList& folders);

} // namespace ramure
