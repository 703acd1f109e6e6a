// The preview page: self-contained, holding the export's own script, and showing in a real
// browser every entry as the outline nests it, with its text, link and message, folders
// that open on a click and from the keyboard, and the code page's characters as they are.

#include "export/menu_run.h"
#include "export/menu_script.h"
#include "export/safe_link.h"
#include "outline/node_key.h"
#include "platform/failures.h"
#include "platform/text_stream.h"
#include "preview/preview_page.h"
#include "support/files.h"
#include "treefile/mod_tv.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace ramure;
using namespace ramure::testing;

namespace {

std::string ExportOf(const TreeControl& tree, MenuEncoding encoding = MenuEncoding::CodePage)
{
    std::string script;
    const auto stream = MemoryWriter(script);
    if (WriteMenuScript(tree, *stream, nullptr, encoding) != 0)
        return "<export failed>";
    stream->Close();
    return script;
}

std::string PageOf(const TreeControl& tree, std::string_view title = "site.tv")
{
    std::string page;
    const auto stream = MemoryWriter(page);
    FileError error;
    if (WritePreviewPage(tree, title, *stream, &error) != 0)
        return "<preview failed: " + error.description + ">";
    stream->Close();
    return page;
}

void LoadBytes(TreeControl& tree, const QByteArray& bytes)
{
    FileError error;
    QCOMPARE(MOD_tv::LoadTreeFrom(tree, *MemoryReader(bytes.toStdString()), &error), 0);
}

// The text of the element with id in a serialised page, its entities read back.
QString ElementText(const QString& page, const QString& id)
{
    const QRegularExpression element("<pre id=\"" + id + "\">(.*?)</pre>", QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = element.match(page);
    if (!match.hasMatch())
        return "<no #" + id + ">";
    QString text = match.captured(1);
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&nbsp;", QChar(0xa0)).replace("&amp;", "&");
    return text;
}

struct Browsed {
    QString menu;   // the harness's #menu
    QString clicks; // its #clicks
    QString links;  // its #links
    QString ran;    // its #ran
    QString directions; // its #directions
};

// The page of tree as chromium shows it, through the harness beside it.
Browsed Browse(const TreeControl& tree)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("preview.html"), QByteArray::fromStdString(PageOf(tree)));
    QFile::copy(RAMURE_PREVIEW_HARNESS, dir.filePath("harness.html"));
    QProcess chromium;
    // Root, as CI runs, needs --no-sandbox; the harness reads its frame's page from a file.
    chromium.start(RAMURE_CHROMIUM_EXECUTABLE,
                   {"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--allow-file-access-from-files",
                    "--user-data-dir=" + dir.filePath("profile"), "--dump-dom",
                    QUrl::fromLocalFile(dir.filePath("harness.html")).toString()});
    if (!chromium.waitForFinished(120000)) {
        chromium.kill();
        chromium.waitForFinished();
        return {"<chromium did not finish>", {}, {}, {}, {}};
    }
    const QString page = QString::fromUtf8(chromium.readAllStandardOutput());
    if (chromium.exitCode() != 0 || page.isEmpty())
        return {"<chromium failed: " + QString::fromUtf8(chromium.readAllStandardError()) + ">", {}, {}, {}, {}};
    return {ElementText(page, "menu"), ElementText(page, "clicks"), ElementText(page, "links"), ElementText(page, "ran"),
            ElementText(page, "directions")};
}

// Outlines whose pages the browser shows; each a tree file.
const QByteArray kAwkward =
    // cp1252 bytes above 0x7F, an undefined one (0x81) among them.
    "Caf\xe9 \x80 \x93quoted\x94\t\t\xe9t\xe9.html_R\xe9sum\xe9 \x85 \t1\t2\r\n"
    "</script><!-- & <b>\t\xe9t\xe9.html_R\xe9sum\xe9 \x85 \tend.html?a=1&b=2_</script> \t3\t\r\n"
    "Say \"hi\" \\o/\t\t\"q\".html_back\\slash \\\" \t1\t2\r\n"
    "Odd \\\t\"q\".html_back\\slash \\\" \tx.html_ends in \\ \t1\t2\r\n"
    "Deep\tx.html_ends in \\ \tdeep.html_ \t1\t2\r\n"
    "Deeper\tdeep.html_ \t_no URL \t3\t\r\n"
    "\x81 odd byte\t\t#top_ \t3\t\r\n";

} // namespace

class TestPreviewPage : public QObject {
    Q_OBJECT

private slots:
    void escapesTheScriptForThePage_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("page");
        QTest::newRow("plain") << "a(\"x\");" << "a(\"x\");";
        QTest::newRow("end of script") << "a(\"</script>\");" << "a(\"<\\/script>\");";
        QTest::newRow("any end tag") << "a(\"</b></SCRIPT \");" << "a(\"<\\/b><\\/SCRIPT \");";
        QTest::newRow("comment opening") << "a(\"<!-- x -->\");" << "a(\"<\\!-- x -->\");";
        QTest::newRow("after a backslash") << "a(\"\\</x\");" << "a(\"\\<\\/x\");";
        QTest::newRow("a lone <") << "a(\"<\");" << "a(\"<\");";
    }

    void escapesTheScriptForThePage()
    {
        QFETCH(QString, script);
        QFETCH(QString, page);
        QCOMPARE(QString::fromStdString(ScriptForPage(script.toStdString())), page);
    }

    // The page's script builds the same menu as the export's: the escapes change no text.
    void keepsTheScriptsMeaning()
    {
        TreeControl tree;
        LoadBytes(tree, kAwkward);
        const MenuRun exported = RunMenuScript(QByteArray::fromStdString(ExportOf(tree)));
        const MenuRun inPage = RunMenuScript(QByteArray::fromStdString(ScriptForPage(ExportOf(tree))));
        QVERIFY2(exported.ran && inPage.ran, qPrintable(exported.problem + inPage.problem));
        QCOMPARE(inPage.menu, exported.menu);
    }

    // One page, nothing beside it and nothing fetched, in UTF-8 with the UTF-8 script.
    void isSelfContained()
    {
        TreeControl tree;
        LoadBytes(tree, kAwkward);
        const QByteArray page = QByteArray::fromStdString(PageOf(tree, "s\xc5\x93ur <&> \xe2\x9c\x93.tv"));
        QVERIFY(page.startsWith("<!DOCTYPE html>\r\n"));
        QVERIFY(page.contains("<meta charset=\"utf-8\">"));
        QVERIFY(page.contains(QByteArray::fromStdString(ScriptForPage(ExportOf(tree, MenuEncoding::Utf8)))));
        QVERIFY(page.contains("not the menu library's own look"));
        // The title's characters beyond the code page travel as references.
        QVERIFY(page.contains("<title>Menu preview: s&#339;ur &lt;&amp;&gt; &#10003;.tv</title>"));
        for (const char* outside : {" src=", "<link", "http:", "https:", "@import", "url("})
            QVERIFY2(!page.contains(outside), outside);
    }

    // A script of many blocks goes into the page whole and escaped, right after the
    // "<script>" line and followed by a line of its own, as one held whole would.
    void holdsALargeScriptWhole()
    {
        TreeControl tree;
        Node folder;
        for (int i = 0; i < 40000; ++i) {
            const std::string key = "p" + std::to_string(i) + ".html?a=</x>_<!-- " + std::to_string(i) + " ";
            const std::string text = "Entry </script> " + std::to_string(i);
            const Node node = i % 10 == 0 ? tree.Nodes().Add({}, {}, key, text)
                                          : tree.Nodes().Add(folder, RelationshipChild, key, text);
            if (i % 10 == 0)
                folder = node;
        }
        const std::string script = ExportOf(tree, MenuEncoding::Utf8);
        QVERIFY(script.size() > 4 * (std::size_t{1} << 20));
        const std::string page = PageOf(tree);
        const std::string expected = "<script>\r\n" + ScriptForPage(script) + "\r\n</script>\r\n</body>\r\n</html>\r\n";
        QVERIFY(page.ends_with(expected));
    }

    void showsTheMenuInABrowser_data()
    {
        QTest::addColumn<QByteArray>("treeFile");
        QTest::newRow("the example site") << ReadBytes(QStringLiteral(RAMURE_SOURCE_DIR "/examples/site.tv"));
        QTest::newRow("awkward texts") << kAwkward;
    }

    void showsTheMenuInABrowser()
    {
        QFETCH(QByteArray, treeFile);
        TreeControl tree;
        LoadBytes(tree, treeFile);
        // What the script builds, as Node.js runs it against the recording menu: an author's
        // own escapes, such as \", are read as a script reads them, and \o shows as typed.
        const MenuRun built = RunMenuScript(QByteArray::fromStdString(ExportOf(tree)));
        QVERIFY2(built.ran, qPrintable(built.problem));
        const Browsed browsed = Browse(tree);
        QCOMPARE(browsed.menu, built.menu);
        const QString status = built.menu.section('\n', 1, 1).section('|', 2);
        QCOMPARE(browsed.clicks, "before: expanded=false shown=false\n"
                                 "click: expanded=true shown=true\n"
                                 "click again: expanded=false shown=false\n"
                                 "ArrowRight: expanded=true shown=true\n"
                                 "ArrowLeft: expanded=false shown=false\n"
                                 "Enter: expanded=true shown=true\n"
                                 "status: "
                     + (status.isEmpty() ? QString("Point at an entry to see its message.") : status) + "\n");
    }

    // No URL of an unsafe scheme, however a browser would still read it, is a live link:
    // each shows as text with a warning on screen, and a click on any part of any row runs
    // nothing. Relative, http, https and mailto URLs stay links, as the export's rule says.
    void showsUnsafeUrlsAsText()
    {
        struct Entry {
            const char* text;
            const char* url;
        };
        const Entry entries[] = {
            {"Script", "javascript:alert(1)"},
            {"Capitals", "JaVaScRiPt:alert(2)"},
            {"Broken", "java\rscript:alert(3)"},
            {"Control", "\x01javascript:alert(4)"},
            {"Space", " javascript:alert(5)"},
            {"Line break", "\njavascript:alert(6)"},
            {"Data", "data:text/html,<script>alert(7)</script>"},
            {"VBScript", "vbscript:alert(8)"},
            {"File", "file:///etc/passwd"},
            {"Unknown", "foo:alert(10)"},
            {"Folder", "javascript:alert(11)"}, // with the next as its child
            {"Web", "https://example.org/"},
            {"Page", "page.html"},
            {"Up", "../a.html"},
            {"Top", "#top"},
            {"Query", "?q=1"},
            {"Network path", "//example.org/path"},
            {"Mail", "mailto:a@b.c"},
            {"Loud web", "HTTPS://example.org/x"},
        };
        TreeControl tree;
        Node folder;
        for (const Entry& entry : entries) {
            const std::string key = std::string(entry.url) + '_' + entry.text + ' ';
            const Node node = std::string_view(entry.text) == "Web" ? tree.Nodes().Add(folder, RelationshipChild, key, entry.text)
                                                                    : tree.Nodes().Add({}, {}, key, entry.text);
            if (std::string_view(entry.text) == "Folder")
                folder = node;
        }
        const Browsed browsed = Browse(tree);
        const auto unsafe = [](const char* text, const char* scheme) {
            return QString("%1: no link ! not a link: unsafe scheme %2: shown described: The link is not shown: its "
                           "scheme, %2:, could run code or open what the visitor did not choose. Only http, https, "
                           "mailto and relative URLs are links here.\n")
                .arg(text, scheme);
        };
        QCOMPARE(browsed.links, unsafe("Script", "javascript") + unsafe("Capitals", "javascript")
                                    + unsafe("Broken", "javascript") + unsafe("Control", "javascript")
                                    + unsafe("Space", "javascript") + unsafe("Line break", "javascript")
                                    + unsafe("Data", "data") + unsafe("VBScript", "vbscript")
                                    + unsafe("File", "file") + unsafe("Unknown", "foo") + unsafe("Folder", "javascript")
                                    + "Web: link https://example.org/\n"
                                      "Page: link page.html\n"
                                      "Up: link ../a.html\n"
                                      "Top: link #top\n"
                                      "Query: link ?q=1\n"
                                      "Network path: link //example.org/path\n"
                                      "Mail: link mailto:a@b.c\n"
                                      "Loud web: link HTTPS://example.org/x\n");
        QCOMPARE(browsed.ran, "done\n");
        // The page and the export's rule, which the check and other outputs use, agree.
        for (const Entry& entry : entries)
            QVERIFY2(browsed.links.contains(QString(entry.text) + ": link ") == IsSafeLink(TrimSpaces(entry.url)),
                     entry.text);
    }

    // Texts beyond the code page show exactly, each read in its own direction: a
    // right-to-left text or message in the left-to-right menu, and a left-to-right one
    // inside a right-to-left folder. The menu stays left to right.
    void showsEveryCharacterInItsDirection()
    {
        TreeControl tree;
        const auto add = [&](const Node& parent, const char* text, const char* url, const char* message) {
            const std::string key = std::string(url) + '_' + message + ' ';
            return parent.IsEmpty() ? tree.Nodes().Add({}, {}, key, text) : tree.Nodes().Add(parent, RelationshipChild, key, text);
        };
        add({}, "Home", "index.html", "Welcome");
        const Node hebrew = add({}, "ראשי", "ראשי/", "דף הבית");
        add(hebrew, "🏠 Home", "bait.html", "Back home 🏠");
        add(hebrew, "Home ראשי", "mixed.html", "");
        add({}, "الرئيسية", "https://example.org/الرئيسية", "Main page");
        add({}, "Cafe\u0301 Главная", "cafe.html", "首页 ホーム");
        const QString menu = QString::fromUtf8("Home|index.html|Welcome\n"
                                               "ראשי|ראשי/|דף הבית\n"
                                               "  🏠 Home|bait.html|Back home 🏠\n"
                                               "  Home ראשי|mixed.html|\n"
                                               "الرئيسية|https://example.org/الرئيسية|Main page\n"
                                               "Cafe\u0301 Главная|cafe.html|首页 ホーム\n");
        // Both scripts build it, as Node.js runs them; the page holds the UTF-8 one.
        for (const MenuEncoding encoding : {MenuEncoding::CodePage, MenuEncoding::Utf8}) {
            const MenuRun built = RunMenuScript(QByteArray::fromStdString(ExportOf(tree, encoding)),
                                                encoding == MenuEncoding::Utf8);
            QVERIFY2(built.ran, qPrintable(built.problem));
            QCOMPARE(built.menu, menu);
        }
        const Browsed browsed = Browse(tree);
        QCOMPARE(browsed.menu, menu);
        QCOMPARE(browsed.directions, QString::fromUtf8("menu: ltr\n"
                                                       "Home: ltr, message ltr\n"
                                                       "ראשי: rtl, message rtl\n"
                                                       "🏠 Home: ltr, message ltr\n"
                                                       "Home ראשי: ltr, message ltr\n"
                                                       "الرئيسية: rtl, message ltr\n"
                                                       "Cafe\u0301 Главная: ltr, message ltr\n"));
    }

    void showsAnEmptyOutline()
    {
        TreeControl tree;
        QCOMPARE(Browse(tree).menu, QString());
    }
};

QTEST_GUILESS_MAIN(TestPreviewPage)
#include "test_preview_page.moc"
