#pragma once
// The window's language: Qt translators for the window's own texts (ramure_fr.qm,
// ramure_de.qm...) and for the buttons and key names of Qt's standard boxes and dialogs
// (Debian's qtbase_fr.qm...), chosen by the languages the system asks for. The source
// texts are the English ones, shown wherever no translation matches.

#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

namespace ramure {

// Where ramure_xx.qm may lie, for a program in programFolder: in "translations" beside
// it (the build folder), then where an install puts them, relative to the program.
QStringList TranslationFolders(const QString& programFolder);

// The translations of the first of locale's UI languages that one of folders holds,
// installed on the application for as long as this object lives.
class Translations {
public:
    Translations(const QLocale& locale, const QStringList& folders);
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // The language of the window's translation, as "fr", or "" when it stays English.
    QString Language() const { return language_; }
    // Whether Qt's own translation for that language was found too.
    bool HasQtTranslation() const { return qt_ != nullptr; }

private:
    std::unique_ptr<QTranslator> window_;
    std::unique_ptr<QTranslator> qt_;
    QString language_;
};

} // namespace ramure
