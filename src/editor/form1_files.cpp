// File, Save / Load and "Save for Ovrel use". A cancelled dialog does nothing and
// says nothing; any other failure shows the failure box, and the tree is only
// replaced once a file to load is open.

#include "editor/form1.h"
#include "export/menu_script.h"
#include "files/fichiers.h"
#include "platform/text_stream.h"
#include "treefile/mod_tv.h"

#include <QFileInfo>

#include <utility>

namespace ramure {

// The failure box names the line of the file that a failure concerns.
void Form1::ShowFailure(const FileError& error)
{
    if (error.line > 0)
        ShowFailure(error.number, "Line " + std::to_string(error.line) + ": " + error.description);
    else
        ShowFailure(error.number, error.description);
}

void Form1::SaveDocument()
{
    std::string bareFileName;
    std::int32_t dialogError = 0;
    const std::string path = Fichiers::AskSaveFile(CommonDialog1, "TV", bareFileName, "", dialogError);
    if (path.empty())
        return;
    FileError error;
    if (MOD_tv::SaveTree(TV->Document(), path, &error) != 0) {
        ShowFailure(error);
        return;
    }
    DocumentPath = path;
    UndoStack.setClean();
    ShowDocumentName();
}

void Form1::LoadDocument()
{
    std::string bareFileName;
    std::int32_t dialogError = 0;
    const std::string path = Fichiers::AskOpenFile(CommonDialog1, toolkit_, "tv", bareFileName, "", dialogError);
    if (path.empty())
        return;
    LoadDocumentFrom(path);
}

bool Form1::LoadDocumentFrom(const std::string& path)
{
    // Into a tree of its own: only a complete load replaces the window's, so a bad line
    // never leaves half a file where the author's outline was.
    TreeControl loaded;
    FileError error;
    if (MOD_tv::LoadTree(loaded, path, &error) != 0) {
        if (error.line > 0)
            error.description = QFileInfo(QString::fromStdString(path)).fileName().toStdString() + ": Line "
                              + std::to_string(std::exchange(error.line, 0)) + ": " + error.description;
        ShowFailure(error);
        return false;
    }
    TV->Document().SwapNodes(loaded);
    UndoStack.clear();
    DocumentPath = path;
    ShowDocumentName();
    return true;
}

void Form1::OpenAtStart(const std::string& path)
{
    if (!LoadDocumentFrom(path))
        NewTree();
}

void Form1::ExportMenuScript()
{
    std::string bareFileName;
    std::int32_t dialogError = 0;
    const std::string path = Fichiers::AskSaveFile(CommonDialog1, "TXT", bareFileName, "", dialogError);
    if (path.empty())
        return;
    std::unique_ptr<TextStream> stream;
    FileError error;
    if (Fichiers::CreateTextStream(path, stream, error) != 0) {
        ShowFailure(error);
        return;
    }
    ExportStream = std::move(stream);
    if (WriteMenuScript(TV->Document(), *ExportStream, &error) != 0) {
        // Closing a stream whose write failed keeps the file that was there.
        Fichiers::CloseTextStream(*ExportStream);
        ShowFailure(error);
    } else if (Fichiers::CloseTextStream(*ExportStream, error) != 0) {
        ShowFailure(error);
    }
}

} // namespace ramure
