// ramure-cli: the editor's file work for build scripts. It loads tree files exactly
// as File, Load does and writes them as File, Save and the menu script export do; the
// other formats go in and out through the same outline files as the editor's Import
// and Export As.

#include "check/link_check.h"
#include "check/online_check.h"
#include "check/problem_report.h"
#include "check/page_reach.h"
#include "check/site_index.h"
#include "check/site_pages.h"
#include "export/menu_script.h"
#include "files/fichiers.h"
#include "interchange/accessible_nav.h"
#include "interchange/outline_files.h"
#include "interchange/outline_formats.h"
#include "interchange/site_import.h"
#include "interchange/sitemap.h"
#include "interchange/sitemap_import.h"
#include "outline/tree_control.h"
#include "platform/failures.h"
#include "platform/text_stream.h"
#include "preview/preview_page.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

using namespace ramure;

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

constexpr const char* kStandardInput = "standard input";
constexpr const char* kStandardOutput = "standard output";

// A command as the help tells it: its lines in the list of commands and its options.
struct CommandHelp {
    std::string_view name;
    std::string_view operands; // as its usage line names them
    std::string_view summary;  // its lines under "Commands:"
    std::string_view options;  // the section of its own options, or empty
};

constexpr CommandHelp kCommands[] = {
    {"export", "TREE.tv MENU.txt",
     "  export TREE.tv MENU.txt   write the tree as an Ovrel menu script; MENU.txt may not be TREE.tv\n",
     "Options of export:\n"
     "  --encoding ENCODING       cp1252 (the default: the tree file's code page) or utf-8\n"
     "  --to sitemap              write a sitemap (sitemaps.org) of the pages the tree links to\n"
     "                            on the host of --base-url, instead of the menu script; past\n"
     "                            50,000 URLs or 50 MB, MENU.txt is the index of numbered files\n"
     "                            beside it (sitemap1.xml...)\n"
     "  --base-url URL            the site's absolute address, that relative URLs start from\n"
     "  --to nav                  write instead an accessible navigation that works without\n"
     "                            JavaScript: an HTML fragment of a <nav> with nested lists,\n"
     "                            each folder a <details> element, for a page template\n"
     "  --label TEXT              the navigation's name (aria-label) and its button's text (Site)\n"
     "  --current URL             mark the link to URL as the page shown and open its folders\n"
     "  --breakpoint WIDTH        below this width the menu folds behind one button (48em)\n"
     "  --css FILE                write the stylesheet to FILE, beside the navigation, and link it\n"
     "  --no-css                  leave the stylesheet out\n"
     "  --no-script               leave out the small script that closes a folder on Escape\n"
     "                            and marks the link to the page shown\n"},
    {"check", "TREE.tv", "  check TREE.tv             load the tree and print its node count, root count and depth\n",
     "Options of check, with any of which it also lists the problems of the outline:\n"
     "  --site DIR                check each relative URL against the files of the site folder DIR,\n"
     "                            and warn of each HTML page in DIR that no entry leads to\n"
     "  --exclude GLOB            with --site: leave out the files and folders of DIR that the\n"
     "                            shell pattern GLOB matches (by path or by name); repeatable\n"
     "  --online                  ask each http and https URL whether it answers\n"
     "  --strict                  fail on warnings as well as on errors\n"
     "  --format FORMAT           text (the default: SITE.tv:LINE: error: ...) or json\n"
     "  --jobs N                  requests of --online at once in all (16)\n"
     "  --per-host N              requests of --online at once on one host (4)\n"
     "  --timeout SECONDS         time limit of --online for each address, HEAD and GET together (10)\n"
     "  --progress                report the progress of --online on standard error\n"},
    {"preview", "TREE.tv PAGE.html",
     "  preview TREE.tv PAGE.html write a page that shows in a browser the menu the script builds\n", ""},
    {"convert", "IN OUT",
     "  convert IN OUT            read an outline and write it in another format, each told by its\n"
     "                            extension: .tv (tree file) .opml .json .html .txt (indented text)\n"
     "                            .md (Markdown list), mkdocs.yml (its nav:), .toml (Hugo menu),\n"
     "                            sidebars.json (Docusaurus sidebar); IN.tv to OUT.tv saves the\n"
     "                            tree again, and OUT.tv may be IN.tv\n",
     "Options of convert:\n"
     "  --from FORMAT, --to FORMAT  the format of IN or OUT, whatever its extension; needed to\n"
     "                            read or write another format than .tv through '-'. FORMAT is\n"
     "                            tv, opml, json, json-tree (the tree widgets' form), html, txt, md,\n"
     "                            mkdocs (the nav: of mkdocs.yml), jekyll (_data/navigation.yml),\n"
     "                            hugo (a Hugo site's main menu), hugo-yaml, docusaurus (a sidebar);\n"
     "                            any other .yml file needs mkdocs or jekyll\n"
     "  --yaml                    read or write a Hugo menu in YAML rather than TOML\n"
     "  --lossy                   replace what a tree file cannot hold (TABs, line breaks, control\n"
     "                            characters outside cp1252) and report each line, instead of failing\n"
     "  --select ID               read the list of the HTML element of id ID (or the first list in\n"
     "                            it) instead of the page's first <ul> or <ol>\n"},
    {"import-site", "DIR SITE.tv",
     "  import-site DIR SITE.tv   write a first outline of the site folder DIR: an entry for each\n"
     "                            HTML page, with its title and description, nested as the folders\n"
     "                            are; the top index.html is the root, a folder's index.html its entry\n",
     "Options of import-site:\n"
     "  --exclude GLOB            leave out the files and folders whose path or name GLOB matches\n"
     "                            (* ? [...]); give it again for more; hidden ones are left out\n"
     "  --lossy                   replace what a tree file cannot hold (TABs, line breaks, control\n"
     "                            characters outside cp1252) and report each page, instead of failing\n"
     "  --sitemap FILE            read the pages from the sitemap FILE (or a sitemap index and the\n"
     "                            files beside it) instead of a folder: import-site --sitemap FILE\n"
     "                            SITE.tv, an entry a URL, nested by the URLs' paths\n"
     "  --site DIR                with --sitemap, take the texts from the pages in the folder DIR\n"},
};

constexpr std::string_view kStandardStreams =
    "A '-' reads standard input where a tree file is read and writes standard output where\n"
    "a file is written. Give '--' before a file name that starts with '-'.\n";

constexpr std::string_view kHelpOption = "  -h, --help                show this help\n";

constexpr std::string_view kExitStatus =
    "Exit status: 0 success, 1 a file that does not load or cannot be written, or a check that\n"
    "found errors (with --strict, warnings too), 2 a bad command line.\n";

const CommandHelp* CommandNamed(std::string_view name)
{
    const auto* const found =
        std::find_if(std::begin(kCommands), std::end(kCommands), [&](const CommandHelp& c) { return c.name == name; });
    return found == std::end(kCommands) ? nullptr : found;
}

// The help of the whole program: every command with its options.
std::string ProgramHelp()
{
    std::string help = "Usage: ramure-cli [--] COMMAND ARGUMENTS\n\nCommands:\n";
    for (const CommandHelp& command : kCommands)
        help += command.summary;
    help += "  help [COMMAND]            show this help, or the help of COMMAND alone\n";
    help += "\n";
    help += kStandardStreams;
    help += "\nOptions:\n";
    help += kHelpOption;
    help += "  -V, --version             show the version\n"
            "  --                        end the options: all that follows is the command and its files\n";
    for (const CommandHelp& command : kCommands) {
        if (!command.options.empty())
            (help += '\n') += command.options;
    }
    (help += '\n') += kExitStatus;
    return help;
}

// The help of one command: its usage, what it does and its own options.
std::string HelpOf(const CommandHelp& command)
{
    std::string help = "Usage: ramure-cli [--] ";
    help += command.name;
    help += command.options.empty() ? " " : " [OPTIONS] ";
    help += command.operands;
    help += "\n\n";
    help += command.summary;
    help += '\n';
    help += kStandardStreams;
    help += '\n';
    help += command.options.empty() ? "Options:\n" : command.options;
    help += kHelpOption;
    (help += '\n') += kExitStatus;
    return help;
}

// One line on standard error. Its control bytes are written out: the line may quote a
// tree file or a file name, and those must not drive the terminal.
void Say(const std::string& message)
{
    std::cerr << EscapeControlBytes(message) << '\n';
}

// A failure as compilers tell one: "NAME:LINE: error: DESCRIPTION", the line left out
// where there is none.
void Report(const std::string& name, const FileError& error)
{
    // An empty path argument names nothing to start the message with.
    std::string message = name.empty() ? "ramure-cli" : name;
    message += ':';
    if (error.line > 0)
        message += std::to_string(error.line) + ':';
    message += " error: ";
    message += error.description;
    Say(message);
}

// "-", or a path to the very file, pipe or terminal that standard output is: either way
// the output goes to standard output, which no file beside it may replace.
bool IsStandardOutput(const std::string& path)
{
    if (path == "-")
        return true;
    struct stat named {};
    struct stat output {};
    return !path.empty() && ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &output) == 0
        && named.st_dev == output.st_dev && named.st_ino == output.st_ino;
}

// Whether writing output would replace input: the same file by any path or link.
bool IsSameFile(const std::string& input, const std::string& output)
{
    if (input == "-" || output == "-")
        return false;
    std::error_code failure;
    return std::filesystem::equivalent(input, output, failure) && !failure;
}

// The tree of the one command this process runs. It is never freed: the process ends
// right after, and giving back a million nodes one by one would only slow the exit.
// Under AddressSanitizer it is freed at exit, as LeakSanitizer cannot follow pointers
// through the store's large mappings and would take the nodes' children for leaks.
TreeControl& CommandTree()
{
#if defined(__SANITIZE_ADDRESS__)
    static TreeControl tree;
    return tree;
#else
    static TreeControl* const tree = new TreeControl;
    return *tree;
#endif
}

// Loads the outline of path, or of standard input for "-", in format into tree; tells the
// failure as NAME:LINE: error:, and each text a lossy read replaced as NAME:LINE: warning:,
// on standard error. The failure also goes to failure, where given.
bool Load(TreeControl& tree, const std::string& path, OutlineFormat format = OutlineFormat::TreeFile,
          const ReadOptions& options = {}, FileError* failure = nullptr)
{
    const bool fromStandardInput = path == "-";
    const std::string name = fromStandardInput ? kStandardInput : path;
    FileError error;
    OutlineReport replaced;
    const std::int32_t result = fromStandardInput
        ? LoadOutlineFrom(tree, *StandardInput(), format, options, error, &replaced)
        : LoadOutline(tree, path, format, options, error, &replaced);
    // Each change reads "LINE: what was replaced".
    for (std::string change : replaced)
        Say(name + ":" + change.insert(std::min(change.find(": "), change.size()) + 2, "warning: "));
    if (result == 0)
        return true;
    Report(name, error);
    if (failure)
        *failure = error;
    return false;
}

// Writes path, or standard output when path names it, with write, which closes the stream
// once all is written: only then is a file replaced. Tells a failure on standard error.
bool WriteOutput(const std::string& path, const std::function<std::int32_t(TextStream&, FileError&)>& write)
{
    const bool toStandardOutput = IsStandardOutput(path);
    std::unique_ptr<TextStream> stream;
    FileError error;
    if (toStandardOutput) {
        stream = StandardOutput();
    } else if (Fichiers::CreateTextStream(path, stream, error) != 0) {
        Report(path, error);
        return false;
    }
    // A stream left unclosed after a failed write keeps the file that was there.
    if (write(*stream, error) != 0) {
        Report(toStandardOutput ? kStandardOutput : path, error);
        return false;
    }
    return true;
}

// Writes bytes (lines ended by "\n") to path, or standard output when path names it, as
// WriteOutput does.
bool WriteBytes(const std::string& path, const std::string& bytes)
{
    return WriteOutput(path, [&](TextStream& stream, FileError& error) {
        try {
            WriteAllBytes(bytes, stream);
        } catch (...) {
            error = CaughtFailure();
            return error.number;
        }
        return Fichiers::CloseTextStream(stream, error);
    });
}

// The sitemap of the tree's pages on the host of baseUrl, in one file at path, or past
// what one file holds in numbered files beside it (NAME1.xml...) and their index at path,
// written last so that it names only files that are there. Says on standard error what
// was left out.
int ExportSitemap(const std::string& treePath, const std::string& path, const std::string& baseUrl)
{
    TreeControl& tree = CommandTree();
    if (!Load(tree, treePath))
        return ExitFailed;
    const SitemapUrls urls = SitemapUrlsOf(CollectOutline(tree), baseUrl);
    if (const std::string leftOut = urls.leftOut.Describe(); !leftOut.empty())
        Say("ramure-cli: " + leftOut);
    const std::vector<SitemapFile> files = SitemapFilesAt(path, urls.locs, baseUrl);
    if (files.size() > 1 && IsStandardOutput(path)) {
        Say("ramure-cli: error: the sitemap of " + std::to_string(urls.locs.size()) + " URLs takes "
            + std::to_string(files.size() - 1) + " files and an index, which standard output cannot hold; "
            + "name the index's file, and the files go beside it");
        return ExitFailed;
    }
    // Written beside and renamed over it, the tree file would be lost for good.
    for (std::size_t part = 0; part + 1 < files.size(); ++part)
        if (IsSameFile(treePath, files[part].path)) {
            Say("ramure-cli: error: export would write a part of the sitemap over its own tree file '"
                + files[part].path + "'");
            return ExitFailed;
        }
    for (const SitemapFile& file : files)
        if (!WriteBytes(file.path, file.text))
            return ExitFailed;
    return ExitOk;
}
// What the options of export --to nav ask for.
struct NavSettings {
    bool given = false; // an option of the navigation was given
    NavOptions options;
    std::string stylesheet; // --css: the stylesheet's file, relative to the navigation's folder
    bool noCss = false;
};

int Export(const std::string& treePath, const std::string& menuPath, MenuEncoding encoding)
{
    TreeControl& tree = CommandTree();
    if (!Load(tree, treePath))
        return ExitFailed;
    const bool written = WriteOutput(menuPath, [&](TextStream& stream, FileError& error) {
        return WriteMenuScript(tree, stream, &error, encoding) != 0 ? error.number
                                                                    : Fichiers::CloseTextStream(stream, error);
    });
    return written ? ExitOk : ExitFailed;
}

// The stylesheet's file for --css: a relative FILE lies beside the navigation, in its
// folder (the working folder for standard output), and the link names it as given.
std::filesystem::path StylesheetPath(const std::string& navPath, const std::string& file)
{
    const std::filesystem::path named(file);
    if (named.is_absolute() || IsStandardOutput(navPath))
        return named;
    return std::filesystem::path(navPath).parent_path() / named;
}

int ExportNav(const std::string& treePath, const std::string& navPath, NavSettings settings)
{
    TreeControl& tree = CommandTree();
    if (!Load(tree, treePath))
        return ExitFailed;
    if (!settings.stylesheet.empty()) {
        settings.options.style = NavStyle::Linked;
        const std::filesystem::path sheet = StylesheetPath(navPath, settings.stylesheet);
        const std::filesystem::path folder =
            IsStandardOutput(navPath) ? std::filesystem::current_path() : std::filesystem::absolute(navPath).parent_path();
        settings.options.stylesheetHref = std::filesystem::path(settings.stylesheet).is_absolute()
            ? sheet.lexically_relative(folder).generic_string()
            : std::filesystem::path(settings.stylesheet).generic_string();
        if (!WriteBytes(sheet.string(), AccessibleNavStylesheet(settings.options.breakpoint)))
            return ExitFailed;
    } else if (settings.noCss) {
        settings.options.style = NavStyle::None;
    }
    return WriteBytes(navPath, WriteAccessibleNav(CollectOutline(tree), settings.options)) ? ExitOk : ExitFailed;
}

// An option as given, "--name" or "--name=value": its name and the value after "=".
std::pair<std::string, std::optional<std::string>> SplitOption(const std::string& arg)
{
    const std::size_t equals = arg.find('=');
    if (equals == std::string::npos)
        return {arg, std::nullopt};
    return {arg.substr(0, equals), arg.substr(equals + 1)};
}

// Gives option name the value it takes, the next argument when none came after "=", and
// says why it cannot ("" when it can): a flag takes none, and the last argument has no next.
std::string TakeOptionValue(const std::vector<std::string>& args, std::size_t& at, const std::string& name,
                            bool takesValue, std::optional<std::string>& value)
{
    if (!takesValue && value)
        return "option '" + name + "' takes no value";
    if (takesValue && !value) {
        if (at + 1 >= args.size())
            return "option '" + name + "' needs a value";
        value = args[++at];
    }
    return "";
}

// Takes the option of export --to nav at args[at] (and its value, the next argument or
// after "="): empty when it is none of its own, "" when taken, else the usage problem.
std::optional<std::string> TakeNavOption(const std::vector<std::string>& args, std::size_t& at, NavSettings& settings)
{
    auto [name, value] = SplitOption(args[at]);
    const bool takesValue = name == "--label" || name == "--current" || name == "--breakpoint" || name == "--css";
    const bool flag = name == "--no-css" || name == "--no-script";
    if (!takesValue && !flag)
        return std::nullopt;
    if (std::string problem = TakeOptionValue(args, at, name, takesValue, value); !problem.empty())
        return problem;
    settings.given = true;
    if (name == "--no-css") {
        settings.noCss = true;
    } else if (name == "--no-script") {
        settings.options.script = false;
    } else if (name == "--label") {
        if (value->empty())
            return "option '--label' needs a text";
        settings.options.label = *value;
    } else if (name == "--current") {
        settings.options.current = *value;
    } else if (name == "--breakpoint") {
        if (!IsNavBreakpoint(*value))
            return "option '--breakpoint' takes a width such as 48em or 600px (em, rem, px, ch, vw), not '"
                + *value + "'";
        settings.options.breakpoint = *value;
    } else {
        if (value->empty())
            return "option '--css' needs a file";
        settings.stylesheet = *value;
    }
    return "";
}

// What the options of check ask for; a plain check only prints the summary line.
struct CheckSettings {
    bool listProblems = false; // any option of check was given
    std::string siteFolder;
    std::vector<std::string> excludes; // of the site folder's pages, taken with import-site's
    bool online = false;
    bool strict = false;
    bool json = false;
    bool progress = false;
    OnlineOptions onlineOptions;
};

// The node count, root count and depth of the summary line; the load has counted the depth.
OutlineFigures FiguresOf(TreeControl& tree)
{
    return {tree.Nodes().Count(), tree.Nodes().RootCount(), tree.Nodes().Depth()};
}

// Merges the online problems into the others, keeping the order of the lines.
void MergeByLine(std::vector<Problem>& problems, std::vector<Problem> more)
{
    const auto middle = static_cast<std::ptrdiff_t>(problems.size());
    problems.insert(problems.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    std::inplace_merge(problems.begin(), problems.begin() + middle, problems.end(), IsListedBefore);
}

int Check(const std::string& treePath, const CheckSettings& settings)
{
    // The site's folders are read, and its pages listed, while the outline loads.
    std::optional<SiteIndex> site;
    std::future<std::unique_ptr<PageReach>> listing;
    if (!settings.siteFolder.empty()) {
        site.emplace(settings.siteFolder).ReadAhead();
        listing = std::async(std::launch::async, [&settings] {
            return std::make_unique<PageReach>(ListSitePages(settings.siteFolder, settings.excludes).pages);
        });
    }
    TreeControl& tree = CommandTree();
    const std::string name = treePath == "-" ? kStandardInput : treePath;
    if (FileError failure; !Load(tree, treePath, OutlineFormat::TreeFile, {}, &failure)) {
        // The pipeline that reads the document learns of the failure as well.
        if (settings.json)
            std::cout << ProblemsJson(name, {}, {LoadFailureProblem(failure)});
        return ExitFailed;
    }
    const OutlineFigures figures = FiguresOf(tree);
    const std::string summary = std::to_string(figures.nodes) + " nodes, " + std::to_string(figures.roots)
        + " roots, depth " + std::to_string(figures.depth);
    if (!settings.listProblems) {
        std::cout << summary << '\n';
        return ExitOk;
    }
    const std::unique_ptr<PageReach> pages = listing.valid() ? listing.get() : nullptr;
    std::vector<Problem> problems =
        CheckOutline(tree, {settings.siteFolder, site ? &*site : nullptr, settings.excludes, pages.get()});
    if (settings.online) {
        const std::vector<WebLink> links = WebLinksOf(tree);
        OnlineProgress progress;
        if (settings.progress)
            progress = [](std::size_t done, std::size_t total) {
                std::cerr << "ramure-cli: asked " << done << " of " << total << " web addresses\n";
            };
        MergeByLine(problems, CheckOnline(links, settings.onlineOptions, progress).problems);
    }
    if (settings.json) {
        std::cout << ProblemsJson(name, figures, problems);
    } else {
        for (const Problem& problem : problems)
            std::cout << ProblemLine(name, problem, settings.siteFolder) << '\n';
        const ProblemCount count = CountProblems(problems);
        std::cout << summary << '\n'
                  << count.errors << (count.errors == 1 ? " error, " : " errors, ") << count.warnings
                  << (count.warnings == 1 ? " warning" : " warnings") << '\n';
    }
    const ProblemCount count = CountProblems(problems);
    return count.errors > 0 || (settings.strict && count.warnings > 0) ? ExitFailed : ExitOk;
}

int Preview(const std::string& treePath, const std::string& pagePath)
{
    TreeControl& tree = CommandTree();
    if (!Load(tree, treePath))
        return ExitFailed;
    const std::string title =
        treePath == "-" ? std::string(kStandardInput) : std::filesystem::path(treePath).filename().string();
    const bool written = WriteOutput(pagePath, [&](TextStream& stream, FileError& error) {
        return WritePreviewPage(tree, title, stream, &error) != 0 ? error.number
                                                                  : Fichiers::CloseTextStream(stream, error);
    });
    return written ? ExitOk : ExitFailed;
}

// What the options of import-site ask for; --site and --lossy are taken with check's
// and convert's.
struct ImportSettings {
    bool given = false; // an option of import-site alone was given
    std::vector<std::string> excludes; // the site folder's files left out, import-site's and check's
    std::optional<std::string> sitemap;
};

// The options that import-site takes.
bool IsImportSiteOption(std::string_view name)
{
    return name == "--exclude" || name == "--sitemap" || name == "--site" || name == "--lossy";
}

// A file of the site folder as a message names it: "DIR/sub/page.html".
std::string InFolder(const std::string& folder, const std::string& path)
{
    if (path.empty())
        return folder;
    return folder.ends_with('/') ? folder + path : folder + '/' + path;
}

// Writes outline as a tree file to treePath, each text first made to fit it (lossy:
// replaced and told, else the first that does not fit fails); namer names the entry at
// an index in the messages.
int WriteImportedOutline(Outline& outline, const std::string& treePath, bool lossy,
                         const std::function<std::string(std::size_t)>& namer)
{
    bool fits = true;
    for (std::size_t at = 0; at < outline.size(); ++at) {
        Outline one{outline[at]};
        OutlineReport replaced;
        try {
            FitOutline(one, lossy, &replaced);
        } catch (const Failure& failure) {
            Say(namer(at) + ": error: " + failure.Description());
            fits = false;
            continue;
        }
        // Each change reads "LINE: what was replaced", the line unknown here.
        for (const std::string& change : replaced)
            Say(namer(at) + ": warning: " + change.substr(std::min(change.find(": "), change.size()) + 2));
        outline[at] = std::move(one.front());
    }
    if (!fits)
        return ExitFailed;
    TreeControl& tree = CommandTree();
    BuildOutline(tree, {}, outline);
    const bool written = WriteOutput(treePath, [&](TextStream& stream, FileError& error) {
        return SaveOutlineTo(tree, stream, OutlineFormat::TreeFile, error);
    });
    return written ? ExitOk : ExitFailed;
}

// The outline of the site folder's pages into the tree file at treePath. What is left
// out is told a line each; a folder that cannot be read, or holds no page, writes nothing.
int ImportSite(const std::string& folder, const std::string& treePath, const ImportSettings& settings, bool lossy)
{
    SiteImport import;
    try {
        import = ImportSiteFolder(folder, settings.excludes);
    } catch (const SiteFolderFailure& failure) {
        Say(folder + ": error: " + failure.Reason());
        return ExitFailed;
    }
    for (const UnreadableEntry& entry : import.leftOut)
        Say(InFolder(folder, entry.path) + ": warning: left out: " + entry.reason);
    return WriteImportedOutline(import.outline, treePath, lossy, [&](std::size_t at) {
        return import.pages[at].empty() ? folder + ": \"" + import.outline[at].text + "\""
                                        : InFolder(folder, import.pages[at]);
    });
}

// The outline of the pages a sitemap names into the tree file at treePath.
int ImportSiteMap(const std::string& sitemapPath, const std::string& siteFolder, const std::string& treePath,
                  bool lossy)
{
    std::vector<std::string> warnings;
    Outline outline;
    try {
        outline = ImportSitemap(sitemapPath, siteFolder, warnings);
    } catch (const OutlineFailure& failure) {
        Report(sitemapPath, {failure.Number(), failure.Description(), failure.Line()});
        return ExitFailed;
    } catch (const Failure& failure) {
        Report(sitemapPath, {failure.Number(), failure.Description(), 0});
        return ExitFailed;
    }
    // Each warning names its own file, a part of an index or the site folder.
    for (const std::string& warning : warnings)
        Say(warning);
    return WriteImportedOutline(outline, treePath, lossy,
                                [&](std::size_t at) { return sitemapPath + ": \"" + outline[at].url + "\""; });
}

// Takes the option of import-site at args[at] (and its value, the next argument or after
// "="): empty when it is none of its own, "" when taken, else the usage problem.
std::optional<std::string> TakeImportOption(const std::vector<std::string>& args, std::size_t& at,
                                            ImportSettings& settings)
{
    auto [name, value] = SplitOption(args[at]);
    if (name != "--exclude" && name != "--sitemap")
        return std::nullopt;
    if (std::string problem = TakeOptionValue(args, at, name, true, value); !problem.empty())
        return problem;
    if (value->empty())
        return "option '" + name + "' needs " + (name == "--exclude" ? "a pattern" : "a file");
    if (name == "--exclude") {
        settings.excludes.push_back(*value);
    } else {
        settings.given = true;
        settings.sitemap = *value;
    }
    return "";
}

int Usage(const std::string& problem);

// What the options of convert and export ask for.
struct ConvertSettings {
    bool given = false; // an option of convert was given
    std::optional<OutlineFormat> from;
    std::optional<OutlineFormat> to;
    bool yaml = false; // a Hugo menu in YAML
    ReadOptions read;
    std::optional<MenuEncoding> encoding;
    bool sitemap = false; // export --to sitemap
    std::optional<std::string> baseUrl;
};

int Convert(const std::string& inPath, const std::string& outPath, const ConvertSettings& settings)
{
    // "-" stays a tree file unless told otherwise, as it was before the other formats.
    OutlineFormat from = settings.from.value_or(inPath == "-" ? OutlineFormat::TreeFile : FormatOfPath(inPath));
    OutlineFormat to = settings.to.value_or(outPath == "-" ? OutlineFormat::TreeFile : FormatOfPath(outPath));
    const auto inYaml = [&](OutlineFormat format) {
        return settings.yaml && format == OutlineFormat::Hugo ? OutlineFormat::HugoYaml : format;
    };
    from = inYaml(from);
    to = inYaml(to);
    // A YAML file is the navigation of one site generator or another: its name tells
    // mkdocs.yml alone.
    for (const auto& [path, format, option] :
         {std::tuple(inPath, from, "--from"), std::tuple(outPath, to, "--to")}) {
        if (format == OutlineFormat::TreeFile && IsYamlPath(path))
            return Usage("the format of '" + path + "' needs " + option + " mkdocs or " + option + " jekyll");
    }
    TreeControl& tree = CommandTree();
    if (!Load(tree, inPath, from, settings.read))
        return ExitFailed;
    if (to != OutlineFormat::TreeFile) {
        if (const std::string loss = WhatWritingLoses(to, tree); !loss.empty())
            Say("ramure-cli: warning: " + loss);
    }
    const bool written = WriteOutput(
        outPath, [&](TextStream& stream, FileError& error) { return SaveOutlineTo(tree, stream, to, error); });
    return written ? ExitOk : ExitFailed;
}

// Takes the option of convert or export at args[at] (and its value, the next argument or
// after "="): empty when it is none of theirs, "" when taken, else the usage problem.
std::optional<std::string> TakeConvertOption(const std::vector<std::string>& args, std::size_t& at,
                                             ConvertSettings& settings)
{
    auto [name, value] = SplitOption(args[at]);
    const bool takesValue =
        name == "--from" || name == "--to" || name == "--select" || name == "--encoding" || name == "--base-url";
    if (!takesValue && name != "--lossy" && name != "--yaml")
        return std::nullopt;
    if (std::string problem = TakeOptionValue(args, at, name, takesValue, value); !problem.empty())
        return problem;
    if (name == "--encoding") {
        if (*value != "utf-8" && *value != "cp1252")
            return "option '--encoding' takes cp1252 or utf-8, not '" + *value + "'";
        settings.encoding = *value == "utf-8" ? MenuEncoding::Utf8 : MenuEncoding::CodePage;
        return "";
    }
    // The sitemap is export's, the other formats convert's.
    if (name == "--to" && *value == "sitemap") {
        settings.sitemap = true;
        return "";
    }
    if (name == "--base-url") {
        settings.baseUrl = *value;
        return "";
    }
    // --to also goes with export, which --to nav turns to the navigation.
    settings.given = settings.given || name != "--to";
    if (name == "--lossy") {
        settings.read.lossy = true;
    } else if (name == "--yaml") {
        settings.yaml = true;
    } else if (name == "--select") {
        if (value->empty())
            return "option '--select' needs an id";
        settings.read.selectId = *value;
    } else {
        const std::optional<OutlineFormat> format = FormatNamed(*value);
        if (!format)
            return "option '" + name + "' takes one of " + FormatNames() + ", not '" + *value + "'";
        (name == "--from" ? settings.from : settings.to) = format;
    }
    return "";
}

// A bad command line: what is wrong, in one line, and where to read how it goes.
int Usage(const std::string& problem)
{
    Say("ramure-cli: error: " + problem);
    std::cerr << "Try 'ramure-cli --help'.\n";
    return ExitUsage;
}

// A whole number of at least 1 for option, or empty.
std::optional<int> CountOf(const std::string& value)
{
    int count = 0;
    const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), count);
    if (failure != std::errc() || end != value.data() + value.size() || count < 1)
        return std::nullopt;
    return count;
}

// Seconds above 0, up to a day, as milliseconds; or empty.
std::optional<std::chrono::milliseconds> SecondsOf(const std::string& value)
{
    double seconds = 0;
    const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (failure != std::errc() || end != value.data() + value.size() || !(seconds > 0) || seconds > 86400)
        return std::nullopt;
    return std::chrono::milliseconds(std::max<long long>(1, static_cast<long long>(seconds * 1000)));
}

// Takes the option of check at args[at] (and its value, the next argument or after "=");
// gives an empty text when it is one, else the usage problem.
std::string TakeCheckOption(const std::vector<std::string>& args, std::size_t& at, CheckSettings& settings)
{
    auto [name, value] = SplitOption(args[at]);
    const bool takesValue =
        name == "--site" || name == "--format" || name == "--jobs" || name == "--per-host" || name == "--timeout";
    const bool flag = name == "--online" || name == "--strict" || name == "--progress";
    if (!takesValue && !flag)
        return "unknown option '" + args[at] + "'";
    if (std::string problem = TakeOptionValue(args, at, name, takesValue, value); !problem.empty())
        return problem;
    settings.listProblems = true;
    if (name == "--online") {
        settings.online = true;
    } else if (name == "--strict") {
        settings.strict = true;
    } else if (name == "--progress") {
        settings.progress = true;
    } else if (name == "--site") {
        if (value->empty())
            return "option '--site' needs a folder";
        settings.siteFolder = *value;
    } else if (name == "--format") {
        if (*value != "text" && *value != "json")
            return "option '--format' takes text or json, not '" + *value + "'";
        settings.json = *value == "json";
    } else if (name == "--timeout") {
        const auto timeout = SecondsOf(*value);
        if (!timeout)
            return "option '--timeout' takes a number of seconds above 0, not '" + *value + "'";
        settings.onlineOptions.timeout = *timeout;
    } else {
        const auto count = CountOf(*value);
        if (!count)
            return "option '" + name + "' takes a whole number of at least 1, not '" + *value + "'";
        (name == "--jobs" ? settings.onlineOptions.parallel : settings.onlineOptions.perHost) = *count;
    }
    return {};
}

int Run(const std::vector<std::string>& args)
{
    // Options may stand anywhere before "--"; a lone "-" is a file, standard input or output.
    std::vector<std::string> operands;
    CheckSettings checkSettings;
    ConvertSettings convertSettings;
    NavSettings navSettings;
    ImportSettings importSettings;
    std::vector<std::string> optionNames; // of every option given, as import-site takes only its own
    bool optionsEnded = false;
    for (std::size_t at = 0; at < args.size(); ++at) {
        const std::string& arg = args[at];
        if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            // After a command (or "help COMMAND"), that command's help alone.
            const bool helpCommand = !operands.empty() && operands[0] == "help";
            const CommandHelp* const command =
                operands.size() > (helpCommand ? 1U : 0U) ? CommandNamed(operands[helpCommand ? 1 : 0]) : nullptr;
            std::cout << (command ? HelpOf(*command) : ProgramHelp());
            return ExitOk;
        } else if (arg == "--version" || arg == "-V") {
            std::cout << "ramure-cli " << RAMURE_VERSION << '\n';
            return ExitOk;
        } else {
            optionNames.push_back(SplitOption(arg).first);
            if (const auto importTaken = TakeImportOption(args, at, importSettings)) {
                if (!importTaken->empty())
                    return Usage(*importTaken);
            } else if (const auto taken = TakeConvertOption(args, at, convertSettings)) {
                if (!taken->empty())
                    return Usage(*taken);
            } else if (const auto navTaken = TakeNavOption(args, at, navSettings)) {
                if (!navTaken->empty())
                    return Usage(*navTaken);
            } else if (const std::string problem = TakeCheckOption(args, at, checkSettings); !problem.empty()) {
                return Usage(problem);
            }
        }
    }
    if (operands.empty())
        return Usage("no command given");
    const std::string& command = operands[0];
    const std::size_t files = operands.size() - 1;
    if (command == "help") {
        if (files > 1)
            return Usage("wrong number of arguments for help");
        const CommandHelp* const asked = files == 1 ? CommandNamed(operands[1]) : nullptr;
        if (files == 1 && !asked)
            return Usage("unknown command '" + operands[1] + "'");
        if (checkSettings.listProblems || convertSettings.given || convertSettings.to || convertSettings.encoding
            || convertSettings.sitemap || convertSettings.baseUrl || navSettings.given || importSettings.given
            || !importSettings.excludes.empty())
            return Usage("the options of a command do not go with help");
        std::cout << (asked ? HelpOf(*asked) : ProgramHelp());
        return ExitOk;
    }
    if (command == "import-site") {
        for (const std::string& name : optionNames)
            if (!IsImportSiteOption(name))
                return Usage("the option " + name + " does not go with import-site");
        const bool fromSitemap = importSettings.sitemap.has_value();
        if (!checkSettings.siteFolder.empty() && !fromSitemap)
            return Usage("the option --site goes with import-site --sitemap only: the folder is import-site's DIR");
        if (fromSitemap && !importSettings.excludes.empty())
            return Usage("the option --exclude goes with a site folder, not with --sitemap");
        if (files != (fromSitemap ? 1U : 2U))
            return Usage("wrong number of arguments for import-site");
        const std::string& treePath = operands[files];
        if (fromSitemap && IsSameFile(*importSettings.sitemap, treePath))
            return Usage("import-site would write the tree file over its sitemap '" + treePath + "'");
        try {
            return fromSitemap ? ImportSiteMap(*importSettings.sitemap, checkSettings.siteFolder, treePath,
                                               convertSettings.read.lossy)
                               : ImportSite(operands[1], treePath, importSettings, convertSettings.read.lossy);
        } catch (const std::exception& failure) {
            Say(std::string("ramure-cli: error: ") + failure.what());
            return ExitFailed;
        }
    }
    if (importSettings.given)
        return Usage("the options of import-site do not go with " + command);
    if (!importSettings.excludes.empty() && command != "check")
        return Usage("the option --exclude goes with import-site and check --site only");
    if (checkSettings.listProblems && command != "check")
        return Usage("the options of check do not go with " + command);
    checkSettings.excludes = importSettings.excludes;
    if (!checkSettings.excludes.empty() && checkSettings.siteFolder.empty())
        return Usage("the option --exclude goes with check --site only");
    if ((convertSettings.given || (convertSettings.to && command != "export")) && command != "convert")
        return Usage("the options of convert do not go with " + command);
    const bool nav = command == "export" && convertSettings.to;
    if (nav && *convertSettings.to != OutlineFormat::Nav)
        return Usage("export takes --to nav or --to sitemap only; convert writes the other formats");
    if (navSettings.given && !nav)
        return Usage("the options of the navigation go with export --to nav only");
    if (nav && convertSettings.encoding)
        return Usage("the option --encoding goes with the menu script only: the navigation is UTF-8");
    if (convertSettings.encoding && command != "export")
        return Usage("the option --encoding goes with export only");
    if (convertSettings.sitemap && command != "export")
        return Usage("the option --to sitemap goes with export only");
    if (convertSettings.baseUrl && !convertSettings.sitemap)
        return Usage("the option --base-url goes with export --to sitemap only");
    if (convertSettings.sitemap) {
        if (convertSettings.encoding)
            return Usage("the option --encoding goes with the menu script, not with --to sitemap");
        if (!convertSettings.baseUrl)
            return Usage("export --to sitemap needs --base-url URL, the site's address that relative URLs start from");
        if (!IsAbsoluteBaseUrl(*convertSettings.baseUrl))
            return Usage("option '--base-url' takes an absolute URL, with a scheme and a host (https://example.org/), "
                         "not '"
                         + *convertSettings.baseUrl + "'");
    }
    // Written beside and renamed over it, the tree file would be lost for good.
    if (command == "export" && files == 2 && IsSameFile(operands[1], operands[2]))
        return Usage("export would write the "
                     + std::string(convertSettings.sitemap ? "sitemap" : nav ? "navigation" : "menu script")
                     + " over its own tree file '" + operands[2] + "'");
    if (nav && files == 2 && !navSettings.stylesheet.empty()) {
        const std::string sheet = StylesheetPath(operands[2], navSettings.stylesheet).string();
        if (IsSameFile(operands[1], sheet) || sheet == operands[2] || IsSameFile(operands[2], sheet))
            return Usage("export would write the stylesheet over its tree file or its navigation '" + sheet + "'");
    }
    if (command == "preview" && files == 2 && IsSameFile(operands[1], operands[2]))
        return Usage("preview would write the page over its own tree file '" + operands[2] + "'");
    try {
        if (command == "export" && files == 2 && convertSettings.sitemap)
            return ExportSitemap(operands[1], operands[2], *convertSettings.baseUrl);
        if (nav && files == 2)
            return ExportNav(operands[1], operands[2], navSettings);
        if (command == "export" && files == 2)
            return Export(operands[1], operands[2], convertSettings.encoding.value_or(MenuEncoding::CodePage));
        if (command == "check" && files == 1)
            return Check(operands[1], checkSettings);
        if (command == "preview" && files == 2)
            return Preview(operands[1], operands[2]);
        if (command == "convert" && files == 2)
            return Convert(operands[1], operands[2], convertSettings);
    } catch (const std::exception& failure) {
        Say(std::string("ramure-cli: error: ") + failure.what());
        return ExitFailed;
    }
    if (command == "export" || command == "check" || command == "preview" || command == "convert")
        return Usage("wrong number of arguments for " + command);
    return Usage("unknown command '" + command + "'");
}

// What was printed must reach standard output: a full disk or a closed pipe fails the command.
int Flushed(int status)
{
    if (std::cout.flush())
        return status;
    Say(std::string(kStandardOutput) + ": error: " + DescribeFailure(FailureCode::CannotWrite));
    return status == ExitOk ? ExitFailed : status;
}

} // namespace

int main(int argc, char** argv)
{
    // An interrupted save or export leaves no half-written file beside its target.
    RemoveTemporaryFilesOnSignals();
    return Flushed(Run(std::vector<std::string>(argv + 1, argv + argc)));
}
