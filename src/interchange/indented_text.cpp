#include "interchange/indented_text.h"

#include "platform/fresh_memory.h"
#include "platform/parallel_chunks.h"

#include <cstdint>
#include <vector>

namespace ramure {

namespace {

// field without the spaces and TABs around it, which the file's layout owns.
std::string_view Trimmed(std::string_view field)
{
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t'))
        field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
        field.remove_suffix(1);
    return field;
}

// Takes field as the next field of an item, without the spaces and TABs around it: its
// bytes as they are, or with each "\|" and "\\" made the character it escapes.
void TakeField(std::string_view field, bool escaped, std::string& into)
{
    field = Trimmed(field);
    if (!escaped) {
        into.assign(field);
        return;
    }
    into.clear();
    into.reserve(field.size());
    for (std::size_t at = 0; at < field.size(); ++at) {
        if (field[at] == '\\' && at + 1 < field.size() && (field[at + 1] == '|' || field[at + 1] == '\\'))
            ++at;
        into += field[at];
    }
}

// The place of the next "|" or "\" in content from at, or npos. A loop of its own:
// find_first_of calls memchr over its set for each byte.
std::size_t NextMark(std::string_view content, std::size_t at) noexcept
{
    for (; at < content.size(); ++at)
        if (content[at] == '|' || content[at] == '\\')
            return at;
    return std::string_view::npos;
}

// Fills the text, URL and message of item from a line's content, split at the first two
// "|" that no "\" escapes.
void TakeFields(std::string_view content, OutlineItem& item)
{
    std::string* fields[] = {&item.text, &item.url, &item.message};
    std::size_t field = 0;
    std::size_t start = 0;
    bool escaped = false;
    for (std::size_t at = NextMark(content, 0); at != std::string_view::npos && field < 2;
         at = NextMark(content, at + 1)) {
        if (content[at] == '\\') {
            if (at + 1 < content.size() && (content[at + 1] == '|' || content[at + 1] == '\\')) {
                escaped = true;
                ++at;
            }
            continue;
        }
        TakeField(content.substr(start, at - start), escaped, *fields[field++]);
        start = at + 1;
        escaped = false;
    }
    // The last field takes the rest, escapes and all.
    const std::string_view rest = content.substr(start);
    TakeField(rest, escaped || rest.find('\\') != std::string_view::npos, *fields[field]);
}

void AppendEscaped(std::string_view field, std::string& out)
{
    for (const char c : field) {
        if (c == '|' || c == '\\')
            out += '\\';
        out += c;
    }
}

} // namespace

namespace {

// Bytes a thread reads, at the least, for its start to pay.
constexpr std::size_t kBytesPerThread = 1'000'000;

// Where a line's content starts, and what it is indented by.
struct Indent {
    enum Kind : std::uint8_t { None, Tabs, Spaces, Mixed } kind;
    std::size_t size;
};

// Calls each(line) on every line of bytes from start to end, without its line end.
template <typename Each>
void EachLine(std::string_view bytes, std::size_t start, std::size_t end, Each&& each)
{
    while (start < end) {
        std::size_t stop = bytes.find('\n', start);
        if (stop == std::string_view::npos)
            stop = bytes.size();
        std::string_view line = bytes.substr(start, stop - start);
        start = stop + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        each(line);
    }
}

bool IsBlank(std::string_view line) { return TrimWhitespace(line).empty(); }

Indent IndentOf(std::string_view line)
{
    const std::size_t tabs = line.find_first_not_of('\t');
    const std::size_t spaces = line.find_first_not_of(' ');
    const std::size_t indent = line.find_first_not_of(" \t");
    if (indent != tabs && indent != spaces)
        return {Indent::Mixed, indent};
    return {indent == 0 ? Indent::None : indent == tabs ? Indent::Tabs : Indent::Spaces, indent};
}

} // namespace

Outline ReadIndentedText(std::string_view bytes)
{
    // The lines are read on every core, a chunk of whole lines each, and only the depths
    // are settled in order: the file's first indentation rules every line after it. A
    // first pass counts the items of each chunk, so each fills its own part of the outline.
    const std::size_t chunks = ThreadsFor(bytes.size(), kBytesPerThread);
    const std::vector<std::size_t> starts = LineChunkStarts(bytes, chunks);
    std::vector<std::size_t> items(chunks + 1, 0);  // the first item of each chunk
    std::vector<std::int32_t> lines(chunks + 1, 0); // the lines before each chunk
    RunInChunks(chunks, 1, [&](std::size_t, std::size_t chunk, std::size_t) {
        // Counted here and stored once: neighbouring counts share a cache line, which
        // every thread writing on each line would pass from core to core.
        std::int32_t lineCount = 0;
        std::size_t itemCount = 0;
        EachLine(bytes, starts[chunk], starts[chunk + 1], [&](std::string_view line) {
            ++lineCount;
            itemCount += !IsBlank(line);
        });
        lines[chunk + 1] = lineCount;
        items[chunk + 1] = itemCount;
    });
    for (std::size_t chunk = 1; chunk <= chunks; ++chunk) {
        items[chunk] += items[chunk - 1];
        lines[chunk] += lines[chunk - 1];
    }
    Outline outline;
    MakeItems(outline, items[chunks]);
    std::vector<Indent> indents;
    MakeItems(indents, items[chunks]);
    RunInChunks(chunks, 1, [&](std::size_t, std::size_t chunk, std::size_t) {
        std::size_t at = items[chunk];
        std::int32_t lineNumber = lines[chunk];
        EachLine(bytes, starts[chunk], starts[chunk + 1], [&](std::string_view line) {
            ++lineNumber;
            if (IsBlank(line))
                return;
            indents[at] = IndentOf(line);
            outline[at].line = lineNumber;
            TakeFields(line.substr(indents[at].size), outline[at]);
            ++at;
        });
    });
    Indent::Kind style = Indent::None;
    std::size_t unit = 0; // spaces a level, with Indent::Spaces
    for (std::size_t at = 0; at < outline.size(); ++at) {
        OutlineItem& item = outline[at];
        const Indent indent = indents[at];
        if (indent.kind == Indent::Mixed)
            FailAt(item.line, FailureCode::OutlineBadIndent, "it mixes TABs and spaces");
        std::size_t depth = 0;
        if (indent.kind != Indent::None) {
            if (style == Indent::None) {
                style = indent.kind;
                unit = indent.size;
            }
            if (indent.kind != style)
                FailAt(item.line, FailureCode::OutlineBadIndent,
                       style == Indent::Tabs ? "the file indents by TABs" : "the file indents by spaces");
            if (style == Indent::Spaces && indent.size % unit != 0)
                FailAt(item.line, FailureCode::OutlineBadIndent,
                       "the file indents by " + std::to_string(unit) + " spaces a level");
            depth = style == Indent::Tabs ? indent.size : indent.size / unit;
        }
        const std::size_t most = at == 0 ? 0 : static_cast<std::size_t>(outline[at - 1].depth) + 1;
        if (depth > most)
            FailAt(item.line, FailureCode::OutlineBadIndent);
        item.depth = static_cast<std::int32_t>(depth);
    }
    return outline;
}

std::string WriteIndentedText(const Outline& outline)
{
    OutlineText text;
    WriteIndentedText(outline, text);
    return text.Take();
}

void WriteIndentedText(const Outline& outline, OutlineText& text)
{
    std::string& out = text.Out();
    for (const OutlineItem& whole : outline) {
        // The reader takes the spaces around a field for layout: a text that began with
        // one would read as indented deeper. So they are not written.
        struct {
            std::string_view text, url, message;
        } item{Trimmed(whole.text), Trimmed(whole.url), Trimmed(whole.message)};
        out.append(static_cast<std::size_t>(whole.depth), '\t');
        const std::size_t content = out.size();
        // An empty text still needs its "|", or the line would be blank and skipped.
        if (item.text.empty())
            out += '|';
        AppendEscaped(item.text, out);
        if (!item.url.empty() || !item.message.empty()) {
            out += item.text.empty() ? " " : " | ";
            AppendEscaped(item.url, out);
        }
        if (!item.message.empty()) {
            out += item.url.empty() ? "| " : " | ";
            AppendEscaped(item.message, out);
        }
        // So does a text of other white space alone (a form feed, say).
        if (TrimWhitespace(std::string_view(out).substr(content)).empty())
            out += " |";
        out += '\n';
        text.Pass();
    }
    text.Finish();
}

} // namespace ramure
