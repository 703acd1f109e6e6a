// The outline from the site itself: File, Import, Site folder... adds an entry for each
// page of a site folder, and a double-click on a Problems row of a page that no entry
// leads to adds an entry for that page.

#include "editor/form1.h"

#include "document/outline_commands.h"
#include "interchange/page_url.h"
#include "interchange/readable_name.h"
#include "interchange/site_import.h"
#include "interchange/site_page.h"
#include "outline/node_key.h"
#include "platform/failures.h"
#include "qt/failure_text.h"
#include "qt/utf8_text.h"

#include <QFileInfo>

#include <string_view>
#include <utility>

namespace ramure {

namespace {

bool IsIndexPage(std::string_view name)
{
    return name == "index.html" || name == "index.htm";
}

// The text of an entry for page, when the page itself gives none: its file name made
// readable, or for a folder's index page the folder's name.
std::string NameOfPage(std::string_view page)
{
    const std::size_t slash = page.rfind('/');
    std::string_view name = page.substr(slash == std::string_view::npos ? 0 : slash + 1);
    if (IsIndexPage(name) && slash != std::string_view::npos) {
        const std::string_view folder = page.substr(0, slash);
        name = folder.substr(folder.rfind('/') == std::string_view::npos ? 0 : folder.rfind('/') + 1);
    }
    std::string readable = ReadableName(name);
    return readable.empty() ? std::string(name) : readable;
}

} // namespace

bool Form1::AddPageEntry(const std::string& siteFolder, const std::string& page)
{
    const QString refusal = tr("Not added: %1");
    try {
        const PageTexts texts = ReadPageFile(siteFolder + '/' + page);
        // The fields of the entry, made to fit a tree file as an imported entry is.
        Outline entry(1);
        entry[0].text = texts.text.empty() ? NameOfPage(page) : texts.text;
        entry[0].url = PageUrl(page);
        entry[0].message = texts.message;
        FitOutline(entry, true);
        const std::string key = EncodeKey(entry[0].url, entry[0].message, AddKeySpaces);
        if (!Run(AddCommand(TV->SelectedItem(), key, entry[0].text), refusal))
            return false;
    } catch (const Failure& failure) {
        Refuse(refusal, failure.Number(), failure.Description());
        return false;
    }
    Say(tr("Added an entry for %1").arg(FromUtf8(page)));
    return true;
}

void Form1::ImportSite()
{
    std::string folder;
    try {
        const std::string start = DialogFolder(DialogKind::SiteFolder);
        CommonDialog1.InitDir = start.empty() ? toolkit_.ProgramFolder() : start;
        CommonDialog1.DialogTitle = ToUtf8(tr("Site Folder to Import"));
        CommonDialog1.FileName.clear();
        CommonDialog1.ShowFolder();
        folder = CommonDialog1.FileName;
    } catch (const Failure& failure) {
        Say(tr("Not imported: %1").arg(FailureText(failure.Number(), failure.Description())));
        return ShowFailure(failure.Number(), failure.Description());
    }
    if (folder.empty())
        return;
    RememberFile(folder, false, DialogKind::SiteFolder);
    SiteImport site;
    StartWork();
    try {
        site = ImportSiteFolder(folder);
        FitOutline(site.outline, true);
    } catch (const Failure& failure) {
        StopWork();
        Say(tr("Not imported: %1").arg(FailureText(failure.Number(), failure.Description())));
        return ShowFailure(failure.Number(), failure.Description());
    }
    StopWork();
    const std::size_t count = site.outline.size();
    if (!AddOutline("Import", std::move(site.outline)))
        return;
    const QString name = QFileInfo(FromUtf8(folder)).fileName();
    QString said = count == 1 ? tr("Imported 1 node from %1").arg(name)
                              : tr("Imported %1 nodes from %2").arg(QString::number(count), name);
    // What could not be read is named as far as the status bar holds it.
    if (site.leftOut.size() == 1)
        said += "; " + tr("left out, as it cannot be read: %1").arg(FromUtf8(site.leftOut.front().path));
    else if (!site.leftOut.empty())
        said += "; " + tr("%1 pages or folders left out, as they cannot be read: %2")
                           .arg(QString::number(site.leftOut.size()), FromUtf8(site.leftOut.front().path) + ", ...");
    Say(said);
}

} // namespace ramure
