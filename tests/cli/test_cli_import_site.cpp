// ramure-cli import-site: the tree file of a site folder's pages, what it tells of the
// pages it leaves out, and the folders and command lines it refuses.

#include "support/cli_run.h"
#include "support/files.h"
#include "support/site_fixture.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ramure::testing;

namespace {

using Run = ramure::testing::CliRun;

Run Cli(const QStringList& arguments) { return ramure::testing::RunCli(arguments); }

} // namespace

// Qt Test runs the private slots in the order they are declared, on one object, so the tests share
// dir and whatever earlier ones left in it. Refusals() needs out.tv to be absent from dir, which
// holds because the other tests write site.tv, sitemap.tv or none.tv there, or use a folder of
// their own. A new test must keep off that name.
class TestCliImportSite : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Set in initTestCase() and kept without a trailing slash, because the expected messages are
    // built by appending "/broken.html" to it.
    QString site;

private slots:
    // Runs once before the tests; when a check fails here, Qt Test runs none of them, so they can
    // rely on the fixture being in place.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        WriteSiteFixture(dir.path());
        site = dir.filePath("site");
    }

    // The tree file loads as the editor's, with the pages' own texts in its code page.
    void writesTheSitesTreeFile()
    {
        const QString tree = dir.filePath("site.tv");
        // The pattern follows the two paths here, while the later run to standard output puts
        // "--exclude=old" before them. Both must leave out the same pages, as their bytes are
        // compared.
        const Run run = Cli({"import-site", site, tree, "--exclude", kSiteFixtureExclude});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.isEmpty());
        // A page that cannot be read costs a warning, not the import: the exit code stays 0. The
        // whole of standard error is compared, so a second warning would fail the test.
        QCOMPARE(run.err, (site + "/broken.html: warning: left out: No such file or directory\n").toUtf8());
        const QByteArray bytes = ReadBytes(tree);
        // Fields are parted by TABs and lines end in CRLF. The second field repeats the parent's
        // third one in full, with the text after the underscore and the space at its end; it is
        // empty for the root. Contact therefore carries "index.html_Welcome to the site " from the
        // Home line.
        QVERIFY2(bytes.startsWith("Home\t\tindex.html_Welcome to the site \t1\t2\r\n"
                                  "Contact\tindex.html_Welcome to the site \tcontact.html_ \t3\t\r\n"),
                 bytes.constData());
        // The bytes are Windows-1252: e9 is an accented e, 93 and 94 are curly quotes, c0 is an
        // accented A, where UTF-8 would need several bytes for each. A hex escape in C++ takes
        // every hex digit after it, so the character following one must not be 0-9 or a-f.
        QVERIFY(bytes.contains("\r\nCaf\xe9 \x93menu\x94\tdocs/index.html_ \tdocs/intro.html_\xc0 propos \t3\t\r\n"));
        const Run check = Cli({"check", tree});
        QCOMPARE(check.out, QByteArray("14 nodes, 1 roots, depth 4\n"));
        // To standard output alike.
        const Run out = Cli({"import-site", "--exclude=old", site, "-"});
        QCOMPARE(out.exitCode, 0);
        // "-" must give the very bytes of the file, CRLF included, without any translation on the
        // way.
        QCOMPARE(out.out, bytes);
    }

    // A sitemap gives its pages nested by their paths, its texts from the site folder when
    // one is given; what it leaves out is told once, a broken sitemap writes nothing.
    void writesTheTreeFileOfASitemap()
    {
        const QString sitemaps = RAMURE_FIXTURES "/sitemaps";
        const QString tree = dir.filePath("sitemap.tv");
        const Run run = Cli({"import-site", "--sitemap", sitemaps + "/sitemap.xml", tree});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, (sitemaps + "/sitemap.xml: warning: left out 1 URL not on https://example.org\n").toUtf8());
        // Without a site folder the texts come from the addresses: the host names the root, and
        // getting-started.html becomes "Getting started".
        QVERIFY(ReadBytes(tree).startsWith("example.org\t\t./_ \t1\t2\r\n"
                                           "Getting started\t./_ \tgetting-started.html_ \t3\t\r\n"));

        const Run titled = Cli({"import-site", "--sitemap", sitemaps + "/sitemap.xml", "--site", sitemaps + "/site", "-"});
        QCOMPARE(titled.exitCode, 0);
        // The same sitemap with its pages at hand: the links stay as they were, but titles and
        // descriptions now come from the pages. The root's new description shows up again in its
        // child's second field.
        QVERIFY2(titled.out.startsWith("Example Menus\t\t./_Menus for every site \t1\t2\r\n"
                                       "Start here\t./_Menus for every site \tgetting-started.html_ \t3\t\r\n"),
                 titled.out.constData());

        const QString broken = dir.filePath("broken.xml");
        WriteBytes(broken, "<?xml version=\"1.0\"?>\n<urlset>\n<url><loc>https://a.org/x</loc></url>\n<url>\n");
        const QString none = dir.filePath("none.tv");
        const Run refused = Cli({"import-site", "--sitemap", broken, none});
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(refused.err, (broken + ":4: error: The file is not well-formed: Start-end tags mismatch\n").toUtf8());
        QVERIFY(!QFile::exists(none));
    }

    // A text that a tree file cannot hold (a TAB in the name of a page without a title)
    // fails the import, which writes nothing, unless --lossy replaces it and tells where.
    void textsThatDoNotFit()
    {
        QTemporaryDir folder;
        WriteSitePage(folder.filePath("index.html"), "<title>Home</title>");
        // With no title the file name supplies the node's text, and its TAB would be taken for the
        // end of a field.
        WriteSitePage(folder.filePath("odd\tname.html"), "<p>No title</p>");
        const QString tree = folder.filePath("out.tv");
        const Run strict = Cli({"import-site", folder.path(), tree});
        QCOMPARE(strict.exitCode, 1);
        // The message shows the TAB as the four characters \x09, hence the doubled backslash. Only
        // the start is compared, which leaves the wording of the reason free.
        QVERIFY2(strict.err.startsWith((folder.path() + "/odd\\x09name.html: error: ").toUtf8()), strict.err.constData());
        QCOMPARE(strict.err.count('\n'), 1);
        QVERIFY(!QFile::exists(tree));
        // Runs on the same folder and target as the strict import. Since that one left no file,
        // the tree read below can only come from this run.
        const Run lossy = Cli({"import-site", "--lossy", folder.path(), tree});
        QCOMPARE(lossy.exitCode, 0);
        QVERIFY2(lossy.err.startsWith((folder.path() + "/odd\\x09name.html: warning: replaced ").toUtf8()),
                 lossy.err.constData());
        // The TAB is handled differently in the two places: a space in the title, but %09 in the
        // link, so that the link still leads to the file.
        QVERIFY(ReadBytes(tree).contains("\r\nodd name\tindex.html_ \todd%09name.html_ \t3\t\r\n"));
    }

    // In arguments and messages "@" stands for the temporary folder, whose path is not known until
    // the run. Exit code 1 means that the folder could not be imported, 2 that the command line
    // itself was wrong.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");
        QTest::newRow("missing folder") << QStringList{"import-site", "@/missing", "@/out.tv"} << 1
                                        << "@/missing: error: No such file or directory\n";
        // refusals() makes this folder with nothing but a css subfolder in it, so it exists and
        // can be walked but yields no page.
        QTest::newRow("folder without a page") << QStringList{"import-site", "@/empty", "@/out.tv"} << 1
                                               << "@/empty: error: no HTML page in the folder\n";
        QTest::newRow("one file") << QStringList{"import-site", "@/site"} << 2
                                  << "ramure-cli: error: wrong number of arguments for import-site\n";
        // Once --site has taken its value, a folder and a target remain, the right number of
        // arguments, so the option alone is at fault.
        QTest::newRow("--site without --sitemap")
            << QStringList{"import-site", "--site", "@/site", "@/site", "@/out.tv"} << 2
            << "ramure-cli: error: the option --site goes with import-site --sitemap only: the folder is "
               "import-site's DIR\n";
        QTest::newRow("--exclude with --sitemap")
            << QStringList{"import-site", "--sitemap", "@/sitemap.xml", "--exclude", "x", "@/out.tv"} << 2
            << "ramure-cli: error: the option --exclude goes with a site folder, not with --sitemap\n";
        QTest::newRow("another command's option") << QStringList{"import-site", "--to", "opml", "@/site", "@/out.tv"}
                                                  << 2 << "ramure-cli: error: the option --to does not go with import-site\n";
        QTest::newRow("its option with another command")
            << QStringList{"export", "--sitemap", "@/sitemap.xml", "@/site.tv", "@/out.tv"} << 2
            << "ramure-cli: error: the options of import-site do not go with export\n";
        QTest::newRow("a shared option with another command")
            << QStringList{"export", "--exclude", "old", "@/site.tv", "@/out.tv"} << 2
            << "ramure-cli: error: the option --exclude goes with import-site and check --site only\n";
        QTest::newRow("an empty pattern") << QStringList{"import-site", "--exclude=", "@/site", "@/out.tv"} << 2
                                          << "ramure-cli: error: option '--exclude' needs a pattern\n";
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, err);
        // Runs again for each row; mkpath succeeds when the folders are already there.
        QDir().mkpath(dir.filePath("empty/css"));
        // QFETCH makes a local copy, so filling in the path leaves the table row as it was.
        for (QString& argument : arguments)
            argument.replace('@', dir.path());
        const Run run = Cli(arguments);
        QTEST(run.exitCode, "exitCode");
        // The hint to --help is added here for exit code 2 instead of being repeated in the rows.
        // The code itself has been checked against the row just above, so a wrong one cannot pass
        // by changing the expected text.
        QCOMPARE(QString::fromUtf8(run.err), QString(err).replace('@', dir.path()) +
                                                 (run.exitCode == 2 ? "Try 'ramure-cli --help'.\n" : ""));
        QVERIFY(!QFile::exists(dir.filePath("out.tv")));
    }
};

// Gives the tests a QCoreApplication without a GUI, so they run without a display.
QTEST_GUILESS_MAIN(TestCliImportSite)
#include "test_cli_import_site.moc"
