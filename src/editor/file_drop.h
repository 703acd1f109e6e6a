#pragma once
// Files dragged onto the window from a file manager. The drop target watches the window
// and those of its controls that take drops of their own (the tree, the fields) and takes
// the drags that carry local files of the formats the window reads; every other drag,
// the tree's own drag of nodes among them, goes on to its control untouched.

#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

namespace ramure {

class FileDropTarget : public QObject {
    Q_OBJECT
public:
    // Watches window, which then takes drops, and each of controls.
    FileDropTarget(QWidget& window, const QList<QWidget*>& controls);

    // The local files of mime that the window reads, in their order: tree files and the
    // formats File, Import reads, told by their extension. None for a drag from this
    // program (the tree's nodes) or of anything else.
    static QStringList FilesOf(const QMimeData* mime);

signals:
    // Files were dropped; import is true when Ctrl was held.
    void FilesDropped(const QStringList& paths, bool import);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace ramure
