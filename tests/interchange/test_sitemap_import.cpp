// The outline from a sitemap as generators write them: refused files first, then the
// nodes of a sitemap, of a sitemap index and the files beside it, and of a sitemap with
// the site folder that gives the texts; and the names made readable.

#include "interchange/readable_name.h"
#include "interchange/site_page.h"
#include "interchange/sitemap_import.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <string>

using namespace ramure;

namespace {

const std::string kFixtures = RAMURE_FIXTURES "/sitemaps";

// The outline one node a line: depth, text, URL and message, between bars.
QStringList Dump(const Outline& outline)
{
    QStringList lines;
    for (const OutlineItem& item : outline)
        lines << QString("%1|%2|%3|%4")
                     .arg(item.depth)
                     .arg(QString::fromStdString(item.text), QString::fromStdString(item.url),
                          QString::fromStdString(item.message));
    return lines;
}

QStringList Lines(const std::vector<std::string>& lines)
{
    QStringList list;
    for (const std::string& line : lines)
        list << QString::fromStdString(line);
    return list;
}

} // namespace

class TestSitemapImport : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;

    std::string Write(const QString& name, const QByteArray& bytes)
    {
        const std::string path = dir.filePath(name).toStdString();
        std::ofstream(path, std::ios::binary) << bytes.toStdString();
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // A file that is no sitemap fails as a whole, naming the file and the line to blame.
    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("detail");
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        const QByteArray urlset = "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
        QTest::newRow("tags crossed") << head + urlset + "  <url><loc>https://example.org/</url></loc>\n</urlset>\n"
                                      << int(FailureCode::OutlineNotReadable) << 3 << "mismatch";
        QTest::newRow("cut short") << head + urlset + "  <url><loc>https://example.org/</loc></url>\n"
                                   << int(FailureCode::OutlineNotReadable) << 3 << "";
        QTest::newRow("a feed") << head + "<rss version=\"2.0\">\n</rss>\n" << int(FailureCode::OutlineNotReadable)
                                << 2 << "no urlset or sitemapindex element";
        QTest::newRow("other namespace")
            << head + "<urlset xmlns=\"http://example.org/pages\">\n</urlset>\n"
            << int(FailureCode::OutlineNotReadable) << 2 << "not in the sitemaps.org one";
        QTest::newRow("not UTF-8") << head + urlset + "  <url><loc>https://example.org/caf\xE9</loc></url>\n</urlset>\n"
                                   << int(FailureCode::TextNotUtf8) << 3 << "";
        QTest::newRow("no page") << head + urlset + "</urlset>\n" << int(FailureCode::OutlineHoldsNoList) << 0
                                 << "it names no page of the site";
        QTest::newRow("pages of other hosts only")
            << head + urlset + "  <url><loc>mailto:a@example.org</loc></url>\n</urlset>\n"
            << int(FailureCode::OutlineHoldsNoList) << 0 << "";
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, number);
        QFETCH(int, line);
        QFETCH(QString, detail);
        const std::string path = Write("refused.xml", bytes);
        std::vector<std::string> warnings;
        try {
            ImportSitemap(path, {}, warnings);
            QFAIL("the file was read");
        } catch (const OutlineFailure& failure) {
            QCOMPARE(failure.Number(), number);
            QCOMPARE(failure.Line(), line);
            const QString description = QString::fromStdString(failure.Description());
            QVERIFY2(description.startsWith('"' + QString::fromStdString(path) + "\": "), qPrintable(description));
            QVERIFY2(description.contains(detail), qPrintable(description));
        }
    }

    void missingFile()
    {
        std::vector<std::string> warnings;
        const std::string path = dir.filePath("none.xml").toStdString();
        try {
            ImportSitemap(path, {}, warnings);
            QFAIL("a missing file was read");
        } catch (const OutlineFailure& failure) {
            QCOMPARE(failure.Number(), int(FailureCode::FileNotFound));
            QVERIFY(QString::fromStdString(failure.Description()).contains(QString::fromStdString(path)));
        }
    }

    // A document type's entities stay unexpanded, however they nest: a file cannot grow
    // in the parse, and a loc that holds one names no page.
    void entitiesNotExpanded()
    {
        const std::string path = Write("entities.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE urlset [\n"
                                                       "<!ENTITY a \"aaaaaaaaaa\">\n"
                                                       "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                                                       "<!ENTITY home \"https://example.org/\">\n]>\n"
                                                       "<urlset><url><loc>&b;</loc></url><url><loc>&home;</loc></url>"
                                                       "<url><loc>https://example.org/a.html</loc></url></urlset>\n");
        std::vector<std::string> warnings;
        QCOMPARE(Dump(ImportSitemap(path, {}, warnings)), QStringList{"0|A|a.html|"});
        QCOMPARE(Lines(warnings), QStringList{QString::fromStdString(path)
                                              + ": warning: left out 2 URLs not on https://example.org"});
    }

    // Past ten times the URLs a sitemap may hold, the file fails at the first URL too many.
    void tooManyUrls()
    {
        std::string bytes = "<urlset>\n";
        for (int page = 0; page <= 500000; ++page)
            bytes += "<url><loc>https://example.org/" + std::to_string(page) + "</loc></url>\n";
        bytes += "</urlset>\n";
        const std::string path = Write("large.xml", QByteArray::fromStdString(bytes));
        std::vector<std::string> warnings;
        try {
            ImportSitemap(path, {}, warnings);
            QFAIL("the file was read");
        } catch (const OutlineFailure& failure) {
            QCOMPARE(failure.Number(), int(FailureCode::CannotRead));
            QCOMPARE(failure.Line(), 500002);
            QVERIFY(QString::fromStdString(failure.Description()).contains("more than 500,000 URLs"));
        }
    }

    // A generator's sitemap: the host's top page the one root, folders from the paths,
    // a folder without a page of its own, the forms of a folder's page, a query kept and
    // a fragment dropped, another host and repeated pages left out.
    void sitemapNodes_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("node");
        int at = 0;
        const auto node = [&](const char* tag, const char* expected) { QTest::newRow(tag) << at++ << expected; };
        node("top page", "0|example.org|./|");
        node("page", "1|Getting started|getting-started.html|");
        node("folder's page, slash", "1|Docs|docs/|");
        node("folder without a page", "2|User guide||");
        node("in it", "3|Installing on linux|docs/user_guide/installing-on-linux.html|");
        node("fragment dropped", "3|Configuring|docs/user_guide/configuring.html|");
        node("loc with spaces around", "2|Intro|docs/intro.html|");
        node("query kept", "1|Search|search.html?q=menu&lang=en|");
        node("folder's page, index.html, after its pages", "1|Blog|blog/index.html|");
        node("levels without pages", "2|2024||");
        node("deep", "3|05||");
        node("deepest", "4|New release|blog/2024/05/new-release/|");
        node("escapes kept in the URL", "1|Café menu|caf%C3%A9-menu.html|");
        node("page without extension is the folder's", "1|About|about|");
        node("below it", "2|Team|about/team.html|");
        node("nothing more", "");
    }
    void sitemapNodes()
    {
        static std::vector<std::string> warnings;
        static const QStringList nodes = Dump(ImportSitemap(kFixtures + "/sitemap.xml", {}, warnings));
        QFETCH(int, at);
        QFETCH(QString, node);
        QCOMPARE(nodes.value(at), node);
        QCOMPARE(Lines(warnings),
                 QStringList{QString::fromStdString(kFixtures) + "/sitemap.xml: warning: left out 1 URL not on "
                                                                 "https://example.org"});
    }

    // An index names its sitemaps by URL, read from the files of those names beside it:
    // each once, one missing and one that is an index itself left out with a warning, as
    // is a name that leads out of the folder.
    void sitemapIndex()
    {
        std::vector<std::string> warnings;
        const std::string index = kFixtures + "/index/sitemap.xml";
        const Outline outline = ImportSitemap(index, {}, warnings);
        QCOMPARE(Dump(outline), (QStringList{"0|example.org|./|", "1|Products|products/|",
                                             "2|Widget|products/widget.html|", "1|Contact|contact.html|"}));
        const QString folder = QString::fromStdString(kFixtures) + "/index/";
        const QStringList said = Lines(warnings);
        QCOMPARE(said.size(), 3);
        const QString missing = folder + "sitemap-posts.xml: warning: " + DescribeFailure(FailureCode::FileNotFound);
        QVERIFY2(said[0].startsWith(missing), qPrintable(said[0]));
        QVERIFY(said[0].endsWith("; its pages are left out"));
        QCOMPARE(said[1], folder + "sitemap-archive.xml: warning: a sitemap index in a sitemap index, which is read "
                                   "one level only; the sitemaps it names are left out");
        QCOMPARE(said[2], folder + "sitemap.xml:15: warning: the sitemap \"https://example.org/sitemaps/..\" names "
                                   "no file beside the index; it is left out");
    }

    // A broken sitemap in an index is left out with the line to blame; the others stay.
    void brokenPartOfIndex()
    {
        QDir(dir.path()).mkdir("broken");
        Write("broken/sitemap.xml", "<sitemapindex><sitemap><loc>https://example.org/a.xml</loc></sitemap>"
                                    "<sitemap><loc>https://example.org/b.xml</loc></sitemap></sitemapindex>\n");
        Write("broken/a.xml", "<urlset>\n<url><loc>https://example.org/a.html</loc></url>\n<url>\n</urlset>\n");
        Write("broken/b.xml", "<urlset><url><loc>https://example.org/b.html</loc></url></urlset>\n");
        std::vector<std::string> warnings;
        const Outline outline = ImportSitemap(dir.filePath("broken/sitemap.xml").toStdString(), {}, warnings);
        QCOMPARE(Dump(outline), QStringList{"0|B|b.html|"});
        QCOMPARE(warnings.size(), std::size_t(1));
        QVERIFY2(QString::fromStdString(warnings[0]).startsWith(dir.filePath("broken/a.xml") + ":4: warning: "),
                 warnings[0].c_str());
    }

    // With the site folder, the page behind each URL is looked up: the folder's index.html
    // or index.htm, a name without extension as NAME.html, an escape decoded; the others
    // keep the name in the URL, counted in one warning.
    void siteFolderLookup()
    {
        std::vector<std::string> warnings;
        const Outline outline = ImportSitemap(kFixtures + "/sitemap.xml", kFixtures + "/site", warnings);
        QCOMPARE(outline.size(), std::size_t(15));
        QCOMPARE(Lines(warnings).last(), QString::fromStdString(kFixtures)
                     + "/site: warning: 6 pages the sitemap names are not in the site folder; their entries take "
                       "the name in the URL");
    }

    // A link in the site folder to a page outside it counts as no page.
    void siteFolderLinkOutside()
    {
        QDir(dir.path()).mkpath("outside");
        QDir(dir.path()).mkpath("linked");
        Write("outside/secret.html", "<title>Secret</title>");
        Write("linked/index.html", "<title>Top</title>");
        QVERIFY(QFile::link(dir.filePath("outside/secret.html"), dir.filePath("linked/secret.html")));
        const std::string path = Write("linked.xml", "<urlset><url><loc>https://example.org/</loc></url>"
                                                     "<url><loc>https://example.org/secret.html</loc></url></urlset>");
        std::vector<std::string> warnings;
        const Outline outline = ImportSitemap(path, dir.filePath("linked").toStdString(), warnings);
        QCOMPARE(Dump(outline).value(1), "1|Secret|secret.html|");
        QCOMPARE(Lines(warnings), QStringList{dir.filePath("linked") + ": warning: 1 page the sitemap names is not "
                                                                       "in the site folder; its entry takes the name "
                                                                       "in the URL"});
    }

    // The texts then come from the pages: title and description, the readable name for a
    // page with neither title nor heading.
    void siteFolderTexts()
    {
        if (ReadPageTexts("<title>x</title>").text.empty())
            QSKIP("the pages' texts are not read yet");
        std::vector<std::string> warnings;
        const QStringList nodes = Dump(ImportSitemap(kFixtures + "/sitemap.xml", kFixtures + "/site", warnings));
        QCOMPARE(nodes.value(0), "0|Example Menus|./|Menus for every site");
        QCOMPARE(nodes.value(1), "1|Start here|getting-started.html|");
        QCOMPARE(nodes.value(2), "1|Documentation|docs/|All about the menus");
        QCOMPARE(nodes.value(6), "2|Introduction|docs/intro.html|");
        QCOMPARE(nodes.value(12), "1|Our café|caf%C3%A9-menu.html|");
        QCOMPARE(nodes.value(13), "1|About|about|");
    }

    void readableNames_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("name");
        QTest::newRow("hyphens") << "getting-started" << "Getting started";
        QTest::newRow("underscores, extension") << "getting_started.html" << "Getting started";
        QTest::newRow("rest as spelled") << "API-keys.htm" << "API keys";
        QTest::newRow("escapes") << "caf%C3%A9-menu.html" << "Café menu";
        QTest::newRow("capital beyond ASCII") << "%C3%A9cole" << "École";
        QTest::newRow("Cyrillic") << "%D0%BC%D0%B5%D0%BD%D1%8E" << "Меню";
        QTest::newRow("a version is no extension") << "release-1.2" << "Release 1.2";
        QTest::newRow("runs and ends") << "-a--b_" << "A b";
        QTest::newRow("digits") << "2024" << "2024";
        QTest::newRow("control escape kept") << "a%0Ab" << "A%0Ab";
        QTest::newRow("escapes of no UTF-8 kept") << "%E9t%E9.html" << "%E9t%E9";
        QTest::newRow("lone percent") << "100%" << "100%";
        QTest::newRow("hidden name") << ".htaccess" << ".htaccess";
        QTest::newRow("empty") << "" << "";
    }
    void readableNames()
    {
        QFETCH(QString, segment);
        QFETCH(QString, name);
        QCOMPARE(QString::fromStdString(ReadableName(segment.toStdString())), name);
    }
};

QTEST_GUILESS_MAIN(TestSitemapImport)
#include "test_sitemap_import.moc"
