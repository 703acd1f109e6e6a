// ramure-cli export --to sitemap: the example site's sitemap, the command lines it
// refuses, and the split into numbered files behind an index.

#include "support/cli_run.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Run = ramure::testing::CliRun;

Run Cli(const QStringList& arguments) { return ramure::testing::RunCli(arguments); }

// The macro has to expand to a string literal, since it is joined to the path at compile time.
const QString kSite = RAMURE_SOURCE_DIR "/examples/site.tv";

// Reads without text translation, so that CRLF can be compared. A file that cannot be opened gives
// "<missing>", which a failed comparison then shows, instead of passing for an empty file.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// The tests share one temporary folder and keep apart by file name: sitemap.xml, refused.xml, and
// many.tv with the map and part files. Names need care here, as an export that splits also writes
// numbered neighbours of the file it is given.
class TestCliSitemap : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }

    // What xmllint says of the file at path against the schema, "" when it validates.
    static QString SchemaProblems(const QString& path, const QString& schema)
    {
        QProcess xmllint;
        // The arguments go to xmllint as a list, with no shell between, so paths with spaces need
        // no quoting.
        xmllint.start(RAMURE_XMLLINT, {"--noout", "--schema", RAMURE_FIXTURES "/" + schema, path});
        // The limit is two minutes, as one of the files checked holds 50,000 URLs.
        xmllint.waitForFinished(120000);
        // The exit code decides, not whether standard error is empty: xmllint writes there that a
        // file validates, too.
        return xmllint.exitCode() == 0 ? QString() : QString::fromUtf8(xmllint.readAllStandardError());
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // The example outline's pages, each once, on the base's host; a file and standard output alike.
    void exampleSite()
    {
        const QString path = Path("sitemap.xml");
        const Run run = Cli({"export", "--to", "sitemap", "--base-url", "https://example.org/", kSite, path});
        QCOMPARE(run.exitCode, 0);
        const QByteArray written = Read(path);
        QVERIFY(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<urlset"));
        QVERIFY(written.contains("<url><loc>https://example.org/index.html</loc></url>\r\n"));
        QVERIFY(written.contains("<loc>https://example.org/articles/web/menus.html</loc>"));
        // The closing tag is part of the searched text, so a longer address that merely begins the
        // same way is not counted.
        QCOMPARE(written.count("<loc>https://example.org/index.html</loc>"), 1);
        QCOMPARE(SchemaProblems(path, "sitemap.xsd"), QString());

        const Run toOutput = Cli({"export", "--to=sitemap", "--base-url=https://example.org/", kSite, "-"});
        QCOMPARE(toOutput.exitCode, 0);
        QCOMPARE(toOutput.out, written);
        // Messages must not depend on the target either, and none may slip into the sitemap on
        // standard output.
        QCOMPARE(toOutput.err, run.err);
    }

    // A bad command line is told in one line, exit 2, and nothing is written.
    void refused_data()
    {
        // The rows stop before the tree file and the target, which refused() appends to each. The
        // error column holds the start of the message after "ramure-cli: error: ".
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("no base URL") << QStringList{"export", "--to", "sitemap"}
                                     << QByteArray("export --to sitemap needs --base-url URL");
        QTest::newRow("relative base URL") << QStringList{"export", "--to", "sitemap", "--base-url", "/site/"}
                                           << QByteArray("option '--base-url' takes an absolute URL");
        // "https:x" has a scheme but no host, so testing for a scheme alone would let it through.
        QTest::newRow("base URL without host") << QStringList{"export", "--to", "sitemap", "--base-url", "https:x"}
                                               << QByteArray("option '--base-url' takes an absolute URL");
        QTest::newRow("base URL without sitemap") << QStringList{"export", "--base-url", "https://example.org/"}
                                                  << QByteArray("the option --base-url goes with export --to sitemap");
        QTest::newRow("sitemap with convert") << QStringList{"convert", "--to", "sitemap"}
                                              << QByteArray("the option --to sitemap goes with export only");
        QTest::newRow("with --encoding")
            << QStringList{"export", "--to", "sitemap", "--base-url", "https://example.org/", "--encoding", "utf-8"}
            << QByteArray("the option --encoding goes with the menu script");
    }
    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, error);
        const QString path = Path("refused.xml");
        // Appends to the local copy that QFETCH made. The example tree is a real input, which
        // leaves the options as the reason for the refusal.
        const Run run = Cli(arguments << kSite << path);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith("ramure-cli: error: " + error), run.err.constData());
        // The rows share this one path, so a file written by any of them would fail the later ones
        // as well.
        QVERIFY(!QFile::exists(path));
    }

    // 50,001 pages: two numbered files beside the named one, which is their index; left-out
    // URLs are counted in one line. Standard output cannot take them.
    void splitBehindAnIndex()
    {
        QByteArray tree;
        // Counts from 0 to 50000 inclusive, which makes 50,001 pages, one more than the sitemap
        // protocol allows in a file. The last is p50000.html.
        for (int n = 0; n <= 50000; ++n)
            tree += "Page\t\tp" + QByteArray::number(n) + ".html_ \t1\t2\r\n";
        // One link of each kind that a sitemap cannot list. They are left out before the split, so
        // the total stays at 50,001.
        tree += "Out\t\thttps://other.org/_ \t1\t2\r\nScript\t\tjavascript:go()_ \t1\t2\r\nTop\t\t#top_ \t1\t2\r\n";
        const QString treePath = Path("many.tv");
        QFile file(treePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(tree);
        // Closing flushes the tree to disk before the command line tool reads it.
        file.close();

        const QString index = Path("map.xml");
        const Run run = Cli({"export", "--to", "sitemap", "--base-url", "https://example.org/site/", treePath, index});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray("ramure-cli: left out 3 URLs: 1 of another host, 1 javascript:, 1 fragment only\n"));
        // The number goes in before the extension, map.xml giving map1.xml and map2.xml. The index
        // addresses the parts under the base URL, /site/ included, not by their place on disk.
        QCOMPARE(Read(index),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                            "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n"
                            "  <sitemap><loc>https://example.org/site/map1.xml</loc></sitemap>\r\n"
                            "  <sitemap><loc>https://example.org/site/map2.xml</loc></sitemap>\r\n"
                            "</sitemapindex>\r\n"));
        QCOMPARE(SchemaProblems(index, "siteindex.xsd"), QString());
        QCOMPARE(SchemaProblems(Path("map1.xml"), "sitemap.xsd"), QString());
        QCOMPARE(SchemaProblems(Path("map2.xml"), "sitemap.xsd"), QString());
        // The first part is filled to the limit and the 50,001st page goes to the second: 50,000 +
        // 1.
        QCOMPARE(Read(Path("map1.xml")).count("<url>"), 50000);
        QVERIFY(Read(Path("map2.xml")).contains("<url><loc>https://example.org/site/p50000.html</loc></url>"));

        const Run toOutput = Cli({"export", "--to", "sitemap", "--base-url", "https://example.org/", treePath, "-"});
        QCOMPARE(toOutput.exitCode, 1);
        QVERIFY(toOutput.out.isEmpty());
        // Looks for the message anywhere in standard error, so other lines may come before it.
        QVERIFY2(toOutput.err.contains("ramure-cli: error: the sitemap of 50001 URLs takes 2 files and an index, which "
                                       "standard output cannot hold"),
                 toOutput.err.constData());

        // A part never replaces the tree file it was made from.
        const QString treeAsPart = Path("part1.xml");
        // Exporting to part.xml would name its first part part1.xml, which is the very file the
        // tree is read from.
        QVERIFY(QFile::copy(treePath, treeAsPart));
        const Run overTree =
            Cli({"export", "--to", "sitemap", "--base-url", "https://example.org/", treeAsPart, Path("part.xml")});
        QCOMPARE(overTree.exitCode, 1);
        QVERIFY2(overTree.err.contains("ramure-cli: error: export would write a part of the sitemap over its own "
                                       "tree file"),
                 overTree.err.constData());
        QCOMPARE(Read(treeAsPart), tree);
        // Neither the index nor the second part may be left behind, although only the first part
        // clashes with the tree.
        QVERIFY(!QFile::exists(Path("part.xml")) && !QFile::exists(Path("part2.xml")));
    }
};

// Creates no application object; waiting for xmllint with waitForFinished needs no running event
// loop.
QTEST_APPLESS_MAIN(TestCliSitemap)
#include "test_cli_sitemap.moc"
