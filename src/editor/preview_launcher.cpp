#include "editor/preview_launcher.h"

#include "files/fichiers.h"
#include "platform/failures.h"
#include "platform/text_stream.h"
#include "preview/preview_page.h"
#include "qt/utf8_text.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace ramure {

PreviewLauncher::PreviewLauncher(Opener opener, QObject* parent)
    : QObject(parent), opener_(opener ? std::move(opener) : Opener([](const QUrl& url) {
          return QDesktopServices::openUrl(url);
      }))
{
}

QString PreviewLauncher::PagePath() const
{
    return folder_ && folder_->isValid() ? folder_->filePath("preview.html") : QString();
}

bool PreviewLauncher::Show(const TreeControl& tree, const std::string& title, FileError* error)
{
    FileError failure;
    const auto fail = [&](FileError reason) {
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
    const std::string path = PagePath().toStdString();
    std::unique_ptr<TextStream> stream;
    if (Fichiers::CreateTextStream(path, stream, failure) != 0
        || WritePreviewPage(tree, title, *stream, &failure) != 0 || Fichiers::CloseTextStream(*stream, failure) != 0)
        return fail(failure);
    if (!opener_(QUrl::fromLocalFile(PagePath())))
        return fail({static_cast<std::int32_t>(FailureCode::UnexpectedFailure),
                     ToUtf8(tr("No browser opens the preview %1").arg(FromUtf8(path))), 0});
    return true;
}

} // namespace ramure
