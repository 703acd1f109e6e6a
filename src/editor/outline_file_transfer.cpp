/*
 * Runs the import and export dialogs, decides which format the chosen path stands for, and hands
 * the work to ReadOutlineFile, SaveOutline or the sitemap writer. AskImport and AskExport set up
 * the one dialog they are given, show it, then combine the path's extension with the FilterIndex
 * that comes back. That index counts from 1, so the filter strings and the format tables must keep
 * the same order. Failures come back as error's number; 0 with an empty path means the user
 * cancelled.
 */
#include "editor/outline_file_transfer.h"

#include "files/fichiers.h"
#include "interchange/outline_files.h"
#include "platform/text_stream.h"

namespace ramure {

namespace {

// The formats of ExportFilter's pairs, in order, with the extension each adds.
constexpr std::pair<OutlineFormat, const char*> kExportFormats[] = {
    {OutlineFormat::Opml, "opml"}, {OutlineFormat::Json, "json"}, {OutlineFormat::Html, "html"},
    {OutlineFormat::Text, "txt"},  {OutlineFormat::Markdown, "md"}, {OutlineFormat::MkDocs, "yml"},
    {OutlineFormat::Jekyll, "yml"}, {OutlineFormat::Nav, "html"},   {OutlineFormat::Hugo, "toml"},
    {OutlineFormat::Docusaurus, "sidebars.json"}};
// The sitemap's filter, after those of the formats, and its extension.
constexpr auto kSitemapFilterIndex = static_cast<std::int32_t>(std::size(kExportFormats) + 1);
// Kept apart from kExportFormats because the sitemap has no OutlineFormat and is written by
// ExportSitemap, not SaveOutline.
constexpr const char* kSitemapExtension = "xml";

// The formats of ImportFilter's last pairs, from its eighth on: the YAML files whose name
// does not tell which site generator's navigation they hold.
constexpr OutlineFormat kImportYamlFormats[] = {OutlineFormat::MkDocs, OutlineFormat::Jekyll};
// Counted from 1 in ImportFilter: the pair of all outlines is 1, OPML 2, and so on to tree files
// at 7, which puts MkDocs at 8 and Jekyll at 9.
constexpr std::int32_t kFirstImportYamlFilter = 8;

bool IsSiteNavigation(OutlineFormat format)
{
    return format == OutlineFormat::MkDocs || format == OutlineFormat::Jekyll;
}

// Whether path ends in an extension that names a format, the tree file's included.
bool HasKnownExtension(const std::string& path)
{
    // TreeFile alone does not prove that the extension is known, so that case goes on to a check
    // of the last three characters.
    if (FormatOfPath(path) != OutlineFormat::TreeFile)
        return true;
    // Setting bit 0x20 lowers an ASCII letter, so ".TV" passes as ".tv" does. The size test keeps
    // the indexes in range and wants at least one character before the dot.
    return path.size() > 3 && path[path.size() - 3] == '.' && (path[path.size() - 2] | 0x20) == 't'
        && (path[path.size() - 1] | 0x20) == 'v';
}

} // namespace

const char* OutlineFileTransfer::ImportFilter()
{
    // A pair added before the MkDocs one moves kFirstImportYamlFilter, and the two YAML pairs must
    // stay in the order of kImportYamlFormats.
    return "Outlines|*.opml;*.json;*.html;*.htm;*.txt;*.md;*.toml;*.tv;mkdocs.yml|OPML|*.opml|JSON|*.json|"
           "HTML|*.html;*.htm|Indented text|*.txt|Markdown|*.md|Tree files|*.tv|MkDocs nav|*.yml;*.yaml|"
           "Jekyll navigation|*.yml;*.yaml|Hugo menu|*.toml|Docusaurus sidebar|*sidebars.json";
}

const char* OutlineFileTransfer::ExportFilter()
{
    // The pairs follow kExportFormats one for one, with the sitemap last; AskExport turns the
    // chosen index straight into a place in that table.
    return "OPML|*.opml|JSON|*.json|HTML list|*.html|Indented text|*.txt|Markdown list|*.md|"
           "MkDocs nav|*.yml|Jekyll navigation|*.yml|Accessible navigation|*.html|Hugo menu|*.toml|"
           "Docusaurus sidebar|*sidebars.json|Sitemap|*.xml";
}

std::int32_t OutlineFileTransfer::Import(const std::string& path, Outline& outline, FileError& error, bool lossy,
                                         OutlineReport* report)
{
    return ImportAs(path, FormatOfPath(path), outline, error, lossy, report);
}

std::int32_t OutlineFileTransfer::ImportAs(const std::string& path, OutlineFormat format, Outline& outline,
                                           FileError& error, bool lossy, OutlineReport* report)
{
    ReadOptions options;
    options.lossy = lossy;
    return ReadOutlineFile(path, format, options, outline, error, report);
}

std::int32_t OutlineFileTransfer::Export(TreeControl& tree, const std::string& path, FileError& error)
{
    return SaveOutline(tree, path, FormatOfPath(path), error);
}

std::int32_t OutlineFileTransfer::ExportSitemap(TreeControl& tree, const std::string& path, const std::string& baseUrl,
                                               FileError& error, SitemapLeftOut* leftOut)
{
    error = {};
    // Collecting the outline and writing the bytes report failure by throwing, while the Fichiers
    // calls return a number. The catch turns the first kind into the second, so callers see only
    // numbers.
    try {
        const SitemapUrls urls = SitemapUrlsOf(CollectOutline(tree), baseUrl);
        // Set before any file is created, so the caller has it even when writing fails afterwards.
        if (leftOut)
            *leftOut = urls.leftOut;
        // Each file is closed before the next is created. A failure returns at once, and the files
        // already closed stay as they are.
        for (const SitemapFile& file : SitemapFilesAt(path, urls.locs, baseUrl)) {
            std::unique_ptr<TextStream> stream;
            if (Fichiers::CreateTextStream(file.path, stream, error) != 0)
                return error.number;
            WriteAllBytes(file.text, *stream);
            if (Fichiers::CloseTextStream(*stream, error) != 0)
                return error.number;
        }
    } catch (...) {
        error = CaughtFailure();
    }
    return error.number;
}

std::int32_t OutlineFileTransfer::AskImport(Outline& outline, std::string& path, FileError& error, bool lossy,
                                            OutlineReport* report)
{
    // The results are emptied first, so a cancelled or failed dialog never leaves values of an
    // earlier import in them.
    outline.clear();
    path.clear();
    error = {};
    try {
        dialog_.Flags = DialogFlagHideReadOnly;
        dialog_.InitDir = folder_.empty() ? toolkit_.ProgramFolder() : folder_;
        dialog_.DialogTitle = "Import";
        dialog_.Filter = ImportFilter();
        dialog_.FilterIndex = 1;
        // The dialog is shared with AskExport and outlives the call, so each showing sets again
        // whatever an earlier one may have left.
        dialog_.DefaultExt.clear();
        dialog_.ShowOpen();
        path = dialog_.FileName;
    } catch (...) {
        error = CaughtFailure();
        return error.number;
    }
    if (path.empty())
        return 0;
    // A YAML file is read as the navigation its filter names; mkdocs.yml tells its own.
    const auto yamlFilter = static_cast<std::size_t>(dialog_.FilterIndex - kFirstImportYamlFilter);
    // With index 9 yamlFilter is 1, which is Jekyll; with index 10 it is 2, past the table, and
    // the path alone decides. Below 8 the subtraction goes negative and the cast makes it huge, so
    // the index is compared before the table is read.
    if (IsYamlPath(path) && dialog_.FilterIndex >= kFirstImportYamlFilter && yamlFilter < std::size(kImportYamlFormats))
        return ImportAs(path, kImportYamlFormats[yamlFilter], outline, error, lossy, report);
    return Import(path, outline, error, lossy, report);
}

std::int32_t OutlineFileTransfer::AskExport(TreeControl& tree, std::string& path, FileError& error,
                                            const BaseUrlQuestion& askBaseUrl, SitemapLeftOut* leftOut)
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
    if (dialog_.FilterIndex == kSitemapFilterIndex) {
        const std::string dot = std::string(".") + kSitemapExtension;
        // "site" becomes "site.xml". The size is compared first because the subtraction would wrap
        // round on a path shorter than the extension.
        if (path.size() <= dot.size() || path.compare(path.size() - dot.size(), dot.size(), dot) != 0)
            path += dot;
        const std::string baseUrl = askBaseUrl ? askBaseUrl() : std::string();
        if (baseUrl.empty()) {
            // The path was already chosen, but an empty path is how the caller learns of a cancel,
            // so it is cleared here too.
            path.clear();
            return 0;
        }
        return ExportSitemap(tree, path, baseUrl, error, leftOut);
    }
    // Index 1 is entry 0. An index of 0 wraps to a huge value and, like one past the table, falls
    // back to the first entry, OPML.
    const auto chosen = static_cast<std::size_t>(dialog_.FilterIndex - 1);
    const auto& [chosenFormat, extension] = kExportFormats[chosen < std::size(kExportFormats) ? chosen : 0];
    // No extension tells a site generator's navigation: its filter does.
    if (IsSiteNavigation(chosenFormat)) {
        // Only a missing extension is added here; the format stays the filter's, since both
        // navigations share "yml".
        if (!IsYamlPath(path))
            path += std::string(".") + extension;
        return SaveOutline(tree, path, chosenFormat, error);
    }
    // A known extension that the user typed wins over the filter: "notes.json" under the OPML
    // filter is saved as JSON, while "notes" under the Markdown filter becomes "notes.md".
    if (!HasKnownExtension(path))
        path += std::string(".") + extension;
    // An .html file is the HTML list unless the navigation's filter was chosen.
    const OutlineFormat format =
        chosenFormat == OutlineFormat::Nav && FormatOfPath(path) == OutlineFormat::Html ? OutlineFormat::Nav
                                                                                         : FormatOfPath(path);
    return SaveOutline(tree, path, format, error);
}

} // namespace ramure
