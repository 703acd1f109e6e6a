#include "editor/site_folders.h"

#include <QFileInfo>
#include <QSettings>

namespace ramure {

namespace {

constexpr const char* kGroup = "siteFolders";

// The settings key of a tree file: its absolute path, its "/" and "\" escaped, which a
// key would take for groups.
QString KeyOf(const QString& treePath)
{
    return QString::fromLatin1(QFileInfo(treePath).absoluteFilePath().toUtf8().toPercentEncoding());
}

} // namespace

std::optional<QString> SiteFolders::FolderFor(const QString& treePath) const
{
    if (treePath.isEmpty())
        return unsaved_;
    QSettings settings;
    settings.beginGroup(kGroup);
    const QString key = KeyOf(treePath);
    if (!settings.contains(key))
        return std::nullopt;
    return settings.value(key).toString();
}

void SiteFolders::Remember(const QString& treePath, const QString& folder)
{
    if (treePath.isEmpty()) {
        unsaved_ = folder;
        return;
    }
    QSettings settings;
    settings.beginGroup(kGroup);
    settings.setValue(KeyOf(treePath), folder);
}

} // namespace ramure
