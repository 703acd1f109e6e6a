#include "editor/outline_file_transfer.h"

#include "files/fichiers.h"
#include "treefile/mod_tv.h"

#include <memory>

namespace ramure {

namespace {

// The formats of ExportFilter's pairs, in order, with the extension each adds.
constexpr std::pair<OutlineFormat, const char*> kExportFormats[] = {
    {OutlineFormat::Opml, "opml"}, {OutlineFormat::Json, "json"}, {OutlineFormat::Html, "html"},
    {OutlineFormat::Text, "txt"},  {OutlineFormat::Markdown, "md"}};

// Whether path ends in an extension that names a format, the tree file's included.
bool HasKnownExtension(const std::string& path)
{
    if (FormatOfPath(path) != OutlineFormat::TreeFile)
        return true;
    return path.size() > 3 && path[path.size() - 3] == '.' && (path[path.size() - 2] | 0x20) == 't'
        && (path[path.size() - 1] | 0x20) == 'v';
}

} // namespace

const char* OutlineFileTransfer::ImportFilter()
{
    return "Outlines|*.opml;*.json;*.html;*.htm;*.txt;*.md;*.tv|OPML|*.opml|JSON|*.json|HTML|*.html;*.htm|"
           "Indented text|*.txt|Markdown|*.md|Tree files|*.tv";
}

const char* OutlineFileTransfer::ExportFilter()
{
    return "OPML|*.opml|JSON|*.json|HTML list|*.html|Indented text|*.txt|Markdown list|*.md";
}

std::int32_t OutlineFileTransfer::Import(const std::string& path, Outline& outline, FileError& error, bool lossy,
                                         OutlineReport* report)
{
    outline.clear();
    const OutlineFormat format = FormatOfPath(path);
    if (format == OutlineFormat::TreeFile) {
        // A tree file comes in as its nodes are, keys and images included.
        TreeControl tree;
        if (MOD_tv::LoadTree(tree, path, &error) != 0)
            return error.number;
        outline = CollectOutline(tree);
        return 0;
    }
    std::unique_ptr<TextStream> stream;
    if (Fichiers::OpenTextStream(path, stream, true, false, error) != 0)
        return error.number;
    ReadOptions options;
    options.lossy = lossy;
    return ReadOutlineFrom(*stream, format, options, outline, &error, report);
}

std::int32_t OutlineFileTransfer::Export(TreeControl& tree, const std::string& path, FileError& error)
{
    const OutlineFormat format = FormatOfPath(path);
    if (format == OutlineFormat::TreeFile)
        return MOD_tv::SaveTree(tree, path, &error);
    std::unique_ptr<TextStream> stream;
    if (Fichiers::CreateTextStream(path, stream, error) != 0)
        return error.number;
    return WriteOutlineTo(CollectOutline(tree), format, *stream, &error);
}

std::int32_t OutlineFileTransfer::AskImport(Outline& outline, std::string& path, FileError& error, bool lossy,
                                            OutlineReport* report)
{
    outline.clear();
    path.clear();
    error = {};
    try {
        dialog_.Flags = DialogFlagHideReadOnly;
        dialog_.InitDir = toolkit_.ProgramFolder();
        dialog_.DialogTitle = "Import";
        dialog_.Filter = ImportFilter();
        dialog_.FilterIndex = 1;
        dialog_.DefaultExt.clear();
        dialog_.ShowOpen();
        path = dialog_.FileName;
    } catch (...) {
        error = CaughtFailure();
        return error.number;
    }
    return path.empty() ? 0 : Import(path, outline, error, lossy, report);
}

std::int32_t OutlineFileTransfer::AskExport(TreeControl& tree, std::string& path, FileError& error)
{
    path.clear();
    error = {};
    try {
        dialog_.Flags = DialogFlagHideReadOnly;
        dialog_.DialogTitle = "Export As";
        dialog_.Filter = ExportFilter();
        dialog_.FilterIndex = 1;
        dialog_.DefaultExt.clear();
        dialog_.ShowSave();
        path = dialog_.FileName;
    } catch (...) {
        error = CaughtFailure();
        return error.number;
    }
    if (path.empty())
        return 0;
    if (!HasKnownExtension(path)) {
        const auto chosen = static_cast<std::size_t>(dialog_.FilterIndex - 1);
        path += std::string(".") + kExportFormats[chosen < std::size(kExportFormats) ? chosen : 0].second;
    }
    return Export(tree, path, error);
}

} // namespace ramure
