/*
 * Writes the outline as an HTML page into a temporary folder and opens it for the user. Show and
 * ShowNavigation differ in the file name and in the writer they pass to ShowPage, which prepares
 * the folder, creates the stream, runs the writer and calls the opener. A writer must close the
 * stream itself and return 0 only when everything is written.
 */
#include "editor/preview_launcher.h"

#include "files/fichiers.h"
#include "interchange/accessible_nav.h"
#include "interchange/outline_formats.h"
#include "platform/failures.h"
#include "platform/text_stream.h"
#include "preview/preview_page.h"
#include "qt/utf8_text.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace ramure {

PreviewLauncher::PreviewLauncher(Opener opener, QObject* parent)
    : QObject(parent), opener_(opener ? std::move(opener) : Opener([](const QUrl& url) {
          // Used when the caller passes an empty opener: the system's own handler for the address.
          return QDesktopServices::openUrl(url);
      }))
{
}

QString PreviewLauncher::PagePath() const
{
    // The path is empty until a page has been prepared, and also when the folder could not be
    // created.
    return folder_ && folder_->isValid() ? folder_->filePath(page_) : QString();
}

bool PreviewLauncher::Show(const TreeControl& tree, const std::string& title, FileError* error)
{
    return ShowPage(
        "preview.html",
        [&](TextStream& stream, FileError& failure) {
            return WritePreviewPage(tree, title, stream, &failure) != 0 ? failure.number
                                                                        : Fichiers::CloseTextStream(stream, failure);
        },
        error);
}

bool PreviewLauncher::ShowNavigation(const TreeControl& tree, const std::string& title, FileError* error)
{
    // The title is plain text, so its markup characters are escaped: "A & B" goes into the page as
    // "A &amp;amp; B".
    const QString escapedTitle = FromUtf8(title).toHtmlEscaped();
    const std::string page = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Navigation preview: "
        + ToUtf8(escapedTitle) + "</title>\n</head>\n<body>\n" + WriteAccessibleNav(CollectOutline(tree))
        + "</body>\n</html>\n";
    return ShowPage(
        "navigation.html",
        [&](TextStream& stream, FileError& failure) {
            try {
                WriteAllBytes(page, stream);
            } catch (...) {
                // WriteAllBytes throws, while ShowPage expects a number, so the failure is
                // converted here.
                failure = CaughtFailure();
                return failure.number;
            }
            return Fichiers::CloseTextStream(stream, failure);
        },
        error);
}

bool PreviewLauncher::ShowPage(const QString& name, const std::function<std::int32_t(TextStream&, FileError&)>& write,
                               FileError* error)
{
    FileError failure;
    const auto fail = [&](FileError reason) {
        // The caller may pass no error and rely on the returned false alone.
        if (error)
            *error = std::move(reason);
        return false;
    };
    // A folder removed meanwhile (a cleaner of the temporary files) is made anew.
    if (!folder_ || (folder_->isValid() && !QFileInfo::exists(folder_->path())))
        folder_.emplace(QDir::tempPath() + "/ramure-preview-XXXXXX");
    if (!folder_->isValid())
        return fail({static_cast<std::int32_t>(FailureCode::CannotCreate),
                     DescribeFailure(FailureCode::CannotCreate) + std::string(": ") + folder_->errorString().toStdString(),
                     0});
    // PagePath builds its result from page_, so the name must be set before the path is asked for.
    page_ = name;
    const std::string path = PagePath().toStdString();
    std::unique_ptr<TextStream> stream;
    // The writer runs only if the stream was created, and both steps report into the same failure.
    if (Fichiers::CreateTextStream(path, stream, failure) != 0 || write(*stream, failure) != 0)
        return fail(failure);
    // The opener comes after the writer has closed the stream, so the browser finds the finished
    // file. If it refuses, the page stays on disk and the message names its path.
    if (!opener_(QUrl::fromLocalFile(PagePath())))
        return fail({static_cast<std::int32_t>(FailureCode::UnexpectedFailure),
                     ToUtf8(tr("No browser opens the preview %1").arg(FromUtf8(path))), 0});
    return true;
}

} // namespace ramure
