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

// The fields of a line's content, split at the first two "|" that no "\" escapes.
std::vector<std::string> Fields(std::string_view content)
{
    std::vector<std::string> fields(1);
    for (std::size_t at = 0; at < content.size(); ++at) {
        const char c = content[at];
        if (c == '\\' && at + 1 < content.size() && (content[at + 1] == '|' || content[at + 1] == '\\')) {
            fields.back() += content[++at];
        } else if (c == '|' && fields.size() < 3) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    for (std::string& field : fields)
        field = std::string(Trimmed(field));
    fields.resize(3);
    return fields;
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
        std::vector<std::string> fields = Fields(line.substr(indent));
        OutlineItem item;
        item.depth = static_cast<std::int32_t>(depth);
        item.line = lineNumber;
        item.text = std::move(fields[0]);
        item.url = std::move(fields[1]);
        item.message = std::move(fields[2]);
        outline.push_back(std::move(item));
    }
    return outline;
}

std::string WriteIndentedText(const Outline& outline)
{
    std::string out;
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
    }
    return out;
}

} // namespace ramure
