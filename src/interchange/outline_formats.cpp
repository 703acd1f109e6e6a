/*
 * Turns outlines into the bytes of each format and back, and tells formats by name or by path.
 * Reading drains and closes the stream, sends the bytes to the format's reader, then checks and
 * fits the result before the caller's outline receives it. Writing goes out in blocks where both
 * stream and format allow it, and otherwise as one whole text. The tree file has a format value
 * here but no reader or writer, so asking for one ends in a failure. Exceptions are turned into
 * error numbers in the functions that return one.
 */
#include "interchange/outline_formats.h"

#include "files/fichiers.h"
#include "interchange/accessible_nav.h"
#include "interchange/docusaurus_sidebar.h"
#include "interchange/html_list.h"
#include "interchange/hugo_menu.h"
#include "interchange/indented_text.h"
#include "interchange/json_outline.h"
#include "interchange/markdown_list.h"
#include "interchange/opml.h"
#include "interchange/outline_text.h"
#include "interchange/site_navigation.h"
#include "platform/code_page.h"
#include "platform/text_stream.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace ramure {

namespace {

std::string Lower(std::string_view text)
{
    std::string lower(text);
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char can give for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace

std::optional<OutlineFormat> FormatNamed(std::string_view name)
{
    // The whole name is compared, without a dot: "MD" gives Markdown, ".md" gives nothing.
    // FormatOfPath also looks up extensions here, so a new name that is no extension must join the
    // exceptions there.
    const std::string lower = Lower(name);
    if (lower == "tv")
        return OutlineFormat::TreeFile;
    if (lower == "opml")
        return OutlineFormat::Opml;
    if (lower == "json")
        return OutlineFormat::Json;
    if (lower == "json-tree")
        return OutlineFormat::JsonTree;
    if (lower == "html" || lower == "htm")
        return OutlineFormat::Html;
    if (lower == "txt" || lower == "text")
        return OutlineFormat::Text;
    if (lower == "md" || lower == "markdown")
        return OutlineFormat::Markdown;
    if (lower == "mkdocs")
        return OutlineFormat::MkDocs;
    if (lower == "jekyll")
        return OutlineFormat::Jekyll;
    if (lower == "nav")
        return OutlineFormat::Nav;
    if (lower == "hugo" || lower == "toml")
        return OutlineFormat::Hugo;
    if (lower == "hugo-yaml")
        return OutlineFormat::HugoYaml;
    if (lower == "docusaurus")
        return OutlineFormat::Docusaurus;
    return std::nullopt;
}

const char* FormatNames()
{
    // One name for each format, aliases such as "htm" and "toml" left out. The list is kept by
    // hand, so it must change together with FormatNamed.
    return "tv, opml, json, json-tree, html, txt, md, mkdocs, jekyll, nav, hugo, hugo-yaml, docusaurus";
}

OutlineFormat FormatOfPath(std::string_view path)
{
    // The folders are cut off first, so a dot in one of them is not taken for an extension:
    // "notes.md/list" is judged by "list" and gives TreeFile.
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::string lower = Lower(name);
    // Tested by whole name, since "yml" and "yaml" are not known to FormatNamed and would end as
    // TreeFile.
    if (lower == "mkdocs.yml" || lower == "mkdocs.yaml")
        return OutlineFormat::MkDocs;
    const std::size_t dot = name.find_last_of('.');
    // A name whose only dot comes first, such as ".json", counts as having no extension.
    if (dot == std::string_view::npos || dot == 0)
        return OutlineFormat::TreeFile;
    // Must come before the lookup of the extension, which would make it plain Json. The end of the
    // name is enough, so "docs-sidebars.json" matches too.
    if (Lower(name).ends_with("sidebars.json"))
        return OutlineFormat::Docusaurus;
    const std::optional<OutlineFormat> named = FormatNamed(name.substr(dot + 1));
    // The names of the site generators are no extensions, nor is a navigation's, which is
    // HTML too: only their names tell them (".toml" does name Hugo's menu).
    if (!named || *named == OutlineFormat::MkDocs || *named == OutlineFormat::Jekyll || *named == OutlineFormat::Nav
        || *named == OutlineFormat::HugoYaml || *named == OutlineFormat::Docusaurus)
        return OutlineFormat::TreeFile;
    return *named;
}

bool IsYamlPath(std::string_view path)
{
    const std::string lower = Lower(path);
    return lower.ends_with(".yml") || lower.ends_with(".yaml");
}

namespace {

// ReadOutline on bytes, which owned holds when the read may let go of them (or null).
std::int32_t ReadOutlineOf(OutlineFormat format, std::string_view bytes, std::string* owned,
                           const ReadOptions& options, Outline& outline, FileError* error, OutlineReport* report)
{
    // Cleared at once, and filled only after every step has succeeded, so a failure leaves it
    // empty.
    outline.clear();
    // OPML keeps its mark, which makes the file UTF-8 whatever its declaration names.
    if (bytes.starts_with("\xEF\xBB\xBF") && format != OutlineFormat::Opml)
        bytes.remove_prefix(3);
    // Two lists keep the report in order: what the MkDocs and Jekyll readers note comes before
    // what is replaced, whether by a reader or by FitOutline. Both are local, so a failed read
    // adds nothing to the caller's report.
    OutlineReport replaced;
    OutlineReport notes;
    try {
        // OPML names its encoding in its declaration; every other format is UTF-8.
        if (format != OutlineFormat::Opml)
            CheckUtf8(bytes);
        Outline read;
        switch (format) {
        // When owned is given, bytes looks into that same string. Once it has been moved from,
        // bytes may point at released memory, so nothing after this switch may use bytes.
        case OutlineFormat::Opml: read = owned ? ReadOpml(std::move(*owned)) : ReadOpml(bytes); break;
        case OutlineFormat::Json:
        case OutlineFormat::JsonTree: read = ReadJsonOutline(bytes); break;
        case OutlineFormat::Html:
        case OutlineFormat::Nav: read = ReadHtmlList(bytes, options.selectId); break;
        case OutlineFormat::Text: read = ReadIndentedText(bytes); break;
        case OutlineFormat::Markdown:
            read = owned ? ReadMarkdownList(std::move(*owned)) : ReadMarkdownList(bytes);
            break;
        case OutlineFormat::MkDocs: read = ReadMkDocsNav(bytes, notes); break;
        case OutlineFormat::Jekyll: read = ReadJekyllNav(bytes, notes); break;
        case OutlineFormat::Hugo: read = ReadHugoMenu(bytes, HugoSyntax::Toml, &replaced); break;
        case OutlineFormat::HugoYaml: read = ReadHugoMenu(bytes, HugoSyntax::Yaml, &replaced); break;
        case OutlineFormat::Docusaurus: read = ReadDocusaurusSidebar(bytes, &replaced); break;
        case OutlineFormat::TreeFile: Fail(FailureCode::UnexpectedFailure, "the tree file is read by MOD_tv");
        }
        // Both steps work on the local outline and may still refuse it; the caller's is replaced
        // only afterwards.
        CheckOutlineDepth(read);
        FitOutline(read, options.lossy, &replaced);
        outline = std::move(read);
    } catch (const OutlineFailure& failure) {
        if (error)
            *error = {failure.Number(), failure.Description(), failure.Line()};
        return failure.Number();
    } catch (...) {
        const FileError caught = CaughtFailure();
        if (error)
            *error = caught;
        return caught.number;
    }
    if (error)
        *error = {};
    if (report) {
        // Added at the end, so entries the caller already had in report stay.
        report->insert(report->end(), notes.begin(), notes.end());
        report->insert(report->end(), replaced.begin(), replaced.end());
    }
    return 0;
}

} // namespace

std::int32_t ReadOutline(OutlineFormat format, std::string_view bytes, const ReadOptions& options, Outline& outline,
                         FileError* error, OutlineReport* report)
{
    // The bytes belong to the caller, so null is passed and the readers get a view rather than a
    // string to take over.
    return ReadOutlineOf(format, bytes, nullptr, options, outline, error, report);
}

std::string WriteOutline(OutlineFormat format, const Outline& outline)
{
    // There is no default, so a compiler that warns of unhandled enum values can point at a format
    // added without a writer. TreeFile breaks out to the failure below.
    switch (format) {
    case OutlineFormat::Opml: return WriteOpml(outline);
    case OutlineFormat::Json: return WriteJsonOutline(outline);
    case OutlineFormat::JsonTree: return WriteJsonTree(outline);
    case OutlineFormat::Html: return WriteHtmlList(outline);
    case OutlineFormat::Text: return WriteIndentedText(outline);
    case OutlineFormat::Markdown: return WriteMarkdownList(outline);
    case OutlineFormat::MkDocs: return WriteMkDocsNav(outline);
    case OutlineFormat::Jekyll: return WriteJekyllNav(outline);
    case OutlineFormat::Nav: return WriteAccessibleNav(outline);
    case OutlineFormat::Hugo: return WriteHugoMenu(outline, HugoSyntax::Toml);
    case OutlineFormat::HugoYaml: return WriteHugoMenu(outline, HugoSyntax::Yaml);
    case OutlineFormat::Docusaurus: return WriteDocusaurusSidebar(outline);
    case OutlineFormat::TreeFile: break;
    }
    Fail(FailureCode::UnexpectedFailure, "the tree file is written by MOD_tv");
}

CollectedParts PartsWritten(OutlineFormat format)
{
    // JsonTree is not among the formats that need all parts, although Json is.
    return format == OutlineFormat::Opml || format == OutlineFormat::Json ? CollectedParts::All
                                                                           : CollectedParts::TextAndLink;
}

std::string WhatWritingLoses(OutlineFormat format, const Outline& outline)
{
    return format == OutlineFormat::MkDocs ? MkDocsNavLoss(outline) : std::string();
}

std::string WhatWritingLoses(OutlineFormat format, const TreeControl& tree)
{
    // The tree is collected for MkDocs alone; the other formats get the empty string without
    // walking it.
    return format == OutlineFormat::MkDocs ? MkDocsNavLoss(CollectOutline(tree, PartsWritten(format)))
                                           : std::string();
}

std::int32_t ReadOutlineFrom(TextStream& stream, OutlineFormat format, const ReadOptions& options, Outline& outline,
                             FileError* error, OutlineReport* report)
{
    std::string bytes;
    FileError failure;
    try {
        bytes = ReadAllBytes(stream);
    } catch (...) {
        failure = CaughtFailure();
    }
    // The stream is closed before parsing starts, so a failure to close is reported without
    // reading an outline. The view and the pointer passed on name the same local string, which
    // lets a reader take it over instead of copying it.
    if (failure.number == 0 && Fichiers::CloseTextStream(stream, failure) == 0)
        return ReadOutlineOf(format, bytes, &bytes, options, outline, error, report);
    // Reached when reading or closing failed; ReadOutlineOf, which would have cleared outline, has
    // not run.
    outline.clear();
    if (error)
        *error = failure;
    return failure.number;
}

namespace {

// Writes outline in format to stream as its text goes, a block at a time, where the
// format's writer can; false for a format whose writer makes its whole text first.
bool WriteOutlineInBlocks(const Outline& outline, OutlineFormat format, TextStream& stream)
{
    OutlineText text(stream);
    switch (format) {
    case OutlineFormat::Opml: WriteOpml(outline, text); return true;
    case OutlineFormat::Json: WriteJsonOutline(outline, text); return true;
    case OutlineFormat::JsonTree: WriteJsonTree(outline, text); return true;
    case OutlineFormat::Text: WriteIndentedText(outline, text); return true;
    // No writer has run at this point, so the caller can still write the whole text to the same
    // stream.
    default: return false;
    }
}

} // namespace

std::int32_t WriteOutlineTo(const Outline& outline, OutlineFormat format, TextStream& stream, FileError* error)
{
    FileError failure;
    try {
        // The test of the encoding comes first: a stream in another encoding never reaches the
        // block writers, and WriteAllBytes converts its text line by line.
        if (stream.Encoding() != TextEncoding::CodePage || !WriteOutlineInBlocks(outline, format, stream))
            WriteAllBytes(WriteOutline(format, outline), stream);
    } catch (...) {
        failure = CaughtFailure();
    }
    // Closed only after a complete write. A failure to close lands in failure too, and so becomes
    // the result.
    if (failure.number == 0)
        Fichiers::CloseTextStream(stream, failure);
    if (error)
        *error = failure;
    return failure.number;
}

// The stream gives each byte of the file as the code page's character for it, and every
// byte has one: so the bytes come back whole from its lines, whatever their encoding. A
// stream in the code page gives them at once, each CR LF made "\n" as its lines end.
std::string ReadAllBytes(TextStream& stream)
{
    std::string bytes;
    if (stream.Encoding() == TextEncoding::CodePage) {
        stream.ReadRemainingBytes(bytes);
        // A line ends at "\n" and loses one CR before it; the last may end with the file.
        // Nothing moves before the line of the first CR.
        if (const std::size_t firstReturn = bytes.find('\r'); firstReturn != std::string::npos) {
            // Starts at the line holding the first CR, as what stands before it is already right.
            // With no "\n" before that CR, the line starts at 0.
            const std::size_t lineStart = bytes.rfind('\n', firstReturn);
            std::size_t at = lineStart == std::string::npos ? 0 : lineStart + 1;
            // The text is compacted in place: at reads, kept writes, and kept never passes at. For
            // "a\r\nb", "a" stays, "\n" goes to index 1, and "b" moves from 3 to 2, giving "a\nb".
            std::size_t kept = at;
            while (at < bytes.size()) {
                const std::size_t end = bytes.find('\n', at);
                if (end == std::string::npos) {
                    // The last line has no "\n", so it moves as it is, a CR at its end included.
                    // memmove is needed since source and target can overlap.
                    std::memmove(bytes.data() + kept, bytes.data() + at, bytes.size() - at);
                    kept += bytes.size() - at;
                    break;
                }
                // The comparison counts as 1 when a CR stands right before the "\n", so just one
                // is dropped: "a\r\r\n" keeps its first CR. Testing end > at keeps an empty line
                // from looking at the byte before it.
                const std::size_t length = end - at - (end > at && bytes[end - 1] == '\r');
                std::memmove(bytes.data() + kept, bytes.data() + at, length);
                kept += length;
                bytes[kept++] = '\n';
                at = end + 1;
            }
            // Cuts off the leftover bytes behind the compacted text.
            bytes.resize(kept);
        }
        // Gives a last line without an end its "\n", as the loop for other encodings below does
        // for each line. An empty file stays empty.
        if (!bytes.empty() && bytes.back() != '\n')
            bytes += '\n';
        return bytes;
    }
    std::string line;
    while (!stream.AtEndOfStream()) {
        stream.ReadLine(line);
        // Turns the characters back into the bytes they stood for, adding to what is already
        // collected.
        AppendToCodePage(line, bytes);
        bytes += '\n';
    }
    return bytes;
}

void WriteAllBytes(std::string_view bytes, TextStream& stream)
{
    if (stream.Encoding() == TextEncoding::CodePage) {
        // The bytes go out without conversion; FinishLine follows for a last line that may lack
        // its "\n".
        stream.WriteBytesAsLines(bytes);
        stream.FinishLine();
        return;
    }
    // A "\n" at the end makes no extra empty line: for "a\n", start becomes 2, the size, and the
    // loop stops. An empty text writes nothing.
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        // The reverse of AppendToCodePage in ReadAllBytes: each byte becomes the code page's
        // character for it. The "\n" is left out, as WriteLine ends the line itself.
        stream.WriteLine(FromCodePage(bytes.substr(start, end - start)));
        start = end + 1;
    }
}

} // namespace ramure
