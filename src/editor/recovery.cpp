#include "editor/recovery.h"

#include "document/outline_document.h"
#include "outline/tree_control.h"
#include "platform/failures.h"
#include "platform/text_stream.h"
#include "treefile/mod_tv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <exception>
#include <utility>

namespace ramure {

namespace {

// The copy's first line: this text, a TAB and the document's path, percent-encoded so that
// any name fits the tree file's code page. The tree file follows as SaveTreeTo writes it,
// behind a mark of its own when it is UTF-8, and LoadTreeFrom reads it from there.
constexpr char CopyHeader[] = "Ramure recovery copy";

QString LockPathOf(const QString& copyPath)
{
    return copyPath.chopped(QStringLiteral(".tv").size()) + QStringLiteral(".lock");
}

// A lock that never goes stale by age: only a dead or rebooted owner frees it.
std::unique_ptr<QLockFile> TryLock(const QString& path)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

} // namespace

RecoveryAnswer AskToRestore(QWidget* parent, const RecoveredCopy& copy)
{
    const QString name = copy.documentPath.empty()
                           ? RecoveryKeeper::tr("Untitled")
                           : QFileInfo(QString::fromStdString(copy.documentPath)).fileName();
    QMessageBox box(QMessageBox::Warning, "Ramure",
                    RecoveryKeeper::tr("Ramure did not close normally. A recovery copy of the outline \u201C%1\u201D "
                                       "holds changes that were not saved.")
                        .arg(name),
                    QMessageBox::Discard, parent);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(RecoveryKeeper::tr("The copy was written %1. Restore it?")
                               .arg(QLocale().toString(copy.written, QLocale::ShortFormat)));
    box.setDefaultButton(box.addButton(RecoveryKeeper::tr("&Restore"), QMessageBox::AcceptRole));
    // With neither a Cancel nor a reject button the box has no escape button: a reflex
    // Escape must not throw the work away. Anything but Discard restores, which loses nothing.
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Discard) ? RecoveryAnswer::Discard
                                                                   : RecoveryAnswer::Restore;
}

RecoveryKeeper::RecoveryKeeper(OutlineDocument& document, QObject* parent)
    : QObject(parent),
      document_(document),
      basePath_(Folder() + '/' + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    pause_.setSingleShot(true);
    limit_.setSingleShot(true);
    SetPauses(DefaultPause, DefaultLimit);
    connect(&pause_, &QTimer::timeout, this, &RecoveryKeeper::WriteCopy);
    connect(&limit_, &QTimer::timeout, this, &RecoveryKeeper::WriteCopy);
    listener_ = document_.OnChange([this] { FollowDocument(); });
    disk_.setMaxThreadCount(1);
    FollowDocument();
}

RecoveryKeeper::~RecoveryKeeper()
{
    document_.StopTelling(listener_);
    if (!leaveCopy_)
        RemoveCopy();
    disk_.waitForDone();
    lock_.reset(); // only once the copy is gone, so no other editor takes it for abandoned
}

void RecoveryKeeper::SetPauses(std::chrono::milliseconds pause, std::chrono::milliseconds limit)
{
    pause_.setInterval(pause);
    limit_.setInterval(limit);
}

QString RecoveryKeeper::CopyPath() const { return basePath_ + QStringLiteral(".tv"); }

QString RecoveryKeeper::Folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/recovery");
}

void RecoveryKeeper::FollowDocument()
{
    if (!document_.IsModified()) {
        pause_.stop();
        limit_.stop();
        RemoveCopy();
        return;
    }
    pause_.start();
    if (!limit_.isActive())
        limit_.start();
}

void RecoveryKeeper::WriteNow()
{
    WriteCopy();
    disk_.waitForDone();
}

void RecoveryKeeper::LeaveCopy()
{
    WriteNow();
    leaveCopy_ = true;
}

void RecoveryKeeper::WriteCopy()
{
    pause_.stop();
    limit_.stop();
    if (!document_.IsModified() || !TakeLock())
        return;
    // Into memory here, where the tree lives; the slow part, the disk, on the disk thread.
    std::string bytes;
    try {
        const auto writer = MemoryWriter(bytes);
        const QByteArray documentPath = QByteArray::fromStdString(document_.Path()).toPercentEncoding();
        writer->WriteLine(std::string(CopyHeader) + '\t' + documentPath.toStdString());
        FileError error;
        if (MOD_tv::SaveTreeTo(document_.Tree(), *writer, &error) != 0) {
            WriteFailed(QString::fromStdString(error.description));
            return;
        }
    } catch (const std::exception& failure) {
        WriteFailed(QString::fromUtf8(failure.what()));
        return;
    }
    copyOnDisk_ = true;
    disk_.start([this, path = CopyPath(), bytes = std::move(bytes)] {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size())
            && file.commit())
            QMetaObject::invokeMethod(this, &RecoveryKeeper::WriteDone, Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(
                this, [this, reason = tr("%1 cannot be written: %2").arg(path, file.errorString())] {
                    WriteFailed(reason);
                }, Qt::QueuedConnection);
    });
}

bool RecoveryKeeper::TakeLock()
{
    if (lock_)
        return true;
    // The copies hold the author's work: the folder is the user's alone.
    const QString folder = Folder();
    if (!QDir().mkpath(folder)
        || !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        WriteFailed(tr("the folder %1 cannot be made").arg(folder));
        return false;
    }
    lock_ = TryLock(basePath_ + QStringLiteral(".lock"));
    if (!lock_)
        WriteFailed(tr("%1.lock cannot be locked").arg(basePath_));
    return lock_ != nullptr;
}

void RecoveryKeeper::WriteFailed(const QString& reason)
{
    // Standard error hears of every failure, its terminal shown the reason and not obeying it.
    qWarning("No recovery copy is kept: %s", EscapeControlBytes(reason.toStdString()).c_str());
    if (!std::exchange(failureTold_, true))
        emit CopyNotWritten(reason);
}

void RecoveryKeeper::WriteDone()
{
    failureTold_ = false;
    emit CopyWritten();
}

void RecoveryKeeper::RemoveCopy()
{
    if (!copyOnDisk_)
        return;
    copyOnDisk_ = false;
    disk_.start([this, path = CopyPath()] {
        if (QFile::remove(path) || !QFile::exists(path))
            QMetaObject::invokeMethod(this, &RecoveryKeeper::CopyRemoved, Qt::QueuedConnection);
        else
            qWarning("The recovery copy %s could not be removed", EscapeControlBytes(path.toStdString()).c_str());
    });
}

void RecoveryKeeper::Adopt(RecoveredCopy& copy)
{
    // Renamed, never rewritten first: at no moment is the restored work on disk nowhere.
    if (!TakeLock())
        return; // the old copy stays, for a later start
    disk_.waitForDone();
    QFile::remove(CopyPath());
    if (QFile::rename(copy.path, CopyPath()))
        copyOnDisk_ = true;
    else
        qWarning("The recovery copy %s could not be taken over", EscapeControlBytes(copy.path.toStdString()).c_str());
    copy.lock.reset();
}

std::optional<std::string> RecoveryKeeper::OfferAbandonedCopies(const RecoveryQuestion& ask)
{
    std::vector<RecoveredCopy> copies = FindAbandonedCopies();
    for (RecoveredCopy& copy : copies) {
        if (ask(copy) == RecoveryAnswer::Discard) {
            QFile::remove(copy.path);
            copy.lock.reset();
            continue;
        }
        // An empty outline is a copy with no tree line, which a tree file cannot be.
        TreeControl restored;
        if (!copy.bytes.empty()) {
            const auto reader = MemoryReader(std::move(copy.bytes));
            FileError error;
            if (MOD_tv::LoadTreeFrom(restored, *reader, &error) != 0) {
                qWarning("The recovery copy %s cannot be restored: line %d: %s",
                         EscapeControlBytes(copy.path.toStdString()).c_str(), error.line,
                         EscapeControlBytes(error.description).c_str());
                return std::nullopt;
            }
        }
        document_.Adopt(restored, copy.documentPath);
        Adopt(copy);
        return std::move(copy.documentPath);
    }
    return std::nullopt;
}

std::vector<RecoveredCopy> RecoveryKeeper::FindAbandonedCopies()
{
    std::vector<RecoveredCopy> copies;
    const QDir folder(Folder());
    if (!folder.exists())
        return copies;
    // A dead editor's lock without a copy: taking it removes it, once it is let go.
    for (const QFileInfo& lock : folder.entryInfoList({"*.lock"}, QDir::Files)) {
        const QString copyPath = lock.path() + '/' + lock.completeBaseName() + QStringLiteral(".tv");
        if (!QFileInfo::exists(copyPath))
            TryLock(lock.filePath());
    }
    for (const QFileInfo& file : folder.entryInfoList({"*.tv"}, QDir::Files, QDir::Time)) {
        std::unique_ptr<QLockFile> lock = TryLock(LockPathOf(file.filePath()));
        if (!lock)
            continue; // its editor is running
        std::optional<RecoveredCopy> copy = ReadCopy(file.filePath());
        if (!copy)
            continue;
        copy->lock = std::move(lock);
        copies.push_back(std::move(*copy));
    }
    return copies;
}

std::optional<RecoveredCopy> RecoveryKeeper::ReadCopy(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    const QByteArray start = QByteArray(CopyHeader) + '\t';
    const qsizetype headerEnd = bytes.indexOf("\r\n");
    if (headerEnd < 0 || !bytes.startsWith(start))
        return std::nullopt;
    RecoveredCopy copy;
    copy.path = path;
    copy.documentPath = QByteArray::fromPercentEncoding(bytes.mid(start.size(), headerEnd - start.size())).toStdString();
    copy.bytes.assign(bytes.constData() + headerEnd + 2, std::size_t(bytes.size() - headerEnd - 2));
    copy.written = QFileInfo(file).lastModified();
    return copy;
}

} // namespace ramure
