// The offline check: what each kind of URL is and what is wrong with it, and every
// problem of an outline against a small site folder.

#include "check/link_check.h"
#include "check/problem_report.h"
#include "check/site_index.h"
#include "check_fixture.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace ramure;
using namespace ramure::testing;

// Checks the offline link check at three levels: single URLs through ExamineUrl, whole outlines
// through CheckOutline and WebLinksOf, and page lookups through SiteIndex. Outlines mostly come
// from tree file lines given to LoadFixture, where a node's place in the list is the line its
// problems must name. Expected problems are largely compared as one text, so a change of order,
// code or wording fails as much as a lost problem. Each test makes its own tree and temporary
// folder, so the tests share no state and can run in any order. The declaration below lets a
// UrlKind stand in a column of the test table.
Q_DECLARE_METATYPE(ramure::UrlKind)

namespace {

// The site of the fixture: pages at the top and in a folder, a folder with its index
// and one without, and a name with a space in it.
void MakeSite(const QString& root)
{
    // The function returns void because QVERIFY leaves a failed function with a bare return.
    QDir dir(root);
    // mkpath makes the parents too, so docs exists before its pages are written. docs/guide stays
    // without an index.html, which the outline test and the index test both count on.
    QVERIFY(dir.mkpath("docs/guide"));
    // This folder must stay without files: "empty/" is then a missing index, and "empty" is no
    // page.
    QVERIFY(dir.mkpath("empty"));
    // docs/index.html is what makes the bare folder "docs" count as a page. The name with a space
    // is reached both as "my page.html" and as "my%20page.html".
    for (const char* file : {"index.html", "about.html", "docs/index.html", "docs/intro.html", "my page.html"})
        WriteBytes(dir.filePath(file), "<!DOCTYPE html>\n");
}

} // namespace

// QtTest runs the private slots as tests; a slot whose name ends in _data fills the table for the
// slot of the same name without it.
class TestLinkCheck : public QObject {
    Q_OBJECT

private slots:
    // One row per URL. The values of a row go in by position, so their order must follow the
    // columns, and QFETCH finds them by the column names.
    void examinesUrls_data()
    {
        // A byte array and not a QString, since some rows hold bytes that are not UTF-8, such as a
        // lone E9, which a QString could not keep.
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<UrlKind>("kind");
        QTest::addColumn<QString>("sitePath");
        QTest::addColumn<QString>("error");   // a part of the error, or empty for none
        QTest::addColumn<QString>("warning"); // the same for the warning

        // The last two arguments default to empty, so a short row also demands that the URL gives
        // neither an error nor a warning.
        const auto row = [](const char* name, const char* url, UrlKind kind, const char* sitePath,
                            const char* error = "", const char* warning = "") {
            // The error and the warning go in as C strings, which QtTest stores as QString, the
            // type of their columns.
            QTest::newRow(name) << QByteArray(url) << kind << QString::fromUtf8(sitePath) << error << warning;
        };
        row("relative", "about.html", UrlKind::Relative, "about.html");
        row("relative in a folder", "docs/intro.html", UrlKind::Relative, "docs/intro.html");
        row("from the site's root", "/docs/intro.html", UrlKind::Relative, "docs/intro.html");
        // The query and the fragment are cut off before the path is looked for.
        row("query and fragment", "docs/intro.html?lang=fr#part2", UrlKind::Relative, "docs/intro.html");
        row("fragment alone after a path", "about.html#team", UrlKind::Relative, "about.html");
        row("folder URL", "docs/", UrlKind::Relative, "docs/index.html");
        row("the site's root", "/", UrlKind::Relative, "index.html");
        // "." is dropped and ".." takes "guide" away, which leaves docs/intro.html.
        row("dot segments", "docs/./guide/../intro.html", UrlKind::Relative, "docs/intro.html");
        // After ".." has removed "guide" the path names the folder docs, so index.html is added
        // although the URL does not end in a slash.
        row("ends in ..", "docs/guide/..", UrlKind::Relative, "docs/index.html");
        row("percent escapes", "my%20page.html", UrlKind::Relative, "my page.html");
        row("climbs above the site", "../outside.html", UrlKind::Relative, "", "climbs above");
        row("space", "my page.html", UrlKind::Relative, "my page.html", "space");
        row("backslash", "docs\\intro.html", UrlKind::Relative, "docs\\intro.html", "backslash");
        // A \x escape in C++ takes every hex digit that follows it. The "i" of intro is none, so
        // the escape ends at 01 here and at 85 in the next row, where C2 85 is U+0085.
        row("control character", "docs/\x01intro.html", UrlKind::Relative, "docs/\x01intro.html", "control");
        row("C1 control character", "docs/\xc2\x85intro.html", UrlKind::Relative, "docs/\xc2\x85intro.html",
            "control");
        row("javascript", "javascript:alert(1)", UrlKind::Script, "", "javascript:");
        row("javascript in capitals", "JavaScript:void(0)", UrlKind::Script, "", "javascript:");
        row("empty", "", UrlKind::Empty, "");
        row("fragment alone", "#top", UrlKind::SamePage, "");
        row("query alone", "?page=2", UrlKind::SamePage, "");
        row("absolute http", "http://example.com/", UrlKind::Web, "");
        row("absolute https with port, query and fragment", "https://example.com:8443/a/b.html?x=1&y=%20#z",
            UrlKind::Web, "");
        // Two slashes at the start introduce a host, so this is a web URL, while the single slash
        // of "/docs/intro.html" starts at the site's root.
        row("network path", "//example.com/page.html", UrlKind::Web, "");
        row("IPv6 host", "http://[::1]:8080/", UrlKind::Web, "");
        row("user and host", "https://me@example.com", UrlKind::Web, "");
        // A web address that is not well formed is only a warning, here and in the rows below; a
        // space or bytes that are not UTF-8 make an error in a web URL too.
        row("http without slashes", "http:example.com", UrlKind::Web, "", "", "not well formed");
        row("http without a host", "https:///page.html", UrlKind::Web, "", "", "not well formed");
        row("port not a number", "http://example.com:80a/", UrlKind::Web, "", "", "not well formed");
        row("empty port", "http://example.com:/", UrlKind::Web, "", "", "not well formed");
        row("bad host character", "http://exa<mple.com/", UrlKind::Web, "", "", "not well formed");
        row("bad percent escape", "http://example.com/%zz", UrlKind::Web, "", "", "not well formed");
        row("double dot in host", "http://example..com/", UrlKind::Web, "", "", "not well formed");
        row("space in a web URL", "http://example.com/a b", UrlKind::Web, "", "space");
        row("mailto", "mailto:me@example.com", UrlKind::OtherScheme, "");
        // A colon ends a scheme only when no slash comes before it.
        row("a colon after a slash is a path", "docs/a:b.html", UrlKind::Relative, "docs/a:b.html");
        row("characters beyond ASCII", "документы/страница.html", UrlKind::Relative, "документы/страница.html");
        // D1 81, D1 82 and D1 80 are the three letters of the name. The %FF does no harm, because
        // the query is not part of the path that gets decoded.
        row("escapes of UTF-8", "%D1%81%D1%82%D1%80.html?q=%FF", UrlKind::Relative, "стр.html");
        // CC 81 is the combining accent U+0301. The path keeps it as a character of its own after
        // the "e", so names are not normalised to the single accented letter.
        row("escapes beside characters", "Cafe%CC%81/首页.html", UrlKind::Relative, "Cafe\u0301/首页.html");
        // E9 opens a sequence of three bytes in UTF-8, but a "." follows it. The next row cuts a
        // sequence of two bytes short after D1 in the same way.
        row("escape of a Windows-1252 byte", "caf%E9.html", UrlKind::Relative, "", "decode to bytes that are not UTF-8");
        row("escapes of a cut sequence", "docs/%D1.html", UrlKind::Relative, "", "decode to bytes that are not UTF-8");
        // ED A0 80 would be U+D800, a surrogate, which UTF-8 does not allow.
        row("escape of a surrogate", "%ED%A0%80.html", UrlKind::Relative, "", "decode to bytes that are not UTF-8");
        row("not UTF-8 itself", "caf\xe9.html", UrlKind::Relative, "", "not valid UTF-8");
        row("not UTF-8 in a web URL", "https://example.com/caf\xe9", UrlKind::Web, "", "not valid UTF-8");
        // The same %E9 that is an error in a relative URL passes here, since no file name has to
        // be made from it.
        row("a web URL's escapes are its server's", "https://example.com/caf%E9", UrlKind::Web, "");
        row("web URL beyond ASCII", "https://bücher.example/страница?q=ж#ראשי", UrlKind::Web, "");
    }

    void examinesUrls()
    {
        QFETCH(QByteArray, url);
        QFETCH(UrlKind, kind);
        QFETCH(QString, sitePath);
        QFETCH(QString, error);
        QFETCH(QString, warning);
        const UrlVerdict verdict = ExamineUrl(url.toStdString());
        QCOMPARE(verdict.kind, kind);
        // The site path counts only for a relative URL without an error, so what the rows with an
        // error give for it is not compared.
        if (kind == UrlKind::Relative && error.isEmpty())
            QCOMPARE(QString::fromStdString(verdict.sitePath), sitePath);
        // Compared first because every text contains the empty string: without this line, an
        // unexpected error would pass the check below. The warning is handled the same way.
        QCOMPARE(verdict.error.empty(), error.isEmpty());
        QVERIFY2(QString::fromStdString(verdict.error).contains(error), verdict.error.c_str());
        QCOMPARE(verdict.warning.empty(), warning.isEmpty());
        QVERIFY2(QString::fromStdString(verdict.warning).contains(warning), verdict.warning.c_str());
    }

    // Every kind of problem once, on the line of its node, errors before warnings.
    void checksAnOutlineAgainstItsSite()
    {
        QTemporaryDir site;
        MakeSite(site.path());
        TreeControl tree;
        // The nodes stand in pre-order, so the numbers at the right are their lines. A key splits
        // at its first "_": "docs/_Read me " gives the URL "docs/" and the message "Read me", the
        // last space belonging to the key. A node that others name as their parent gets the folder
        // images, so "Nothing", which has no children, is a document without a URL.
        LoadFixture(tree, {
            {"Home", "", "index.html_Welcome "},                       // 1 fine
            {"Docs", "index.html_Welcome ", "docs/_Read me "},         // 2 fine: docs/index.html
            {"Intro", "docs/_Read me ", "docs/intro.html#start_Start "}, // 3 fine
            {"Guide", "docs/_Read me ", "docs/guide/_The guide "},     // 4 folder without index.html
            {"Gone", "docs/_Read me ", "docs/gone.html?x=1_Missing "}, // 5 missing file
            {"Spaced", "docs/_Read me ", "my page.html_Spaces "},      // 6 space (the file is there)
            {"Escaped", "docs/_Read me ", "my%20page.html_Escaped "},  // 7 fine
            {"Script", "", "javascript:go()_Runs "},                   // 8 javascript
            {"", "", "about.html_No text "},                           // 9 empty text
            {"Again", "", "about.html_Twice "},                        // 10 duplicate of 9
            {"Nothing", "", "_No URL "},                               // 11 empty URL on a document
            {" Padded ", "", "  contact.html_ Message "},              // 12 missing, spaces x3
            {"Web", "", "http:/example.com_Bad web "},                 // 13 not well formed
            {"Mail", "", "mailto:me@example.com_Write "},              // 14 fine, not checked
            {"Top", "", "#top_Same page "},                            // 15 fine
            {"Empty folder", "", "empty/_Nothing inside "},            // 16 missing index
            {"Inside", "empty/_Nothing inside ", "https://example.com/inside_Web "}, // 17 fine offline
            {"Inline", "", "DATA:text/html,hi_Inline page "},         // 18 unsafe scheme
        });
        const std::vector<Problem> problems = CheckOutline(tree, {site.path().toStdString()});
        QCOMPARE(ProblemsText(problems),
                 "4 error missing-file: \"docs/guide/\": no file \"docs/guide/index.html\" in the site folder\n"
                 "5 error missing-file: \"docs/gone.html?x=1\": no file \"docs/gone.html\" in the site folder\n"
                 "6 error bad-url: \"my page.html\": a space in the URL (write it as %20)\n"
                 "8 error script-url: \"javascript:go()\": a javascript: URL runs a script instead of opening a page\n"
                 "9 warning empty-text: the entry has no text\n"
                 "10 warning duplicate-url: \"about.html\": the same URL as line 9\n"
                 "11 warning empty-url: the document has no URL\n"
                 "12 error missing-file: \"contact.html\": no such file in the site folder\n"
                 "12 warning spaces: the text starts or ends with a space\n"
                 "12 warning spaces: the message starts with a space, which the export strips\n"
                 "12 warning spaces: the URL starts or ends with a space, which the export strips\n"
                 "13 warning malformed-url: \"http:/example.com\": the web address is not well formed\n"
                 "16 error missing-file: \"empty/\": no file \"empty/index.html\" in the site folder\n"
                 "18 warning unsafe-scheme: \"DATA:text/html,hi\": the scheme \"data:\" is not safe to follow (only "
                 "http, https, mailto and relative URLs are); the preview shows the URL as text");
        QCOMPARE(CountProblems(problems).errors, 6);
        QCOMPARE(CountProblems(problems).warnings, 8);
        // Each problem names its node, for a view to select it.
        QCOMPARE(problems[0].nodeId, tree.Nodes().Item(4).Id());
        // The URL is kept as the outline has it, without the index.html that was looked for.
        QCOMPARE(QString::fromStdString(problems[0].url), "docs/guide/");

        // Without a site folder, no file is looked for; the rest stays.
        const std::vector<Problem> offline = CheckOutline(tree);
        QCOMPARE(CountProblems(offline).errors, 2);
        QCOMPARE(CountProblems(offline).warnings, 8);
    }

    // A text, URL or message that the menu shows otherwise than it stands, for the
    // escapes \\, \" and \' that the menu script reads in it, is one warning each; a
    // backslash before anything else shows as typed.
    void warnsOfWhatTheMenuShowsOtherwise()
    {
        TreeControl tree;
        LoadFixture(tree, {
            {R"(C:\users\me)", "", R"(a.html_\x4 \u00 \n \0 )"},             // 1 shown as typed
            {R"(Say \"hi\")", "", R"(b.html_it\'s )"},                       // 2 text, message
            {"Path", "", R"(c\\d.html_a\\\"b )"},                          // 3 URL, message
            {R"(odd \\\)", "", R"(  d.html_  ends in \\  )"},              // 4 text, trimmed message
        });
        // No site folder is given, so the pages named here are not reported as missing. The line
        // ends are ordinary strings between the raw ones, since a raw string would keep \n as two
        // characters.
        QCOMPARE(ProblemsText(CheckOutline(tree)),
                 R"(2 warning menu-escape: the text "Say \"hi\"" shows as "Say "hi"" in the menu, )"
                 R"(which reads \\, \" and \' as escapes)" "\n"
                 R"(2 warning menu-escape: the message "it\'s" shows as "it's" in the menu, )"
                 R"(which reads \\, \" and \' as escapes)" "\n"
                 R"(3 error bad-url: "c\\d.html": a backslash in the URL (a URL separates folders with '/'))" "\n"
                 R"(3 warning menu-escape: the URL "c\\d.html" shows as "c\d.html" in the menu, )"
                 R"(which reads \\, \" and \' as escapes)" "\n"
                 R"(3 warning menu-escape: the message "a\\\"b" shows as "a\"b" in the menu, )"
                 R"(which reads \\, \" and \' as escapes)" "\n"
                 R"(4 warning spaces: the message starts with a space, which the export strips)" "\n"
                 R"(4 warning spaces: the URL starts or ends with a space, which the export strips)" "\n"
                 R"(4 warning menu-escape: the text "odd \\\" shows as "odd \\" in the menu, )"
                 R"(which reads \\, \" and \' as escapes)" "\n"
                 R"(4 warning menu-escape: the message "ends in \\" shows as "ends in \" in the menu, )"
                 R"(which reads \\, \" and \' as escapes)");
    }

    void failsOnASiteFolderItCannotRead()
    {
        QTemporaryDir dir;
        TreeControl tree;
        LoadFixture(tree, {{"Home", "", "index.html_Welcome "}});
        // The temporary folder exists but nothing named "none" is made in it, so opening the site
        // fails.
        const std::string missing = dir.filePath("none").toStdString();
        const std::vector<Problem> problems = CheckOutline(tree, {missing});
        // The unreadable folder is told once, and index.html is not reported as missing on top of
        // it.
        QCOMPARE(problems.size(), std::size_t{1});
        QCOMPARE(problems[0].line, 0);
        QCOMPARE(problems[0].severity, Severity::Error);
        QVERIFY(QString::fromStdString(problems[0].message).contains("cannot be read"));
    }

    // URLs beyond ASCII are looked for by their UTF-8 names, escaped or not; a URL that is
    // no UTF-8, or whose escapes decode to bytes that are none, is an error of its own.
    void checksUrlsBeyondAscii()
    {
        QTemporaryDir site;
        QDir dir(site.path());
        QVERIFY(dir.mkpath("документы"));
        WriteBytes(dir.filePath("страница.html"), "<!DOCTYPE html>\n");
        WriteBytes(dir.filePath("документы/首页.html"), "<!DOCTYPE html>\n");
        TreeControl tree;
        for (const char* url : {"страница.html", "%D1%81%D1%82%D1%80%D0%B0%D0%BD%D0%B8%D1%86%D0%B0.html#ראשי",
                                "документы/%E9%A6%96%E9%A1%B5.html", "нет.html", "caf%E9.html", "caf\xe9.html",
                                "javascript:\xe9"})
            tree.Nodes().Add({}, {}, std::string(url) + "_Главная ", "Главная");
        const std::vector<Problem> problems = CheckOutline(tree, {site.path().toStdString()});
        QCOMPARE(ProblemsText(problems),
                 QString::fromUtf8("4 error missing-file: \"нет.html\": no such file in the site folder\n"
                                   "5 error not-utf8: \"caf%E9.html\": its %XX escapes decode to bytes that are not "
                                   "UTF-8, as a browser reads them; write each character of the path as the %XX of "
                                   "its UTF-8 bytes\n"
                                   "6 error not-utf8: \"caf\uFFFD.html\": the URL is not valid UTF-8\n"
                                   "7 error script-url: \"javascript:\uFFFD\": the URL is not valid UTF-8"));
    }

    // A problem's line shows its text in UTF-8 as it is, its controls written out.
    void printsProblemLinesInUtf8()
    {
        // The severity is left at its default, which the expected line shows to be a warning.
        Problem problem;
        problem.line = 3;
        problem.code = "menu-escape";
        // Holds an escape sequence that would clear a terminal and E2 80 A8, the line separator
        // U+2028, which could split the line. Both must come out as visible escapes, while the
        // Hebrew, the emoji and the typed backslash stay as they are.
        problem.message = "the text \"Главная \\\" ראשי 🏠\x1b[2J\xe2\x80\xa8\" shows otherwise";
        QCOMPARE(QString::fromStdString(ProblemLine("Сайт.tv", problem)),
                 QString::fromUtf8("Сайт.tv:3: warning: the text \"Главная \\\" ראשי 🏠\\x1b[2J\\u2028\" shows "
                                   "otherwise [menu-escape]"));
    }

    // The same answers whether the folders were read ahead or as the URLs come, links
    // and all.
    void findsPagesInTheSite_data()
    {
        QTest::addColumn<bool>("readAhead");
        QTest::newRow("folders read as asked") << false;
        QTest::newRow("folders read ahead") << true;
    }

    // Runs once for each row, on a fresh site, against one list of expected pages, so both ways of
    // reading must agree.
    void findsPagesInTheSite()
    {
        QFETCH(bool, readAhead);
        QTemporaryDir site;
        MakeSite(site.path());
        QDir dir(site.path());
        // Only the deepest folder gets a page, so deep/er/page.html must not be found on the way
        // to it.
        QVERIFY(dir.mkpath("deep/er/est"));
        WriteBytes(dir.filePath("deep/er/est/page.html"), "");
        // Links to a file, to a folder and to nothing: gone.html is never written, so the third
        // must not count as a page.
        QVERIFY(QFile::link(dir.filePath("about.html"), dir.filePath("linked.html")));
        QVERIFY(QFile::link(dir.filePath("docs"), dir.filePath("manual")));
        QVERIFY(QFile::link(dir.filePath("gone.html"), dir.filePath("dangling.html")));
        SiteIndex index(site.path().toStdString());
        QVERIFY(index.IsOpen());
        if (readAhead)
            index.ReadAhead();
        QStringList found;
        // "docs" is a page through its index.html, and "manual" through the link to docs.
        // "About.html" differs from the file in case, and "docs/intro.html/x" treats a file as a
        // folder; neither is found.
        for (const char* path : {"index.html", "about.html", "docs/intro.html", "docs/index.html", "docs",
                                 "docs/guide", "empty", "deep/er/est/page.html", "deep/er/page.html", "linked.html",
                                 "manual", "manual/intro.html", "dangling.html", "none/page.html", "About.html",
                                 "my page.html", "docs/intro.html/x"})
            if (index.HasPage(path))
                found << path;
        // In the order asked; 10 of the 17 paths are pages.
        QCOMPARE(found, QStringList({"index.html", "about.html", "docs/intro.html", "docs/index.html", "docs",
                                     "deep/er/est/page.html", "linked.html", "manual", "manual/intro.html",
                                     "my page.html"}));
    }

    // Each well-formed web URL once, at its first line; nothing else.
    void listsTheWebLinks()
    {
        TreeControl tree;
        LoadFixture(tree, {
            {"A", "", "https://example.com/a_A "},
            {"B", "", "about.html_B "},
            {"C", "", "HTTP://example.com/c_C "},
            {"D", "", "https://example.com/a_D "},
            {"E", "", "http://exa mple.com/_E "},
            {"F", "", "//example.com/f_F "},
        });
        tree.Nodes().Add({}, {}, "https://example.com/\xe9_G ", "G"); // no UTF-8: an error offline
        QStringList links;
        for (const WebLink& link : WebLinksOf(tree))
            links << QString::number(link.line) + ' ' + QString::fromStdString(link.url);
        // The capitals of HTTP stay as written.
        QCOMPARE(links, QStringList({"1 https://example.com/a", "3 HTTP://example.com/c"}));
    }

    // A URL with "_", kept in its key as "%5F", is looked for and told as written; an
    // older key still splits at its first "_".
    void urlsWithUnderscores()
    {
        QTemporaryDir site;
        WriteBytes(QDir(site.path()).filePath("my_page.html"), "<!DOCTYPE html>\n");
        TreeControl tree;
        // "my%5Fpage.html_Here " splits at its only "_", and %5F then becomes "_", giving
        // my_page.html. The old key splits after "my", so its URL is "my" and the rest is message.
        LoadFixture(tree, {
            {"Found", "", "my%5Fpage.html_Here "},
            {"Gone", "", "gone%5Fpage.html_Not here "},
            {"Again", "", "my%5Fpage.html_Twice "},
            {"Old", "", "my_page.html_Old key "},
            {"Web", "", "https://example.com/a%5Fb_Web "},
        });
        QCOMPARE(ProblemsText(CheckOutline(tree, {site.path().toStdString()})),
                 "2 error missing-file: \"gone_page.html\": no such file in the site folder\n"
                 "3 warning duplicate-url: \"my_page.html\": the same URL as line 1\n"
                 "4 error missing-file: \"my\": no such file in the site folder");
        // at throws on an empty list, so a lost link fails the test instead of reading past the
        // end.
        QCOMPARE(QString::fromStdString(WebLinksOf(tree).at(0).url), "https://example.com/a_b");
    }
};

// Runs the tests under a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestLinkCheck)
#include "test_link_check.moc"
