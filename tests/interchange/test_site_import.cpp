// The first outline of a site folder: what an entry takes from a page (its texts in the
// page's own encoding, read from the head alone where that holds all), and how the pages
// nest and line up.
#include "interchange/readable_name.h"
#include "interchange/site_import.h"
#include "interchange/site_page.h"

#include "support/site_fixture.h"
#include "support/unprivileged.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

using namespace ramure;
using namespace ramure::testing;

namespace {

// The encoder writes no byte-order mark of its own, so a caller that wants one puts U+FEFF in
// front of the text, and it comes out in the byte order of the encoding.
QByteArray Encoded(const QString& text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// Empty fields keep their separators, so an entry without a message ends in "| " with a trailing
// space, as the expected strings do.
QString Dump(const OutlineItem& item)
{
    // The depth goes in first, then the three texts in one call: filled in a single pass, a text
    // that itself holds "%3" or "%4" is not taken for the place of a later value.
    return QString("%1 %2 | %3 | %4")
        .arg(item.depth)
        .arg(QString::fromStdString(item.text), QString::fromStdString(item.url), QString::fromStdString(item.message));
}

QString Dump(const Outline& outline)
{
    QStringList lines;
    for (const OutlineItem& item : outline)
        lines << Dump(item);
    return lines.join('\n');
}

// Asks ReadableName for one known answer. Where it gives another, the tests that expect a folder's
// name made readable skip, or expect the name as it is on disk.
bool ReadableNameIsBuilt() { return ReadableName("a-b") == "A b"; }

} // namespace

// The fixture site is written and imported once, in initTestCase, and the two siteOutline tests
// read that one result. The other tests build folders of their own or read pages from memory, so
// they do not depend on it.
class TestSiteImport : public QObject {
    Q_OBJECT

    QTemporaryDir fixture;
    SiteImport site;

private slots:
    // Qt Test runs this before the other test functions and runs none of them if it fails, so they
    // may take the import as done.
    void initTestCase()
    {
        QVERIFY(fixture.isValid());
        WriteSiteFixture(fixture.path());
        site = ImportSiteFolder((fixture.path() + "/site").toStdString(), {kSiteFixtureExclude});
    }

    // Each entry of the fixture's outline, in order: the top index page the one root, the
    // index page's links first (once each, wherever they point inside the folder), then
    // the rest by name; a folder without an index page named after itself.
    void siteOutline_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("page");
        // The node is a line as Dump writes it, the page the path inside the site folder. The two
        // differ where the URL is escaped: "my%20page.html" leads to "my page.html". A folder
        // without a page of its own has an empty page.
        const struct {
            const char* node;
            const char* page;
        } expected[] = {
            {"0 Home | index.html | Welcome to the site", "index.html"},
            {"1 Contact | contact.html | ", "contact.html"},
            {"1 Space in the name | my%20page.html | ", "my page.html"},
            {"1 Documentation | docs/index.html | ", "docs/index.html"},
            {"2 \u00dcber uns | docs/bom.html | ", "docs/bom.html"},
            {"2 Caf\u00e9 \u201cmenu\u201d | docs/intro.html | \u00c0 propos", "docs/intro.html"},
            {"2 Api |  | ", ""},
            {"3 Reference | docs/api/reference.html | ", "docs/api/reference.html"},
            {"1 About us | about.html | Who we are", "about.html"},
            {"1 Blog | blog/index.html | ", "blog/index.html"},
            {"2 First post | blog/2024-first-post.html | ", "blog/2024-first-post.html"},
            {"2 Old blog index | blog/index.htm | ", "blog/index.htm"},
            {"1 Getting started | no-title.html | ", "no-title.html"},
            {"1 plain-notes | plain-notes.html | ", "plain-notes.html"},
        };
        // A row is named by its place and page, or "(folder)" where the page is empty, so the Api
        // row is "6 (folder)". The place keeps names distinct should several folders lack a page.
        for (int at = 0; at < int(std::size(expected)); ++at)
            QTest::addRow("%d %s", at, *expected[at].page ? expected[at].page : "(folder)") << at << QString(expected[at].node) << expected[at].page;
    }
    void siteOutline()
    {
        QFETCH(int, at);
        QFETCH(QString, node);
        QFETCH(QString, page);
        // Guards the indexing below: an outline that came out too short fails with its whole dump
        // instead of reading past the end.
        QVERIFY2(at < int(site.outline.size()), qPrintable(Dump(site.outline)));
        // Of the table, the Api entry is the one that takes its text from a folder's name, so the
        // other rows are still checked when ReadableName does not answer.
        if (node.contains(" Api ") && !ReadableNameIsBuilt())
            QSKIP("a folder's name is made readable once ReadableName is built");
        QCOMPARE(Dump(site.outline[std::size_t(at)]), node);
        // Outline and pages run in parallel: the page at an index belongs to the entry at the same
        // index, and a folder without a page holds its place with an empty string.
        QCOMPARE(QString::fromStdString(site.pages[std::size_t(at)]), page);
    }

    // Nothing more than the table: hidden, excluded and outside pages stay out, and the
    // link to nothing is told.
    void siteOutlineHoldsNoOtherPage()
    {
        QCOMPARE(site.outline.size(), std::size_t(14));
        QCOMPARE(site.pages.size(), site.outline.size());
        // A hidden or excluded page adds nothing here. The one record is the link whose target
        // does not exist, with the system's own words as the reason.
        QCOMPARE(site.leftOut.size(), std::size_t(1));
        QCOMPARE(site.leftOut[0].path, std::string("broken.html"));
        QCOMPARE(site.leftOut[0].reason, std::string("No such file or directory"));
        // What the outline holds fits a tree file as it is.
        Outline fitted = site.outline;
        // Runs on a copy, so the outline the tests share stays as imported. An exception from the
        // call would fail the test.
        FitOutline(fitted, false);
    }

    // A top folder without an index page gives its pages and folders as roots; a folder
    // without a page gives no entry.
    void topFolderWithoutIndexPage()
    {
        QTemporaryDir dir;
        WriteSitePage(dir.filePath("b.html"), "<title>B</title>");
        WriteSitePage(dir.filePath("a/page.html"), "<title>A page</title>");
        WriteSitePage(dir.filePath("hidden/.only.html"), "<title>Hidden</title>");
        const SiteImport import = ImportSiteFolder(dir.path().toStdString());
        if (!ReadableNameIsBuilt())
            QSKIP("a folder's name is made readable once ReadableName is built");
        // Folder "a" has no page to name it, so its own name becomes "A" and its URL stays empty,
        // with its page one level deeper. It sorts before b.html, and the folder that holds just a
        // dot file leaves no trace.
        QCOMPARE(Dump(import.outline), QString("0 A |  | \n1 A page | a/page.html | \n0 B | b.html | "));
    }

    // A page that cannot be read is told and left out, and the rest comes in; a folder whose
    // index page cannot be read keeps its pages under its name.
    void unreadablePagesAreLeftOut()
    {
        QTemporaryDir dir;
        // A temporary folder is created for its owner alone. Opened to others, it can still be
        // entered once the process gives up its rights below, so that what fails is the locked
        // page and not the folder.
        QVERIFY(::chmod(dir.path().toLocal8Bit().constData(), 0755) == 0);
        WriteSitePage(dir.filePath("index.html"), "<title>Home</title>");
        WriteSitePage(dir.filePath("locked.html"), "<title>Locked</title>");
        WriteSitePage(dir.filePath("docs/index.html"), "<title>Docs</title>");
        WriteSitePage(dir.filePath("docs/page.html"), "<title>Page</title>");
        // Larger than any page, without taking the room: a file with a hole.
        QVERIFY(::truncate(dir.filePath("docs/index.html").toLocal8Bit().constData(), off_t(kMaxPageBytes) + 1) == 0);
        // Mode 0 refuses reading even to the file's owner, but not to a process with root's
        // rights, hence the guard around the import.
        QVERIFY(::chmod(dir.filePath("locked.html").toLocal8Bit().constData(), 0) == 0);
        // Declared outside the block so that it outlives the guard, which ends with the block,
        // before the results are compared.
        SiteImport import;
        {
            WithoutPrivilege unprivileged;
            if (!unprivileged.Binds())
                QSKIP("file modes do not bind this process");
            import = ImportSiteFolder(dir.path().toStdString());
        }
        // The docs entry loses its URL with its index page, yet page.html stays at depth 2 beneath
        // it. The replacement swaps in the raw folder name when ReadableName does not answer, so
        // this test need not skip. It matches case, so "docs/page.html |" is left alone.
        QCOMPARE(Dump(import.outline), QString("0 Home | index.html | \n1 Docs |  | \n2 Page | docs/page.html | ")
                                           .replace("Docs |", ReadableNameIsBuilt() ? "Docs |" : "docs |"));
        // Both pages are told, each with its own reason, and their order is fixed too: locked.html
        // first, although the docs folder stands in the outline.
        QCOMPARE(import.leftOut.size(), std::size_t(2));
        QCOMPARE(import.leftOut[0].path, std::string("locked.html"));
        QCOMPARE(import.leftOut[0].reason, std::string("Permission denied"));
        QCOMPARE(import.leftOut[1].path, std::string("docs/index.html"));
        QCOMPARE(import.leftOut[1].reason, std::string("larger than 64 MiB"));
    }

    // A large site is read on several threads, and each entry still gets its own page's
    // texts, in the order of the index page's links.
    void largeSiteKeepsEachPagesTexts()
    {
        QTemporaryDir dir;
        constexpr int kPages = 1500;
        QByteArray index = "<title>Home</title>";
        QStringList expected{"0 Home | index.html | "};
        // Counts down from 1499 to 0, so the links run against the order of the names. An import
        // that fell back to sorting by name would not match.
        for (int page = kPages; page-- > 0;) {
            // The number is padded to four digits: page 7 is "p0007.html".
            const QString name = QString("p%1.html").arg(page, 4, 10, QChar('0'));
            index += "<a href=\"" + name.toUtf8() + "\">x</a>";
            // Both places of %1 take the same number, so page 7 has the title "Page 7" and the
            // description "D7". A text that landed on another page's entry would show in the
            // comparison.
            WriteSitePage(dir.filePath(name), QString("<title>Page %1</title><meta name=description content=\"D%1\">"
                                                      "</head><p>text</p>").arg(page).toUtf8());
            expected << QString("1 Page %1 | %2 | D%1").arg(page).arg(name);
        }
        // Written last, since its links are gathered in the loop above.
        WriteSitePage(dir.filePath("index.html"), index);
        const SiteImport import = ImportSiteFolder(dir.path().toStdString());
        QCOMPARE(Dump(import.outline), expected.join('\n'));
    }

    void folderFailures_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        // This folder is never created. It has a failure code of its own, whereas a path that
        // exists but is no folder counts as one that cannot be read.
        QTest::newRow("missing") << "missing" << int(FailureCode::FolderNotFound) << "No such file or directory";
        QTest::newRow("a file") << "file.html" << int(FailureCode::CannotRead) << "Not a directory";
        // The folder can be read and holds a file, but a stylesheet is no page, so nothing is
        // there to make an outline of.
        QTest::newRow("no page") << "empty" << int(FailureCode::OutlineHoldsNoList) << "no HTML page in the folder";
    }
    void folderFailures()
    {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        WriteSitePage(dir.filePath("file.html"), "<title>x</title>");
        WriteSitePage(dir.filePath("empty/style.css"), "p {}");
        const std::string path = dir.filePath(folder).toStdString();
        try {
            ImportSiteFolder(path);
            // Reached when the import returns normally. An exception of a type other than
            // SiteFolderFailure is not caught here and fails the test as well.
            QFAIL("no failure");
        } catch (const SiteFolderFailure& failure) {
            QTEST(int(failure.Number()), "code");
            QTEST(QString::fromStdString(failure.Reason()), "reason");
            // The reason alone does not name the folder, so the description has to carry the path
            // as it was passed in.
            QVERIFY(failure.Description().find(path) != std::string::npos);
        }
    }

    // The encoding a browser finds: a byte-order mark, else the charset declared in the
    // first 1024 bytes (labels as browsers read them), else UTF-8.
    void pageEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The euro sign lies outside Latin-1 and takes three bytes in UTF-8, so a wrong choice of
        // encoding shows in the text.
        const QString title = QString("<title>\u00dcber \u20ac</title>");
        QTest::newRow("UTF-8 mark") << QByteArray("\xef\xbb\xbf") + title.toUtf8() << "\u00dcber \u20ac";
        QTest::newRow("UTF-16LE mark") << Encoded(QChar(0xfeff) + title, QStringConverter::Utf16LE)
                                       << "\u00dcber \u20ac";
        QTest::newRow("UTF-16BE mark") << Encoded(QChar(0xfeff) + title, QStringConverter::Utf16BE)
                                       << "\u00dcber \u20ac";
        QTest::newRow("mark over charset")
            << QByteArray("\xef\xbb\xbf<meta charset=windows-1252><title>\xc3\xa9</title>") << "\u00e9";
        QTest::newRow("meta charset windows-1252")
            << QByteArray("<meta charset=\"windows-1252\"><title>Caf\xe9 \x80</title>") << "Caf\u00e9 \u20ac";
        // Byte 80 tells the two encodings apart: the euro sign in windows-1252, a control
        // character in true ISO-8859-1.
        QTest::newRow("http-equiv ISO-8859-1 reads as windows-1252")
            << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">"
                          "<title>\x80 \xe9</title>")
            << "\u20ac \u00e9";
        QTest::newRow("latin1 label") << QByteArray("<meta charset=' latin1 '><title>\xe9</title>") << "\u00e9";
        QTest::newRow("us-ascii label") << QByteArray("<meta charset=us-ascii><title>\x93q\x94</title>")
                                        << "\u201cq\u201d";
        // Two characters of two bytes each. The second byte of the last one, 7B, is an ASCII brace
        // by itself, so the pairs have to be decoded together.
        QTest::newRow("shift_jis through iconv")
            << QByteArray("<meta charset=\"Shift_JIS\"><title>\x93\xfa\x96\x7b</title>") << "\u65e5\u672c";
        // A declaration that can be read byte by byte as ASCII cannot stand in a UTF-16 page, so
        // the label is not taken at its word.
        QTest::newRow("a UTF-16 label in the bytes means UTF-8")
            << QByteArray("<meta charset=utf-16><title>\xc3\xa9</title>") << "\u00e9";
        QTest::newRow("unknown label reads as UTF-8")
            << QByteArray("<meta charset=no-such-thing><title>\xc3\xa9</title>") << "\u00e9";
        // The lone E9 opens a longer sequence that the "<" after it does not continue. One
        // replacement character stands for it, and the end tag survives.
        QTest::newRow("no declaration: UTF-8, bad bytes replaced")
            << QByteArray("<title>\xc3\xa9 \xe9</title>") << "\u00e9 \ufffd";
        // The comment takes 4 + 1100 + 3 = 1107 bytes, which puts the declaration past the limit.
        // Were it followed, C3 A9 would come out as two characters.
        QTest::newRow("a charset past 1024 bytes is not looked at")
            << QByteArray("<!--") + QByteArray(1100, 'x') + "--><meta charset=windows-1252><title>\xc3\xa9</title>"
            << "\u00e9";
        QTest::newRow("charset in the body within 1024 bytes")
            << QByteArray("<head></head><body><meta charset=windows-1252><title>\xe9</title>") << "\u00e9";
    }
    void pageEncodings()
    {
        QFETCH(QByteArray, bytes);
        const PageTexts texts = ReadPageTexts(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        QTEST(QString::fromStdString(texts.text), "text");
    }

    // The head is read alone only when its own end tag closed it: an end tag in a comment, a
    // script or the title does not cut the page there.
    void pageTexts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Runs of spaces, tabs and line breaks become one space, and the ends are trimmed, in the
        // title and the description alike.
        QTest::newRow("plain head") << QByteArray("<head><title> A \n\tpage </title><meta name=description "
                                                  "content=\" its\n  words \"></head><body><h1>H</h1>")
                                    << "A page" << "its words";
        // In this row and the next two the description stands after the false end tag, so a cut
        // there would leave the message empty.
        QTest::newRow("</head> in a comment")
            << QByteArray("<head><title>T</title><!-- </head> --><meta name=description content=D></head>")
            << "T" << "D";
        QTest::newRow("</head> in a script")
            << QByteArray("<head><title>T</title><script>document.write('</head>')</script>"
                          "<meta name=description content=D></head><body>")
            << "T" << "D";
        QTest::newRow("</head> in the title")
            << QByteArray("<head><title>A </head> B</title><meta name=description content=D></head>")
            << "A </head> B" << "D";
        QTest::newRow("</header> is no end of the head")
            << QByteArray("<head><title>T</title></header><meta name=description content=D></head>") << "T" << "D";
        // A div cannot stand in a head, so it closes the head by itself. The description after it
        // lies in the body and is not taken.
        QTest::newRow("head closed early by body content")
            << QByteArray("<head><title>T</title><div>x</div><meta name=description content=D></head>") << "T" << "";
        // The head gives the description but no title, so the text has to come from the body after
        // it.
        QTest::newRow("title after the head")
            << QByteArray("<head><meta name=description content=D></head><body><h1>H</h1><title>Late</title>")
            << "Late" << "D";
        // A blank title counts as none. The first heading steps in without the script's content,
        // and the second heading adds nothing.
        QTest::newRow("empty title, first heading")
            << QByteArray("<head><title> </title></head><body><h1>One <script>x</script>two</h1><h1>Three</h1>")
            << "One two" << "";
        QTest::newRow("an SVG title is no page title")
            << QByteArray("<body><svg><title>Icon</title></svg><h1>Page</h1>") << "Page" << "";
        QTest::newRow("first description, name in any case")
            << QByteArray("<head><meta name=KEYWORDS content=k><meta name=Description content=first>"
                          "<meta name=description content=second></head>")
            << "" << "first";
        QTest::newRow("nothing") << QByteArray("just text") << "" << "";
    }
    void pageTexts()
    {
        QFETCH(QByteArray, bytes);
        const PageTexts texts = ReadPageTexts(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        QTEST(QString::fromStdString(texts.text), "text");
        QTEST(QString::fromStdString(texts.message), "message");
        // Links are gathered when the second argument is true, as in the call below. Left out, the
        // list stays empty.
        QVERIFY(texts.links.empty());
        // The whole page read gives the same texts.
        const PageTexts whole = ReadPageTexts(std::string_view(bytes.constData(), std::size_t(bytes.size())), true);
        QCOMPARE(whole.text, texts.text);
        QCOMPARE(whole.message, texts.message);
    }

    void pageFileThatCannotBeRead()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("missing.html").toStdString();
        try {
            ReadPageFile(path);
            QFAIL("no failure");
        } catch (const Failure& failure) {
            // The description is compared whole, so it has to hold the path in quotes as well as
            // the system's reason.
            QCOMPARE(failure.Number(), int(FailureCode::CannotRead));
            QCOMPARE(failure.Description(), std::string("The file cannot be read: \"") + path
                                                + "\": No such file or directory");
        }
        WriteSitePage(dir.filePath("page.html"), "<title>Read</title>");
        QCOMPARE(ReadPageFile(dir.filePath("page.html").toStdString()).text, std::string("Read"));
    }

    void indexPageLinks()
    {
        // The href values are trimmed but otherwise kept raw, with a trailing slash or a fragment,
        // and come in page order. An anchor without href gives no link.
        const QByteArray page = "<head><title>I</title></head><body><a href=' b.html '>b</a><a>none</a>"
                                "<a name=x href=\"sub/\">s</a><p><a href=\"c.html#x\">c</a></p>";
        const PageTexts texts = ReadPageTexts(std::string_view(page.constData(), std::size_t(page.size())), true);
        QCOMPARE(texts.links, (std::vector<std::string>{"b.html", "sub/", "c.html#x"}));
    }
};

QTEST_GUILESS_MAIN(TestSiteImport)
#include "test_site_import.moc"
