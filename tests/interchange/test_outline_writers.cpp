// The writers of OPML and JSON write the bytes the libraries' own serialisations write
// of the same document, whatever the texts hold: every byte value, a NUL, characters of
// several lengths and bytes that are no UTF-8; and they write the same whole in memory
// and to a stream a block at a time.

#include "interchange/json_outline.h"
#include "interchange/opml.h"
#include "interchange/outline_formats.h"
#include "platform/text_stream.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <QtTest>

#include <sstream>

using namespace ramure;

Q_DECLARE_METATYPE(ramure::OutlineFormat)

namespace {

// Texts that hold each byte value from 1 to 255 between two letters, a NUL, characters of
// two to four bytes, line separators, and bytes that are no UTF-8.
std::vector<std::string> OddTexts()
{
    std::vector<std::string> texts;
    for (int byte = 1; byte < 256; ++byte)
        texts.push_back(std::string("a") + static_cast<char>(byte) + "b");
    texts.push_back(std::string("before\0after", 12));
    texts.push_back("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\xB3 \xE2\x80\xA8 \xC2\x85");
    texts.push_back("cut \xC3");
    texts.push_back("\xFF\xFE lone");
    texts.push_back("&amp; <tag attr='x'> \"quoted\" \\ back");
    texts.push_back("");
    return texts;
}

// An outline of the odd texts in text, URL, message and key, nested a few levels deep.
Outline OddOutline()
{
    Outline outline;
    const std::vector<std::string> texts = OddTexts();
    for (std::size_t at = 0; at < texts.size(); ++at) {
        OutlineItem& item = outline.emplace_back();
        item.depth = at == 0 ? 0 : static_cast<std::int32_t>(at % 4 == 0 ? 0 : std::min<std::size_t>(at % 4, outline[at - 1].depth + 1));
        item.text = texts[at];
        item.url = texts[(at + 1) % texts.size()];
        item.message = texts[(at + 2) % texts.size()];
        if (at % 3 != 0)
            item.key = texts[(at + 3) % texts.size()];
        item.hasImages = at % 2 == 0;
        item.image = static_cast<std::int32_t>(at) - 100;
        if (at % 4 == 0)
            item.selectedImage = static_cast<std::int32_t>(at);
    }
    return outline;
}

// The OPML of outline as pugixml saves a document built of it.
std::string PugixmlOpml(const Outline& outline)
{
    pugi::xml_document document;
    pugi::xml_node opml = document.append_child("opml");
    opml.append_attribute("version") = "2.0";
    opml.append_attribute("xmlns:ramure") = kOpmlNamespace;
    opml.append_child("head").append_child("title").text() = "Outline";
    pugi::xml_node body = opml.append_child("body");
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
            element.append_attribute("ramure:key") = item.key->c_str();
        if (item.hasImages) {
            element.append_attribute("ramure:image") = item.image;
            if (item.selectedImage)
                element.append_attribute("ramure:selectedImage") = *item.selectedImage;
        }
        path.push_back(element);
    }
    std::ostringstream text;
    document.save(text, "  ", pugi::format_default | pugi::format_no_declaration | pugi::format_skip_control_chars);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + text.str();
}

std::string Dumped(const std::string& text)
{
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The tree-widget JSON of a flat outline, each string as nlohmann dumps it.
std::string NlohmannJsonTree(const Outline& outline)
{
    std::string out = "[\n";
    for (std::size_t at = 0; at < outline.size(); ++at) {
        const OutlineItem& item = outline[at];
        out += (at == 0 ? "" : ",\n") + std::string("  {\"text\": ") + Dumped(item.text) + ", \"a_attr\": {\"href\": "
            + Dumped(item.url) + ", \"title\": " + Dumped(item.message) + "}}";
    }
    return out + "\n]\n";
}

// Every "\n" of text as CR LF, and a CR LF after a last line without one: the stream's lines.
std::string AsLines(const std::string& text)
{
    std::string lines;
    for (const char c : text)
        lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    if (!text.empty() && text.back() != '\n')
        lines += "\r\n";
    return lines;
}

} // namespace

class TestOutlineWriters : public QObject {
    Q_OBJECT

private slots:
    void opmlAsPugixmlSavesIt()
    {
        const Outline outline = OddOutline();
        QCOMPARE(WriteOpml(outline), PugixmlOpml(outline));
        QCOMPARE(WriteOpml(Outline{}), PugixmlOpml(Outline{}));
    }

    void jsonStringsAsNlohmannDumpsThem()
    {
        Outline outline = OddOutline();
        for (OutlineItem& item : outline)
            item.depth = 0;
        QCOMPARE(WriteJsonTree(outline), NlohmannJsonTree(outline));
    }

    // Large enough for many blocks, with every odd text in it.
    void streamedAsWhole_data()
    {
        QTest::addColumn<OutlineFormat>("format");
        QTest::newRow("opml") << OutlineFormat::Opml;
        QTest::newRow("json") << OutlineFormat::Json;
        QTest::newRow("json-tree") << OutlineFormat::JsonTree;
        QTest::newRow("txt") << OutlineFormat::Text;
        QTest::newRow("md") << OutlineFormat::Markdown;
    }
    void streamedAsWhole()
    {
        QFETCH(OutlineFormat, format);
        Outline outline;
        for (int round = 0; round < 200; ++round)
            for (OutlineItem& item : OddOutline())
                outline.push_back(std::move(item));
        std::string streamed;
        std::unique_ptr<TextStream> stream = MemoryWriter(streamed);
        FileError error;
        QCOMPARE(WriteOutlineTo(outline, format, *stream, &error), 0);
        QVERIFY(streamed.size() > 1'000'000);
        QVERIFY(streamed == AsLines(WriteOutline(format, outline)));
    }
};

QTEST_GUILESS_MAIN(TestOutlineWriters)
#include "test_outline_writers.moc"
