#include "editor/outline_file_transfer.h"

#include "interchange/outline_files.h"

namespace ramure {

namespace {

// The formats of ExportFilter's pairs, in order, with the extension each adds.
constexpr std::pair<OutlineFormat, const char*> kExportFormats[] = {
    {OutlineFormat::Opml, "opml"}, {OutlineFormat::Json, "json"}, {OutlineFormat::Html, "html"},
    {OutlineFormat::Text, "txt"},  {OutlineFormat::Markdown, "md"},  {OutlineFormat::Hugo, "toml"},
    {OutlineFormat::Docusaurus, "sidebars.json"}};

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
    return "Outlines|*.opml;*.json;*.html;*.htm;*.txt;*.md;*.toml;*.tv|OPML|*.opml|JSON|*.json|HTML|*.html;*.htm|"
           "Indented text|*.txt|Markdown|*.md|Hugo menu|*.toml|Docusaurus sidebar|*sidebars.json|Tree files|*.tv";
}

const char* OutlineFileTransfer::ExportFilter()
{
    return "OPML|*.opml|JSON|*.json|HTML list|*.html|Indented text|*.txt|Markdown list|*.md|Hugo menu|*.toml|"
           "Docusaurus sidebar|*sidebars.json";
}

std::int32_t OutlineFileTransfer::Import(const std::string& path, Outline& outline, FileError& error, bool lossy,
                                         OutlineReport* report)
{
    ReadOptions options;
    options.lossy = lossy;
    return ReadOutlineFile(path, FormatOfPath(path), options, outline, error, report);
}

std::int32_t OutlineFileTransfer::Export(TreeControl& tree, const std::string& path, FileError& error)
{
    return SaveOutline(tree, path, FormatOfPath(path), error);
}

std::int32_t OutlineFileTransfer::AskImport(Outline& outline, std::string& path, FileError& error, bool lossy,
                                            OutlineReport* report)
{
    outline.clear();
    path.clear();
    error = {};
    try {
        dialog_.Flags = DialogFlagHideReadOnly;
        dialog_.InitDir = folder_.empty() ? toolkit_.ProgramFolder() : folder_;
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
        if (!folder_.empty())
            dialog_.InitDir = folder_;
        // The name of a former showing (a path, which may hold another filter's extension)
        // is no proposal here.
        dialog_.FileName = name_.empty() ? std::string() : name_ + "." + kExportFormats[0].second;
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
