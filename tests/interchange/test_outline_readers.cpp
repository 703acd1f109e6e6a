// The readers on files as other tools write them, on bad input (each failure naming its
// line, with nothing read), and the writers' text for a small outline.

#include "interchange/html_list.h"
#include "interchange/markdown_list.h"
#include "interchange/outline_formats.h"
#include "interchange/outline_items.h"
#include "outline/tree_control.h"

#include "support/files.h"
#include "support/tree_text.h"

#include <QtTest>

#include <algorithm>
#include <cstring>

using namespace ramure;
using namespace ramure::testing;

// Checks the outline readers and writers by comparing compact text or failure lines rather than
// object graphs. Input bytes go through ReadOutline into an Outline, BuildOutline turns that into
// a TreeControl, and TreeDetail renders the tree as one string to compare. A slot with a matching
// _data slot runs once for each row of its table, and the expected line numbers are worked out
// from how the rows' text is laid out, so an added or removed line break changes them. Rows carry
// OutlineFormat and FailureCode values, which QVariant can hold once they are declared as
// metatypes here.
Q_DECLARE_METATYPE(ramure::OutlineFormat)
Q_DECLARE_METATYPE(ramure::FailureCode)

namespace {

// The tree that bytes read in format build, as TreeDetail shows it; or the failure.
std::string Built(OutlineFormat format, const std::string& bytes, const ReadOptions& options = {})
{
    Outline outline;
    FileError error;
    // A failure comes back in the same string a tree would, so one expected column can hold
    // either; encodings_data expects "5: A field has the wrong type..." this way. No tree text
    // from a half-read file can appear, because the build is not reached.
    if (ReadOutline(format, bytes, options, outline, &error) != 0)
        return std::to_string(error.line) + ": " + error.description;
    TreeControl tree;
    // An empty node as the parent puts the outline's items at the top level; buildUnderNode passes
    // a real one.
    BuildOutline(tree, {}, outline);
    return TreeDetail(tree);
}

std::string Repeated(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// One item a level, levels deep, the deepest named "Deepest".
Outline Chain(std::int32_t levels)
{
    Outline outline(static_cast<std::size_t>(levels));
    for (std::int32_t depth = 0; depth < levels; ++depth) {
        outline[static_cast<std::size_t>(depth)].depth = depth;
        // Only the last item gets the distinct name, so a test can find the deepest item in the
        // written text by searching for "Deepest". Chain(3) gives Level, Level, Deepest at depths
        // 0, 1 and 2.
        outline[static_cast<std::size_t>(depth)].text = depth + 1 == levels ? "Deepest" : "Level";
        outline[static_cast<std::size_t>(depth)].url = "page.html";
    }
    return outline;
}

// The outline of levels levels in format: as its writer writes it, but for Markdown, where
// that takes two spaces a level on each line: there the items open on one line.
std::string ChainText(OutlineFormat format, std::int32_t levels)
{
    if (format == OutlineFormat::Markdown)
        return "# Menu\n\n" + Repeated("- ", levels - 1) + "- [Deepest](page.html)\n";
    return WriteOutline(format, Chain(levels));
}

// A document read in parts of at least partBytes by read, item by item, or its failure.
std::string ReadInParts(Outline (*read)(std::string_view, std::size_t), const std::string& bytes,
                        std::size_t partBytes)
{
    // An item list and a failure both become text, so a parted read can be compared with a whole
    // one whichever way it ends. Line, depth, text, URL and message go in; the other fields of an
    // item are not compared.
    try {
        std::string items;
        for (const OutlineItem& item : read(bytes, partBytes))
            items += std::to_string(item.line) + " " + std::to_string(item.depth) + " [" + item.text + "](" + item.url
                     + " \"" + item.message + "\")\n";
        return items;
    } catch (const OutlineFailure& failure) {
        return std::to_string(failure.Line()) + ": " + failure.what();
    }
}

// RAMURE_FIXTURES must be a string literal given by the build, since it is joined to "/" at
// compile time. The bytes are read unconverted, so line ends and encoding reach the reader as they
// are on disk.
std::string Fixture(const char* name)
{
    return ReadBytes(QString(RAMURE_FIXTURES "/") + name).toStdString();
}

} // namespace

// Qt Test finds the tests through the private slots: a slot named x_data fills a table, and x then
// runs once a row, fetching columns by the names given to addColumn. A column name or type that
// differs between the two fails at run time, not when compiling.
class TestOutlineReaders : public QObject {
    Q_OBJECT

private slots:
    // In the expected trees a node is text[key image/selected image], with its children in
    // parentheses. A key is URL, underscore, message and a space, and a key already taken gets
    // further spaces: two items without URL or message show as [_  1/2] and [_   1/2], the last
    // space being TreeDetail's separator. Top-level nodes and nodes with children show 1/2, and
    // nested leaves 3/-.
    void filesOfOtherTools_data()
    {
        QTest::addColumn<OutlineFormat>("format");
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<std::string>("selectId");
        QTest::addColumn<std::string>("tree");
        QTest::newRow("feed reader's opml: title for text, htmlUrl, description")
            << OutlineFormat::Opml << Fixture("feeds.opml") << std::string()
            << std::string("Web design[_  1/2](A List Apart[https://alistapart.com/_  3/-] "
                           "CSS-Tricks[https://css-tricks.com_Tips & tricks  3/-]) Caf\u00e9 news[_   1/2]");
        QTest::newRow("old page: the list in its nav, unclosed items")
            << OutlineFormat::Html << Fixture("nav.html") << std::string()
            << std::string("Home[index.html_Back home  1/2] Articles & notes[articles.html_  1/2](Web "
                           "design[articles/web.html_Notes on web design  3/-] Travel diary[_  3/-]) About "
                           "me[about.html_  1/2]");
        // The same page as the row before, so only selectId decides which list is read.
        QTest::newRow("old page: another list chosen by id")
            << OutlineFormat::Html << Fixture("nav.html") << std::string("news")
            << std::string("Older news[_  1/2] Newer news[_   1/2]");
        QTest::newRow("old page: the first list inside the element of the id")
            << OutlineFormat::Html << Fixture("nav.html") << std::string("menu")
            << std::string("Home[index.html_Back home  1/2] Articles & notes[articles.html_  1/2](Web "
                           "design[articles/web.html_Notes on web design  3/-] Travel diary[_  3/-]) About "
                           "me[about.html_  1/2]");
        // A's item is still open when both inner lists start, so B and C become its children, and
        // the <li> of D closes it. The four equal keys are told apart by one to four trailing
        // spaces.
        QTest::newRow("list straight inside a list")
            << OutlineFormat::Html << std::string("<ul><li>A<ul><li>B</ul><ul><li>C</ul><li>D</ul>") << std::string()
            << std::string("A[_  1/2](B[_   3/-] C[_    3/-]) D[_     1/2]");
        QTest::newRow("tree widget's json: state, ids, lazy children")
            << OutlineFormat::JsonTree << Fixture("tree-widget.json") << std::string()
            << std::string("Home[index.html_Welcome  1/2](News[news.html_  3/-] Archive[_  3/-]) "
                           "About[about.html_Who I am  1/2]");
        // The two lists, parted by a paragraph, end up as siblings at the top level, and the
        // numbered one counts like the bulleted one. Emphasis marks are dropped from the texts,
        // and a URL with a space is read from its angle brackets.
        QTest::newRow("markdown from an editor: other blocks, * items, 4-space nesting, two lists")
            << OutlineFormat::Markdown
            << std::string("# Site\n\nThe menu:\n\n* [Home](index.html \"Welcome\")\n    * [News](<news page.html>)\n"
                           "    * Plain *item*\n\nText after.\n\n1. [*Second* list](x.html 'A \\\"title\\\"')\n")
            << std::string()
            << std::string("Home[index.html_Welcome  1/2](News[news page.html_  3/-] Plain item[_  3/-]) "
                           "Second list[x.html_A \"title\"  1/2]");
        // The first indented line, four spaces deep, sets the size of a level, so eight spaces are
        // level two. The blank line neither ends the outline nor counts as an item, and a line
        // with empty fields before its message still makes a node.
        QTest::newRow("indented text by 4 spaces, blank lines, CR LF, escaped bars")
            << OutlineFormat::Text
            << std::string("Home | index.html | Welcome\r\n\r\n    News|news.html\r\n        a \\| b\r\n    | | only "
                           "a message\r\nAbout\r\n")
            << std::string()
            << std::string("Home[index.html_Welcome  1/2](News[news.html_  1/2](a | b[_  3/-]) [_only a message  3/-]) "
                           "About[_   1/2]");
        // A, C and D have neither URL nor message and so share a key, which gains a space each
        // time; B's URL gives it a key of its own and does not lengthen the series.
        QTest::newRow("indented text by TABs")
            << OutlineFormat::Text << std::string("A\n\tB | b.html\n\t\tC\n\tD\n") << std::string()
            << std::string("A[_  1/2](B[b.html_  1/2](C[_   3/-]) D[_    3/-])");
    }
    void filesOfOtherTools()
    {
        QFETCH(OutlineFormat, format);
        QFETCH(std::string, bytes);
        QFETCH(std::string, selectId);
        QFETCH(std::string, tree);
        ReadOptions options;
        options.selectId = selectId;
        // Compared as QString because QCOMPARE prints both values of that type when they differ.
        QCOMPARE(QString::fromStdString(Built(format, bytes, options)), QString::fromStdString(tree));
    }

    // The line column is the one a user would be sent to: where a parser noticed the fault, or
    // where the item or field at fault begins. It is 0 where the fault is in the whole file and no
    // line can be named.
    void badInput_data()
    {
        QTest::addColumn<OutlineFormat>("format");
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<FailureCode>("code");
        QTest::addColumn<int>("line");
        const auto opml = [](const char* body) {
            return std::string("<?xml version=\"1.0\"?>\n<opml version=\"2.0\" xmlns:r=\"https://ramure.org/ns/opml/1\">\n"
                               "<body>\n")
                + body + "</body>\n</opml>\n";
        };
        QTest::newRow("opml: tag not closed") << OutlineFormat::Opml << opml("<outline text=\"a\">\n<outline/>\n")
                                             << FailureCode::OutlineNotReadable << 6;
        QTest::newRow("opml: no body") << OutlineFormat::Opml << std::string("<opml>\n<head/>\n</opml>\n")
                                      << FailureCode::OutlineNotReadable << 1;
        QTest::newRow("opml: not xml") << OutlineFormat::Opml << std::string("hello\n") << FailureCode::OutlineNotReadable
                                      << 1;
        QTest::newRow("opml: image no number") << OutlineFormat::Opml
                                              << opml("<outline text=\"a\"/>\n<outline text=\"b\" r:image=\"x\"/>\n")
                                              << FailureCode::OutlineBadField << 5;
        // The text's Greek letter is not the fault, for a lossy read keeps such a letter; it is
        // the control character after it that is refused.
        QTest::newRow("opml: C1 control the code page has no byte for")
            << OutlineFormat::Opml << opml("<outline text=\"a\"/>\n<outline text=\"\u03a9mega&#x85;\"/>\n")
            << FailureCode::TextNotInCodePage << 5;
        // The TAB is written as a reference because a raw TAB in an XML attribute is normalized to
        // a space and would never reach the check.
        QTest::newRow("opml: TAB in a message") << OutlineFormat::Opml
                                               << opml("<outline text=\"a\" _note=\"x&#9;y\"/>\n")
                                               << FailureCode::TextNotInCodePage << 4;
        QTest::newRow("json: syntax") << OutlineFormat::Json << std::string("[\n{\"text\": \"a\"},\n{\"text\": }\n]\n")
                                     << FailureCode::OutlineNotReadable << 3;
        QTest::newRow("json: cut short") << OutlineFormat::Json << std::string("[\n{\"text\": \"a\"\n")
                                        << FailureCode::OutlineNotReadable << 3;
        QTest::newRow("json: text a number")
            << OutlineFormat::Json << std::string("{\"version\": 1, \"nodes\": [\n{\"text\": \"a\", \"children\": [\n"
                                                  "{\"text\": 5}]}]}\n")
            << FailureCode::OutlineBadField << 3;
        QTest::newRow("json: children an object")
            << OutlineFormat::Json << std::string("[\n{\"text\": \"a\",\n \"children\": {}}]\n")
            << FailureCode::OutlineBadField << 3;
        QTest::newRow("json: node a string") << OutlineFormat::Json << std::string("[\n\"a\"\n]\n")
                                            << FailureCode::OutlineBadField << 2;
        QTest::newRow("json: newer version") << OutlineFormat::Json
                                            << std::string("{\n\"version\": 2,\n\"nodes\": []}\n")
                                            << FailureCode::OutlineBadField << 2;
        QTest::newRow("json: object without nodes") << OutlineFormat::Json << std::string("{\"text\": \"a\"}\n")
                                                   << FailureCode::OutlineBadField << 1;
        QTest::newRow("json: image not whole") << OutlineFormat::Json
                                              << std::string("[{\"text\": \"a\",\n\"image\": 1.5}]\n")
                                              << FailureCode::OutlineBadField << 2;
        // The C++ literal holds a backslash and an n, so the file has no raw line break there. The
        // text gains one only when the escape is decoded, and the check therefore has to run on
        // decoded values.
        QTest::newRow("json: line break in a text")
            << OutlineFormat::Json << std::string("[\n{\"text\": \"a\"},\n{\"text\": \"b\\nc\"}]\n")
            << FailureCode::TextNotInCodePage << 3;
        QTest::newRow("html: no list") << OutlineFormat::Html << std::string("<p>Hello</p>")
                                      << FailureCode::OutlineHoldsNoList << 0;
        // In Windows-1252 the byte E9 is a letter, but in UTF-8 it must be followed by two
        // continuation bytes, and here a line break follows.
        QTest::newRow("html: invalid UTF-8, whatever the page declares")
            << OutlineFormat::Html
            << std::string("<meta charset=\"windows-1252\">\n<ul>\n<li>a\n<li>caf\xe9\n</ul>")
            << FailureCode::TextNotUtf8 << 4;
        // From depth 1 to depth 3: an item may go one level deeper than the item before it, but
        // not two.
        QTest::newRow("txt: two levels deeper") << OutlineFormat::Text << std::string("a\n\tb\n\t\t\tc\n")
                                               << FailureCode::OutlineBadIndent << 3;
        // The blank first line counts in the numbering but not as an item, so the indented "a" is
        // still the first item and has no parent to belong to.
        QTest::newRow("txt: first line indented") << OutlineFormat::Text << std::string("\n  a\nb\n")
                                                 << FailureCode::OutlineBadIndent << 2;
        QTest::newRow("txt: TABs and spaces in a line") << OutlineFormat::Text << std::string("a\n\t b\n")
                                                       << FailureCode::OutlineBadIndent << 2;
        QTest::newRow("txt: spaces where the file uses TABs")
            << OutlineFormat::Text << std::string("a\n\tb\n  c\n") << FailureCode::OutlineBadIndent << 3;
        // The second line sets a level to four spaces, and six is no multiple of four.
        QTest::newRow("txt: spaces that are no whole level")
            << OutlineFormat::Text << std::string("a\n    b\n      c\n") << FailureCode::OutlineBadIndent << 3;
        // A TAB counts as indentation only at the start of a line. After the "b" it is part of the
        // text, so the failure is about the text and not about the indent.
        QTest::newRow("txt: TAB inside a text")
            << OutlineFormat::Text << std::string("a\nb\tc | \u4e00.html\n") << FailureCode::TextNotInCodePage << 2;
        QTest::newRow("md: no list") << OutlineFormat::Markdown << std::string("# Title\n\nText.\n")
                                    << FailureCode::OutlineHoldsNoList << 0;
        QTest::newRow("opml: NUL as a reference, which cut the text short")
            << OutlineFormat::Opml << opml("<outline text=\"a\"/>\n<outline text=\"a&#0;b\"/>\n")
            << FailureCode::OutlineNotReadable << 5;
        // XML 1.0 forbids this character even as a reference, so the file counts as unreadable.
        // The TAB reference above is legal XML and fails later, with TextNotInCodePage.
        QTest::newRow("opml: control character as a hexadecimal reference")
            << OutlineFormat::Opml << opml("<outline text=\"a\" _note=\"&#x1F;\"/>\n") << FailureCode::OutlineNotReadable
            << 4;
        QTest::newRow("opml: raw control character") << OutlineFormat::Opml << opml("<outline text=\"a\x01\"/>\n")
                                                    << FailureCode::OutlineNotReadable << 4;
        // Pages whose nesting made the parser's work grow with its square, refused at the
        // tag that opens the 2,101st element.
        QTest::newRow("html: unclosed lists") << OutlineFormat::Html << Repeated("<ul><li>x\n", 1100)
                                             << FailureCode::OutlineTooDeep << 1051;
        QTest::newRow("html: unclosed inline elements")
            << OutlineFormat::Html << "<ul><li>" + Repeated("<b>\n", 2200) << FailureCode::OutlineTooDeep << 2099;
        QTest::newRow("html: an end tag that closes nothing past a block")
            << OutlineFormat::Html << Repeated("<span><div></span>\n", 1100) << FailureCode::OutlineTooDeep << 1051;
        QTest::newRow("html: </p> that opens a paragraph among bold")
            << OutlineFormat::Html << Repeated("<b></p>\n", 2200) << FailureCode::OutlineTooDeep << 2101;
        QTest::newRow("html: bold reopened by each line break between items")
            << OutlineFormat::Html << "<ul>" + Repeated("<li><b>x</li>\n", 3000) << FailureCode::OutlineTooDeep << 2099;
        QTest::newRow("md: unclosed images before links on a line")
            << OutlineFormat::Markdown << "# Menu\n\n- " + Repeated("![[]()", 20000) << FailureCode::OutlineTooDeep
            << 3;
        QTest::newRow("md: unclosed images in lines of one paragraph")
            << OutlineFormat::Markdown << "- a\n" + Repeated("      - ![[]()\n", 20000) << FailureCode::OutlineTooDeep
            << 1;
        QTest::newRow("md: title broken over two lines")
            << OutlineFormat::Markdown << std::string("- [a](a.html)\n  - [b](b.html \"\u03a9\n  \u4e00\")\n")
            << FailureCode::TextNotInCodePage << 2;
    }
    void badInput()
    {
        QFETCH(OutlineFormat, format);
        QFETCH(std::string, bytes);
        QFETCH(FailureCode, code);
        QFETCH(int, line);
        // The outline starts with one item, so the check that it is empty at the end proves the
        // reader cleared it rather than merely left it alone.
        Outline outline{OutlineItem{}};
        FileError error;
        QCOMPARE(ReadOutline(format, bytes, {}, outline, &error), static_cast<std::int32_t>(code));
        QCOMPARE(error.number, static_cast<std::int32_t>(code));
        // QVERIFY2 is used in place of QCOMPARE so that a wrong line is reported together with the
        // description, which tells which fault was found instead.
        QVERIFY2(error.line == line, (std::to_string(error.line) + ": " + error.description).c_str());
        QVERIFY(!error.description.empty());
        QVERIFY(outline.empty());
    }

    // Files large enough to be read in parts, one a thread: each failure still names its
    // line, and each item its own, however far into the file.
    void largeFiles_data()
    {
        QTest::addColumn<OutlineFormat>("format");
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<int>("code"); // 0 for a file that reads
        QTest::addColumn<int>("line"); // of the failure, or of the last item
        QTest::addColumn<int>("items");
        // Lines of items a level apart in turn, with a blank line after each tenth.
        const auto text = [](int lines, int badLine, const std::string& bad) {
            std::string bytes;
            for (int line = 1; line <= lines; ++line) {
                if (line == badLine)
                    bytes += bad;
                else if (line % 10 == 0)
                    bytes += "\r\n";
                else
                    bytes += std::string(line % 2 == 0 ? "\t" : "") + "Item " + std::to_string(line)
                        + " | page.html | About \\| it\n";
            }
            return bytes;
        };
        QTest::newRow("txt") << OutlineFormat::Text << text(300'000, 0, {}) << 0 << 299'999 << 270'000;
        QTest::newRow("txt: too deep far in") << OutlineFormat::Text << text(300'000, 290'001, "\t\t\tDeep\n")
                                             << static_cast<int>(FailureCode::OutlineBadIndent) << 290'001 << 0;
        QTest::newRow("txt: spaces in a file of TABs")
            << OutlineFormat::Text << text(300'000, 250'002, "  Spaces\n") << static_cast<int>(FailureCode::OutlineBadIndent)
            << 250'002 << 0;
        // Each item takes two lines, with r:image on the second. The expected line is the first of
        // the two: a bad attribute is told at the start of its element, so item 97,000 gives
        // 194,002 and not 194,003.
        const auto opml = [](int items, int bad) {
            std::string bytes = "<?xml version=\"1.0\"?>\n<opml version=\"2.0\" xmlns:r=\"https://ramure.org/ns/opml/1\">\n"
                                "<body>\n";
            for (int item = 1; item <= items; ++item)
                bytes += "<outline text=\"Item " + std::to_string(item) + "\"\n  url=\"page.html\" r:image=\""
                    + (item == bad ? "x" : "3") + "\"/>\n";
            return bytes + "</body>\n</opml>\n";
        };
        // Item n starts on line 2 n + 2.
        QTest::newRow("opml") << OutlineFormat::Opml << opml(100'000, 0) << 0 << 200'002 << 100'000;
        QTest::newRow("opml: bad image far in") << OutlineFormat::Opml << opml(100'000, 97'000)
                                               << static_cast<int>(FailureCode::OutlineBadField) << 194'002 << 0;
    }
    void largeFiles()
    {
        QFETCH(OutlineFormat, format);
        QFETCH(std::string, bytes);
        QFETCH(int, code);
        QFETCH(int, line);
        QFETCH(int, items);
        Outline outline;
        FileError error;
        QCOMPARE(ReadOutline(format, bytes, {}, outline, &error), code);
        if (code != 0) {
            QCOMPARE(error.line, line);
            QVERIFY(outline.empty());
            // A failed read has no items to look at, and back() below needs at least one.
            return;
        }
        QCOMPARE(outline.size(), static_cast<std::size_t>(items));
        QCOMPARE(outline.back().line, line);
        // A sample of some 270 items stands for the whole. The stride is odd and no multiple of
        // nine, the number of items in ten lines, so it does not land on the same place in each
        // group.
        for (std::size_t at = 0; at < outline.size(); at += 997) {
            const int number = outline[at].line;
            const std::string expected = format == OutlineFormat::Opml ? "Item " + std::to_string((number - 2) / 2)
                                                                       : "Item " + std::to_string(number);
            QCOMPARE(outline[at].text, expected);
            if (format == OutlineFormat::Text) {
                QCOMPARE(outline[at].depth, number % 2 == 0 ? 1 : 0);
                QCOMPARE(outline[at].message, std::string("About | it"));
            }
        }
    }

    // Bytes that are no UTF-8 anywhere in a text, and a JSON escape of half a surrogate
    // pair, are refused at their line, lossy or not, in every format: a parser that would
    // put U+FFFD in their place, or pass them on, never sees them.
    void notUtf8_data()
    {
        QTest::addColumn<OutlineFormat>("format");
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<FailureCode>("code");
        QTest::addColumn<int>("line");
        const std::pair<const char*, OutlineFormat> formats[] = {
            {"opml", OutlineFormat::Opml}, {"json", OutlineFormat::Json}, {"json-tree", OutlineFormat::JsonTree},
            {"html", OutlineFormat::Html}, {"txt", OutlineFormat::Text},  {"md", OutlineFormat::Markdown}};
        // FF occurs nowhere in UTF-8, E2 82 lacks its third byte, C0 AF spells "/" in two bytes,
        // and ED A0 80 is U+D800. The last is a Windows-1252 letter left without continuation
        // bytes.
        const std::pair<const char*, const char*> faults[] = {{"a byte that starts nothing", "\xff"},
                                                              {"a sequence cut short", "\xe2\x82"},
                                                              {"an overlong slash", "\xc0\xaf"},
                                                              {"a surrogate in UTF-8", "\xed\xa0\x80"},
                                                              {"a code page letter", "caf\xe9"}};
        Outline outline = Chain(3);
        // Valid letters of two bytes come before the fault, so a check that refused everything
        // beyond ASCII would fail at the wrong line.
        outline[1].text = "\u0413\u043b\u0430\u0432\u043d\u0430\u044f";
        outline[2].text = "MARK";
        for (const auto& [formatName, format] : formats) {
            const std::string written = WriteOutline(format, outline);
            const std::size_t mark = written.find("MARK");
            // The line is counted in the written text, as each format lays its items out
            // differently. The fault replaces MARK without adding a line break, so the count still
            // holds.
            const int line = static_cast<int>(std::count(written.begin(), written.begin() + mark, '\n')) + 1;
            for (const auto& [faultName, fault] : faults) {
                QTest::addRow("%s: %s", formatName, faultName)
                    << format << std::string(written).replace(mark, 4, fault) << FailureCode::TextNotUtf8 << line;
            }
        }
        // A large file is checked a run of lines a core: the first fault is the one told.
        const std::string lines = Repeated("item\n", 4'000'000);
        const auto faultsAt = [&](std::initializer_list<std::pair<int, const char*>> faults) {
            std::string bytes = lines;
            for (const auto& [line, fault] : faults)
                bytes.replace(5 * static_cast<std::size_t>(line - 1), std::strlen(fault), fault);
            return bytes;
        };
        // The later fault is listed first, and the two are far enough apart to fall in different
        // runs of lines. The answer must be the lowest line, not the run that finishes first.
        QTest::newRow("txt, large: two faults far apart")
            << OutlineFormat::Text << faultsAt({{3'500'000, "\xff"}, {3'000'000, "\xe2\x82"}})
            << FailureCode::TextNotUtf8 << 3'000'000;
        QTest::newRow("txt, large: a fault at the first line and the last")
            << OutlineFormat::Text << faultsAt({{1, "\xc0\xaf"}, {4'000'000, "\xff"}}) << FailureCode::TextNotUtf8
            << 1;
        // The byte ED starts a sequence, and the file's final line break follows it, so this fault
        // is the last thing before the end.
        QTest::newRow("txt, large: a fault at the last line") << OutlineFormat::Text
                                                              << faultsAt({{4'000'000, "ite\xed"}})
                                                              << FailureCode::TextNotUtf8 << 4'000'000;
        // The file's bytes are plain ASCII here, so the UTF-8 check passes and the JSON reader has
        // to refuse the escape. That is why the code is OutlineNotReadable and not TextNotUtf8.
        QTest::newRow("json: high surrogate alone")
            << OutlineFormat::Json << std::string("[\n{\"text\": \"a\"},\n{\"text\": \"b\\ud800\"}]\n")
            << FailureCode::OutlineNotReadable << 3;
        QTest::newRow("json: low surrogate alone")
            << OutlineFormat::JsonTree << std::string("[\n{\"text\": \"a\", \"a_attr\": {\"title\": \"\\udc00\"}}]\n")
            << FailureCode::OutlineNotReadable << 2;
        // The first escape needs a low surrogate after it, and another high one does not complete
        // the pair.
        QTest::newRow("json: high surrogate before another")
            << OutlineFormat::Json << std::string("[{\"text\": \"a\"},\n{\"text\": \"\\ud83d\\ud83d\"}]\n")
            << FailureCode::OutlineNotReadable << 2;
        // Unlike the JSON escapes, a surrogate given as an XML reference is reported as
        // TextNotUtf8.
        QTest::newRow("opml: a reference to a surrogate")
            << OutlineFormat::Opml
            << std::string("<opml version=\"2.0\">\n<body>\n<outline text=\"a\"/>\n<outline text=\"&#xD800;\"/>\n"
                           "</body>\n</opml>\n")
            << FailureCode::TextNotUtf8 << 4;
        QTest::newRow("opml: declared UTF-8")
            << OutlineFormat::Opml
            << std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\">\n<body>\n"
                           "<outline text=\"caf\xe9\"/>\n</body>\n</opml>\n")
            << FailureCode::TextNotUtf8 << 4;
    }
    void notUtf8()
    {
        QFETCH(OutlineFormat, format);
        QFETCH(std::string, bytes);
        QFETCH(FailureCode, code);
        QFETCH(int, line);
        // Lossy reading replaces characters a tree cannot hold, but it does not repair bytes that
        // are no characters. The result must be the same both ways, and the report must stay
        // empty, since nothing was changed.
        for (const bool lossy : {false, true}) {
            Outline outline{OutlineItem{}};
            FileError error;
            ReadOptions options;
            options.lossy = lossy;
            OutlineReport report;
            QCOMPARE(ReadOutline(format, bytes, options, outline, &error, &report), static_cast<std::int32_t>(code));
            QVERIFY2(error.line == line, (std::to_string(error.line) + ": " + error.description).c_str());
            QVERIFY(outline.empty());
            QVERIFY(report.empty());
        }
    }

    // An OPML file read in the encoding its declaration names: Windows-1252 and ISO-8859-1
    // as such, each failure still at its line; a JSON surrogate pair is its one character;
    // an HTML page is UTF-8 whatever its meta element says.
    void encodings_data()
    {
        QTest::addColumn<OutlineFormat>("format");
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<std::string>("tree");
        const auto opml = [](const char* encoding, const char* body) {
            return std::string("<?xml version=\"1.0\" encoding=") + encoding
                + "?>\n<opml version=\"2.0\" xmlns:r=\"https://ramure.org/ns/opml/1\">\n<body>\n" + body
                + "</body>\n</opml>\n";
        };
        // The bytes 80, 93, 94 and 9F are where Windows-1252 has a euro sign, quotation marks and
        // a letter while ISO-8859-1 has control characters. Reading the file as ISO-8859-1 would
        // therefore not give this tree.
        QTest::newRow("opml: windows-1252")
            << OutlineFormat::Opml
            << opml("\"windows-1252\"", "<outline text=\"Caf\xe9 \x80\" url=\"\x9f.html\" _note=\"\x93Hi\x94\"/>\n")
            << std::string("Caf\u00e9 \u20ac[\u0178.html_\u201cHi\u201d  1/2]");
        QTest::newRow("opml: Windows-1252 in single quotes, a failure at its line")
            << OutlineFormat::Opml
            << opml("'Windows-1252'",
                    ("<outline text=\"" + Repeated("\xe9", 40) + "\"/>\n<outline r:image=\"x\"/>\n\n").c_str())
            << std::string("5: A field has the wrong type: r:image \"x\"");
        QTest::newRow("opml: ISO-8859-1")
            << OutlineFormat::Opml << opml("\"ISO-8859-1\"", "<outline text=\"Caf\xe9 \xbd\"/>\n")
            << std::string("Caf\u00e9 \u00bd[_  1/2]");
        // If the declaration won, the two bytes of the accented letter would be read as two
        // separate Windows-1252 characters.
        QTest::newRow("opml: a byte-order mark, which outweighs the declaration")
            << OutlineFormat::Opml << "\xef\xbb\xbf" + opml("\"windows-1252\"", "<outline text=\"Caf\u00e9\"/>\n")
            << std::string("Caf\u00e9[_  1/2]");
        QTest::newRow("opml: UTF-8 beyond the code page")
            << OutlineFormat::Opml << opml("\"utf-8\"", "<outline text=\"\u05e9\u05dc\u05d5\u05dd &#x1F600;\"/>\n")
            << std::string("\u05e9\u05dc\u05d5\u05dd \U0001F600[_  1/2]");
        // The pair D83D DE00 is U+1F600; the tree must show one character of four bytes in UTF-8,
        // not two halves.
        QTest::newRow("json: a surrogate pair")
            << OutlineFormat::Json << std::string("[{\"text\": \"\\ud83d\\ude00 \\u05e9\", \"url\": \"\\u00e9.html\"}]")
            << std::string("\U0001F600 \u05e9[\u00e9.html_  1/2]");
        QTest::newRow("html: declares windows-1252, is UTF-8")
            << OutlineFormat::Html
            << std::string("<meta charset=\"windows-1252\"><ul><li><a href=\"\u00e9.html\">\u0413\u043b</a></ul>")
            << std::string("\u0413\u043b[\u00e9.html_  1/2]");
    }
    void encodings()
    {
        QFETCH(OutlineFormat, format);
        QFETCH(std::string, bytes);
        QFETCH(std::string, tree);
        QCOMPARE(QString::fromStdString(Built(format, bytes)), QString::fromStdString(tree));
    }

    // Every format reads an outline of as many levels as the tree view shows, and refuses
    // one more at the line of the item past them.
    void depthBound_data()
    {
        QTest::addColumn<OutlineFormat>("format");
        QTest::newRow("opml") << OutlineFormat::Opml;
        QTest::newRow("json") << OutlineFormat::Json;
        QTest::newRow("json-tree") << OutlineFormat::JsonTree;
        QTest::newRow("html") << OutlineFormat::Html;
        QTest::newRow("txt") << OutlineFormat::Text;
        QTest::newRow("md") << OutlineFormat::Markdown;
    }
    void depthBound()
    {
        QFETCH(OutlineFormat, format);
        Outline outline;
        FileError error;
        QCOMPARE(ReadOutline(format, ChainText(format, kMaxOutlineLevels), {}, outline, &error), 0);
        QCOMPARE(outline.size(), std::size_t(kMaxOutlineLevels));
        // Depths count from 0, so the last of 1,000 levels has depth 999.
        QCOMPARE(outline.back().depth, kMaxOutlineLevels - 1);
        QCOMPARE(outline.back().text, std::string("Deepest"));

        const std::string deeper = ChainText(format, kMaxOutlineLevels + 1);
        const std::size_t deepest = deeper.find("Deepest");
        const int line = static_cast<int>(std::count(deeper.begin(), deeper.begin() + deepest, '\n')) + 1;
        QCOMPARE(ReadOutline(format, deeper, {}, outline, &error), static_cast<std::int32_t>(FailureCode::OutlineTooDeep));
        QCOMPARE(error.line, line);
        QVERIFY2(error.description.find("1000 levels") != std::string::npos, error.description.c_str());
        // The outline still held the items of the first read, so being empty now shows that a
        // failed read clears it.
        QVERIFY(outline.empty());
    }

    // A page may hold 2,100 elements open at once, and no more; what closes an element
    // without its end tag (another item, a block after a paragraph) counts as closing it.
    void htmlNestingBound_data()
    {
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<int>("line"); // of the refusal; 0 when read
        QTest::newRow("2,100 open") << Repeated("<div>\n", 2098) + "<ul><li>a" << 0;
        QTest::newRow("2,101 open") << Repeated("<div>\n", 2099) + "<ul><li>a" << 2100;
        // None of these needs an end tag: the next li, p, option, td, tr or dd closes the one
        // before. A count that waited for end tags would pass the bound within a few hundred of
        // the 3,000 lines.
        QTest::newRow("items, paragraphs, options and cells left open")
            << "<ul>" + Repeated("<li><p><a href=x.html>x</a><p>y<select><option>1<option>2</select>"
                                 "<table><tr><td>a<td>b<tr><td>c</table><dl><dt>t<dd>d</dl>\n",
                                 3000)
            << 0;
        // Without </li> the line break is still inside the item, and the next <li> closes the item
        // along with the bold in it.
        QTest::newRow("bold left open in items") << "<ul>" + Repeated("<li><b>x\n", 3000) << 0;
        // An a element cannot hold another, so a new link closes the one left open.
        QTest::newRow("links left open") << "<ul>" + Repeated("<li><a href=x.html>x\n", 3000) << 0;
        // The </b> comes while the div is open inside the bold. HTML closes the bold anyway and
        // leaves the div for its own end tag, so each line ends with as many elements open as it
        // began with.
        QTest::newRow("misnested bold and block") << "<ul><li>a</ul>" + Repeated("<b><div>x</b></div>\n", 3000) << 0;
    }
    void htmlNestingBound()
    {
        QFETCH(std::string, bytes);
        QFETCH(int, line);
        Outline outline;
        FileError error;
        const std::int32_t result = ReadOutline(OutlineFormat::Html, bytes, {}, outline, &error);
        // The line is checked before the result code, so that an unexpected failure is shown with
        // its line and description instead of as two unequal numbers.
        QVERIFY2(error.line == line, (std::to_string(error.line) + ": " + error.description).c_str());
        QCOMPARE(result, line == 0 ? 0 : static_cast<std::int32_t>(FailureCode::OutlineTooDeep));
        QCOMPARE(outline.empty(), line != 0);
    }

    // Images in a menu's links cost cmark nothing when each item is a paragraph of its own,
    // however many items there are.
    void markdownImagesInItems_data()
    {
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<std::size_t>("items");
        QTest::newRow("flat") << Repeated("- [![icon](i.png) Item](p.html)\n", 3000) << std::size_t(3000);
        // Each repetition holds four items, one a level down to the fourth, and the next starts
        // again at the left margin: 4,000 items from 1,000 repetitions.
        QTest::newRow("nested")
            << Repeated("- [![i](i.png) A](a.html)\n  - [![i](i.png) B](b.html)\n    - [![i](i.png) C](c.html)\n"
                        "      * [![i](i.png) D](d.html)\n",
                        1000)
            << std::size_t(4000);
        // The counterpart of the 20,000 indented lines in badInput: at the left margin each marker
        // starts an item, so no paragraph holds more than one unclosed image, and the file is
        // read.
        QTest::newRow("an item a line") << Repeated("- ![[]()\n", 20000) << std::size_t(20000);
    }
    void markdownImagesInItems()
    {
        QFETCH(std::string, bytes);
        QFETCH(std::size_t, items);
        Outline outline;
        FileError error;
        QVERIFY2(ReadOutline(OutlineFormat::Markdown, bytes, {}, outline, &error) == 0,
                 (std::to_string(error.line) + ": " + error.description).c_str());
        QCOMPARE(outline.size(), items);
    }

    // A large Markdown document is parsed in parts, cut where the parts read as the whole
    // does: the same items on the same lines, or the same failure, however small the parts.
    void markdownPartsReadAsTheWhole_data()
    {
        QTest::addColumn<std::string>("bytes");
        QTest::newRow("nested lists") << std::string("# Menu\n\n- [A](a.html \"Open A\")\n  - [B](b.html)\n    * [C](c.html)\n- [D](d)\n"
                                         "  1. [E](e)\n- F\n");
        // In CommonMark a change from - to + or * starts a new list, and "* * *" is a rule
        // although it begins like an item. The line "text" belongs to the item d, so a cut before
        // it would lose it from there.
        QTest::newRow("lists between blocks")
            << std::string("Intro\n- a\n\n- b\n\n# Heading\n\n+ c\n+ d\ntext\n\n* e\n---\n- f\n* * *\n- g\n");
        // The line "lazy" has no indent and still continues a's paragraph; read at the start of a
        // part it would be a paragraph outside any list.
        QTest::newRow("lazy and loose lines")
            << std::string("- a\nlazy\n- b\n  more\n\n  para\n\n    code\n- c\n> quote\n- d\n> - e\n- f\n");
        QTest::newRow("plain levels") << std::string("- a\n  - b\n\n    - c\n  - d\n\n\n- e\n  * f\n    + g\n  - h\n");
        // Four spaces under a top item are enough for a child, so b has depth 1, and c with two
        // spaces is its sibling. Dividing the indent by two would give b depth 2.
        QTest::newRow("a level skipped") << std::string("- a\n    - b\n  - c\n    - d\n");
        // The wide gap after b's marker puts b's content at column 6. The line of c, at column 4,
        // is therefore b's sibling and not its child, although its indent looks one level deeper.
        QTest::newRow("an item not plain") << std::string("- a\n  -   b\n    - c\n    - d\n  - e\n    - f\n");
        QTest::newRow("CRLF and empty items") << std::string("- a\r\n-\r\n- b\r\n  -\r\n-\r\n");
        // A TAB reaches to the next multiple of four columns, so how deep a line is depends on
        // where its TABs stand and not on how many characters it has.
        QTest::newRow("TABs") << std::string("-\ta\n\t- b\n- c\n  \t- d\n-\te\n");
        // The lines between the fences are code. A part starting inside would see items there and
        // take the closing fence for an opening one.
        QTest::newRow("fence at the top") << std::string("- a\n```\n- not\n- items\n```\n- b\n- c\n");
        // A fence opened inside an item ends with that item, so b and c are items and the second
        // fence belongs to b. Pairing the two fences would swallow b.
        QTest::newRow("fence in an item") << std::string("- a\n  ~~~\n- b\n  ~~~\n- c\n");
        // The div block runs to the next blank line, so "- not" is part of the HTML and no item.
        QTest::newRow("HTML block") << std::string("- a\n<div>\n- not\n</div>\n\n- b\n- c\n");
        // The definition comes last and holds for the whole document: a part read without it would
        // give the texts with their brackets and no URL.
        QTest::newRow("link definitions") << std::string("- [a][r]\n- [b][r]\n- c\n\n[r]: r.html \"R\"\n");
        // CommonMark counts a lone CR as a line end. The fence after c's CR is therefore real and
        // never closed, which makes d and e code.
        QTest::newRow("CR alone") << std::string("- a\r  more\n- b\n- c\r```\n- d\n- e\n");
        QTest::newRow("no list") << std::string("# Title\n\ntext\n");
        // Three stars with only blanks between them are a rule, so the document has no list, and
        // each part size must give the same failure as the whole.
        QTest::newRow("no list but a rule like an item") << std::string("Text\n* *\t*\n");
        QTest::newRow("too many images") << "- a\n- " + Repeated("![[]()", 20000) + "\n- b\n";
        QTest::newRow("generated") << WriteOutline(OutlineFormat::Markdown, Chain(40)) + Repeated("- [x](x.html)\n", 50);
    }
    void markdownPartsReadAsTheWhole()
    {
        QFETCH(std::string, bytes);
        // The largest size_t is more than any document has bytes, so nothing is cut and this read
        // is the reference for the others.
        const std::string whole = ReadInParts(ReadMarkdownListInParts, bytes, static_cast<std::size_t>(-1));
        // A part size of 1 asks for a cut at each place where one is allowed; 20 makes parts of a
        // few lines.
        for (const std::size_t partBytes : {std::size_t{1}, std::size_t{20}})
            QCOMPARE(ReadInParts(ReadMarkdownListInParts, bytes, partBytes), whole);
    }

    // A large page whose list is written a tag or an item a line is parsed in parts too,
    // each behind the page before the list and a chain of lists: the same items on the same
    // lines, or the same failure, however small the parts.
    void htmlPartsReadAsTheWhole_data()
    {
        QTest::addColumn<std::string>("bytes");
        const std::string page = "<!DOCTYPE html>\n<html>\n<head><title>Menu</title></head>\n<body>\n";
        QTest::newRow("as written") << WriteOutline(OutlineFormat::Html, Chain(40))
                                    + Repeated("<ul>\n<li><a href=\"x.html\">X</a></li>\n</ul>\n", 3);
        // The title holds a ">" inside quotes, so a tag does not end at the first one found, and
        // some items and a link are left unclosed. The footer's list comes after the one to be
        // read.
        QTest::newRow("lists of every plain line")
            << page + "<div id=\"menu\">\n<ol class=\"top\">\n  <li title=\"T\"><a href=\"a.html\" title=\"A > B\">A &amp; B</a>\n"
                      "    <ul>\n\n      <li >Text of b\n      <li><a href=\"c.html\">C</a></li>\n    </ul>\n  </li>\n"
                      "  <li><a>D</a>\n  <li>E</li>\n</ol>\n<ul><li>Footer</li></ul>\n</div>\n</body>\n</html>\n";
        QTest::newRow("a list straight in a list")
            << page + "<ul>\n<li>A</li>\n<ul>\n<li>B</li>\n</ul>\n<li>C</li>\n<li>D</li>\n</ul>\n";
        QTest::newRow("a list straight in a list first")
            << page + "<ul>\n<ul>\n<li>A</li>\n<li>B</li>\n</ul>\n<li>C</li>\n</ul>\n";
        // A's text goes on after its nested list has closed, so part of an item may stand far
        // behind the line it started on.
        QTest::newRow("an item's text after its list")
            << page + "<ul>\n<li>A\n<ul>\n<li>B</li>\n<li>C</li>\n</ul>\nmore of A <a href=\"a.html\">a</a>\n</li>\n</ul>\n";
        // The bold left open in B is reopened by HTML in the text after it, so what follows this
        // line does not depend on its own tags alone.
        QTest::newRow("a line not plain")
            << page + "<ul>\n<li>A</li>\n<li><b>B</li>\n<li>C</li>\n<li><a>D</a></li>\n</ul>\n";
        // The link opened before the list is closed by the first link inside it, since links do
        // not nest; what stands before the list thus affects how its items are read.
        QTest::newRow("a link open before the list")
            << page + "<a href=\"x.html\">\n<ul>\n<li><a href=\"a.html\">A</a></li>\n<li>B</li>\n<li>C</li>\n</ul>\n";
        // A list has no place directly in a table, and HTML moves it in front of the table, so the
        // elements open around a list are not always those its tags suggest.
        QTest::newRow("a table around the list")
            << page + "<table>\n<ul>\n<li>A</li>\n<li>B</li>\n<li>C</li>\n</ul>\n</table>\n";
        // By the HTML standard <!--> is already a complete comment, so the markup after it is
        // live, and a search for the list cannot simply skip to the next -->.
        QTest::newRow("a list in a comment before") << page + "<!--><ul><li>Hidden</li></ul>-->\n<ul>\n<li>A</li>\n<li>B</li>\n</ul>\n";
        // Inside a frameset HTML ignores tags such as ul and li, so the lines look like a list
        // without being one.
        QTest::newRow("a frameset before") << std::string("<frameset>\n<ul>\n<li>A</li>\n<li>B</li>\n</ul>\n");
        QTest::newRow("CR alone") << page + "<ul>\n<li>A\rmore</li>\n<li>B</li>\n<li>C</li>\n</ul>\n";
        // The </ul> closes the outer list together with the ol still open in it, so C and D stand
        // after that list. Counting openings against closings without regard to their kind would
        // put them inside it.
        QTest::newRow("closed by the other list's tag")
            << page + "<ul>\n<li>A\n<ol>\n<li>B\n</ul>\n<li>C</li>\n</ol>\n<li>D</li>\n</ul>\n";
        QTest::newRow("no list") << page + "<p>Hello</p>\n";
        // The 1,100 nested lists exceed both the outline's levels and the elements a page may have
        // open, so this row compares the failure and its line, not items.
        QTest::newRow("too deep") << page + "<ul>\n<li>A</li>\n" + Repeated("<li>\n<ul>\n", 1100) + "<li>B</li>\n";
    }
    void htmlPartsReadAsTheWhole()
    {
        QFETCH(std::string, bytes);
        const std::string whole = ReadInParts(ReadHtmlListInParts, bytes, static_cast<std::size_t>(-1));
        for (const std::size_t partBytes : {std::size_t{1}, std::size_t{30}})
            QCOMPARE(ReadInParts(ReadHtmlListInParts, bytes, partBytes), whole);
    }

    // With lossy, what a tree file cannot hold is replaced, and each change is told with its
    // line: a TAB or line break (the separators U+2028 and U+2029 and NEL among them) by a
    // space, a control character without a byte in the code page by "?". Every other
    // character stays.
    void lossyReplacesAndTells()
    {
        Outline outline;
        OutlineReport report;
        ReadOptions options;
        options.lossy = true;
        // The error is not asked for here: ReadOutline takes a null pointer for it, and the
        // changes go to the report.
        QCOMPARE(ReadOutline(OutlineFormat::Json,
                             "[\n{\"text\": \"\u03a9 and \u4e00\\u0085\\u0081\", \"message\": \"\u05e9\\u2028\u05dc\\u2029\u05d5\u05dd\"},\n"
                             "{\"text\": \"a\\tb\", \"url\": \"x\u0100\\r\\ny\"}]",
                             options, outline, nullptr, &report),
                 0);
        QCOMPARE(outline.size(), std::size_t{2});
        // U+0085 is a line break and becomes a space, while U+0081 stays: it is a control
        // character that does have a byte in the code page.
        QCOMPARE(outline[0].text, std::string("\u03a9 and \u4e00 \u0081"));
        QCOMPARE(outline[0].message, std::string("\u05e9 \u05dc \u05d5\u05dd"));
        QCOMPARE(outline[1].text, std::string("a b"));
        // CR and LF are replaced one by one, so they leave two spaces.
        QCOMPARE(outline[1].url, std::string("x\u0100  y"));
        // The report has one entry a changed field, not one a character: the message lost two
        // separators and the URL two line-break characters, yet each counts once. The entries
        // follow the items and, within an item, text, message or URL is named.
        QCOMPARE(report.size(), std::size_t{4});
        QVERIFY2(report[0].starts_with("2: ") && report[0].find("text") != std::string::npos, report[0].c_str());
        QVERIFY2(report[1].starts_with("2: ") && report[1].find("message") != std::string::npos, report[1].c_str());
        QVERIFY2(report[2].starts_with("3: ") && report[2].find("text") != std::string::npos, report[2].c_str());
        QVERIFY2(report[3].starts_with("3: ") && report[3].find("URL") != std::string::npos, report[3].c_str());
    }

    // A large outline is looked over on several threads, and still fitted in its order: a
    // strict fit fails at the first misfit, changing nothing, and a lossy one tells them
    // in the order of their lines.
    void aLargeOutlineIsFittedInOrder()
    {
        Outline outline(250'000, OutlineItem{0, 0, "Page", "page.html", "", {}, false, 0, {}});
        for (std::size_t at = 0; at < outline.size(); ++at)
            outline[at].line = static_cast<std::int32_t>(at + 1);
        // The later misfit sits in another field and far behind the first, so that threads looking
        // over different stretches may find it sooner.
        outline[240'000].message = "late\tTAB";
        outline[130'000].text = "early\nbreak";
        // The strict fit works on a copy, because the lossy one below needs the misfits still in
        // place.
        Outline strict = outline;
        try {
            FitOutline(strict, false);
            QFAIL("a line break was kept");
        } catch (const OutlineFailure& failure) {
            QCOMPARE(failure.Line(), 130'001);
        }
        // The item after the first misfit still has its TAB: a strict fit that failed did not go
        // on to change what comes later.
        QCOMPARE(strict[240'000].message, std::string("late\tTAB"));
        OutlineReport report;
        FitOutline(outline, true, &report);
        QCOMPARE(report.size(), std::size_t{2});
        QVERIFY2(report[0].starts_with("130001: "), report[0].c_str());
        QVERIFY2(report[1].starts_with("240001: "), report[1].c_str());
        QCOMPARE(outline[130'000].text, std::string("early break"));
        QCOMPARE(outline[240'000].message, std::string("late TAB"));
    }

    // A large outline goes into an empty tree the way a load adds its nodes, its room
    // made at once and populated beside the build, and comes out as a small one would.
    void aLargeOutlineIsBuiltWhole()
    {
        Outline outline;
        for (int i = 0; i < 150'000; ++i) {
            const std::string n = std::to_string(i);
            // Depth is 0 at multiples of ten, then 1 for odd and 2 for even i: 0, 1, 2, 1, 2 and
            // so on. That makes 15,000 top nodes and three levels, and no item goes down more than
            // one level at a time. The number in URL and message makes each key unique, so none
            // gets an extra space.
            outline.push_back({i % 10 == 0 ? 0 : 2 - i % 2, i + 1, "T" + n, "u" + n + ".html", "m" + n, {}, false, 0, {}});
        }
        TreeControl tree;
        const std::vector<Node> roots = BuildOutline(tree, {}, outline);
        QCOMPARE(roots.size(), std::size_t{15'000});
        QCOMPARE(tree.Nodes().Count(), 150'000);
        QCOMPARE(tree.Nodes().Depth(), 3);
        Node node = tree.Nodes().First();
        std::int32_t depth = 0;
        // The outline is in pre-order, so walking the tree in step with it checks text, key and
        // depth of each node, and with the depths also whose child it is.
        for (const OutlineItem& item : outline) {
            QVERIFY(!node.IsEmpty());
            if (node.Text() != item.text || depth != item.depth || node.Key() != item.url + "_" + item.message + " ")
                QFAIL(("item " + std::to_string(item.line) + " came out as " + node.Text() + " " + node.Key()).c_str());
            node = NextInPreOrder(node, depth);
        }
        // The tree must end exactly where the outline does; a node too many would still be there.
        QVERIFY(node.IsEmpty());
    }

    // A read builds nothing until it is whole, and a build that fails leaves the tree as it was.
    void failedBuildAddsNothing()
    {
        TreeControl tree;
        BuildTree(tree, "R[r_ ]");
        // A and B could be added, but C at depth 3 after depth 1 has no parent. The outline is
        // made by hand because a reader would refuse such a jump before a build.
        Outline outline = {OutlineItem{0, 1, "A", "a.html", "", {}, false, 0, {}},
                           OutlineItem{1, 2, "B", "", "", {}, false, 0, {}},
                           OutlineItem{3, 3, "C", "", "", {}, false, 0, {}}};
        try {
            BuildOutline(tree, {}, outline);
            QFAIL("an item three levels below the one before was built");
        } catch (const OutlineFailure& failure) {
            QCOMPARE(failure.Line(), 3);
        }
        // Neither A nor B is left behind, though both come before the item that fails.
        QCOMPARE(TreeDetail(tree), std::string("R[r_  1/2]"));
    }

    // Under a node the read items are children: pages, and folders where they have children.
    void buildUnderNode()
    {
        TreeControl tree;
        BuildTree(tree, "R[r_ ](P[p_ ])");
        Outline outline;
        QCOMPARE(ReadOutline(OutlineFormat::Text, "A | a.html\n\tA1\nB | a.html\n", {}, outline), 0);
        // Item counts from 1 in the order nodes were added, so 2 is P. The result holds the two
        // top items, A and B, and not A1.
        const std::vector<Node> tops = BuildOutline(tree, tree.Nodes().Item(2), outline);
        QCOMPARE(tops.size(), std::size_t{2});
        // P keeps the image it had as a leaf, although it now has children. A and B share a URL,
        // so B's key gets a second space.
        QCOMPARE(TreeDetail(tree),
                 std::string("R[r_  1/2](P[p_  3/-](A[a.html_  1/2](A1[_  3/-]) B[a.html_   3/-]))"));
    }

    void writers_data()
    {
        QTest::addColumn<OutlineFormat>("format");
        QTest::addColumn<std::string>("text");
        // Each format has its own escapes, and the sample's quotes, angle brackets, bars and
        // square brackets bring them out. Here the item without a URL gets an a element with no
        // href, and no title where there is no message.
        QTest::newRow("html") << OutlineFormat::Html
                              << std::string("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                                             "<title>Menu</title>\n</head>\n<body>\n"
                                             "<ul>\n"
                                             "  <li><a dir=\"auto\" href=\"a&amp;b.html\" title=\"say &quot;hi&quot; &lt;now&gt;\">"
                                             "&lt;x&gt; &amp; \"y\"</a>\n"
                                             "    <ul>\n"
                                             "      <li><a dir=\"auto\">|b|</a></li>\n"
                                             "    </ul>\n"
                                             "  </li>\n"
                                             "  <li><a dir=\"auto\" href=\"c d.html\">[c]</a></li>\n"
                                             "</ul>\n</body>\n</html>\n");
        QTest::newRow("txt") << OutlineFormat::Text
                             << std::string("<x> & \"y\" | a&b.html | say \"hi\" <now>\n\t\\|b\\|\n[c] | c d.html\n");
        // An item without a URL is still written as a link, with empty angle brackets for its
        // target, and a target with a space is put in angle brackets. The bars need no escape
        // here, unlike in indented text.
        QTest::newRow("md") << OutlineFormat::Markdown
                            << std::string("- [\\<x\\> \\& \"y\"](a&amp;b.html \"say \\\"hi\\\" <now>\")\n  - [|b|](<>)\n"
                                           "- [\\[c\\]](<c d.html>)\n");
        QTest::newRow("json-tree")
            << OutlineFormat::JsonTree
            << std::string("[\n  {\"text\": \"<x> & \\\"y\\\"\", \"a_attr\": {\"href\": \"a&b.html\", \"title\": "
                           "\"say \\\"hi\\\" <now>\"}, \"children\": [\n    {\"text\": \"|b|\", \"a_attr\": {\"href\": "
                           "\"\", \"title\": \"\"}}\n  ]},\n  {\"text\": \"[c]\", \"a_attr\": {\"href\": \"c d.html\", "
                           "\"title\": \"\"}}\n]\n");
    }
    void writers()
    {
        QFETCH(OutlineFormat, format);
        QFETCH(std::string, text);
        TreeControl tree;
        // URL and message are not given separately: CollectOutline has to recover them from the
        // key, parted at the underscore and without the closing space. "_ " below thus stands for
        // neither.
        const Node root = tree.Nodes().Add({}, {}, "a&b.html_say \"hi\" <now> ", "<x> & \"y\"", 1, 2);
        tree.Nodes().Add(root, RelationshipChild, "_ ", "|b|", 3);
        tree.Nodes().Add({}, {}, "c d.html_ ", "[c]", 1, 2);
        const std::string written = WriteOutline(format, CollectOutline(tree));
        QCOMPARE(QString::fromStdString(written), QString::fromStdString(text));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file has to be
// included after the class, because a class with Q_OBJECT in a source file has its generated code
// compiled along with it.
QTEST_GUILESS_MAIN(TestOutlineReaders)
#include "test_outline_readers.moc"
