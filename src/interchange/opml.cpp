#include "interchange/opml.h"

#include "platform/code_page.h"
#include "platform/fresh_memory.h"
#include "platform/parallel_chunks.h"
#include "platform/utf8.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <thread>

namespace ramure {

namespace {

constexpr const char* kOurPrefix = "ramure";

// The bytes of a file from which its scan for control characters pays a thread of its own.
constexpr std::size_t kBytesForTwoThreads = 1'000'000;
// Items a thread reads, at the least, for its start to pay.
constexpr std::size_t kItemsPerThread = 20'000;
// The children of roots whose subtrees a thread walks, at the least: a large outline has
// hundreds of them, a small one too few for threads to pay.
constexpr std::size_t kTopsPerThread = 8;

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

std::int32_t ImageNumber(const pugi::xml_attribute& attribute, std::int32_t line)
{
    const std::string_view value = attribute.value();
    std::int32_t number = 0;
    const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (failure != std::errc() || end != value.data() + value.size())
        FailAt(line, FailureCode::OutlineBadField, std::string(attribute.name()) + " " + Quote(value, 40));
    return number;
}

// The names of the attributes an item takes, our own with the file's prefix for our namespace.
struct ItemNames {
    explicit ItemNames(const std::string& prefix)
        : key(prefix + "key"), image(prefix + "image"), selectedImage(prefix + "selectedImage"), ours(!prefix.empty())
    {
    }
    std::string key, image, selectedImage;
    bool ours;
};

void ReadItem(const pugi::xml_node& element, const ItemNames& names, std::int32_t depth, const LineIndex& lines,
              OutlineItem& item)
{
    item.depth = depth;
    const std::ptrdiff_t offset = element.offset_debug();
    item.line = offset < 0 ? 0 : lines.LineOf(static_cast<std::size_t>(offset));
    // One pass over the attributes: of each name the first counts, and of the names for one
    // field the first in this order that has a value.
    enum Field { Text, Title, Url, HtmlUrl, Note, Description, Key, Image, Selected, Fields };
    pugi::xml_attribute found[Fields];
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        const std::string_view name = attribute.name();
        Field field = Fields;
        if (name == "text") field = Text;
        else if (name == "title") field = Title;
        else if (name == "url") field = Url;
        else if (name == "htmlUrl") field = HtmlUrl;
        else if (name == "_note") field = Note;
        else if (name == "description") field = Description;
        else if (names.ours && name == names.key) field = Key;
        else if (names.ours && name == names.image) field = Image;
        else if (names.ours && name == names.selectedImage) field = Selected;
        if (field != Fields && !found[field])
            found[field] = attribute;
    }
    const auto firstOf = [&](Field first, Field second) -> const char* {
        for (const Field field : {first, second})
            if (found[field] && *found[field].value())
                return found[field].value();
        return "";
    };
    item.text = firstOf(Text, Title);
    item.url = firstOf(Url, HtmlUrl);
    item.message = firstOf(Note, Description);
    if (found[Key])
        item.key = found[Key].value();
    if (found[Image]) {
        item.hasImages = true;
        item.image = ImageNumber(found[Image], item.line);
        if (found[Selected])
            item.selectedImage = ImageNumber(found[Selected], item.line);
    }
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
void CheckControlCharacters(std::string_view bytes)
{
    const auto fail = [&](std::size_t at, std::uint32_t character) {
        FailAt(LineCounter(bytes).LineOf(at), FailureCode::OutlineNotReadable,
               "the control character " + CharacterName(character) + " is no XML");
    };
    const auto isControl = [](std::uint32_t c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; };
    // The bytes worth a closer look: a control character, and what may start a reference or
    // a comment, section or instruction; inside one of those, what may start its end.
    static constexpr auto kLooked = [](std::string_view also) {
        std::array<bool, 256> looked{};
        for (std::uint32_t c = 0; c < 0x20; ++c)
            looked[c] = c != '\t' && c != '\n' && c != '\r';
        for (const char c : also)
            looked[static_cast<unsigned char>(c)] = true;
        return looked;
    };
    static constexpr std::array<bool, 256> kOutside = kLooked("<&");
    static constexpr std::array<bool, 256> kComment = kLooked("-");
    static constexpr std::array<bool, 256> kSection = kLooked("]");
    static constexpr std::array<bool, 256> kInstruction = kLooked("?");
    std::string_view closing; // the end of the comment, section or instruction the scan is in
    const std::array<bool, 256>* looked = &kOutside;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        while (at < bytes.size() && !(*looked)[static_cast<unsigned char>(bytes[at])])
            ++at;
        if (at == bytes.size())
            break;
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (isControl(byte))
            fail(at, byte);
        const std::string_view rest = bytes.substr(at);
        if (!closing.empty()) {
            if (rest.starts_with(closing)) {
                at += closing.size() - 1;
                closing = {};
                looked = &kOutside;
            }
            continue;
        }
        if (rest.starts_with("<!--"))
            closing = "-->", looked = &kComment;
        else if (rest.starts_with("<![CDATA["))
            closing = "]]>", looked = &kSection;
        else if (rest.starts_with("<?"))
            closing = "?>", looked = &kInstruction;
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

// The text of bytes in UTF-8: decoded into decoded from Windows-1252 or ISO-8859-1 where
// the declaration names one of them, else bytes as they are, which must then be UTF-8
// (which mustCheck then tells). A byte-order mark before the declaration hides it: the
// mark makes the file UTF-8.
std::string_view TextOf(std::string_view bytes, std::string& decoded, bool& mustCheck)
{
    mustCheck = false;
    const std::string encoding = DeclaredEncoding(bytes);
    if (encoding == "windows-1252" || encoding == "cp1252" || encoding == "x-cp1252")
        return decoded = FromCodePage(bytes);
    if (encoding == "iso-8859-1" || encoding == "latin1") {
        decoded.reserve(bytes.size());
        for (const char byte : bytes)
            AppendUtf8(static_cast<unsigned char>(byte), decoded);
        return decoded;
    }
    mustCheck = true;
    return bytes;
}

// Appends ' name="value"' as pugixml writes an attribute, which our files were written by
// before and keep the bytes of: the value ends at a NUL, XML holds no control character
// but TAB, LF and CR and the reader refuses one, so every control character is left out
// (a form feed, say, which HTML shows as a space), and of the rest only &, < and " are
// escaped.
void AppendAttribute(std::string_view name, std::string_view value, std::string& out)
{
    out += ' ';
    out += name;
    out += "=\"";
    value = value.substr(0, value.find('\0'));
    std::size_t plain = 0;
    for (std::size_t at = 0; at < value.size(); ++at) {
        const auto byte = static_cast<unsigned char>(value[at]);
        if (byte >= 0x20 && byte != '&' && byte != '<' && byte != '"')
            continue;
        out.append(value.data() + plain, at - plain);
        plain = at + 1;
        if (byte == '&')
            out += "&amp;";
        else if (byte == '<')
            out += "&lt;";
        else if (byte == '"')
            out += "&quot;";
    }
    out.append(value.data() + plain, value.size() - plain);
    out += '"';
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

// The outline elements inside top in pre-order, each with its depth below top's (depth).
void AddElementsBelow(pugi::xml_node top, std::int32_t depth,
                      std::vector<std::pair<pugi::xml_node, std::int32_t>>& elements)
{
    for (pugi::xml_node node = NextOutline(top, top, depth); node; node = NextOutline(node, top, depth))
        elements.emplace_back(node, depth);
}

// The outline elements of body in pre-order, with their depths, 0 for a root. The roots
// and their children are found here; the subtrees below those children, where the most
// of a large outline is, are walked on every core, each into a list of its own.
std::vector<std::pair<pugi::xml_node, std::int32_t>> OutlineElements(const pugi::xml_node& body)
{
    std::vector<std::pair<pugi::xml_node, std::int32_t>> tops;
    for (pugi::xml_node root = body.first_child(); root; root = root.next_sibling()) {
        if (!IsOutline(root))
            continue;
        tops.emplace_back(root, 0);
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
            if (IsOutline(child))
                tops.emplace_back(child, 1);
    }
    std::vector<std::vector<std::pair<pugi::xml_node, std::int32_t>>> below(tops.size());
    RunInChunks(tops.size(), kTopsPerThread, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t at = begin; at < end; ++at)
            if (tops[at].second == 1)
                AddElementsBelow(tops[at].first, 1, below[at]);
    });
    std::size_t count = tops.size();
    for (const auto& subtree : below)
        count += subtree.size();
    std::vector<std::pair<pugi::xml_node, std::int32_t>> elements;
    elements.reserve(count);
    for (std::size_t at = 0; at < tops.size(); ++at) {
        elements.push_back(tops[at]);
        elements.insert(elements.end(), below[at].begin(), below[at].end());
    }
    return elements;
}

} // namespace

namespace {

// Reads the OPML of file, which owned holds when it is the reader's to let go of (or null).
Outline ReadOpmlOf(std::string_view file, std::string* owned)
{
    // The parser is given the text in UTF-8 and told so: it decodes no declared encoding
    // again, and its offsets are offsets of the text, whose lines are the file's.
    std::string decoded;
    bool mustCheck = false;
    const std::string_view bytes = TextOf(file, decoded, mustCheck);
    const std::size_t size = bytes.size();
    // The checks of UTF-8 (TextNotUtf8 at the line of the first byte that is none) and of
    // control characters, which fail before the parse, and the index of the lines run
    // beside the parse; then the text goes, and the parse's own copy is all that stays.
    std::exception_ptr controls;
    std::optional<LineIndex> lines;
    pugi::xml_document document;
    pugi::xml_parse_result parsed;
    {
        const auto scan = [&] {
            try {
                if (mustCheck)
                    CheckUtf8(bytes);
                CheckControlCharacters(bytes);
                lines.emplace(bytes);
            } catch (...) {
                controls = std::current_exception();
            }
        };
        std::optional<std::jthread> beside;
        if (size >= kBytesForTwoThreads && std::thread::hardware_concurrency() > 1)
            beside.emplace(scan);
        else
            scan();
        if (beside || !controls)
            parsed = document.load_buffer(bytes.data(), size, pugi::parse_default, pugi::encoding_utf8);
    }
    if (controls)
        std::rethrow_exception(controls);
    std::string().swap(decoded);
    if (owned)
        std::string().swap(*owned);
    if (!parsed) {
        // A file that ends too early is to blame on its last line, not on the empty one after.
        const auto offset = std::min(static_cast<std::size_t>(parsed.offset), size == 0 ? 0 : size - 1);
        FailAt(lines->LineOf(offset), FailureCode::OutlineNotReadable, parsed.description());
    }
    const pugi::xml_node opml = document.child("opml");
    const pugi::xml_node body = opml.child("body");
    if (!body) {
        const pugi::xml_node where = opml ? opml : document.document_element();
        const std::ptrdiff_t offset = where ? where.offset_debug() : 0;
        FailAt(offset < 0 ? 0 : lines->LineOf(static_cast<std::size_t>(offset)), FailureCode::OutlineNotReadable,
               opml ? "no body element in the opml element" : "no opml element");
    }
    const ItemNames names(OurPrefix(opml));
    const std::vector<std::pair<pugi::xml_node, std::int32_t>> elements = OutlineElements(body);
    // The items are read on every core, a run of them each.
    Outline outline;
    MakeItems(outline, elements.size());
    RunInChunks(elements.size(), kItemsPerThread, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t at = begin; at < end; ++at)
            ReadItem(elements[at].first, names, elements[at].second, *lines, outline[at]);
    });
    return outline;
}

} // namespace

Outline ReadOpml(std::string_view bytes) { return ReadOpmlOf(bytes, nullptr); }

Outline ReadOpml(std::string&& bytes)
{
    std::string owned = std::move(bytes);
    return ReadOpmlOf(owned, &owned);
}

std::string WriteOpml(const Outline& outline)
{
    OutlineText text;
    WriteOpml(outline, text);
    return text.Take();
}

void WriteOpml(const Outline& outline, OutlineText& text)
{
    std::string& out = text.Out();
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\" xmlns:";
    out += kOurPrefix;
    out += "=\"";
    out += kOpmlNamespace;
    out += "\">\n  <head>\n    <title>Outline</title>\n  </head>\n";
    if (outline.empty()) {
        out += "  <body />\n</opml>\n";
        text.Finish();
        return;
    }
    out += "  <body>\n";
    const std::string prefix = std::string(kOurPrefix) + ':';
    const std::string keyName = prefix + "key";
    const std::string imageName = prefix + "image";
    const std::string selectedName = prefix + "selectedImage";
    // An element at depth d stands inside opml and body, two levels of two spaces each.
    const auto indent = [&](std::int32_t depth) { out.append(2 * static_cast<std::size_t>(depth) + 4, ' '); };
    for (std::size_t at = 0; at < outline.size(); ++at) {
        const OutlineItem& item = outline[at];
        indent(item.depth);
        out += "<outline";
        AppendAttribute("text", item.text, out);
        if (!item.url.empty()) {
            AppendAttribute("type", "link", out);
            AppendAttribute("url", item.url, out);
        }
        if (!item.message.empty())
            AppendAttribute("_note", item.message, out);
        if (item.key)
            AppendAttribute(keyName, *item.key, out);
        if (item.hasImages) {
            AppendAttribute(imageName, std::to_string(item.image), out);
            if (item.selectedImage)
                AppendAttribute(selectedName, std::to_string(*item.selectedImage), out);
        }
        if (HasChildren(outline, at)) {
            out += ">\n";
        } else {
            out += " />\n";
            const std::int32_t next = at + 1 < outline.size() ? outline[at + 1].depth : 0;
            for (std::int32_t level = item.depth - 1; level >= next; --level) {
                indent(level);
                out += "</outline>\n";
            }
        }
        text.Pass();
    }
    out += "  </body>\n</opml>\n";
    text.Finish();
}

} // namespace ramure
