#pragma once
// The site folder of each tree file, asked once and remembered in the settings, so that
// the link check of a file finds its site again in the next session. An outline that is
// not saved yet keeps its folder while the window lives.

#include <QString>

#include <optional>

namespace ramure {

class SiteFolders {
public:
    // The folder remembered for the tree file (empty for an unsaved outline); an empty
    // folder when the author chose none; nothing when it was never asked.
    std::optional<QString> FolderFor(const QString& treePath) const;
    void Remember(const QString& treePath, const QString& folder);

private:
    std::optional<QString> unsaved_;
};

} // namespace ramure
