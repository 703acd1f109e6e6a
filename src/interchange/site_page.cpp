#include "interchange/site_page.h"

#include "interchange/outline_items.h"
#include "platform/ascii.h"
#include "platform/code_page.h"
#include "platform/failures.h"
#include "platform/utf8.h"

#include <fcntl.h>
#include <gumbo.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace ramure {

namespace {

// The parser keeps no list of the page's errors: the import does not show them.
const GumboOptions kOptions = [] {
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    return options;
}();

struct OutputDeleter {
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kOptions, output); }
};
using ParsedPage = std::unique_ptr<GumboOutput, OutputDeleter>;

// How far a browser looks for the page's declared charset.
constexpr std::size_t kCharsetScanBytes = 1024;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// The offset of the first needle in text from from, compared without ASCII case.
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from = 0) noexcept
{
    const char lower = LowerAscii(needle.front());
    const char upper = lower >= 'a' && lower <= 'z' ? char(lower - 'a' + 'A') : lower;
    const auto next = [&](std::size_t at) {
        const std::size_t small = text.find(lower, at);
        return lower == upper ? small : std::min(small, text.find(upper, at));
    };
    for (std::size_t at = next(from); at != std::string_view::npos && at + needle.size() <= text.size();
         at = next(at + 1)) {
        if (EqualsIgnoringAsciiCase(text.substr(at, needle.size()), needle))
            return at;
    }
    return std::string_view::npos;
}

bool IsHtmlSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// The UTF-8 of bytes in the iconv encoding named, each sequence it cannot convert made
// U+FFFD; empty when iconv does not know the name.
std::optional<std::string> DecodeWithIconv(std::string_view bytes, const std::string& encoding)
{
    const iconv_t converter = ::iconv_open("UTF-8", encoding.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out;
    std::vector<char> buffer(4096);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* to = buffer.data();
        std::size_t toLeft = buffer.size();
        const std::size_t result = ::iconv(converter, &in, &inLeft, &to, &toLeft);
        out.append(buffer.data(), static_cast<std::size_t>(to - buffer.data()));
        if (result != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        out += kReplacement;
        if (errno == EINVAL) // a sequence cut by the end of the file
            break;
        ++in;
        --inLeft;
        ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    ::iconv_close(converter);
    return out;
}

enum class PageEncoding { Utf8, CodePage, Other };

struct Encoding {
    PageEncoding kind = PageEncoding::Utf8;
    std::string iconvName; // for Other
};

// The encoding a charset label names, as browsers read labels (the WHATWG Encoding
// standard): the Latin-1 and ASCII labels all mean Windows-1252, a UTF-16 label in the
// page means UTF-8 (the bytes could not have declared it), and a few legacy labels mean
// the superset browsers decode them with. Empty for a label nothing knows.
std::optional<Encoding> EncodingOfLabel(std::string_view label)
{
    while (!label.empty() && IsHtmlSpace(label.front()))
        label.remove_prefix(1);
    while (!label.empty() && IsHtmlSpace(label.back()))
        label.remove_suffix(1);
    std::string name;
    for (const char c : label)
        name += LowerAscii(c);
    if (name.empty())
        return std::nullopt;
    for (const std::string_view codePage :
         {"windows-1252", "cp1252", "x-cp1252", "iso-8859-1", "iso8859-1", "iso88591", "iso_8859-1",
          "iso_8859-1:1987", "iso-ir-100", "latin1", "l1", "l1", "cp819", "ibm819", "csisolatin1", "us-ascii",
          "ascii", "ansi_x3.4-1968"})
        if (name == codePage)
            return Encoding{PageEncoding::CodePage, {}};
    for (const std::string_view utf8 : {"utf-8", "utf8", "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8",
                                         "x-unicode20utf8", "utf-16", "utf-16le", "utf-16be", "unicode",
                                         "unicodefffe", "ucs-2", "csunicode", "iso-10646-ucs-2"})
        if (name == utf8)
            return Encoding{PageEncoding::Utf8, {}};
    struct Superset {
        std::string_view label;
        std::string_view decoder;
    };
    static constexpr Superset kSupersets[] = {
        {"iso-8859-9", "WINDOWS-1254"}, {"latin5", "WINDOWS-1254"},       {"iso-8859-11", "WINDOWS-874"},
        {"tis-620", "WINDOWS-874"},     {"shift_jis", "CP932"},           {"sjis", "CP932"},
        {"ms_kanji", "CP932"},          {"windows-31j", "CP932"},         {"x-sjis", "CP932"},
        {"euc-kr", "CP949"},            {"ks_c_5601-1987", "CP949"},      {"gb2312", "GB18030"},
        {"gbk", "GB18030"},             {"x-gbk", "GB18030"},             {"big5", "BIG5-HKSCS"},
    };
    for (const Superset& superset : kSupersets)
        if (name == superset.label)
            return Encoding{PageEncoding::Other, std::string(superset.decoder)};
    const iconv_t probe = ::iconv_open("UTF-8", name.c_str());
    if (probe == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    ::iconv_close(probe);
    return Encoding{PageEncoding::Other, name};
}

// The charset of a Content-Type value, as a browser takes it from <meta http-equiv>.
std::string_view CharsetOfContentType(std::string_view content)
{
    for (std::size_t at = FindNoCase(content, "charset"); at != std::string_view::npos;
         at = FindNoCase(content, "charset", at + 1)) {
        std::size_t next = at + 7;
        while (next < content.size() && IsHtmlSpace(content[next]))
            ++next;
        if (next >= content.size() || content[next] != '=')
            continue;
        ++next;
        while (next < content.size() && IsHtmlSpace(content[next]))
            ++next;
        if (next >= content.size())
            return {};
        if (content[next] == '"' || content[next] == '\'') {
            const std::size_t close = content.find(content[next], next + 1);
            return close == std::string_view::npos ? std::string_view() : content.substr(next + 1, close - next - 1);
        }
        std::size_t end = next;
        while (end < content.size() && !IsHtmlSpace(content[end]) && content[end] != ';')
            ++end;
        return content.substr(next, end - next);
    }
    return {};
}

ParsedPage Parse(std::string_view text)
{
    return ParsedPage(gumbo_parse_with_options(&kOptions, text.data(), text.size()));
}

const GumboVector* ChildrenOf(const GumboNode* node)
{
    if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
        return &node->v.element.children;
    if (node->type == GUMBO_NODE_DOCUMENT)
        return &node->v.document.children;
    return nullptr;
}

bool IsHtmlElement(const GumboNode* node, GumboTag tag)
{
    return (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) && node->v.element.tag == tag
        && node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

const char* AttributeOf(const GumboNode* element, const char* name)
{
    const GumboAttribute* attribute = gumbo_get_attribute(&element->v.element.attributes, name);
    return attribute ? attribute->value : nullptr;
}

// Calls visit on every element under root in document order, without recursion (a page
// may nest deeply), until it gives true.
template <typename Visit>
void VisitElements(const GumboNode* root, Visit visit)
{
    std::vector<const GumboNode*> pending{root};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node != root && (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) && visit(node))
            return;
        if (const GumboVector* children = ChildrenOf(node))
            for (unsigned int at = children->length; at-- > 0;)
                pending.push_back(static_cast<const GumboNode*>(children->data[at]));
    }
}

// The text a browser shows for element, scripts and styles left out, its whitespace
// collapsed.
std::string TextOf(const GumboNode* element)
{
    std::string text;
    std::vector<const GumboNode*> pending{element};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
            text += node->v.text.text;
            continue;
        }
        if (node->type != GUMBO_NODE_ELEMENT)
            continue;
        if (node != element && (IsHtmlElement(node, GUMBO_TAG_SCRIPT) || IsHtmlElement(node, GUMBO_TAG_STYLE)))
            continue;
        if (IsHtmlElement(node, GUMBO_TAG_BR))
            text += ' ';
        for (unsigned int at = node->v.element.children.length; at-- > 0;)
            pending.push_back(static_cast<const GumboNode*>(node->v.element.children.data[at]));
    }
    return ReplaceInvalidUtf8(CollapseWhitespace(text));
}

const GumboNode* FirstElement(const GumboNode* root, GumboTag tag)
{
    const GumboNode* found = nullptr;
    VisitElements(root, [&](const GumboNode* node) {
        if (IsHtmlElement(node, tag))
            found = node;
        return found != nullptr;
    });
    return found;
}

const GumboNode* HeadOf(const GumboOutput& output)
{
    const GumboNode* html = output.root;
    if (!html || html->type != GUMBO_NODE_ELEMENT)
        return nullptr;
    for (unsigned int at = 0; at < html->v.element.children.length; ++at) {
        const auto* child = static_cast<const GumboNode*>(html->v.element.children.data[at]);
        if (IsHtmlElement(child, GUMBO_TAG_HEAD))
            return child;
    }
    return nullptr;
}

// The charset that a <meta> starting in the first kCharsetScanBytes of the page declares.
std::optional<Encoding> DeclaredEncoding(const GumboOutput& output)
{
    std::optional<Encoding> declared;
    VisitElements(output.document, [&](const GumboNode* node) {
        if (!IsHtmlElement(node, GUMBO_TAG_META) || node->v.element.start_pos.offset >= kCharsetScanBytes)
            return false;
        if (const char* charset = AttributeOf(node, "charset")) {
            declared = EncodingOfLabel(charset);
        } else if (const char* equiv = AttributeOf(node, "http-equiv"); equiv && EqualsIgnoringAsciiCase(equiv, "content-type")) {
            if (const char* content = AttributeOf(node, "content"))
                declared = EncodingOfLabel(CharsetOfContentType(content));
        }
        return declared.has_value();
    });
    return declared;
}

// Where a page is cut to read its head alone: just past its first "</head>" end tag; 0
// when it has none.
std::size_t HeadCut(std::string_view text)
{
    for (std::size_t at = FindNoCase(text, "</head"); at != std::string_view::npos;
         at = FindNoCase(text, "</head", at + 1)) {
        const std::size_t after = at + 6;
        if (after < text.size() && (IsHtmlSpace(text[after]) || text[after] == '/' || text[after] == '>')) {
            const std::size_t close = text.find('>', after);
            return close == std::string_view::npos ? 0 : close + 1;
        }
    }
    return 0;
}

// The head of a page read up to cut, when that very end tag closed it: the cut then fell
// in no comment, script, style or title, and the head is whole.
bool HeadClosedAtCut(const GumboOutput& output, std::string_view text, std::size_t cut)
{
    const GumboNode* head = HeadOf(output);
    if (!head)
        return false;
    const GumboStringPiece& end = head->v.element.original_end_tag;
    if (end.length == 0 || !end.data)
        return false;
    return end.data >= text.data() && static_cast<std::size_t>(end.data - text.data()) + end.length == cut;
}

struct Reading {
    std::string text; // the page in UTF-8 (or as it is, read as UTF-8)
    ParsedPage parsed;
    bool whole = false; // parsed is the whole page, not its head alone
};

// Parses the head of text alone when that can be told to hold all of the head, else the
// whole page.
void ParseHeadOrWhole(Reading& reading, bool whole)
{
    const std::string_view text = reading.text;
    if (!whole) {
        if (const std::size_t cut = HeadCut(text); cut > 0) {
            reading.parsed = Parse(text.substr(0, cut));
            if (reading.parsed && HeadClosedAtCut(*reading.parsed, text, cut)) {
                reading.whole = false;
                return;
            }
        }
    }
    reading.parsed = Parse(text);
    reading.whole = true;
    if (!reading.parsed)
        Fail(FailureCode::OutlineNotReadable);
}

void Decode(std::string_view bytes, const Encoding& encoding, std::string& text)
{
    if (encoding.kind == PageEncoding::CodePage) {
        text = FromCodePage(bytes);
        return;
    }
    std::optional<std::string> decoded = DecodeWithIconv(bytes, encoding.iconvName);
    text = decoded ? std::move(*decoded) : std::string(bytes);
}

} // namespace

PageTexts ReadPageTexts(std::string_view bytes, bool withLinks)
{
    Reading reading;
    bool encodingKnown = true;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        reading.text = bytes.substr(3);
    else if (bytes.starts_with("\xFF\xFE"))
        Decode(bytes.substr(2), Encoding{PageEncoding::Other, "UTF-16LE"}, reading.text);
    else if (bytes.starts_with("\xFE\xFF"))
        Decode(bytes.substr(2), Encoding{PageEncoding::Other, "UTF-16BE"}, reading.text);
    else {
        reading.text = bytes;
        encodingKnown = false;
    }
    ParseHeadOrWhole(reading, withLinks);
    if (!encodingKnown) {
        std::optional<Encoding> declared = DeclaredEncoding(*reading.parsed);
        // The head alone may end before the bytes where the charset could still be declared.
        if (!declared && !reading.whole && reading.text.size() > HeadCut(reading.text)
            && HeadCut(reading.text) < kCharsetScanBytes
            && FindNoCase(std::string_view(reading.text).substr(0, kCharsetScanBytes), "charset")
                != std::string_view::npos) {
            ParseHeadOrWhole(reading, true);
            declared = DeclaredEncoding(*reading.parsed);
        }
        if (declared && declared->kind != PageEncoding::Utf8) {
            Decode(bytes, *declared, reading.text);
            ParseHeadOrWhole(reading, withLinks);
        }
    }
    PageTexts texts;
    const GumboNode* title = FirstElement(reading.parsed->document, GUMBO_TAG_TITLE);
    texts.text = title ? TextOf(title) : std::string();
    if (texts.text.empty() && !reading.whole) {
        // The title may stand after the head, and the first heading does.
        ParseHeadOrWhole(reading, true);
        title = FirstElement(reading.parsed->document, GUMBO_TAG_TITLE);
        texts.text = title ? TextOf(title) : std::string();
    }
    if (texts.text.empty()) {
        if (const GumboNode* heading = FirstElement(reading.parsed->document, GUMBO_TAG_H1))
            texts.text = TextOf(heading);
    }
    if (const GumboNode* head = HeadOf(*reading.parsed)) {
        VisitElements(head, [&](const GumboNode* node) {
            if (!IsHtmlElement(node, GUMBO_TAG_META))
                return false;
            const char* name = AttributeOf(node, "name");
            if (!name || !EqualsIgnoringAsciiCase(name, "description"))
                return false;
            const char* content = AttributeOf(node, "content");
            texts.message = content ? ReplaceInvalidUtf8(CollapseWhitespace(content)) : std::string();
            return true;
        });
    }
    if (withLinks) {
        VisitElements(reading.parsed->document, [&](const GumboNode* node) {
            if (IsHtmlElement(node, GUMBO_TAG_A))
                if (const char* href = AttributeOf(node, "href"))
                    texts.links.push_back(ReplaceInvalidUtf8(std::string(TrimWhitespace(href))));
            return false;
        });
    }
    return texts;
}

std::string ReadPageBytes(const std::string& path, std::string& reason)
{
    std::string bytes;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        reason = std::strerror(errno);
        return bytes;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        reason = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        reason = "not a file";
    } else if (static_cast<unsigned long long>(status.st_size) > kMaxPageBytes) {
        reason = "larger than " + std::to_string(kMaxPageBytes >> 20) + " MiB";
    } else {
        bytes.resize(static_cast<std::size_t>(status.st_size));
        std::size_t filled = 0;
        while (filled < bytes.size()) {
            const ssize_t got = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                reason = std::strerror(errno);
                break;
            }
            if (got == 0)
                break;
            filled += static_cast<std::size_t>(got);
        }
        bytes.resize(filled);
    }
    ::close(descriptor);
    return bytes;
}

PageTexts ReadPageFile(const std::string& path, bool withLinks)
{
    std::string reason;
    const std::string bytes = ReadPageBytes(path, reason);
    if (!reason.empty())
        Fail(FailureCode::CannotRead, Quote(path) + ": " + reason);
    return ReadPageTexts(bytes, withLinks);
}

} // namespace ramure
