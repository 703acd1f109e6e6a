#pragma once
// The outline formats besides the tree file, told apart by name or by a file's extension,
// and the one door to their readers and writers. Every format is UTF-8 text, of any
// character (an OPML file may also declare Windows-1252 or ISO-8859-1).

#include "interchange/outline_items.h"
#include "platform/failures.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ramure {

class TextStream;

enum class OutlineFormat {
    TreeFile,   // .tv: read and written by MOD_tv, not here
    Opml,       // .opml
    Json,       // .json: our own schema, lossless
    JsonTree,   // the tree-widget form: text, a_attr (href, title), children
    Html,       // .html, .htm: a nested list
    Text,       // .txt: indented lines of "Text | URL | message"
    Markdown,   // .md: a nested list of links
    MkDocs,     // mkdocs.yml: its nav: list of pages and sections
    Jekyll,     // _data/navigation.yml: title, url, children
    Nav,        // "nav" only (.html is the list): an accessible <nav>, read back as an HTML list
    Hugo,       // .toml: a Hugo site's main menu
    HugoYaml,   // the same in YAML
    Docusaurus, // sidebars.json, .sidebars.json: a Docusaurus sidebar
};

// The format of a name as the command line gives it: "tv", "opml", "json", "json-tree",
// "html", "txt" (or "text"), "md" (or "markdown"), "mkdocs", "jekyll", "nav", "hugo" (or
// "toml"), "hugo-yaml", "docusaurus"; empty for any other name.
std::optional<OutlineFormat> FormatNamed(std::string_view name);
// The format of path's extension, compared without regard to case; the tree file for an
// extension that names none, as every file was a tree file before the others came. A file
// named mkdocs.yml (or .yaml) is MkDocs's, and a name that ends in "sidebars.json" a
// Docusaurus sidebar; any other YAML file names no format by itself.
OutlineFormat FormatOfPath(std::string_view path);
// The names FormatNamed takes, for a usage text.
const char* FormatNames();

struct ReadOptions {
    bool lossy = false;     // replace what a tree file cannot hold, and tell it, rather than fail
    std::string selectId;   // HTML: read the list that is, or is first inside, this element
};

// Reads bytes (UTF-8; a leading byte order mark is skipped) of format into outline, with
// its texts fitted to a tree file (FitOutline). Bytes that are not UTF-8 fail with
// TextNotUtf8 at their line, and so does an OPML text that a character reference makes no
// UTF-8 (&#xD800;); a JSON escape of half a surrogate pair fails as the file's syntax. Gives 0, or the number of the failure,
// which error then tells with the line it names; outline is then left empty. What a lossy
// read replaced goes to report. Not for the tree file.
std::int32_t ReadOutline(OutlineFormat format, std::string_view bytes, const ReadOptions& options,
                         Outline& outline, FileError* error = nullptr, OutlineReport* report = nullptr);
// The text of outline in format, lines ended by "\n". Not for the tree file.
std::string WriteOutline(OutlineFormat format, const Outline& outline);
// What the writer of format takes of each node: the keys and images only OPML and our
// JSON schema keep.
CollectedParts PartsWritten(OutlineFormat format);
// What writing outline in format leaves out, in one line for a warning, or empty.
std::string WhatWritingLoses(OutlineFormat format, const Outline& outline);
// The same for the outline of tree, which is collected only for a format that may lose some.
std::string WhatWritingLoses(OutlineFormat format, const TreeControl& tree);
// Whether path ends in .yml or .yaml: a file whose format its name does not tell.
bool IsYamlPath(std::string_view path);

// ReadOutline on all that is left in stream, which it closes when it succeeds. A failure
// of the stream is told as ReadOutline tells its own, with no line.
std::int32_t ReadOutlineFrom(TextStream& stream, OutlineFormat format, const ReadOptions& options, Outline& outline,
                             FileError* error = nullptr, OutlineReport* report = nullptr);
// Writes outline in format to stream and closes it: 0, or the number of the failure, the
// stream then staying open (dropping it keeps the file that was there, as a tree file's
// save does).
std::int32_t WriteOutlineTo(const Outline& outline, OutlineFormat format, TextStream& stream,
                            FileError* error = nullptr);

// All that is left to read in stream, as the bytes of the file: for a format's reader.
std::string ReadAllBytes(TextStream& stream);
// Writes bytes, broken at each "\n", as the lines of stream, which ends each with CR LF
// as every file of the system does; bytes that are not text in the code page pass
// unchanged. The caller closes the stream.
void WriteAllBytes(std::string_view bytes, TextStream& stream);

} // namespace ramure
