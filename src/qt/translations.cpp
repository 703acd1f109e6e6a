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

Translations::Translations(const QLocale& locale, const QStringList& folders)
{
    auto window = std::make_unique<QTranslator>();
    for (const QString& folder : folders) {
        if (!window->load(locale, QStringLiteral("ramure"), QStringLiteral("_"), folder))
            continue;
        // The language of the file found, so that Qt's buttons speak the window's language
        // and not another one that the system names later in its list.
        language_ = window->language();
        QCoreApplication::installTranslator(window.get());
        window_ = std::move(window);
        auto qt = std::make_unique<QTranslator>();
        if (qt->load(QLocale(language_), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt.get());
            qt_ = std::move(qt);
        }
        return;
    }
}

Translations::~Translations()
{
    if (qt_)
        QCoreApplication::removeTranslator(qt_.get());
    if (window_)
        QCoreApplication::removeTranslator(window_.get());
}

} // namespace ramure
