// Which URLs a page may make live links: the scheme as a browser reads it, however the
// author wrote it, and only relative, http, https and mailto URLs let through.

#include "export/safe_link.h"

#include <QtTest>

using namespace ramure;

// Every row runs through both LinkSchemeOf and IsSafeLink, so a URL that is refused for the wrong
// reason still fails on its scheme.
class TestSafeLink : public QObject {
    Q_OBJECT

private slots:
    void readsTheSchemeAsABrowserDoes_data()
    {
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<QByteArray>("scheme"); // empty for a relative URL
        QTest::addColumn<bool>("safe");
        // The scheme is taken as a C string, while url is a QByteArray so that a row can hold a
        // NUL.
        const auto row = [](const char* name, QByteArray url, const char* scheme, bool safe) {
            QTest::newRow(name) << url << QByteArray(scheme) << safe;
        };
        row("javascript", "javascript:alert(1)", "javascript", false);
        row("mixed case", "JaVaScRiPt:alert(1)", "javascript", false);
        row("line break inside", "java\rscript:alert(1)", "javascript", false);
        row("tab inside", "java\tscript:alert(1)", "javascript", false);
        row("leading control", "\x01javascript:alert(1)", "javascript", false);
        row("leading space", " javascript:alert(1)", "javascript", false);
        // The explicit length keeps the bytes after the NUL. Built from the bare literal, the
        // array would end at "ja" and the row would test a relative URL.
        row("NUL and DEL inside", QByteArray("ja\0va\x7fscript:x", 15), "javascript", false);
        row("data", "data:text/html,<script>alert(1)</script>", "data", false);
        row("vbscript", "vbscript:msgbox(1)", "vbscript", false);
        row("file", "file:///etc/passwd", "file", false);
        row("unknown", "foo:bar", "foo", false);
        // Percent escapes are not decoded in a scheme: "jav%61script" is returned as it stands and
        // refused because it is none of the schemes let through.
        row("malformed, kept as unknown", "jav%61script:alert(1)", "jav%61script", false);
        row("beyond ASCII, kept as unknown", "j\xc3\xa0vascript:x", "j\xc3\xa0vascript", false);
        row("http", "http://example.org/", "http", true);
        row("https in capitals", "HTTPS://example.org/", "https", true);
        row("mailto", "mailto:a@b.c", "mailto", true);
        row("https after a line break", "\nhttps://example.org/", "https", true);
        row("page", "page.html", "", true);
        row("up a folder", "../a.html", "", true);
        row("fragment", "#top", "", true);
        row("query", "?q=1", "", true);
        row("network path", "//example.org/path", "", true);
        row("colon after a slash", "docs/a:b.html", "", true);
        // A colon counts only before the first slash, question mark or hash. Here the "?" comes
        // first, so the URL is relative although "javascript:" follows.
        row("colon in a query", "?next=javascript:alert(1)", "", true);
        row("colon in a fragment", "#javascript:alert(1)", "", true);
        // Once the leading space and control are dropped, nothing stands before the colon, so
        // there is no scheme and the URL counts as relative.
        row("nothing before the colon", " \x01:x", "", true);
        row("empty", "", "", true);
    }

    void readsTheSchemeAsABrowserDoes()
    {
        QFETCH(QByteArray, url);
        QFETCH(QByteArray, scheme);
        QFETCH(bool, safe);
        // The view carries the size, so bytes after a NUL reach both functions. It borrows from
        // url, which outlives it here.
        const std::string_view view(url.constData(), static_cast<std::size_t>(url.size()));
        QCOMPARE(QByteArray::fromStdString(LinkSchemeOf(view)), scheme);
        QCOMPARE(IsSafeLink(view), safe);
    }
};

QTEST_GUILESS_MAIN(TestSafeLink)
#include "test_safe_link.moc"
