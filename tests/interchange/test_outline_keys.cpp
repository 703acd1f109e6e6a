// The keys an outline's nodes get from every reader: a URL with "_" comes out of the
// menu script and every writer as it went in, while an older key keeps its old split;
// repeated entries stop at the bound of their keys' spaces; and a key that a tree file
// cannot name as a parent is replaced.

#include "export/menu_script.h"
#include "interchange/outline_formats.h"
#include "interchange/outline_items.h"
#include "outline/node_key.h"
#include "platform/text_stream.h"
#include "treefile/mod_tv.h"

#include "support/failure_of.h"
#include "support/recorder.h"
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

// An outline of count entries with one URL and message, on lines 1 to count.
Outline Repeated(int count, const std::string& url)
{
    Outline outline;
    for (int line = 1; line <= count; ++line)
        outline.push_back(OutlineItem{0, line, "Same", url, "hello", {}, false, 0, {}});
    return outline;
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

    // Up to MaxCopySpaces entries share one URL and message, the nodes already in the tree
    // counted; one more is refused on its line, naming the bound, and nothing is added.
    void repeatedEntriesStopAtTheBound_data()
    {
        QTest::addColumn<int>("inTree");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("failingLine");
        QTest::newRow("at the bound") << 0 << MaxCopySpaces << 0;
        QTest::newRow("one past the bound") << 0 << MaxCopySpaces + 1 << MaxCopySpaces + 1;
        QTest::newRow("with the tree's own, at the bound") << 1 << MaxCopySpaces - 1 << 0;
        QTest::newRow("with the tree's own, one past") << 1 << MaxCopySpaces << MaxCopySpaces;
    }
    void repeatedEntriesStopAtTheBound()
    {
        QFETCH(int, inTree);
        QFETCH(int, count);
        QFETCH(int, failingLine);
        TreeControl tree;
        if (inTree)
            tree.Nodes().Add({}, {}, EncodeKey("my_page.html", "hello", AddKeySpaces), "Added", 1, 2);
        const Outline outline = Repeated(count, "my_page.html");
        if (failingLine == 0) {
            BuildOutline(tree, {}, outline);
            QCOMPARE(tree.Nodes().Count(), inTree + count);
            const std::string last = tree.Nodes().Item(tree.Nodes().Count()).Key();
            QCOMPARE(last, "my%5Fpage.html_hello" + std::string(static_cast<std::size_t>(MaxCopySpaces), ' '));
            return;
        }
        try {
            BuildOutline(tree, {}, outline);
            QFAIL("an entry past the bound was added");
        } catch (const OutlineFailure& failure) {
            QCOMPARE(failure.Number(), Code(FailureCode::KeyRepeatedTooOften));
            QCOMPARE(failure.Line(), failingLine);
            QCOMPARE(QString::fromStdString(failure.Description()),
                     QString("Too many entries with the same URL and message: more than %1 share the URL "
                             "\"my_page.html\" and the message \"hello\"")
                         .arg(MaxCopySpaces));
        }
        QCOMPARE(tree.Nodes().Count(), inTree);
    }

    // An empty tree that nobody hears node by node takes an outline the way a load adds
    // its nodes, a tree that a view hears node by node the way Add does: the two give the
    // same nodes, keys, images and depth, and the view hears each node added.
    void aHeardTreeAndAQuietOneGetTheSameNodes()
    {
        Outline outline = Repeated(3, "p.html");
        outline.push_back(OutlineItem{1, 4, "Own", "", "", std::string("a\\b"), true, 5, 6});
        outline.push_back(OutlineItem{2, 5, "Twin", "", "", std::string("a/b"), true, 5, {}});
        outline.push_back(OutlineItem{2, 6, "Taken", "", "", std::string("a\\b"), false, 0, {}});
        outline.push_back(OutlineItem{0, 7, "Zero", "q.html", "", std::string("0"), false, 0, {}});
        outline.push_back(OutlineItem{0, 8, "Same", "p.html", "hello", {}, false, 0, {}});
        TreeControl quiet;
        BuildOutline(quiet, {}, outline);
        TreeControl heard;
        Recorder view;
        heard.AddObserver(&view);
        BuildOutline(heard, {}, outline);
        heard.RemoveObserver(&view);
        QCOMPARE(QString::fromStdString(TreeDetail(quiet)), QString::fromStdString(TreeDetail(heard)));
        QCOMPARE(quiet.Nodes().Depth(), 3);
        QCOMPARE(heard.Nodes().Depth(), 3);
        QCOMPARE(view.events.count("added Same"), 4);
    }

    // A read tells the failure of the repeats with its line, as any bad line.
    void aReadFileOfRepeatsFailsOnItsLine()
    {
        std::string text;
        for (int line = 0; line <= MaxCopySpaces; ++line)
            text += "Same | a.html | m\n";
        Outline outline;
        QCOMPARE(ReadOutline(OutlineFormat::Text, text, {}, outline), 0);
        TreeControl tree;
        try {
            BuildOutline(tree, {}, outline);
            QFAIL("the repeats were added");
        } catch (const OutlineFailure& failure) {
            QCOMPARE(failure.Line(), MaxCopySpaces + 1);
        }
    }

    // A key "" or "0" names no parent in a tree file: such a node gets a free key as a
    // node without one does, so its children stay its children once saved and loaded.
    void keysThatNameNoParentAreReplaced_data()
    {
        QTest::addColumn<OutlineFormat>("format");
        QTest::addColumn<std::string>("bytes");
        QTest::newRow("json, empty key")
            << OutlineFormat::Json
            << std::string("[{\"text\": \"P\", \"url\": \"p.html\", \"key\": \"\", \"children\": "
                           "[{\"text\": \"C\", \"url\": \"c.html\", \"key\": \"c\"}]}]");
        QTest::newRow("json, key 0")
            << OutlineFormat::Json
            << std::string("[{\"text\": \"P\", \"url\": \"p.html\", \"key\": \"0\", \"children\": "
                           "[{\"text\": \"C\", \"url\": \"c.html\", \"key\": \"c\"}]}]");
        QTest::newRow("opml, empty key")
            << OutlineFormat::Opml
            << std::string("<?xml version=\"1.0\"?>\n<opml version=\"2.0\" xmlns:r=\"https://ramure.org/ns/opml/1\">"
                           "<body><outline text=\"P\" url=\"p.html\" r:key=\"\"><outline text=\"C\" url=\"c.html\" "
                           "r:key=\"c\"/></outline></body></opml>\n");
        QTest::newRow("opml, key 0")
            << OutlineFormat::Opml
            << std::string("<?xml version=\"1.0\"?>\n<opml version=\"2.0\" xmlns:r=\"https://ramure.org/ns/opml/1\">"
                           "<body><outline text=\"P\" url=\"p.html\" r:key=\"0\"><outline text=\"C\" url=\"c.html\" "
                           "r:key=\"c\"/></outline></body></opml>\n");
    }
    void keysThatNameNoParentAreReplaced()
    {
        QFETCH(OutlineFormat, format);
        QFETCH(std::string, bytes);
        TreeControl tree;
        Build(tree, format, bytes);
        QCOMPARE(QString::fromStdString(TreeDetail(tree)), "P[p.html_  1/2](C[c 3/-])");

        std::string saved;
        auto writer = MemoryWriter(saved);
        QCOMPARE(MOD_tv::SaveTreeTo(tree, *writer), 0);
        TreeControl loaded;
        QCOMPARE(MOD_tv::LoadTreeFrom(loaded, *MemoryReader(saved)), 0);
        QCOMPARE(TreeText(loaded), std::string("P(C)"));
    }
};

QTEST_GUILESS_MAIN(TestOutlineKeys)
#include "test_outline_keys.moc"
