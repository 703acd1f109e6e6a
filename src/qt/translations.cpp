#include "qt/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace ramure {

QStringList TranslationFolders(const QString& programFolder)
{
    const QDir program(programFolder);
    return {program.filePath(QStringLiteral("translations")),
            QDir::cleanPath(program.filePath(QStringLiteral(RAMURE_INSTALLED_TRANSLATIONS)))};
}

QString InstallTranslations(const QLocale& locale, const QStringList& folders)
{
    auto* window = new QTranslator(QCoreApplication::instance());
    bool loaded = false;
    for (const QString& folder : folders)
        if ((loaded = window->load(locale, QStringLiteral("ramure"), QStringLiteral("_"), folder)))
            break;
    if (!loaded) {
        delete window;
        return {};
    }
    QCoreApplication::installTranslator(window);
    // The language of the file found, so that Qt's buttons speak the window's language
    // and not another one the system names later in its list.
    const QString language = window->language();
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return language;
}

} // namespace ramure
