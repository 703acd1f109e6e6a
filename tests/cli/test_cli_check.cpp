// ramure-cli check with its options (the site folder, the online check, the JSON
// output, --strict) and ramure-cli preview, as a build script runs them.

#include "check/local_http_server.h"
#include "support/files.h"

#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <functional>

using namespace ramure::testing;

namespace {

// What one run of the program left behind. A real exit status is never negative, so -1 is free to
// mark a process that ended in a crash, and a crash can't pass for an expected 0, 1 or 2.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// inChild runs in the child process before ramure-cli starts there.
Run Cli(const QStringList& arguments, const QString& folder = {}, const std::function<void()>& inChild = {})
{
    QProcess process;
    // An empty std::function tests as false, so an ordinary run sets no modifier. The modifier
    // runs after the fork and before the program replaces the child, so what it changes, such as a
    // resource limit, holds for ramure-cli and not for the test process.
    if (inChild)
        process.setChildProcessModifier(inChild);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("no_proxy", "127.0.0.1");
    environment.remove("http_proxy");
    process.setProcessEnvironment(environment);
    // The tests pass relative names such as "site.tv", which resolve against this folder. That
    // keeps the expected messages free of the temporary path. Without a folder the child inherits
    // the test's own working directory.
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(RAMURE_CLI_PATH, arguments);
    // Closes the child's standard input, so that a command reading it meets the end of input
    // rather than waiting for data.
    process.closeWriteChannel();
    // While it waits, QProcess also collects both output pipes. A child with much to print
    // therefore doesn't block on a full pipe, and the text is there to read afterwards.
    process.waitForFinished(120000);
    // After a crash exitCode() has no useful meaning, hence the test of exitStatus() first. Both
    // streams are decoded as UTF-8, which the tests of names beyond ASCII depend on.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// A site of two pages, and an outline that names them, one missing page, a duplicate
// and a text with a space at its end.
const QByteArray kTree = "Home\t\tindex.html_Welcome \t1\t2\r\n"
                         "News\tindex.html_Welcome \tnews.html_What is new \t3\t\r\n"
                         "Gone\tindex.html_Welcome \tgone.html_Missing \t3\t\r\n"
                         "About \t\tnews.html_Again \t3\t\r\n";

// The first two lines of kTree. A line holds the text, the key of the parent and the entry's own
// key, which joins URL and message with "_": News has index.html_Welcome as its parent, the key of
// Home. Both pages of the site are named once, so there is nothing to report.
const QByteArray kClean = "Home\t\tindex.html_Welcome \t1\t2\r\n"
                          "News\tindex.html_Welcome \tnews.html_What is new \t3\t\r\n";

// The second entry leads to index.html again, but its message differs, so its key does too and the
// tree loads. It gives a duplicate URL, which is a warning, and no missing page, so nothing here
// is an error.
const QByteArray kWarningsOnly = "Home\t\tindex.html_Welcome \t1\t2\r\n"
                                 "Again\tindex.html_Welcome \tindex.html_Twice \t3\t\r\n";

// A fresh temporary folder with the site and its outlines for one test. Since each test builds its
// own, it can add files or run commands that write without changing what another test finds.
class Fixture {
public:
    // The member dir is initialised before this body runs, so its path is ready here. Its
    // destructor removes the folder with all that a test added, so the Fixture has to outlive the
    // runs that use it.
    Fixture()
    {
        QDir(dir.path()).mkpath("site");
        WriteBytes(dir.filePath("site/index.html"), "<!DOCTYPE html>\n");
        WriteBytes(dir.filePath("site/news.html"), "<!DOCTYPE html>\n");
        WriteBytes(dir.filePath("site.tv"), kTree);
        WriteBytes(dir.filePath("clean.tv"), kClean);
        WriteBytes(dir.filePath("warnings.tv"), kWarningsOnly);
    }
    QTemporaryDir dir;
};

} // namespace

// Each private slot is a test that starts the built program and compares its exit code and output
// streams. A slot whose name ends in _data fills a table, and Qt Test runs the slot of the same
// name once for each row, which reads its columns with QFETCH. A failing QCOMPARE or QVERIFY
// returns from the function it stands in, so the checks after it may rely on it.
class TestCliCheck : public QObject {
    Q_OBJECT

private slots:
    void listsProblemsAsACompilerDoes()
    {
        Fixture fixture;
        const Run run = Cli({"check", "--site", "site", "site.tv"}, fixture.dir.path());
        QCOMPARE(run.err, QString());
        QCOMPARE(run.out, "site.tv:3: error: \"gone.html\": no such file in the site folder [missing-file]\n"
                          "site.tv:4: warning: \"news.html\": the same URL as line 2 [duplicate-url]\n"
                          "site.tv:4: warning: the text starts or ends with a space [spaces]\n"
                          "4 nodes, 2 roots, depth 2\n"
                          "1 error, 2 warnings\n");
        // The one error decides this code. Without --strict the two warnings alone would leave it
        // at 0.
        QCOMPARE(run.exitCode, 1);
    }

    // The rows cover the codes 0 and 1, and code 2 for a wrong command line is tested in
    // refusesBadOptions. They also vary how options are given: before the command, after the file,
    // and with "=" or a separate value.
    void exitsByWhatItFound_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // The same tree exits with 1 in the "errors" row. Here neither --site nor --strict is
        // given, so its missing page goes unnoticed.
        QTest::newRow("plain check keeps its summary") << QStringList{"check", "site.tv"} << 0;
        QTest::newRow("clean") << QStringList{"check", "--site", "site", "clean.tv"} << 0;
        // Two warnings arise here, the repeated index.html and the page news.html that no entry
        // names, and the code still stays 0.
        QTest::newRow("warnings alone") << QStringList{"check", "--site=site", "warnings.tv"} << 0;
        // No site folder is needed for this failure: the duplicate URL shows in the outline alone.
        QTest::newRow("warnings alone, strict") << QStringList{"check", "--strict", "warnings.tv"} << 1;
        QTest::newRow("strict and clean") << QStringList{"--strict", "check", "clean.tv"} << 0;
        QTest::newRow("errors") << QStringList{"check", "site.tv", "--site", "site"} << 1;
        // The outline itself is clean, so the 1 comes from the folder that can't be found. It
        // counts as a failed check, not as a wrong command line, which would give 2.
        QTest::newRow("no such site folder") << QStringList{"check", "--site", "nowhere", "clean.tv"} << 1;
        // Fixture writes no none.tv, so this row fails at loading.
        QTest::newRow("a tree that does not load") << QStringList{"check", "--site", "site", "none.tv"} << 1;
    }

    void exitsByWhatItFound()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        Fixture fixture;
        const Run run = Cli(arguments, fixture.dir.path());
        QCOMPARE(run.exitCode, exitCode);
        // Only the first row has its output compared. The summary must be the sole line, without
        // the count of errors and warnings that a check with --site adds.
        if (arguments == QStringList{"check", "site.tv"})
            QCOMPARE(run.out, "4 nodes, 2 roots, depth 2\n");
    }

    // An escape that the menu reads in a text is a warning as any other: on its line,
    // in the JSON document, and failing a strict check.
    void warnsOfAnEscapeTheMenuReads()
    {
        Fixture fixture;
        // The C++ escapes put backslashes into the file itself: its second line starts with Say
        // \"hi\", and it is these two-character sequences that the menu turns into plain quotes.
        WriteBytes(fixture.dir.filePath("escape.tv"), "Home\t\tindex.html_Welcome \t1\t2\r\n"
                                                      "Say \\\"hi\\\"\tindex.html_Welcome \tnews.html_News \t3\t\r\n");
        const Run strict = Cli({"check", "--strict", "escape.tv"}, fixture.dir.path());
        QCOMPARE(strict.exitCode, 1);
        // Raw strings keep the backslashes of the expected message readable. The line ends stand
        // in ordinary literals, since \n in a raw string would be a backslash and an n.
        QCOMPARE(strict.out, R"(escape.tv:2: warning: the text "Say \"hi\"" shows as "Say "hi"" in the menu, )"
                             R"(which reads \\, \" and \' as escapes [menu-escape])" "\n"
                             "2 nodes, 1 roots, depth 2\n"
                             "0 errors, 1 warning\n");
        const Run json = Cli({"check", "--format", "json", "escape.tv"}, fixture.dir.path());
        // The same warning without --strict leaves the code at 0, so a JSON reader has to look
        // into the problems to learn of it.
        QCOMPARE(json.exitCode, 0);
        const QJsonArray problems = QJsonDocument::fromJson(json.out.toUtf8()).object()["problems"].toArray();
        QCOMPARE(problems.size(), 1);
        QCOMPARE(problems[0].toObject()["line"].toInt(), 2);
        QCOMPARE(problems[0].toObject()["code"].toString(), "menu-escape");
    }

    // A name and a URL beyond ASCII are printed in UTF-8 as they are, a URL whose escapes
    // are no UTF-8 is an error, in the text and in the JSON document.
    void reportsInUtf8()
    {
        Fixture fixture;
        const QString name = QString::fromUtf8("Сайт.tv");
        WriteBytes(fixture.dir.filePath(name), "Home\t\tindex.html_Welcome \t1\t2\r\n"
                                               "Caf\xe9\tindex.html_Welcome \tcaf%E9.html_Latin-1 \t3\t\r\n"
                                               "News\tindex.html_Welcome \t%D0%BD%D0%B5%D1%82.html_Gone \t3\t\r\n");
        // The News entry points to a file that doesn't exist and no entry names news.html, so one
        // outline gives both a missing file and an orphan. The orphan belongs to no line and is
        // printed under its page's path instead.
        const Run run = Cli({"check", "--site", "site", name}, fixture.dir.path());
        QCOMPARE(run.err, QString());
        QCOMPARE(run.out, QString::fromUtf8("Сайт.tv:2: error: \"caf%E9.html\": its %XX escapes decode to bytes that are "
                                            "not UTF-8, as a browser reads them; write each character of the path as the "
                                            "%XX of its UTF-8 bytes [not-utf8]\n"
                                            "Сайт.tv:3: error: \"%D0%BD%D0%B5%D1%82.html\": no file \"нет.html\" in the "
                                            "site folder [missing-file]\n"
                                            "site/news.html: warning: no menu entry leads here [orphan]\n"
                                            "3 nodes, 1 roots, depth 2\n"
                                            "2 errors, 1 warning\n"));
        const Run json = Cli({"check", "--format", "json", name}, fixture.dir.path());
        const QJsonObject document = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(document["file"].toString(), name);
        // Without --site there is no folder to compare with, so the missing file and the orphan
        // drop out. The bad escape shows in the URL alone and remains.
        QCOMPARE(document["problems"].toArray().size(), 1);
        QCOMPARE(document["problems"][0]["code"].toString(), "not-utf8");
        QCOMPARE(document["problems"][0]["url"].toString(), "caf%E9.html");
    }

    // The JSON document is ASCII: a C1 control or a line separator in a name reaches the
    // terminal as an escape, and a JSON reader gets the name back whole.
    void printsJsonInAscii()
    {
        Fixture fixture;
        // Three characters beyond ASCII: the line separator U+2028, the C1 control U+0085 and a
        // plain accented letter.
        const QString name = QString::fromUtf8("odd\u2028\u0085\u00e9.tv");
        WriteBytes(fixture.dir.filePath(name), "Home\t\tindex.html_Welcome \t1\t2\r\n");
        const Run run = Cli({"check", "--format", "json", name}, fixture.dir.path());
        QCOMPARE(run.exitCode, 0);
        const QByteArray bytes = run.out.toUtf8();
        // The cast matters where char is signed: there the byte 0xE9 is -23, which is below 0x80
        // and would pass the test unnoticed.
        QVERIFY2(std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }),
                 bytes.constData());
        QVERIFY(run.out.contains("\\u2028"));
        // The escapes have to decode to the very name that was given, so escaping may neither drop
        // nor replace a character.
        QCOMPARE(QJsonDocument::fromJson(bytes).object()["file"].toString(), name);
    }

    void printsOneJsonDocument()
    {
        Fixture fixture;
        const Run run = Cli({"check", "--format", "json", "--site", "site", "site.tv"}, fixture.dir.path());
        QCOMPARE(run.exitCode, 1);
        QJsonParseError failure;
        const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &failure);
        // fromJson refuses text after the first document, so this also proves that nothing else,
        // such as the summary of the text form, is printed beside the JSON.
        QVERIFY2(document.isObject(), qPrintable(failure.errorString() + '\n' + run.out));
        const QJsonObject top = document.object();
        // QJsonObject returns its keys sorted, so this list says nothing about the order of
        // printing. It does fail as soon as a key is added or removed, which keeps the form stable
        // for programs that read it.
        QCOMPARE(top.keys(), QStringList({"depth", "errors", "file", "nodes", "problems", "roots", "warnings"}));
        QCOMPARE(top["file"].toString(), "site.tv");
        QCOMPARE(top["nodes"].toInt(), 4);
        QCOMPARE(top["roots"].toInt(), 2);
        QCOMPARE(top["depth"].toInt(), 2);
        QCOMPARE(top["errors"].toInt(), 1);
        QCOMPARE(top["warnings"].toInt(), 2);
        const QJsonArray problems = top["problems"].toArray();
        // One error and two warnings. The size is checked before the entries are read by index,
        // because an index past the end is not allowed.
        QCOMPARE(problems.size(), 3);
        const QJsonObject first = problems[0].toObject();
        QCOMPARE(first.keys(), QStringList({"code", "line", "message", "severity", "url"}));
        QCOMPARE(first["line"].toInt(), 3);
        QCOMPARE(first["severity"].toString(), "error");
        QCOMPARE(first["code"].toString(), "missing-file");
        QCOMPARE(first["url"].toString(), "gone.html");
        QVERIFY(first["message"].toString().contains("no such file"));
        QCOMPARE(problems[2].toObject()["severity"].toString(), "warning");

        // A clean outline is a document too, with an empty list.
        const Run clean = Cli({"check", "--format=json", "clean.tv"}, fixture.dir.path());
        QCOMPARE(clean.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(clean.out.toUtf8()).object()["problems"].toArray().size(), 0);
    }

    // A tree that does not load is told on standard error in the compiler's form, and in
    // JSON also on standard output, as the one error of a document that a pipeline reads.
    void toldALoadFailure_data()
    {
        // The column "line" holds 0 where the failure has no line. The text form then leaves the
        // number out, as in "none.tv: error: ".
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // empty: no such file
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("err");
        QTest::newRow("a bad line") << "bad.tv" << QByteArray("A\t\ta_\t1\t2\r\nB\tnobody_\tb_\t3\t\r\n") << 2
                                    << "bad.tv:2: error: ";
        QTest::newRow("no such file") << "none.tv" << QByteArray() << 0 << "none.tv: error: ";
    }
    void toldALoadFailure()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, err);
        Fixture fixture;
        // An empty value leaves the file unwritten, which is how the second row gets its missing
        // file.
        if (!bytes.isEmpty())
            WriteBytes(fixture.dir.filePath(name), bytes);
        const Run text = Cli({"check", "--strict", name}, fixture.dir.path());
        QCOMPARE(text.exitCode, 1);
        QCOMPARE(text.out, QString());
        // Exactly one newline means exactly one message, so a failure isn't reported a second time
        // in other words.
        QVERIFY2(text.err.startsWith(err) && text.err.count('\n') == 1, qPrintable(text.err));

        const Run json = Cli({"check", "--format", "json", name}, fixture.dir.path());
        QCOMPARE(json.exitCode, 1);
        QCOMPARE(json.err, text.err);
        const QJsonObject top = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(top["file"].toString(), name);
        // The default -1 tells a missing key from a real 0: without it, a document that lacks
        // "nodes" would pass.
        QCOMPARE(top["nodes"].toInt(-1), 0);
        QCOMPARE(top["errors"].toInt(), 1);
        const QJsonArray problems = top["problems"].toArray();
        QCOMPARE(problems.size(), 1);
        // QTEST compares with the column "line" of the current row directly, which is why that
        // column isn't fetched above.
        QTEST(problems[0]["line"].toInt(-1), "line");
        QCOMPARE(problems[0]["severity"].toString(), "error");
        QCOMPARE(problems[0]["code"].toString(), "not-loaded");
        // The message is the description that standard error gives after the severity.
        QCOMPARE(err + problems[0]["message"].toString() + '\n', text.err);
    }

    // Each page of the site that no entry leads to is a warning after the entries'
    // problems, the web addresses' included, named under the folder as it was given.
    void warnsOfPagesNoEntryLeadsTo()
    {
        LocalHttpServer server;
        Fixture fixture;
        QDir dir(fixture.dir.path());
        QVERIFY(dir.mkpath("site/docs"));
        QVERIFY(dir.mkpath("site/drafts"));
        QVERIFY(dir.mkpath("site/.cache"));
        // One file for each rule: docs/index.html is reached through the entry for its folder,
        // docs/old.htm by none, and drafts/wip.html is left to --exclude. The hidden folder .cache
        // and the image logo.png are not listed, even without a pattern.
        for (const char* page : {"site/docs/index.html", "site/docs/old.htm", "site/drafts/wip.html",
                                 "site/.cache/copy.html", "site/logo.png"})
            WriteBytes(dir.filePath(page), "<!DOCTYPE html>\n");
        WriteBytes(dir.filePath("pages.tv"), "Home\t\tindex.html_Welcome \t1\t2\r\n"
                                             "Docs\tindex.html_Welcome \tdocs_Read \t3\t\r\n"
                                             "Down\t\t" + QByteArray::fromStdString(server.Url("/missing"))
                                                 + "_Down \t3\t\r\n");
        // The page at the top of the site comes before those in its subfolders, although "docs"
        // sorts before "news".
        const QString orphans = "site/news.html: warning: no menu entry leads here [orphan]\n"
                                "site/docs/old.htm: warning: no menu entry leads here [orphan]\n";
        // The folder is given with a slash at its end, and the expected paths still have a single
        // one.
        const Run run = Cli({"check", "--site", "site/", "--exclude", "drafts", "pages.tv"}, fixture.dir.path());
        QCOMPARE(run.out, orphans + "3 nodes, 2 roots, depth 2\n"
                                    "0 errors, 2 warnings\n");
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(Cli({"check", "--strict", "--site", "site", "--exclude=drafts", "pages.tv"}, fixture.dir.path()).exitCode,
                 1);
        // Each pattern leaves out what it matches, by path or by name.
        QCOMPARE(Cli({"check", "--site", "site", "--exclude", "drafts", "--exclude", "docs/*.htm", "--exclude",
                      "news.html", "--strict", "pages.tv"},
                     fixture.dir.path())
                     .out,
                 "3 nodes, 2 roots, depth 2\n"
                 "0 errors, 0 warnings\n");

        const Run online = Cli({"check", "--online", "--site", "site", "--exclude", "drafts", "pages.tv"},
                               fixture.dir.path());
        // The problem of the web address comes before the orphans even though it takes a request
        // to find, so the output keeps its order whichever check is slower.
        QCOMPARE(online.out, "pages.tv:3: error: \"" + QString::fromStdString(server.Url("/missing"))
                                 + "\": the server answers 404 [http-status]\n" + orphans
                                 + "3 nodes, 2 roots, depth 2\n"
                                   "1 error, 2 warnings\n");

        // No pattern is given this time, so drafts/wip.html joins the other two and makes three
        // warnings.
        const Run json = Cli({"check", "--format", "json", "--site", "site", "pages.tv"}, fixture.dir.path());
        const QJsonObject top = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(top["warnings"].toInt(), 3);
        const QJsonArray problems = top["problems"].toArray();
        QStringList pages;
        for (const QJsonValue& problem : problems) {
            QCOMPARE(problem["code"].toString(), "orphan");
            // An orphan has the key "line" with the value 0. The default -1 would show that the
            // key is missing.
            QCOMPARE(problem["line"].toInt(-1), 0);
            QCOMPARE(problem["severity"].toString(), "warning");
            // In JSON the page is named relative to the site folder, without the "site/" that the
            // text form puts before it.
            pages << problem["page"].toString();
        }
        QCOMPARE(pages, QStringList({"news.html", "docs/old.htm", "drafts/wip.html"}));
    }

    void checksOnline()
    {
        LocalHttpServer server;
        QTemporaryDir dir;
        // The tree is put together at run time because the server's address is known only once it
        // runs. The three addresses share one host, which the limit per host below relies on.
        const QByteArray tree = "Up\t\t" + QByteArray::fromStdString(server.Url("/ok")) + "_Up \t3\t\r\n"
            + "Down\t\t" + QByteArray::fromStdString(server.Url("/missing")) + "_Down \t3\t\r\n"
            + "Moved\t\t" + QByteArray::fromStdString(server.Url("/moved")) + "_Moved \t3\t\r\n";
        WriteBytes(dir.filePath("web.tv"), tree);
        // With --jobs 2 two requests could run at once, but --per-host 1 has to hold them to one,
        // since all three go to the same server.
        const Run run = Cli({"check", "--online", "--progress", "--jobs", "2", "--per-host", "1", "--timeout", "5",
                             "web.tv"},
                            dir.path());
        QCOMPARE(run.exitCode, 1);
        const QString base = QString::fromStdString(server.Url(""));
        // /ok gives no line. A 404 is an error and a redirect only a warning, so the failing code
        // comes from /missing.
        QCOMPARE(run.out, "web.tv:2: error: \"" + base + "/missing\": the server answers 404 [http-status]\n"
                          "web.tv:3: warning: \"" + base + "/moved\": redirects to \"" + base + "/ok\" [redirect]\n"
                          "3 nodes, 3 roots, depth 1\n"
                          "1 error, 1 warning\n");
        // Progress goes to standard error, so standard output holds just the report. The lines
        // count answers without naming addresses, so they don't depend on which one is answered
        // first.
        QCOMPARE(run.err, "ramure-cli: asked 1 of 3 web addresses\n"
                          "ramure-cli: asked 2 of 3 web addresses\n"
                          "ramure-cli: asked 3 of 3 web addresses\n");
        QCOMPARE(server.MostAtOnce(), 1);
        // Without --online nothing is asked.
        QCOMPARE(Cli({"check", "--strict", "web.tv"}, dir.path()).exitCode, 0);
        // Still one request after the second run, which had no --online. It also shows that the
        // first run asked for this address once, without a repeat.
        QCOMPARE(server.Requests("HEAD", "/missing"), 1);
    }

    void failsOnceWhenOutOfDescriptors()
    {
        LocalHttpServer server;
        QTemporaryDir dir;
        QByteArray tree;
        // The number in the query makes 32 different URLs, so none is a duplicate and each one
        // needs its own answer.
        for (int i = 0; i < 32; ++i)
            tree += "Page" + QByteArray::number(i) + "\t\t"
                + QByteArray::fromStdString(server.Url("/ok?page=" + std::to_string(i))) + "_ \t3\t\r\n";
        WriteBytes(dir.filePath("web.tv"), tree);
        // Room for the program to start and load its libraries, not for 32 connections.
        const Run run = Cli({"check", "--online", "--jobs", "32", "--per-host", "32", "web.tv"}, dir.path(), [] {
            rlimit limit{};
            // Reading the limits first keeps the hard limit as it is. Only the soft one is
            // lowered, which needs no privilege, and the program started afterwards inherits it.
            getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = 16;
            setrlimit(RLIMIT_NOFILE, &limit);
        });
        // Many of the 32 connections could fail for the same reason, yet one message has to stand
        // for all of them.
        QCOMPARE(run.err, "ramure-cli: error: An unexpected failure occurred: the online check stops: this process cannot "
                          "open a connection: Too many open files\n");
        // Not even the summary is printed, so a check that stopped can't be mistaken for a
        // finished one.
        QCOMPARE(run.out, QString());
        QCOMPARE(run.exitCode, 1);
    }

    // Each row pairs a wrong command line with the text that follows "ramure-cli: error: ", so
    // changing the wording of a message means changing it here as well.
    void refusesBadOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("problem");
        QTest::newRow("site without a folder") << QStringList{"check", "site.tv", "--site"}
                                               << "option '--site' needs a value";
        // An empty value is not a missing one: "--site=" gives a value, only an empty one, and
        // gets a message of its own.
        QTest::newRow("empty site") << QStringList{"check", "--site=", "site.tv"} << "option '--site' needs a folder";
        QTest::newRow("exclude without a site") << QStringList{"check", "--exclude", "drafts", "site.tv"}
                                                << "the option --exclude goes with check --site only";
        QTest::newRow("empty exclude") << QStringList{"check", "--site", "site", "--exclude=", "site.tv"}
                                       << "option '--exclude' needs a pattern";
        // The message depends on the command: on check it asks for --site, and on export it names
        // the commands that take the option.
        QTest::newRow("exclude on export") << QStringList{"export", "--exclude", "drafts", "site.tv", "menu.txt"}
                                           << "the option --exclude goes with import-site and check --site only";
        QTest::newRow("unknown format") << QStringList{"check", "--format", "xml", "site.tv"}
                                        << "option '--format' takes text or json, not 'xml'";
        QTest::newRow("no jobs") << QStringList{"check", "--online", "--jobs", "0", "site.tv"}
                                 << "option '--jobs' takes a whole number of at least 1, not '0'";
        // The value is checked although --online, which would use it, is absent.
        QTest::newRow("per-host not a number") << QStringList{"check", "--per-host", "two", "site.tv"}
                                               << "option '--per-host' takes a whole number of at least 1, not 'two'";
        // The "-1" is taken as the value of --timeout and refused for its range, not read as an
        // unknown option.
        QTest::newRow("negative timeout") << QStringList{"check", "--timeout", "-1", "site.tv"}
                                          << "option '--timeout' takes a number of seconds above 0, not '-1'";
        QTest::newRow("a flag with a value") << QStringList{"check", "--online=yes", "site.tv"}
                                             << "option '--online' takes no value";
        QTest::newRow("a check option on export") << QStringList{"export", "--strict", "site.tv", "menu.txt"}
                                                  << "the options of check do not go with export";
        QTest::newRow("preview with one file") << QStringList{"preview", "site.tv"}
                                               << "wrong number of arguments for preview";
        // "site.tv" and "./site.tv" differ as text but are the same file, so comparing the two
        // arguments as strings would miss this case.
        QTest::newRow("preview over its tree") << QStringList{"preview", "site.tv", "./site.tv"}
                                               << "preview would write the page over its own tree file './site.tv'";
    }

    void refusesBadOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, problem);
        Fixture fixture;
        // Kept for comparison after the run: a refused command must not have touched the tree,
        // above all in the row where preview is told to write over it.
        const QByteArray before = ReadBytes(fixture.dir.filePath("site.tv"));
        const Run run = Cli(arguments, fixture.dir.path());
        // Code 2 stands for a wrong command line, apart from the 1 of a failed check, so a build
        // script can tell the two.
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err.section('\n', 0, 0), "ramure-cli: error: " + problem);
        // section from field 1 returns all that follows the first line, so the hint has to be the
        // only other output.
        QCOMPARE(run.err.section('\n', 1), "Try 'ramure-cli --help'.\n");
        QCOMPARE(run.out, QString());
        QCOMPARE(ReadBytes(fixture.dir.filePath("site.tv")), before);
    }

    void writesThePreview()
    {
        Fixture fixture;
        const QString page = fixture.dir.filePath("preview.html");
        Run run = Cli({"preview", "site.tv", "preview.html"}, fixture.dir.path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        const QByteArray written = ReadBytes(page);
        QVERIFY(written.startsWith("<!DOCTYPE html>"));
        QVERIFY(written.contains("<title>Menu preview: site.tv</title>"));
        // The key gone.html_Missing from kTree arrives as separate arguments, the URL and the
        // message, and the space that ends the key is gone.
        QVERIFY(written.contains("theMenu.addChild(0, \"Document\", \"Gone\", \"gone.html\", \"Missing\");"));

        // To standard output, from standard input.
        QProcess process;
        // Cli closes standard input without writing to it, so this run, which has to feed the tree
        // in, drives its own process.
        process.setWorkingDirectory(fixture.dir.path());
        process.start(RAMURE_CLI_PATH, {"preview", "-", "-"});
        process.write(kTree);
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QByteArray piped = process.readAllStandardOutput();
        // The two pages may differ only in the name of their source. The replacement works on a
        // copy and leaves the page read from the file as it was.
        QCOMPARE(piped, QByteArray(written).replace("site.tv", "standard input"));

        // A tree that does not load writes nothing.
        run = Cli({"preview", "none.tv", "other.html"}, fixture.dir.path());
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!QFile::exists(fixture.dir.filePath("other.html")));
    }
};

QTEST_GUILESS_MAIN(TestCliCheck)
#include "test_cli_check.moc"
