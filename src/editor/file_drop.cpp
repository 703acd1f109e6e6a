/*
 * Takes file drops for a whole window through one event filter, set on the window and on the given
 * controls. A drag enter, move or drop that comes from this program or holds no file with a known
 * extension is left to the watched widget. The others are accepted as copies, and a drop ends in
 * FilesDropped.
 */
#include "editor/file_drop.h"

#include "editor/outline_file_transfer.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>
#include <QWidget>

namespace ramure {

namespace {

// The extensions of Import's first filter ("*.opml;*.json;...;*.tv"), lower case.
const QStringList& ReadExtensions()
{
    // Built once, at the first call. Field 1 between the bars is the pattern list that follows the
    // first caption: "*.opml;*.json" gives "opml" and "json".
    static const QStringList extensions = [] {
        QStringList found;
        const QString filter = QString::fromLatin1(OutlineFileTransfer::ImportFilter()).section('|', 1, 1);
        static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
        for (const QRegularExpressionMatch& match : pattern.globalMatch(filter))
            found << match.captured(1).toLower();
        return found;
    }();
    return extensions;
}

} // namespace

FileDropTarget::FileDropTarget(QWidget& window, const QList<QWidget*>& controls) : QObject(&window)
{
    window.setAcceptDrops(true);
    window.installEventFilter(this);
    for (QWidget* control : controls)
        control->installEventFilter(this);
}

QStringList FileDropTarget::FilesOf(const QMimeData* mime)
{
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile() && ReadExtensions().contains(QFileInfo(url.fileName()).suffix().toLower()))
            files << url.toLocalFile();
    return files;
}

bool FileDropTarget::eventFilter(QObject*, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    // Enter and move events derive from QDropEvent, so one cast serves the three types.
    auto* drop = static_cast<QDropEvent*>(event);
    // A drag that starts in this program is the tree's own: its control handles it.
    if (drop->source() || FilesOf(drop->mimeData()).isEmpty())
        return false;
    // A copy, never a move: the file manager must keep its file.
    if (!(drop->possibleActions() & Qt::CopyAction))
        return false;
    drop->setDropAction(Qt::CopyAction);
    // Accepting the enter and the moves lets the drop follow; returning true keeps the event from
    // the watched control.
    drop->accept();
    if (type == QEvent::Drop)
        emit FilesDropped(FilesOf(drop->mimeData()), drop->modifiers().testFlag(Qt::ControlModifier));
    return true;
}

} // namespace ramure
