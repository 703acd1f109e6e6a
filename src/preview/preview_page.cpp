#include "preview/preview_page.h"

#include "export/menu_script.h"
#include "platform/failures.h"
#include "platform/text_stream.h"
#include "preview/preview_resources.h"

#include <string>

namespace ramure {

namespace {

// text for an HTML element or attribute: markup characters as entities, and every
// character beyond ASCII as a character reference, so that the title travels whole in
// any encoding, and bytes that are no UTF-8 become U+FFFD instead of spoiling the page.
std::string EscapeHtml(std::string_view text)
{
    std::string escaped;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            switch (lead) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += lead < 0x20 || lead == 0x7f ? ' ' : static_cast<char>(lead);
            }
            ++i;
            continue;
        }
        const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
        char32_t character = length == 4 ? lead & 0x07u : length == 3 ? lead & 0x0fu : lead & 0x1fu;
        bool valid = length > 1 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto follow = static_cast<unsigned char>(text[i + k]);
            valid = (follow & 0xc0u) == 0x80u;
            character = character << 6 | (follow & 0x3fu);
        }
        if (!valid || character > 0x10ffff || (character >= 0xd800 && character <= 0xdfff)) {
            character = 0xfffd;
            i += 1;
        } else {
            i += length;
        }
        escaped += "&#" + std::to_string(static_cast<std::uint32_t>(character)) + ';';
    }
    return escaped;
}

// The menu script's writer inside the page: each block of whole lines the export hands
// its stream goes on, escaped for the page, as the page's own lines, so the script is
// never held whole. The first failure of the page's stream is kept, and the rest of the
// script dropped, for the page to tell at the script's line.
class ScriptInPage final : public TextStream {
public:
    ScriptInPage(TextStream& page, std::int32_t line) : TextStream(StreamMode::Write), page_(page), line_(line) {}
    ~ScriptInPage() override { AbandonIfOpen(); }

    const FileError& PageFailure() const noexcept { return failure_; }

protected:
    std::size_t ReadBytes(char*, std::size_t) override { return 0; }
    void WriteBytes(std::string_view bytes) override
    {
        if (failure_.number != 0 || bytes.empty())
            return;
        // A block ends with its last line's CR LF, which the page's line gives back.
        if (bytes.ends_with("\r\n"))
            bytes.remove_suffix(2);
        escaped_.clear();
        AppendScriptForPage(bytes, escaped_);
        try {
            page_.WriteLine(escaped_);
        } catch (...) {
            failure_ = CaughtFailure(line_);
        }
    }
    void Commit() override { std::string().swap(escaped_); }
    void Abandon() noexcept override { std::string().swap(escaped_); }

private:
    TextStream& page_;
    std::int32_t line_;
    FileError failure_;
    std::string escaped_;
};

void RestoreEncoding(TextStream& stream, TextEncoding encoding) noexcept
{
    try {
        stream.SetEncoding(encoding);
    } catch (...) {
        // Closed meanwhile: nothing is left to give back.
    }
}

} // namespace

void AppendScriptForPage(std::string_view script, std::string& out)
{
    for (std::size_t i = 0; i < script.size(); ++i) {
        out += script[i];
        if (script[i] != '<')
            continue;
        if (script.substr(i + 1, 1) == "/")
            out += '\\';
        else if (script.substr(i + 1, 3) == "!--")
            out += '\\';
    }
}

std::string ScriptForPage(std::string_view script)
{
    std::string out;
    out.reserve(script.size());
    AppendScriptForPage(script, out);
    return out;
}

std::int32_t WritePreviewPage(const TreeControl& tree, std::string_view title, TextStream& stream, FileError* error)
{
    FileError first;
    const std::string heading = EscapeHtml("Menu preview: " + std::string(title));
    const TextEncoding streamEncoding = stream.Encoding();
    std::int32_t lineNumber = 0;
    const auto write = [&](std::string_view text) {
        ++lineNumber;
        try {
            stream.WriteLine(text);
        } catch (...) {
            if (first.number == 0)
                first = CaughtFailure(lineNumber);
        }
    };
    try {
        stream.SetEncoding(TextEncoding::Utf8);
    } catch (...) {
        // A closed stream: every line fails as well, and tells why.
    }
    write("<!DOCTYPE html>");
    write("<html lang=\"en\">");
    write("<head>");
    write("<meta charset=\"utf-8\">");
    write("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    write("<meta name=\"generator\" content=\"Ramure " RAMURE_VERSION "\">");
    write("<title>" + heading + "</title>");
    write("<style>");
    write(preview::kStyleSheet);
    write("</style>");
    write("<script>");
    write(preview::kStandInScript);
    write("</script>");
    write("</head>");
    write("<body>");
    write("<header>");
    write("<h1>" + heading + "</h1>");
    write("<p class=\"note\">A preview of the structure that the menu script builds: its entries, links and "
          "messages, as the script adds them. This is not the menu library's own look.</p>");
    write("<div class=\"tools\"><button type=\"button\" id=\"open-all\">Open all</button>"
          "<button type=\"button\" id=\"close-all\">Close all</button><span id=\"count\"></span></div>");
    write("</header>");
    write("<p id=\"failure\" role=\"alert\" hidden></p>");
    write("<main><ul id=\"menu\" role=\"tree\" aria-label=\"Menu\"></ul></main>");
    write("<p id=\"status\" role=\"status\" dir=\"auto\">Point at an entry to see its message.</p>");
    write("<script>");
    // The UTF-8 script, as the export writes it for pages served as UTF-8: the page is one.
    // It ends with a line of its own, as the script held whole ended with one.
    ++lineNumber;
    {
        ScriptInPage script(stream, lineNumber);
        FileError scriptFailure;
        if (WriteMenuScript(tree, script, &scriptFailure, MenuEncoding::Utf8) != 0) {
            RestoreEncoding(stream, streamEncoding);
            if (error)
                *error = scriptFailure;
            return scriptFailure.number;
        }
        try {
            script.Close();
        } catch (...) {
            if (first.number == 0)
                first = CaughtFailure(lineNumber);
        }
        if (first.number == 0 && script.PageFailure().number != 0)
            first = script.PageFailure();
    }
    --lineNumber;
    write("");
    write("</script>");
    write("</body>");
    write("</html>");
    RestoreEncoding(stream, streamEncoding);
    if (error)
        *error = first;
    return first.number;
}

} // namespace ramure
