// The sitemap of an outline: which URLs it names and how, the files it cuts them into,
// and each file validated against the protocol's schemas by xmllint.

#include "interchange/sitemap.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <string>

using namespace ramure;

namespace {

// A page inside a folder, so a relative URL replaces "index.html" and keeps "/dir/", while a URL
// that is only a query keeps the page name too.
const std::string kBase = "https://example.org/dir/index.html";

// The entries differ in their URL alone, so whatever a test sees change comes from the URLs and
// their order.
Outline OutlineOf(const std::vector<std::string>& urls)
{
    Outline outline;
    for (const std::string& url : urls)
        outline.push_back({0, 0, "Entry", url, "", std::nullopt, false, 0, std::nullopt});
    return outline;
}

// A space can separate the locations because one inside a URL is expected as %20. An empty list
// gives "", which is what the rows for left-out URLs compare with.
QString Joined(const std::vector<std::string>& locs)
{
    QStringList joined;
    for (const std::string& loc : locs)
        joined << QString::fromStdString(loc);
    return joined.join(' ');
}

} // namespace

class TestSitemap : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;

    // What xmllint says of text against the schema, "" when it validates.
    QString SchemaProblems(const std::string& text, const QString& schema)
    {
        // Each call reuses this one name; opening with WriteOnly truncates the file, so nothing of
        // a longer earlier text stays behind.
        const QString path = dir.filePath("checked.xml");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size()))
            return "cannot write " + path;
        // QFile buffers its writes, so the file has to be closed before xmllint starts, or the
        // process could read it cut short.
        file.close();
        QProcess xmllint;
        xmllint.start(RAMURE_XMLLINT, {"--noout", "--schema", RAMURE_FIXTURES "/" + schema, path});
        xmllint.waitForFinished(120000);
        return xmllint.exitCode() == 0 ? QString() : QString::fromUtf8(xmllint.readAllStandardError());
    }

private slots:
    // Qt Test runs this before the tests and skips them when it fails, so SchemaProblems can count
    // on the folder.
    void initTestCase() { QVERIFY(dir.isValid()); }

    // Each kind of URL on its own: where it goes, or why it is left out.
    void urlCases_data()
    {
        // QFETCH finds a column by its name and type, so both must match those in urlCases.
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("loc");
        QTest::addColumn<QString>("leftOut");
        const QString base = QString::fromStdString(kBase);
        QTest::newRow("relative") << base << "page.html" << "https://example.org/dir/page.html" << "";
        QTest::newRow("up a folder") << base << "../top.html" << "https://example.org/top.html" << "";
        QTest::newRow("query only") << base << "?q=1" << "https://example.org/dir/index.html?q=1" << "";
        QTest::newRow("absolute, same host") << base << "https://example.org/a.html" << "https://example.org/a.html"
                                             << "";
        // The host matches the base whatever its case, yet the location keeps the spelling of the
        // outline.
        QTest::newRow("host in capitals") << base << "HTTPS://Example.ORG/a.html" << "HTTPS://Example.ORG/a.html"
                                          << "";
        QTest::newRow("network path") << base << "//example.org/c.html" << "https://example.org/c.html" << "";
        QTest::newRow("fragment dropped") << base << "page.html#part" << "https://example.org/dir/page.html" << "";
        QTest::newRow("with &") << base << "a.html?x=1&y=2" << "https://example.org/dir/a.html?x=1&y=2" << "";
        // The escapes are those of the UTF-8 bytes: é is C3 A9, hence %C3%A9.
        QTest::newRow("non-ASCII path") << base << "café.html" << "https://example.org/dir/caf%C3%A9.html" << "";
        QTest::newRow("space and quote") << base << "a b\".html" << "https://example.org/dir/a%20b%22.html" << "";
        // The percent is followed by ".h", not by two hex digits, so it is no escape and becomes
        // %25 itself.
        QTest::newRow("lone percent") << base << "100%.html" << "https://example.org/dir/100%25.html" << "";
        QTest::newRow("IDNA host") << "https://bücher.example/" << "seite.html"
                                   << "https://xn--bcher-kva.example/seite.html" << "";
        QTest::newRow("other host") << base << "https://other.org/" << ""
                                    << "left out 1 URL: 1 of another host";
        QTest::newRow("other host by network path") << base << "//other.org/c.html" << ""
                                                    << "left out 1 URL: 1 of another host";
        // The host is that of the base and only the scheme differs, http against https; it is
        // still counted as another host.
        QTest::newRow("other scheme") << base << "http://example.org/" << ""
                                      << "left out 1 URL: 1 of another host";
        // The leading space and the capitals must not hide the scheme, which the message gives in
        // lower case.
        QTest::newRow("javascript:") << base << " JavaScript:alert(1)" << "" << "left out 1 URL: 1 javascript:";
        QTest::newRow("data:") << base << "data:text/html,x" << "" << "left out 1 URL: 1 data:";
        QTest::newRow("mailto:") << base << "mailto:me@example.org" << "" << "left out 1 URL: 1 mailto:";
        // Resolved, this would be the base page itself, but it is left out and counted, unlike
        // "page.html#part" above, which only loses its fragment.
        QTest::newRow("fragment only") << base << "#top" << "" << "left out 1 URL: 1 fragment only";
        // An entry without a URL is neither a location nor counted as left out, so both texts are
        // empty.
        QTest::newRow("no URL") << base << "" << "" << "";
        QTest::newRow("too long") << base << QString(2100, 'p') << "" << "left out 1 URL: 1 longer than 2,048 characters";
    }
    void urlCases()
    {
        QFETCH(QString, base);
        QFETCH(QString, url);
        QFETCH(QString, loc);
        QFETCH(QString, leftOut);
        const SitemapUrls urls = SitemapUrlsOf(OutlineOf({url.toStdString()}), base.toStdString());
        QCOMPARE(Joined(urls.locs), loc);
        QCOMPARE(QString::fromStdString(urls.leftOut.Describe()), leftOut);
    }

    // Every distinct page once, in outline order, and what was left out in one line.
    void outlineOrderOnce()
    {
        // Of the nine URLs two are kept and five left out. The other two, "b.html#x" and the
        // absolute a.html, repeat a kept page once resolved and are counted nowhere.
        const SitemapUrls urls = SitemapUrlsOf(
            OutlineOf({"b.html", "a.html", "https://other.org/", "b.html#x", "javascript:void(0)", "#top",
                       "https://example.org/dir/a.html", "javascript:x", "mailto:me@example.org"}),
            kBase);
        QCOMPARE(Joined(urls.locs), QString("https://example.org/dir/b.html https://example.org/dir/a.html"));
        // The reasons come in an order of their own: mailto: stands before the fragment, though
        // "#top" comes first in the outline.
        QCOMPARE(QString::fromStdString(urls.leftOut.Describe()),
                 QString("left out 5 URLs: 1 of another host, 2 javascript:, 1 mailto:, 1 fragment only"));
    }

    void baseUrls_data()
    {
        // A base needs both a scheme and a host; a port is allowed, and the path may be missing.
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("absolute");
        QTest::newRow("site") << "https://example.org/" << true;
        QTest::newRow("no path") << "https://example.org" << true;
        QTest::newRow("page") << "http://example.org:8080/a/b.html" << true;
        QTest::newRow("no scheme") << "example.org/" << false;
        QTest::newRow("network path") << "//example.org/" << false;
        QTest::newRow("no host") << "https:///path" << false;
        QTest::newRow("scheme alone") << "https:" << false;
        QTest::newRow("relative") << "/dir/" << false;
        QTest::newRow("empty") << "" << false;
        // U+0300 is a combining mark, with which no label of an internationalized domain name may
        // begin.
        QTest::newRow("host that is no domain name") << "https://\u0300x.example/" << false;
    }
    void baseUrls()
    {
        QFETCH(QString, base);
        QFETCH(bool, absolute);
        QCOMPARE(IsAbsoluteBaseUrl(base.toStdString()), absolute);
    }

    // The file is the protocol's, its locations XML-escaped.
    void writtenFileValidates()
    {
        // The & and the quotes pass through SitemapUrlsOf as they are; WriteSitemaps turns them
        // into &amp; and &apos;.
        const SitemapUrls urls = SitemapUrlsOf(OutlineOf({"a.html?x=1&y='2'", "café.html", "index.html"}), kBase);
        const std::vector<std::string> files = WriteSitemaps(urls.locs);
        // QCOMPARE leaves the test when it fails, so files[0] is not reached with an empty list.
        QCOMPARE(files.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(files[0]),
                 QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
                         "  <url><loc>https://example.org/dir/a.html?x=1&amp;y=&apos;2&apos;</loc></url>\n"
                         "  <url><loc>https://example.org/dir/caf%C3%A9.html</loc></url>\n"
                         "  <url><loc>https://example.org/dir/index.html</loc></url>\n"
                         "</urlset>\n"));
        QCOMPARE(SchemaProblems(files[0], "sitemap.xsd"), QString());
        // An outline with no page still gives a valid, empty sitemap.
        QCOMPARE(SchemaProblems(WriteSitemaps({}).at(0), "sitemap.xsd"), QString());
    }

    // 50,000 URLs fit one file; one more makes two, each valid, and an index that names them.
    void splitAtTheUrlLimit()
    {
        // A line takes at most 59 bytes here, about 3 MB in all, so only the number of URLs can
        // cause the split.
        std::vector<std::string> locs;
        for (int n = 0; n < 50000; ++n)
            locs.push_back("https://example.org/page" + std::to_string(n) + ".html");
        QCOMPARE(WriteSitemaps(locs).size(), std::size_t(1));
        locs.push_back("https://example.org/last.html");
        const std::vector<std::string> files = WriteSitemaps(locs);
        QCOMPARE(files.size(), std::size_t(2));
        // The last URL is the one without "page" in it, so this shows that no URL of the first
        // file is repeated in the second.
        QCOMPARE(files[1].find("page"), std::string::npos);
        QVERIFY(files[1].find("<loc>https://example.org/last.html</loc>") != std::string::npos);
        QCOMPARE(SchemaProblems(files[0], "sitemap.xsd"), QString());
        QCOMPARE(SchemaProblems(files[1], "sitemap.xsd"), QString());

        // The names are resolved against the base like relative URLs, so "sitemap1.xml" takes the
        // place of "index.html".
        const std::string index = WriteSitemapIndex(kBase, {"sitemap1.xml", "sitemap2.xml"});
        QCOMPARE(QString::fromStdString(index),
                 QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
                         "  <sitemap><loc>https://example.org/dir/sitemap1.xml</loc></sitemap>\n"
                         "  <sitemap><loc>https://example.org/dir/sitemap2.xml</loc></sitemap>\n"
                         "</sitemapindex>\n"));
        QCOMPARE(SchemaProblems(index, "siteindex.xsd"), QString());
        // A file's name is no query, fragment or scheme.
        QCOMPARE(QString::fromStdString(WriteSitemapIndex("https://example.org/", {"a:b?c#d é.xml"})),
                 QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
                         "  <sitemap><loc>https://example.org/a:b%3Fc%23d%20%C3%A9.xml</loc></sitemap>\n"
                         "</sitemapindex>\n"));
    }

    // Long URLs reach 50 MB (counted with CR LF line ends) before 50,000 of them.
    void splitAtTheByteLimit()
    {
        // Each URL has at most 2,025 characters, within the limit of 2,048. With its tags and CR
        // LF a line takes up to 2,051 bytes, so 27,000 come to about 55 million: too much for one
        // file, but not for two.
        const std::string path(2000, 'p');
        std::vector<std::string> locs;
        for (int n = 0; n < 27000; ++n)
            locs.push_back("https://example.org/" + std::to_string(n) + path);
        const std::vector<std::string> files = WriteSitemaps(locs);
        QCOMPARE(files.size(), std::size_t(2));
        std::size_t urls = 0;
        std::vector<std::size_t> bytes;
        for (const std::string& file : files) {
            const auto lines = static_cast<std::size_t>(std::count(file.begin(), file.end(), '\n'));
            // The files end their lines with LF alone, so one byte is added per line for the CR.
            bytes.push_back(file.size() + lines);
            QVERIFY(bytes.back() <= kSitemapMaxBytes);
            // Three lines hold no URL: the XML declaration and the opening and closing urlset
            // tags.
            urls += lines - 3;
        }
        // The cut between the files neither loses a URL nor writes one twice.
        QCOMPARE(urls, locs.size());
        // The first file is full: one more URL would not have fitted.
        QVERIFY(bytes[0] > kSitemapMaxBytes - 2100);
    }
};

// No application object is created, so no event loop runs, and SchemaProblems has to block until
// xmllint ends.
QTEST_APPLESS_MAIN(TestSitemap)
#include "test_sitemap.moc"
