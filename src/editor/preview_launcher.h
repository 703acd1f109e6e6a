#pragma once
// Shows the outline in the desktop's browser: writes its preview page, or its accessible
// navigation in a page of its own, to a file of a temporary folder that lives as long as
// the launcher, and opens it. The next preview writes the same file again, so the
// browser's tab shows the outline as it is now.

#include "outline/tree_control.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace ramure {

struct FileError;
class TextStream;

class PreviewLauncher : public QObject {
    Q_OBJECT
public:
    // Opens a page's address; true when a browser took it.
    using Opener = std::function<bool(const QUrl&)>;

    // With no opener, QDesktopServices::openUrl opens the page.
    explicit PreviewLauncher(Opener opener = {}, QObject* parent = nullptr);

    // Writes the preview page of tree, titled title, and opens it. False with error told
    // when the page cannot be written (the file keeps the last page) or no browser opens.
    // A temporary folder removed since the last preview is made again.
    bool Show(const TreeControl& tree, const std::string& title, FileError* error = nullptr);
    // The same with the accessible navigation that export --to nav writes, in a page
    // titled after title, as navigation.html beside the preview page.
    bool ShowNavigation(const TreeControl& tree, const std::string& title, FileError* error = nullptr);

    // Opens the pages from now on.
    void SetOpener(Opener opener) { opener_ = std::move(opener); }

    // The file of the page shown last; empty before the first preview.
    QString PagePath() const;

private:
    // Writes the page named name with write, which closes the stream, and opens it.
    bool ShowPage(const QString& name, const std::function<std::int32_t(TextStream&, FileError&)>& write,
                  FileError* error);

    Opener opener_;
    std::optional<QTemporaryDir> folder_;
    QString page_ = "preview.html";
};

} // namespace ramure
