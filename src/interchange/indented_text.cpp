#include "interchange/indented_text.h"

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

// Fills the text, URL and message of item from a line's content, split at the first two
// "|" that no "\" escapes.
void TakeFields(std::string_view content, OutlineItem& item)
{
    std::string* fields[] = {&item.text, &item.url, &item.message};
    std::size_t field = 0;
    std::size_t start = 0;
    bool escaped = false;
    for (std::size_t at = content.find_first_of("|\\"); at != std::string_view::npos && field < 2;
         at = content.find_first_of("|\\", at + 1)) {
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

Outline ReadIndentedText(std::string_view bytes)
{
    Outline outline;
    enum class Style { Unknown, Tabs, Spaces } style = Style::Unknown;
    std::size_t unit = 0; // spaces a level, with Style::Spaces
    std::int32_t lineNumber = 0;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (TrimWhitespace(line).empty())
            continue;
        const std::size_t tabs = line.find_first_not_of('\t');
        const std::size_t spaces = line.find_first_not_of(' ');
        const std::size_t indent = line.find_first_not_of(" \t");
        if (indent != tabs && indent != spaces)
            FailAt(lineNumber, FailureCode::OutlineBadIndent, "it mixes TABs and spaces");
        std::size_t depth = 0;
        if (indent > 0) {
            const Style here = indent == tabs ? Style::Tabs : Style::Spaces;
            if (style == Style::Unknown) {
                style = here;
                unit = indent;
            }
            if (here != style)
                FailAt(lineNumber, FailureCode::OutlineBadIndent,
                       style == Style::Tabs ? "the file indents by TABs" : "the file indents by spaces");
            if (style == Style::Spaces && indent % unit != 0)
                FailAt(lineNumber, FailureCode::OutlineBadIndent,
                       "the file indents by " + std::to_string(unit) + " spaces a level");
            depth = style == Style::Tabs ? indent : indent / unit;
        }
        const std::size_t most = outline.empty() ? 0 : static_cast<std::size_t>(outline.back().depth) + 1;
        if (depth > most)
            FailAt(lineNumber, FailureCode::OutlineBadIndent);
        OutlineItem& item = outline.emplace_back();
        item.depth = static_cast<std::int32_t>(depth);
        item.line = lineNumber;
        TakeFields(line.substr(indent), item);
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
