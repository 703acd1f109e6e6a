#include "interchange/opml.h"

#include "platform/code_page.h"
#include "platform/utf8.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <sstream>

namespace ramure {

namespace {

constexpr const char* kOurPrefix = "ramure";

// The prefix the file gives our namespace, with the ':' after it; empty when it has none.
std::string OurPrefix(const pugi::xml_node& opml)
{
    for (const pugi::xml_attribute& attribute : opml.attributes()) {
        const std::string_view name = attribute.name();
        if (name.starts_with("xmlns:") && std::strcmp(attribute.value(), kOpmlNamespace) == 0)
            return std::string(name.substr(6)) + ':';
    }
    return {};
}

// The first of the attributes named that the element has with a value, or "".
std::string FirstOf(const pugi::xml_node& element, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (const pugi::xml_attribute attribute = element.attribute(name); attribute && *attribute.value())
            return attribute.value();
    return {};
}

std::int32_t ImageNumber(const pugi::xml_attribute& attribute, std::int32_t line)
{
    const std::string_view value = attribute.value();
    std::int32_t number = 0;
    const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (failure != std::errc() || end != value.data() + value.size())
        FailAt(line, FailureCode::OutlineBadField, std::string(attribute.name()) + " " + Quote(value, 40));
    return number;
}

void ReadItem(const pugi::xml_node& element, const std::string& prefix, std::int32_t depth, const LineIndex& lines,
              Outline& outline)
{
    OutlineItem item;
    item.depth = depth;
    const std::ptrdiff_t offset = element.offset_debug();
    item.line = offset < 0 ? 0 : lines.LineOf(static_cast<std::size_t>(offset));
    item.text = FirstOf(element, {"text", "title"});
    item.url = FirstOf(element, {"url", "htmlUrl"});
    item.message = FirstOf(element, {"_note", "description"});
    if (!prefix.empty()) {
        if (const pugi::xml_attribute key = element.attribute((prefix + "key").c_str()))
            item.key = key.value();
        if (const pugi::xml_attribute image = element.attribute((prefix + "image").c_str())) {
            item.hasImages = true;
            item.image = ImageNumber(image, item.line);
            if (const pugi::xml_attribute selected = element.attribute((prefix + "selectedImage").c_str()))
                item.selectedImage = ImageNumber(selected, item.line);
        }
    }
    outline.push_back(std::move(item));
}

std::string CharacterName(std::uint32_t character)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("U+00") + kDigits[character >> 4 & 0xF] + kDigits[character & 0xF];
}

// XML holds no control character but TAB, LF and CR: not as a byte, and not as a
// character reference ("&#0;"), which the parser would decode into the text, a NUL even
// cutting it short. Fails with OutlineNotReadable at the line of the first one; inside a
// comment, a CDATA section or a processing instruction a reference is only text.
void CheckControlCharacters(std::string_view bytes, const LineIndex& lines)
{
    const auto fail = [&](std::size_t at, std::uint32_t character) {
        FailAt(lines.LineOf(at), FailureCode::OutlineNotReadable,
               "the control character " + CharacterName(character) + " is no XML");
    };
    const auto isControl = [](std::uint32_t c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; };
    std::string_view closing; // the end of the comment, section or instruction the scan is in
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (isControl(byte))
            fail(at, byte);
        const std::string_view rest = bytes.substr(at);
        if (!closing.empty()) {
            if (rest.starts_with(closing)) {
                at += closing.size() - 1;
                closing = {};
            }
            continue;
        }
        if (rest.starts_with("<!--"))
            closing = "-->";
        else if (rest.starts_with("<![CDATA["))
            closing = "]]>";
        else if (rest.starts_with("<?"))
            closing = "?>";
        if (!closing.empty() || !rest.starts_with("&#"))
            continue;
        const bool hex = rest.size() > 2 && (rest[2] == 'x' || rest[2] == 'X');
        std::uint32_t value = 0;
        std::size_t digit = hex ? 3 : 2;
        for (; digit < rest.size(); ++digit) {
            const char c = rest[digit];
            const int d = c >= '0' && c <= '9' ? c - '0'
                : hex && c >= 'a' && c <= 'f'  ? c - 'a' + 10
                : hex && c >= 'A' && c <= 'F'  ? c - 'A' + 10
                                               : -1;
            if (d < 0)
                break;
            value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d), 0x110000);
        }
        if (digit > (hex ? 3u : 2u) && digit < rest.size() && rest[digit] == ';' && isControl(value))
            fail(at, value);
    }
}

// The encoding that the XML declaration at the start of bytes names, in lower case; empty
// when there is none.
std::string DeclaredEncoding(std::string_view bytes)
{
    if (!bytes.starts_with("<?xml"))
        return {};
    const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
    constexpr std::string_view kSpaces = " \t\r\n";
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return {};
    at = declaration.find_first_not_of(kSpaces, at + 8);
    if (at == std::string_view::npos || declaration[at] != '=')
        return {};
    at = declaration.find_first_not_of(kSpaces, at + 1);
    if (at == std::string_view::npos || (declaration[at] != '"' && declaration[at] != '\''))
        return {};
    const std::size_t end = declaration.find(declaration[at], at + 1);
    if (end == std::string_view::npos)
        return {};
    std::string name(declaration.substr(at + 1, end - at - 1));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// The text of bytes in UTF-8: decoded from Windows-1252 or ISO-8859-1 where the declaration
// names one of them, else bytes as they are, which must then be UTF-8 (TextNotUtf8 at the
// line of the first byte that is not). A byte-order mark before the declaration hides it:
// the mark makes the file UTF-8.
std::string TextOf(std::string_view bytes)
{
    const std::string encoding = DeclaredEncoding(bytes);
    if (encoding == "windows-1252" || encoding == "cp1252" || encoding == "x-cp1252")
        return FromCodePage(bytes);
    std::string text;
    if (encoding == "iso-8859-1" || encoding == "latin1") {
        text.reserve(bytes.size());
        for (const char byte : bytes)
            AppendUtf8(static_cast<unsigned char>(byte), text);
        return text;
    }
    CheckUtf8(bytes);
    return std::string(bytes);
}

bool IsOutline(const pugi::xml_node& node)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), "outline") == 0;
}

// The next outline element after node in pre-order within body, with depth kept.
pugi::xml_node NextOutline(pugi::xml_node node, const pugi::xml_node& body, std::int32_t& depth)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (IsOutline(child)) {
            ++depth;
            return child;
        }
    for (; node != body; node = node.parent(), --depth) {
        for (pugi::xml_node sibling = node.next_sibling(); sibling; sibling = sibling.next_sibling())
            if (IsOutline(sibling))
                return sibling;
    }
    return {};
}

} // namespace

Outline ReadOpml(std::string_view file)
{
    // The parser is given the text in UTF-8 and told so: it decodes no declared encoding
    // again, and its offsets are offsets of the text, whose lines are the file's.
    const std::string text = TextOf(file);
    const std::string_view bytes = text;
    const LineIndex lines(bytes);
    CheckControlCharacters(bytes, lines);
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        // A file that ends too early is to blame on its last line, not on the empty one after.
        const auto offset = std::min(static_cast<std::size_t>(parsed.offset), bytes.empty() ? 0 : bytes.size() - 1);
        FailAt(lines.LineOf(offset), FailureCode::OutlineNotReadable, parsed.description());
    }
    const pugi::xml_node opml = document.child("opml");
    const pugi::xml_node body = opml.child("body");
    if (!body) {
        const pugi::xml_node where = opml ? opml : document.document_element();
        const std::ptrdiff_t offset = where ? where.offset_debug() : 0;
        FailAt(offset < 0 ? 0 : lines.LineOf(static_cast<std::size_t>(offset)), FailureCode::OutlineNotReadable,
               opml ? "no body element in the opml element" : "no opml element");
    }
    const std::string prefix = OurPrefix(opml);
    Outline outline;
    // The walk starts from body itself, at the depth just above the roots.
    std::int32_t depth = -1;
    for (pugi::xml_node node = NextOutline(body, body, depth); node; node = NextOutline(node, body, depth))
        ReadItem(node, prefix, depth, lines, outline);
    return outline;
}

std::string WriteOpml(const Outline& outline)
{
    pugi::xml_document document;
    pugi::xml_node opml = document.append_child("opml");
    opml.append_attribute("version") = "2.0";
    opml.append_attribute((std::string("xmlns:") + kOurPrefix).c_str()) = kOpmlNamespace;
    opml.append_child("head").append_child("title").text() = "Outline";
    pugi::xml_node body = opml.append_child("body");
    const std::string prefix = std::string(kOurPrefix) + ':';
    std::vector<pugi::xml_node> path{body};
    for (const OutlineItem& item : outline) {
        path.resize(static_cast<std::size_t>(item.depth) + 1);
        pugi::xml_node element = path.back().append_child("outline");
        element.append_attribute("text") = item.text.c_str();
        if (!item.url.empty()) {
            element.append_attribute("type") = "link";
            element.append_attribute("url") = item.url.c_str();
        }
        if (!item.message.empty())
            element.append_attribute("_note") = item.message.c_str();
        if (item.key)
            element.append_attribute((prefix + "key").c_str()) = item.key->c_str();
        if (item.hasImages) {
            element.append_attribute((prefix + "image").c_str()) = item.image;
            if (item.selectedImage)
                element.append_attribute((prefix + "selectedImage").c_str()) = *item.selectedImage;
        }
        path.push_back(element);
    }
    std::ostringstream text;
    // XML holds no control character but TAB, LF and CR, and the reader refuses one: a text
    // that holds one (a form feed, say) is written without it, as HTML shows it as a space.
    document.save(text, "  ", pugi::format_default | pugi::format_no_declaration | pugi::format_skip_control_chars);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + text.str();
}

} // namespace ramure
