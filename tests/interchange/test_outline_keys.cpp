// The keys an outline's nodes get from every reader: a URL with "_" comes out of the
// menu script and every writer as it went in, while an older key keeps its old split.

#include "export/menu_script.h"
#include "interchange/outline_formats.h"
#include "interchange/outline_items.h"
#include "outline/node_key.h"
#include "platform/text_stream.h"
#include "treefile/mod_tv.h"

#include "support/tree_text.h"

#include <QtTest>

using namespace ramure;
using namespace ramure::testing;

Q_DECLARE_METATYPE(ramure::OutlineFormat)

namespace {

constexpr OutlineFormat kWriters[] = {OutlineFormat::Opml, OutlineFormat::Json, OutlineFormat::JsonTree,
                                      OutlineFormat::Html, OutlineFormat::Text, OutlineFormat::Markdown};

// The statements of the menu script, without the header.
std::string Statements(const TreeControl& tree)
{
    std::string bytes;
    auto stream = MemoryWriter(bytes);
    if (WriteMenuScript(tree, *stream) != 0)
        return "<not written>";
    stream->Close();
    return bytes.substr(bytes.find("\r\n", bytes.find("\r\n") + 2) + 2);
}

// The tree that bytes of format build; empty with a failure.
void Build(TreeControl& tree, OutlineFormat format, const std::string& bytes)
{
    Outline outline;
    FileError error;
    QVERIFY2(ReadOutline(format, bytes, {}, outline, &error) == 0, error.description.c_str());
    BuildOutline(tree, {}, outline);
}

} // namespace

class TestOutlineKeys : public QObject {
    Q_OBJECT

private slots:
    // A file of each format whose URLs hold "_": the key splits to the URL, which the
    // menu script and each writer give back unchanged.
    void underscoresInUrlsComeBackUnchanged_data()
    {
        QTest::addColumn<OutlineFormat>("format");
        QTest::addColumn<std::string>("bytes");
        QTest::newRow("opml") << OutlineFormat::Opml
                              << std::string("<?xml version=\"1.0\"?>\n<opml version=\"2.0\"><body>\n"
                                             "<outline text=\"Page\" url=\"my_page.html\" _note=\"say_hi\">\n"
                                             "<outline text=\"Us\" url=\"about_us/a_b.html?x_y=1#z_\" _note=\"\"/>\n"
                                             "</outline></body></opml>\n");
        QTest::newRow("json") << OutlineFormat::Json
                              << std::string("[{\"text\": \"Page\", \"url\": \"my_page.html\", \"message\": \"say_hi\", "
                                             "\"children\": [{\"text\": \"Us\", \"url\": \"about_us/a_b.html?x_y=1#z_\"}]}]");
        QTest::newRow("json-tree") << OutlineFormat::JsonTree
                                   << std::string("[{\"text\": \"Page\", \"a_attr\": {\"href\": \"my_page.html\", "
                                                  "\"title\": \"say_hi\"}, \"children\": [{\"text\": \"Us\", "
                                                  "\"a_attr\": {\"href\": \"about_us/a_b.html?x_y=1#z_\"}}]}]");
        QTest::newRow("html") << OutlineFormat::Html
                              << std::string("<ul><li><a href=\"my_page.html\" title=\"say_hi\">Page</a>"
                                             "<ul><li><a href=\"about_us/a_b.html?x_y=1#z_\">Us</a></ul></ul>");
        QTest::newRow("txt") << OutlineFormat::Text
                             << std::string("Page | my_page.html | say_hi\n\tUs | about_us/a_b.html?x_y=1#z_\n");
        QTest::newRow("md") << OutlineFormat::Markdown
                            << std::string("- [Page](my_page.html \"say_hi\")\n"
                                           "  - [Us](about_us/a_b.html?x_y=1#z_)\n");
    }
    void underscoresInUrlsComeBackUnchanged()
    {
        QFETCH(OutlineFormat, format);
        QFETCH(std::string, bytes);
        TreeControl tree;
        Build(tree, format, bytes);
        const std::string script =
            "PageID = theMenu.addEntry(-1, \"Folder\", \"Page\", \"my_page.html\", \"say_hi\");\r\n"
            "PageID = theMenu.addChild(0, \"Document\", \"Us\", \"about_us/a_b.html?x_y=1#z_\", \"\");\r\n";
        QCOMPARE(QString::fromStdString(Statements(tree)), QString::fromStdString(script));
        QCOMPARE(QString::fromStdString(std::string(SplitKey(tree.Nodes().Item(1).Key()).url)), "my%5Fpage.html");

        for (const OutlineFormat writer : kWriters) {
            const std::string written = WriteOutline(writer, CollectOutline(tree));
            TreeControl back;
            Build(back, writer, written);
            QVERIFY2(Statements(back) == script, written.c_str());
        }
    }

    // A key of a tree file that splits at a "_" of its URL splits there still: every
    // output shows the URL and message it always showed, and OPML and JSON keep the key.
    void anOlderKeyKeepsItsSplit()
    {
        const std::string file = "Intro\t\ta_b.html_Intro\t3\t\r\n";
        TreeControl tree;
        FileError error;
        QCOMPARE(MOD_tv::LoadTreeFrom(tree, *MemoryReader(file), &error), 0);
        const std::string script = "PageID = theMenu.addEntry(-1, \"Folder\", \"Intro\", \"a\", \"b.html_Intro\");\r\n";
        QCOMPARE(QString::fromStdString(Statements(tree)), QString::fromStdString(script));
        const Outline outline = CollectOutline(tree);
        QCOMPARE(outline.front().url, std::string("a"));
        QCOMPARE(outline.front().message, std::string("b.html_Intro"));
        for (const OutlineFormat lossless : {OutlineFormat::Opml, OutlineFormat::Json}) {
            TreeControl back;
            Build(back, lossless, WriteOutline(lossless, outline));
            QCOMPARE(QString::fromStdString(TreeDetail(back)), "Intro[a_b.html_Intro 3/3]");
        }
    }
};

QTEST_GUILESS_MAIN(TestOutlineKeys)
#include "test_outline_keys.moc"
