#pragma once
// Recovery after a crash. While the outline holds unsaved changes, a RecoveryKeeper keeps a
// copy of it in the user's data folder ("recovery" below AppLocalDataLocation), written
// after a pause in the editing and removed once the outline is saved again or the keeper
// ends normally. A copy whose editor died stays behind, and the next editor offers it.
//
// One copy per running editor: NAME.tv beside the QLockFile NAME.lock, which the editor
// holds while it runs, so a lock that turns out stale marks the copy of a dead editor. A
// copy is one tree file behind a header line naming the document it came from.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLockFile;
class QWidget;

namespace ramure {

class OutlineDocument;

// A copy left by an editor that did not end normally.
struct RecoveredCopy {
    QString path;             // the copy's file
    std::string bytes;        // its outline, as the bytes of a tree file
    std::string documentPath; // the file the outline was loaded from or saved to; "" for none
    QDateTime written;        // when the copy was last written
    // Held from the finding on, so two editors starting together never both offer the copy;
    // dropping it leaves the copy for a later start. Empty for a copy read by ReadCopy.
    std::unique_ptr<QLockFile> lock;
};

enum class RecoveryAnswer { Restore, Discard };
// Asks the user what to do with a copy; modal.
using RecoveryQuestion = std::function<RecoveryAnswer(const RecoveredCopy& copy)>;

// The question as the user sees it: a standard message box over parent naming the document
// and when its copy was written, with Restore (the default) and Discard.
RecoveryAnswer AskToRestore(QWidget* parent, const RecoveredCopy& copy);

class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds DefaultPause{2000};
    static constexpr std::chrono::milliseconds DefaultLimit{5000};

    // Keeps the copy of document's outline for as long as it holds unsaved changes, under
    // the name of its file at each write. The document must outlive the keeper. Nothing is
    // written, nor locked, before the first unsaved change.
    explicit RecoveryKeeper(OutlineDocument& document, QObject* parent = nullptr);
    // The normal end: removes the copy and its lock, once any write under way is done.
    ~RecoveryKeeper() override;

    // The copy is written once the outline has not changed for pause, and at the latest limit
    // after the first change it does not hold yet. For tests; the defaults are 2 s and 5 s.
    void SetPauses(std::chrono::milliseconds pause, std::chrono::milliseconds limit);
    // Writes the copy now when there are unsaved changes, and returns once it is on disk.
    void WriteNow();
    // Writes the copy now, as WriteNow, and leaves it for the next start instead of removing
    // it at the end: for a session that ends without letting the author answer.
    void LeaveCopy();
    // This editor's copy, whether it exists yet or not.
    QString CopyPath() const;

    // Offers the copies of editors that died, newest first, until the user restores one. A
    // discarded copy is removed; a restored one becomes the document's outline, with
    // unsaved changes and a new history, and its file becomes this keeper's copy. Copies not
    // asked about stay for a later start. Gives the document path of the restored outline
    // ("" for an untitled one), or nothing when none was restored; then the tree is as it was.
    std::optional<std::string> OfferAbandonedCopies(const RecoveryQuestion& ask);

    // The folder of the copies: "recovery" in QStandardPaths::AppLocalDataLocation.
    static QString Folder();
    // The copies in Folder() whose editor is gone, newest first, each with its lock taken.
    // Lone locks of dead editors are removed on the way; live editors' copies are not listed.
    static std::vector<RecoveredCopy> FindAbandonedCopies();
    // The copy at path, or nothing when it cannot be read or is no copy of ours.
    static std::optional<RecoveredCopy> ReadCopy(const QString& path);

signals:
    // On the keeper's thread, once the copy is on disk and once it is gone again.
    void CopyWritten();
    void CopyRemoved();
    // On the keeper's thread, when a copy could not be written, reason saying why: once for
    // the first write that fails, and again only after a later write went to disk.
    void CopyNotWritten(const QString& reason);

private:
    void FollowDocument();
    // Takes the copy in memory and hands it to the disk thread.
    void WriteCopy();
    bool TakeLock();
    void RemoveCopy();
    void Adopt(RecoveredCopy& copy);
    // A write that failed or went to disk; each says so where CopyNotWritten says it.
    void WriteFailed(const QString& reason);
    void WriteDone();

    OutlineDocument& document_;
    std::int32_t listener_ = 0;
    QString basePath_; // the copy's path without ".tv"
    QTimer pause_;     // restarted by every change
    QTimer limit_;     // started by the first change the copy does not hold
    std::unique_ptr<QLockFile> lock_;
    bool copyOnDisk_ = false; // a copy was written, or is being, and not removed since
    bool leaveCopy_ = false;  // the end leaves the copy for the next start
    bool failureTold_ = false; // CopyNotWritten said so, and no write went to disk since
    // The disk work, off the window's thread and in order: one write or removal at a time.
    QThreadPool disk_;
};

} // namespace ramure
