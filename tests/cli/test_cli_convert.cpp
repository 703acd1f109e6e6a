// ramure-cli convert between the outline formats, and export's UTF-8 menu script and its
// accessible navigation.

#include "support/files.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace ramure::testing;

namespace {

// The output is kept as raw bytes, because a tree file may hold single code page bytes such as
// 0xE9. Decoding those as UTF-8 would replace them and hide the differences that the tests look
// for.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program with the given bytes on its standard input. Without input the channel is closed
// at once, so reading "-" then finds an empty stream.
Run Cli(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(RAMURE_CLI_PATH, arguments);
    // QProcess buffers the bytes, and closing the channel takes effect once they are written, so
    // the child gets the whole input and then its end.
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    // A crash gives -1, which equals none of the expected codes. QProcess has gathered both
    // streams during the wait.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// The example serves as input only. No test names it as an output, so its content is the same for
// all of them.
const QString kSite = RAMURE_SOURCE_DIR "/examples/site.tv";

// A tree with a code page high byte in a text and a message.
const QByteArray kTree = "Caf\xe9\t\tcafe.html_Men\xfa \t1\t2\r\n"
                         "Cr\xe8me & <br>\tcafe.html_Men\xfa \tcreme.html_\"Br\xfbl\xe9\xe9\" \t3\t3\r\n";

} // namespace

// The tests call the built program and compare bytes, mostly by converting there and back: what
// returns has to equal the start, or to differ only in what the format between can't hold. They
// share one temporary folder, so a file stays there for later tests, and a test has to write what
// it reads.
class TestCliConvert : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, and its destructor removes everything the tests wrote.
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }
    // The example as a tree file save writes it.
    QByteArray SavedSite()
    {
        // Output to "-" without --to is a tree file, so this gives the example after one load and
        // save, the form that the other conversions also end in.
        const Run run = Cli({"convert", kSite, "-"});
        // The marker keeps a failed run from matching an empty result: two failures would
        // otherwise compare as equal.
        return run.exitCode == 0 ? run.out : "<failed>";
    }

private slots:
    // Qt Test calls this once before the other slots, and a failure here skips them all, since
    // nothing could be written without the folder.
    void initTestCase() { QVERIFY(dir.isValid()); }

    // Each extension picks its format; what OPML and JSON wrote comes back as the same tree
    // file, the others keep texts, parents and keys.
    void byExtension_data()
    {
        // "starts" proves which format was written, by its first bytes. "lossless" tells whether
        // the way back must give the very same tree file or may lose the selected image.
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("starts");
        QTest::addColumn<bool>("lossless");
        QTest::newRow("opml") << "opml" << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<opml") << true;
        QTest::newRow("json") << "json" << QByteArray("{\r\n  \"$schema\": ") << true;
        QTest::newRow("html") << "html" << QByteArray("<!DOCTYPE html>\r\n") << false;
        QTest::newRow("txt") << "txt" << QByteArray("Home | index.html | Welcome to my site\r\n\tNews") << false;
        QTest::newRow("md") << "md" << QByteArray("- [Home](index.html \"Welcome to my site\")\r\n") << false;
        // The extension is matched without regard to case.
        QTest::newRow("upper case") << "OPML" << QByteArray("<?xml") << true;
        QTest::newRow("hugo") << "toml" << QByteArray("[[menus.main]]\r\nidentifier = \"m1\"\r\nname = \"Home\"")
                              << false;
        // The file is named site.sidebars.json. The longer ending has to win over plain .json,
        // which would give the other JSON form.
        QTest::newRow("docusaurus") << "sidebars.json"
                                    << QByteArray("[\r\n  {\r\n    \"type\": \"category\",\r\n    \"label\": \"Home\"")
                                    << false;
    }
    void byExtension()
    {
        QFETCH(QString, extension);
        QFETCH(QByteArray, starts);
        QFETCH(bool, lossless);
        const QString written = Path("site." + extension);
        Run run = Cli({"convert", kSite, written});
        QCOMPARE(run.exitCode, 0);
        // None of these formats may warn about the example. MkDocs, which does, is tested in
        // siteNavigation.
        QVERIFY(run.err.isEmpty());
        QVERIFY2(ReadBytes(written).startsWith(starts), ReadBytes(written).left(200).constData());
        // Converts back with no format option, so the extension has to pick the reader as it
        // picked the writer.
        run = Cli({"convert", written, Path("back.tv")});
        QCOMPARE(run.exitCode, 0);
        const QByteArray back = ReadBytes(Path("back.tv"));
        if (lossless) {
            QCOMPARE(back, SavedSite());
        } else {
            // The example's pages carry a selected image that Add does not give.
            QCOMPARE(QByteArray(back).replace("\t3\t\r\n", "\t3\t3\r\n"), SavedSite());
        }
    }

    // A tree file to a tree file is the save it always was, "-" included.
    void treeFileToTreeFile()
    {
        // The added line brings two things that a save changes: the backslash that ends the text
        // becomes a slash, and the empty last field becomes 3. The lines of kTree come out as they
        // went in.
        WriteBytes(Path("in.tv"), kTree + "Tab\\\t\t_\t3\t\r\n");
        Run run = Cli({"convert", Path("in.tv"), Path("out.tv")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(ReadBytes(Path("out.tv")), kTree + "Tab/\t\t_\t3\t3\r\n");
        // Both files are "-" and no format is named, so both ends are taken as tree files.
        run = Cli({"convert", "-", "-"}, kTree);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, kTree);
    }

    // A tree file beyond the code page goes through as it is, by file and by pipe.
    void unicodeTreeFile()
    {
        // The three bytes at the front are the UTF-8 byte-order mark, which tells this file from
        // one in the code page. The text on the second line includes a character above U+FFFF,
        // which takes four bytes in UTF-8 and two units in a QString.
        const QByteArray tree = "\xEF\xBB\xBF\u0413\u043b\u0430\u0432\u043d\u0430\u044f\t\tindex.html_\u041c\u0435\u043d\u044e \t1\t2\r\n"
                                "\u9996\u9875 \U0001F355\tindex.html_\u041c\u0435\u043d\u044e \tcn.html_ \t3\t3\r\n";
        WriteBytes(Path("unicode.tv"), tree);
        Run run = Cli({"convert", Path("unicode.tv"), Path("unicode-out.tv")});
        QCOMPARE(run.exitCode, 0);
        // Equal byte for byte, so the mark is written again as well.
        QCOMPARE(ReadBytes(Path("unicode-out.tv")), tree);
        run = Cli({"convert", "-", "-"}, tree);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, tree);
        QCOMPARE(Cli({"check", Path("unicode.tv")}).exitCode, 0);
    }

    // Pipes name their formats; the texts travel as UTF-8 and come back in the code page.
    void pipes()
    {
        // "-" has no extension to go by, so the option has to name the format. The input needs
        // none, because a tree file is the default.
        const Run json = Cli({"convert", "--to", "json", "-", "-"}, kTree);
        QCOMPARE(json.exitCode, 0);
        // The single byte 0xE8 of the code page becomes the two bytes C3 A8, while & and < need no
        // escape in JSON.
        QVERIFY2(json.out.contains("\"text\": \"Cr\xc3\xa8me & <br>\""), json.out.constData());
        const Run html = Cli({"convert", "--from=json", "--to=html", "-", "-"}, json.out);
        QCOMPARE(html.exitCode, 0);
        // In HTML the same text needs its markup characters escaped, and so do the quotes of the
        // message inside the title attribute. An unescaped <br> would become an element and be
        // lost on the way back.
        QVERIFY2(html.out.contains("<a dir=\"auto\" href=\"creme.html\" title=\"&quot;Br\xc3\xbbl\xc3\xa9\xc3\xa9&quot;\">"
                                   "Cr\xc3\xa8me &amp; &lt;br&gt;</a>"),
                 html.out.constData());
        const Run back = Cli({"convert", "--from", "html", "-", "-"}, html.out);
        QCOMPARE(back.exitCode, 0);
        // After three conversions only the last field of the page is lost. The accented letters
        // are single code page bytes again.
        QCOMPARE(back.out, QByteArray(kTree).replace("\t3\t3\r\n", "\t3\t\r\n"));
        // --to overrides the extension.
        QCOMPARE(Cli({"convert", "--to", "md", "-", Path("menu.opml")}, kTree).exitCode, 0);
        // The file is called menu.opml and holds Markdown, since the option decides.
        QVERIFY(ReadBytes(Path("menu.opml")).startsWith("- [Caf\xc3\xa9](cafe.html \"Men\xc3\xba\")"));
    }

    // A file that does not read names its line, and no output file is made or changed.
    void badInputWritesNothing_data()
    {
        // "said" is how the message starts after the folder's path. A line number in it is the
        // line at fault, and a failure of the whole file has none.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("txt") << "bad.txt" << QByteArray("a\n\tb\n\t\t\tc\n") << QByteArray("bad.txt:3: error: ");
        QTest::newRow("json") << "bad.json" << QByteArray("[\n{\"text\": 1}]") << QByteArray("bad.json:2: error: ");
        QTest::newRow("opml") << "bad.opml" << QByteArray("<opml>\n<body>\n<outline>\n</opml>")
                              << QByteArray("bad.opml:4: error: ");
        // The first line is valid UTF-8, so the error has to point to the second, where 0xE9 is
        // followed by a line break and not by the rest of a character.
        QTest::newRow("not UTF-8") << "bad.md" << QByteArray("- \xce\xa9\n- caf\xe9\n")
                                   << QByteArray("bad.md:2: error: The text is not valid UTF-8: the byte 0xE9 starts no character");
        QTest::newRow("a TAB in a text") << "tab.txt" << QByteArray("\xce\xa9\nx\ty\n")
                                         << QByteArray("tab.txt:2: error: The text holds a character the file cannot hold");
        // The empty name stands for a file that is never written. The test then uses missing.opml.
        QTest::newRow("missing file") << "" << QByteArray() << QByteArray("missing.opml: error: ");
        // The mark at the front promises UTF-8, so the byte 0xE9 is an error here, although the
        // same byte is fine in a tree file without the mark.
        QTest::newRow("tree file with the mark, not UTF-8")
            << "bad.tv" << QByteArray("\xEF\xBB\xBFR\t\tr_\t1\t2\r\nCaf\xE9\tr_\tc_\t3\t3\r\n")
            << QByteArray("bad.tv:2: error: The text is not valid UTF-8: the file starts with the UTF-8 byte-order mark");
        // Entries with the same URL and message would have the same key and need to be told apart,
        // which works for up to 1000 of them. The 1001st line is the first refused.
        QTest::newRow("more repeats than keys can tell apart")
            << "repeats.txt" << QByteArray("Same | a.html | m\n").repeated(1001)
            << QByteArray("repeats.txt:1001: error: Too many entries with the same URL and message: more than 1000 ");
        QTest::newRow("no entries") << "empty.opml" << QByteArray("<opml>\n<body>\n</body>\n</opml>\n")
                                    << QByteArray("empty.opml: error: The file holds no list: it holds no outline entries");
        QTest::newRow("NUL as a reference") << "nul.opml"
                                            << QByteArray("<opml>\n<body>\n<outline text=\"a&#0;b\"/>\n</body></opml>")
                                            << QByteArray("nul.opml:3: error: ");
        QTest::newRow("mkdocs.yml, a TAB that indents")
            << "mkdocs.yml" << QByteArray("site_name: S\nnav:\n\t- A: a.md\n") << QByteArray("mkdocs.yml:3: error: ");
        QTest::newRow("mkdocs.yml without nav")
            << "mkdocs.yml" << QByteArray("site_name: S\n")
            << QByteArray("mkdocs.yml:1: error: A field has the wrong type: the file has no nav: key");
        QTest::newRow("hugo: a key given twice")
            << "bad.toml" << QByteArray("[[menus.main]]\nname = \"a\"\nname = \"b\"\n")
            << QByteArray("bad.toml:3: error: The file is not well-formed: value (\"name\") already exists.");
        QTest::newRow("docusaurus: a link without its address")
            << "bad.sidebars.json" << QByteArray("[\n  {\"type\": \"link\", \"label\": \"a\"}\n]")
            << QByteArray("bad.sidebars.json:2: error: ");
        QTest::newRow("unclosed lists") << "deep.html" << QByteArray("<ul><li>\n").repeated(1100)
                                        << QByteArray("deep.html:1051: error: ");
    }
    void badInputWritesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, said);
        const QString in = Path(name.isEmpty() ? "missing.opml" : name);
        if (!name.isEmpty())
            WriteBytes(in, bytes);
        // The output file exists before the run and is written afresh for each row. A program that
        // opened its output before it had read the input would leave it empty, and the comparison
        // at the end would show that.
        WriteBytes(Path("kept.tv"), kTree);
        const Run run = Cli({"convert", in, Path("kept.tv")});
        QCOMPARE(run.exitCode, 1);
        // The input was given with its full path and the message repeats it so, hence the folder
        // before the expected text.
        QVERIFY2(run.err.startsWith((dir.path() + "/").toUtf8() + said), run.err.constData());
        QCOMPARE(ReadBytes(Path("kept.tv")), kTree);
    }

    // A URL with "_" converted to a tree file exports as it was, and converts back so.
    void underscoresInUrls()
    {
        // A tree file joins URL and message with "_", so my_page.html with the message say_hi has
        // three underscores in its key. Cutting at the first would give the URL "my".
        const QByteArray text = "Page | my_page.html | say_hi\n\tUs | about_us.html\n";
        WriteBytes(Path("under.txt"), text);
        QCOMPARE(Cli({"convert", Path("under.txt"), Path("under.tv")}).exitCode, 0);
        Run run = Cli({"export", Path("under.tv"), "-"});
        QCOMPARE(run.exitCode, 0);
        // The menu script has to show the URL and the message apart and whole. Only its end is
        // compared, because other script text comes before the entries.
        QVERIFY2(run.out.endsWith("\"Page\", \"my_page.html\", \"say_hi\");\r\n"
                                  "PageID = theMenu.addChild(0, \"Document\", \"Us\", \"about_us.html\", \"\");\r\n"),
                 run.out.constData());
        // An option may also stand between the two file names.
        run = Cli({"convert", Path("under.tv"), "--to", "txt", "-"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray(text).replace("\n", "\r\n"));
    }

    // --lossy replaces what the tree file cannot hold, a TAB or a line break, and says where;
    // every other character goes through, and without it only those are refused.
    void lossy()
    {
        const QByteArray text = "a\n\tb \xce\xa9\t\xd7\xa9 | x.html | \xf0\x9f\x98\x80\n";
        Run run = Cli({"convert", "--lossy", "--from", "txt", "-", "--to", "txt", "-"}, text);
        QCOMPARE(run.exitCode, 0);
        // The TAB became a space. The letters beyond the code page and the emoji in the message
        // went through unchanged.
        QCOMPARE(run.out, QByteArray("a\r\n\tb \xce\xa9 \xd7\xa9 | x.html | \xf0\x9f\x98\x80\r\n"));
        // The old text is shown with its TAB as \x09, because printed as it is, it could hardly be
        // told from the space that replaced it.
        QCOMPARE(run.err, QByteArray("standard input:2: warning: replaced what a tree file cannot hold in the text "
                                     "\"b \xce\xa9\\x09\xd7\xa9\", now \"b \xce\xa9 \xd7\xa9\"\n"));

        // JSON could hold a TAB in a string, yet the text is refused here too: the limit is that
        // of the outline, whichever format is written.
        run = Cli({"convert", "--from", "txt", "-", "--to", "json", "-"}, text);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith("standard input:2: error: The text holds a character the file cannot hold"),
                 run.err.constData());
        // The pattern includes the byte after the TAB, so only the one inside the text is replaced
        // and the indentation stays.
        run = Cli({"convert", "--from", "txt", "-", "--to", "md", "-"}, QByteArray(text).replace("\t\xd7", " \xd7"));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray("- [a](<>)\r\n  - [b \xce\xa9 \xd7\xa9](x.html \"\xf0\x9f\x98\x80\")\r\n"));

        // A tree that the code page holds still converts to the same tree file.
        run = Cli({"convert", "--lossy", "--from", "txt", "-", "-"}, "a\n\tb\tc \xc3\xa9 | x.html\n");
        QCOMPARE(run.exitCode, 0);
        // The entry "a" has neither URL nor message, so its key is just the "_" with the space
        // after it, and its child names that as its parent. The accented letter is a single code
        // page byte again.
        QCOMPARE(run.out, QByteArray("a\t\t_ \t1\t2\r\nb c \xe9\t_ \tx.html_ \t3\t\r\n"));
    }

    // The site generators' navigation: MkDocs's names the messages it leaves out, Jekyll's
    // keeps them; a YAML file of another name needs its format; extra keys are named.
    void siteNavigation()
    {
        // The name mkdocs.yml is enough to choose the format, unlike other YAML names further
        // down.
        Run run = Cli({"convert", kSite, Path("mkdocs.yml")});
        QCOMPARE(run.exitCode, 0);
        // The count of newlines checks that the loss is told once for the whole file, not once for
        // each message.
        QVERIFY2(run.err.startsWith("ramure-cli: warning: MkDocs's nav has no place for messages: the ")
                     && run.err.count('\n') == 1,
                 run.err.constData());
        // Home is a folder: its URL is its section's first entry.
        QVERIFY(ReadBytes(Path("mkdocs.yml")).startsWith("nav:\r\n  - Home:\r\n      - Home: index.html\r\n"));
        run = Cli({"convert", Path("mkdocs.yml"), "--to", "txt", "-"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.isEmpty());
        // The texts, URLs and nesting of the example, without the messages.
        QByteArray withoutMessages;
        // Cuts each line before its second separator. In "Home | index.html | Welcome to my site"
        // the first is at 4, so the search goes on from 7 and finds the second at 17, which leaves
        // "Home | index.html". Splitting at '\n' leaves the '\r' on a line, so it is removed
        // before the full line end is added.
        for (const QByteArray& line : Cli({"convert", kSite, "--to", "txt", "-"}).out.split('\n'))
            if (!line.isEmpty())
                withoutMessages += line.left(line.indexOf(" | ", line.indexOf(" | ") + 3)).replace("\r", "") + "\r\n";
        QCOMPARE(run.out, withoutMessages);

        // navigation.yml could belong to more than one generator, so the format has to be named
        // here and again when it is read.
        run = Cli({"convert", kSite, "--to", "jekyll", Path("navigation.yml")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.isEmpty());
        run = Cli({"convert", "--from", "jekyll", Path("navigation.yml"), "-"});
        QCOMPARE(run.exitCode, 0);
        // The messages survive in this format, so only the empty last field needs filling before
        // the comparison.
        QCOMPARE(QByteArray(run.out).replace("\t3\t\r\n", "\t3\t3\r\n"), SavedSite());

        WriteBytes(Path("extra.yml"), "- title: A\n  url: a.html\n  icon: star\n");
        run = Cli({"convert", "--from=jekyll", Path("extra.yml"), "--to=txt", "-"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray("A | a.html\r\n"));
        QCOMPARE(run.err, (Path("extra.yml") + ":3: warning: keys of navigation entries the outline has no place "
                                               "for, left out: icon\n").toUtf8());

        run = Cli({"convert", Path("navigation.yml"), Path("never.tv")});
        // A format that can't be told is a wrong command line, so the code is 2 and not the 1 of a
        // file that fails to read. The check below shows that no output file was made.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith("ramure-cli: error: the format of '" + Path("navigation.yml").toUtf8()
                                    + "' needs --from mkdocs or --from jekyll\n"),
                 run.err.constData());
        QVERIFY(!QFile::exists(Path("never.tv")));
        run = Cli({"convert", kSite, Path("menu.yaml")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("needs --to mkdocs or --to jekyll"), run.err.constData());
        QVERIFY(!QFile::exists(Path("menu.yaml")));
    }

    // --yaml writes and reads a Hugo menu in YAML; what a menu holds beyond the outline is
    // named in one warning, the rest converted.
    void hugoMenus()
    {
        Run run = Cli({"convert", "--to", "hugo", "--yaml", kSite, "-"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith("menus:\r\n  main:\r\n    - identifier: \"m1\"\r\n"), run.out.constData());
        // Kept in its own variable, because the next run replaces the result that holds it.
        const QByteArray yaml = run.out;
        run = Cli({"convert", "--from", "hugo", "--yaml", "-", "-"}, yaml);
        QCOMPARE(run.exitCode, 0);
        // Both sides are compared as text lists, which show texts, URLs, messages and nesting but
        // not the image fields.
        QCOMPARE(Cli({"convert", "--to", "txt", "-", "-"}, run.out).out, Cli({"convert", kSite, "--to", "txt", "-"}).out);

        WriteBytes(Path("extra.toml"), "[[menus.main]]\nname = \"A\"\npre = \"<i>\"\n[[menus.main]]\nname = \"B\"\n"
                                       "post = \"!\"\n");
        run = Cli({"convert", Path("extra.toml"), "--to", "txt", "-"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray("A\r\nB\r\n"));
        QCOMPARE(run.err, Path("extra.toml").toUtf8() + ":3: warning: the outline has no place for post, pre; left out\n");
    }

    void select()
    {
        // Two lists, of which only the second is inside the element with the id "links". The tags
        // left open and the attributes without quotes are valid HTML, so a strict XML reader would
        // not do for this.
        const QByteArray page = "<nav><ul><li>Menu</ul></nav>\n<div id=links>\n<ol><li><a href=x.html>X</a></ol></div>";
        const Run run = Cli({"convert", "--from", "html", "--select", "links", "-", "-"}, page);
        QCOMPARE(run.exitCode, 0);
        // "Menu" from the first list must not appear.
        QCOMPARE(run.out, QByteArray("X\t\tx.html_ \t1\t2\r\n"));
        // An id that the page lacks is a failure of the input, code 1, since the command line
        // itself is in order.
        QCOMPARE(Cli({"convert", "--from", "html", "--select", "none", "-", "-"}, page).exitCode, 1);
    }

    // None of the named files is created. Code 2 rather than 1 therefore also shows that the
    // options are judged before a file is opened.
    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown format") << QStringList{"convert", "--to", "xml", "a.tv", "b.tv"};
        QTest::newRow("--from without its value") << QStringList{"convert", "a.tv", "b.tv", "--from"};
        QTest::newRow("--lossy with a value") << QStringList{"convert", "--lossy=yes", "a.tv", "b.tv"};
        QTest::newRow("convert option on export") << QStringList{"export", "--lossy", "a.tv", "b.txt"};
        QTest::newRow("encoding on convert") << QStringList{"convert", "--encoding", "utf-8", "a.tv", "b.tv"};
        QTest::newRow("unknown encoding") << QStringList{"export", "--encoding", "latin-9", "a.tv", "b.txt"};
        QTest::newRow("export to another format") << QStringList{"export", "--to", "html", "a.tv", "b.html"};
        QTest::newRow("navigation option without --to nav") << QStringList{"export", "--no-css", "a.tv", "b.html"};
        QTest::newRow("navigation option on convert") << QStringList{"convert", "--label", "x", "a.tv", "b.html"};
        QTest::newRow("--to on check") << QStringList{"check", "--to", "nav", "a.tv"};
        QTest::newRow("encoding of the navigation")
            << QStringList{"export", "--to", "nav", "--encoding", "utf-8", "a.tv", "b.html"};
        QTest::newRow("breakpoint without unit") << QStringList{"export", "--to", "nav", "--breakpoint=48", "a.tv", "b"};
        QTest::newRow("empty label") << QStringList{"export", "--to", "nav", "--label=", "a.tv", "b.html"};
        // The stylesheet's name is taken relative to the navigation's folder, so both outputs
        // would be the same file and one would overwrite the other.
        QTest::newRow("stylesheet over the navigation")
            << QStringList{"export", "--to", "nav", "--css", "b.html", "a.tv", "b.html"};
    }
    void usage()
    {
        QFETCH(QStringList, arguments);
        const Run run = Cli(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.startsWith("ramure-cli: "));
    }

    // The UTF-8 script is the single-byte one, byte for byte, in UTF-8; the default is unchanged.
    void exportUtf8()
    {
        const Run single = Cli({"export", "-", "-"}, kTree);
        const Run cp1252 = Cli({"export", "--encoding", "cp1252", "-", "-"}, kTree);
        const Run utf8 = Cli({"export", "--encoding=utf-8", "-", "-"}, kTree);
        QCOMPARE(single.exitCode, 0);
        QCOMPARE(utf8.exitCode, 0);
        QCOMPARE(cp1252.out, single.out);
        QVERIFY(single.out.contains("\"Caf\xe9\""));
        // fromLatin1 maps each byte to the character with the same number. That agrees with code
        // page 1252 except for 0x80 to 0x9F, and the accented letters of kTree, 0xE8 to 0xFA, lie
        // outside that range.
        QCOMPARE(utf8.out, QString::fromLatin1(single.out).toUtf8());
        QVERIFY(utf8.out.contains("\"Caf\xc3\xa9\""));
    }

    // export --to nav writes the UTF-8 fragment with its options; --css writes the sheet
    // beside the navigation and links it by the name given; nothing else changes.
    void exportNavigation()
    {
        // Sets each option to something other than its default, so that every one leaves a trace
        // in the output checked below.
        Run run = Cli({"export", "--to", "nav", "--label", "Caf\xc3\xa9", "--current=creme.html", "--no-script",
                       "--breakpoint", "30em", "-", "-"},
                      kTree);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.isEmpty());
        QVERIFY(run.out.startsWith("<style>\r\n.ramure-nav"));
        QVERIFY(run.out.contains("@media (min-width: 30em)"));
        QVERIFY(run.out.contains("<nav class=\"ramure-nav\" aria-label=\"Caf\xc3\xa9\">\r\n"));
        QVERIFY(run.out.contains("<li><details open>\r\n"));
        // creme.html was given as the current page, so its link carries aria-current. Its message
        // becomes the title, with the quotes escaped.
        QVERIFY(run.out.contains("<a dir=\"auto\" href=\"creme.html\" title=\"&quot;Br\xc3\xbbl\xc3\xa9\xc3\xa9&quot;\" "
                                 "aria-current=\"page\">Cr\xc3\xa8me &amp; &lt;br&gt;</a>"));
        QVERIFY(!run.out.contains("<script>"));
        QVERIFY(run.out.endsWith("</nav>\r\n"));

        // The folder for the stylesheet is made beforehand, as the export doesn't create one: the
        // last case below fails for lack of it.
        QDir(dir.path()).mkpath("site/css");
        const QString nav = Path("site/nav.html");
        run = Cli({"export", "--to", "nav", "--css", "css/nav.css", kSite, nav});
        QCOMPARE(run.exitCode, 0);
        // A link takes the place of the style element. The name in it is the one given,
        // css/nav.css, and the file lies in site/css because the navigation itself is in site.
        QVERIFY(ReadBytes(nav).startsWith("<link rel=\"stylesheet\" href=\"css/nav.css\">\r\n<nav "));
        QVERIFY(ReadBytes(Path("site/css/nav.css")).startsWith(".ramure-nav ul {"));
        QVERIFY(ReadBytes(nav).endsWith("</script>\r\n"));
        // With --no-css the output begins with the navigation, without a style element or a link.
        run = Cli({"export", "--to", "nav", "--no-css", kSite, "-"});
        QVERIFY(run.out.startsWith("<nav class=\"ramure-nav\" aria-label=\"Site\">"));
        // A stylesheet that cannot be written fails the export before the navigation is written.
        QFile::remove(nav);
        // The folder "missing" doesn't exist, so the stylesheet can't be written. The navigation
        // of the earlier export was removed just before, so finding the file afterwards would mean
        // that this run wrote it.
        run = Cli({"export", "--to", "nav", "--css", "missing/nav.css", kSite, nav});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!QFile::exists(nav));
    }
};

// Needs no display, only a QCoreApplication. The moc output is included after the class because
// the class is declared in this .cpp file and not in a header.
QTEST_GUILESS_MAIN(TestCliConvert)
#include "test_cli_convert.moc"
