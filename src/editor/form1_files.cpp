// File, Save / Load and "Save for Ovrel use". A cancelled dialog does nothing and
// says nothing; any other failure shows the failure box, and the tree is only
// replaced once a file to load is open.

#include "editor/form1.h"
#include "editor/outline_file_transfer.h"
#include "export/menu_script.h"
#include "files/fichiers.h"
#include "platform/failure_box.h"
#include "platform/text_stream.h"
#include "qt/failure_text.h"
#include "qt/utf8_text.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>


namespace ramure {

namespace {

// Opening a ninth file drops the oldest entry. Staying below ten also keeps the number in front of
// each menu entry to one digit, usable as its access key.
constexpr qsizetype kRecentFiles = 8;
constexpr const char* kRecentSetting = "files/recent";

// The setting that keeps the folder a dialog last used; the tree file's is the one every
// dialog shared before each had its own.
const char* FolderSetting(int kind)
{
    // Indexed by the integer value of a DialogKind, so the order here must follow the enumerators,
    // and a new kind needs its own entry before it is used.
    constexpr const char* kSettings[] = {"dialogs/folder", "dialogs/menuScriptFolder", "dialogs/importFolder",
                                         "dialogs/exportFolder", "dialogs/siteFolder"};
    return kSettings[kind];
}

} // namespace

// Picks the folder a dialog starts in. Import, export and site folder prefer the one they last
// used; the others prefer the folder of the open tree file. With /a/site.tv open, a menu script
// starts in /a even if the last one went to /b. The result is empty when neither is known, and
// callers test for that.
std::string Form1::DialogFolder(DialogKind kind) const
{
    const QString used = QSettings().value(FolderSetting(static_cast<int>(kind))).toString();
    const bool ownFirst = kind == DialogKind::Import || kind == DialogKind::Export || kind == DialogKind::SiteFolder;
    if (ownFirst && !used.isEmpty())
        return ToUtf8(used);
    if (!document_.Path().empty())
        return ToUtf8(QFileInfo(FromUtf8(document_.Path())).absolutePath());
    return ToUtf8(used);
}

std::string Form1::NameBesideTree(const std::string& extension) const
{
    if (document_.Path().empty())
        return {};
    // Only the last suffix goes: site.v2.tv with "txt" gives site.v2.txt, and with an empty
    // extension site.v2.
    const QString base = QFileInfo(FromUtf8(document_.Path())).completeBaseName();
    return ToUtf8(extension.empty() ? base : base + "." + FromUtf8(extension));
}

void Form1::RememberFile(const std::string& path, bool recent, DialogKind kind)
{
    QSettings settings;
    const QFileInfo file(FromUtf8(path));
    // A site folder is itself the path chosen, so it is kept whole; for the other kinds the path
    // names a file and its parent folder is kept.
    settings.setValue(FolderSetting(static_cast<int>(kind)),
                      kind == DialogKind::SiteFolder ? file.absoluteFilePath() : file.absolutePath());
    if (!recent)
        return;
    QStringList files = settings.value(kRecentSetting).toStringList();
    // Removed before it is put in front, so a file opened again moves to the top instead of being
    // listed twice. Absolute paths make the comparison independent of how the path was given.
    files.removeAll(file.absoluteFilePath());
    files.prepend(file.absoluteFilePath());
    while (files.size() > kRecentFiles)
        files.removeLast();
    // Written before the menu is rebuilt, because ShowRecentFiles reads the list back from the
    // settings.
    settings.setValue(kRecentSetting, files);
    ShowRecentFiles();
}

void Form1::ShowRecentFiles()
{
    MNfileRecent->clear();
    const QStringList files = QSettings().value(kRecentSetting).toStringList();
    for (qsizetype i = 0; i < files.size(); ++i) {
        // A copy for the handler below, which runs long after this list is gone.
        const QString file = files[i];
        QAction* entry = MNfileRecent->addAction(QString("&%1 %2").arg(i + 1).arg(QFileInfo(file).fileName()));
        entry->setToolTip(file);
        connect(entry, &QAction::triggered, this, [this, file] {
            if (MaySetAsideChanges())
                LoadDocumentFrom(file.toStdString());
        });
    }
    MNfileRecent->setEnabled(!files.isEmpty());
}

// True means the caller may go on to replace the outline or close the window. Nothing is asked
// when there are no changes to lose.
bool Form1::MaySetAsideChanges()
{
    if (!document_.IsModified())
        return true;
    const std::string name = ToUtf8(document_.Path().empty() ? tr("Untitled") : QFileInfo(FromUtf8(document_.Path())).fileName());
    switch (toolkit_.AskAboutUnsavedChanges(name)) {
    case UnsavedChoice::Save:
        // A save that fails, or whose dialog is cancelled, returns false, so the load or close
        // that asked is called off and the changes stay.
        return SaveInPlace();
    case UnsavedChoice::Discard:
        return true;
    case UnsavedChoice::Cancel:
        break;
    }
    return false;
}

bool Form1::OfferRecovery(const RecoveryQuestion& ask)
{
    // The document takes the restored outline under its file's name.
    return recovery_->OfferAbandonedCopies(ask).has_value();
}

void Form1::closeEvent(QCloseEvent* event)
{
    if (MaySetAsideChanges()) {
        KeepWindowPlace();
        event->accept();
    } else
        event->ignore();
}

// The failure box names the line of the file that a failure concerns.
void Form1::ShowFailure(const FileError& error)
{
    // Line numbers count from 1; at 0 the failure concerns no particular line and goes to the
    // overload that takes a number and a description.
    if (error.line > 0)
        ShowFailureBox(toolkit_, error.number,
                       ToUtf8(tr("Line %1: %2").arg(QString::number(error.line), FailureText(error.number, error.description))));
    else
        ShowFailure(error.number, error.description);
}

// Asks for a name even when the document has one; SaveInPlace is the way to save without the
// dialog.
bool Form1::SaveDocument()
{
    if (const std::string folder = DialogFolder(); !folder.empty())
        CommonDialog1.InitDir = folder;
    CommonDialog1.FileName = document_.Path().empty() ? "" : QFileInfo(FromUtf8(document_.Path())).fileName().toStdString();
    CommonDialog1.DefaultExt = "tv";
    std::string bareFileName;
    std::string path;
    FileError dialogError;
    Fichiers::AskSaveFile(CommonDialog1, "TV", path, bareFileName, "", dialogError);
    if (path.empty())
        return false;
    return SaveDocumentTo(path);
}

bool Form1::SaveInPlace() { return document_.Path().empty() ? SaveDocument() : SaveDocumentTo(document_.Path()); }

bool Form1::SaveDocumentTo(const std::string& path)
{
    // Another editor may have saved the file since: its work is not overwritten unasked.
    if (document_.FileChangedOnDisk(path)) {
        switch (toolkit_.AskAboutChangedFile(QFileInfo(FromUtf8(path)).fileName().toStdString())) {
        case ChangedFileChoice::Overwrite:
            break;
        case ChangedFileChoice::SaveAs:
            // The newly chosen path comes back through SaveDocumentTo, so it gets the same check
            // for changes on disk.
            return SaveDocument();
        case ChangedFileChoice::Cancel:
            return false;
        }
    }
    FileError error;
    // A copy: the path may be the document's own, which the save sets anew.
    if (document_.Save(std::string(path), error) != 0) {
        Say(tr("Not saved: %1").arg(FailureText(error.number, error.description)));
        ShowFailure(error);
        return false;
    }
    // Reached only after a successful save, so a path that could not be written does not enter the
    // recent files.
    RememberFile(path, true);
    Say(tr("Saved %1").arg(QFileInfo(FromUtf8(path)).fileName()));
    return true;
}

void Form1::LoadDocument()
{
    if (!MaySetAsideChanges())
        return;
    // The dialog object is shared with saving and exporting, which leave their own name and
    // extension in it.
    CommonDialog1.FileName.clear();
    CommonDialog1.DefaultExt.clear();
    std::string bareFileName;
    std::string path;
    FileError dialogError;
    Fichiers::AskOpenFileIn(CommonDialog1, toolkit_, DialogFolder(), "tv", path, bareFileName, "", dialogError);
    if (path.empty())
        return;
    LoadDocumentFrom(path);
}

// Replaces the outline without asking about unsaved changes: callers that may have some call
// MaySetAsideChanges first.
bool Form1::LoadDocumentFrom(const std::string& path)
{
    FileError error;
    if (document_.Load(path, error) != 0) {
        Say(tr("Not loaded: %1").arg(FailureText(error.number, error.description)));
        if (error.line > 0)
            ShowFailureBox(toolkit_, error.number,
                           ToUtf8(tr("%1: Line %2: %3")
                                      .arg(QFileInfo(FromUtf8(path)).fileName(), QString::number(error.line),
                                           FailureText(error.number, error.description))));
        else
            ShowFailure(error);
        return false;
    }
    RememberFile(path, true);
    const std::int32_t count = document_.Tree().Nodes().Count();
    const QString name = QFileInfo(FromUtf8(path)).fileName();
    Say(count == 1 ? tr("Loaded %1: 1 node").arg(name) : tr("Loaded %1: %2 nodes").arg(name, QString::number(count)));
    return true;
}

// The failure has already been shown by the load; a new tree then takes the place of the file.
void Form1::OpenAtStart(const std::string& path)
{
    if (!LoadDocumentFrom(path))
        NewTree();
}

// Takes the first path and ignores the rest. A tree file replaces the outline unless import is
// set; anything else is added to it, so unsaved changes need no question.
void Form1::OpenDroppedFiles(const QStringList& paths, bool import)
{
    if (paths.isEmpty())
        return;
    const std::string path = ToUtf8(paths.constFirst());
    if (!import && FormatOfPath(path) == OutlineFormat::TreeFile) {
        if (MaySetAsideChanges())
            LoadDocumentFrom(path);
        return;
    }
    // Read into an outline of its own, so a file that fails to import leaves the document
    // untouched.
    Outline outline;
    FileError error;
    if (OutlineFileTransfer::Import(path, outline, error) != 0)
        return ShowFailure(error);
    AddOutline("Import", std::move(outline));
}

void Form1::ExportMenuScript()
{
    // Beside the tree file, under its name: the script of site.tv is site.txt.
    if (const std::string folder = DialogFolder(DialogKind::MenuScript); !folder.empty())
        CommonDialog1.InitDir = folder;
    CommonDialog1.FileName = NameBesideTree("txt");
    CommonDialog1.DefaultExt = "txt";
    std::string bareFileName;
    std::string path;
    FileError dialogError;
    // The single-byte script first, as every page reads it; the same script in UTF-8 for pages served so.
    Fichiers::AskSaveFile(CommonDialog1, "TXT", path, bareFileName, "", dialogError, "Fichiers TXT en UTF-8|*.TXT");
    if (path.empty())
        return;
    // The second filter is the UTF-8 one passed to the dialog above.
    const MenuEncoding encoding = CommonDialog1.FilterIndex == 2 ? MenuEncoding::Utf8 : MenuEncoding::CodePage;
    RememberFile(path, false, DialogKind::MenuScript);
    std::unique_ptr<TextStream> stream;
    FileError error;
    // Holds error by reference, so it reports whatever the step that has just failed put there.
    const auto fail = [&] {
        Say(tr("Menu script not written: %1").arg(FailureText(error.number, error.description)));
        ShowFailure(error);
    };
    if (Fichiers::CreateTextStream(path, stream, error) != 0)
        return fail();
    exportStream_ = std::move(stream);
    if (WriteMenuScript(document_.Tree(), *exportStream_, &error, encoding) != 0) {
        // Closing a stream whose write failed keeps the file that was there.
        Fichiers::CloseTextStream(*exportStream_);
        // The close above is the overload without an error, so the one reported is still that of
        // the write.
        fail();
    } else if (Fichiers::CloseTextStream(*exportStream_, error) != 0) {
        // Closing can fail after every write succeeded, so success is announced only once the
        // stream is closed.
        fail();
    } else {
        Say(tr("Menu script written to %1").arg(QFileInfo(FromUtf8(path)).fileName()));
    }
}

} // namespace ramure
