#pragma once
// File, Import... and File, Export As...: outlines in the other formats (OPML, JSON, HTML
// list, indented text, Markdown list, MkDocs's and Jekyll's navigation, Hugo menu,
// Docusaurus sidebar; a tree file too; on export, the accessible navigation) through the
// window's file dialog. The format is the file's extension's; for a name without a known
// one on export, the format of the filter chosen (FilterIndex, where the dialog gives it
// back), and the navigation for an .html file when its filter was chosen. A YAML file
// other than mkdocs.yml takes its filter's format always, on import too. Export As also
// writes a sitemap of the site's pages, by its filter alone.

#include "interchange/outline_formats.h"
#include "interchange/outline_items.h"
#include "interchange/sitemap.h"
#include "outline/tree_control.h"
#include "platform/common_dialog.h"
#include "platform/failures.h"
#include "platform/toolkit.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ramure {

class OutlineFileTransfer {
public:
    OutlineFileTransfer(CommonDialog& dialog, const Toolkit& toolkit) : dialog_(dialog), toolkit_(toolkit) {}

    // The dialogs open in folder (empty: Import in the program's folder, Export where the
    // dialog was last); Export proposes name with the first format's extension (empty:
    // no name).
    void StartIn(std::string folder, std::string name = {})
    {
        folder_ = std::move(folder);
        name_ = std::move(name);
    }

    // Asks for a file to import, in the program's folder, and reads it. Gives 0 with outline
    // and path set, 0 with path empty when the user cancels, or the number of the failure
    // that error tells, with the line of the file it names.
    std::int32_t AskImport(Outline& outline, std::string& path, FileError& error, bool lossy = false,
                           OutlineReport* report = nullptr);
    // What a sitemap's export asks for its base URL (IsAbsoluteBaseUrl): the URL, or empty
    // when the user cancels.
    using BaseUrlQuestion = std::function<std::string()>;

    // Asks where to export tree and writes it there; gives 0 (path empty when the user
    // cancels) or the number of the failure that error tells. The file that was there stays
    // unless all is written. With the sitemap's filter it asks askBaseUrl too (none: the
    // export is cancelled), and tells in leftOut, where given, what the sitemap left out.
    std::int32_t AskExport(TreeControl& tree, std::string& path, FileError& error,
                           const BaseUrlQuestion& askBaseUrl = {}, SitemapLeftOut* leftOut = nullptr);

    // The same without the dialog, the format by path's extension.
    static std::int32_t Import(const std::string& path, Outline& outline, FileError& error, bool lossy = false,
                               OutlineReport* report = nullptr);
    static std::int32_t Export(TreeControl& tree, const std::string& path, FileError& error);
    // The sitemap of tree's pages against baseUrl at path, and past what one file holds its
    // numbered parts beside it (SitemapFilesAt), each replaced only once it is all written.
    static std::int32_t ExportSitemap(TreeControl& tree, const std::string& path, const std::string& baseUrl,
                                      FileError& error, SitemapLeftOut* leftOut = nullptr);
    // Import in the format given, whatever path's extension.
    static std::int32_t ImportAs(const std::string& path, OutlineFormat format, Outline& outline, FileError& error,
                                 bool lossy = false, OutlineReport* report = nullptr);

    // The dialogs' filters: every format at once first for Import, one pair a format.
    static const char* ImportFilter();
    static const char* ExportFilter();

private:
    CommonDialog& dialog_;
    const Toolkit& toolkit_;
    std::string folder_;
    std::string name_;
};

} // namespace ramure
