// URL references resolved against a base: RFC 3986's examples (section 5.4), every one.

#include "interchange/url_reference.h"

#include <QtTest>

using namespace ramure;

class TestUrlReference : public QObject {
    Q_OBJECT

private slots:
    void resolve_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("target");
        // Each row is named after its reference, so a failing case shows which reference broke.
        // addRow takes a printf format, so the text goes in through "%s" and is not read as a
        // format itself.
        const auto row = [](const char* reference, const char* target) {
            QTest::addRow("%s", reference) << QString(reference) << QString(target);
        };
        // Normal examples (5.4.1).
        row("g:h", "g:h");
        row("g", "http://a/b/c/g");
        row("./g", "http://a/b/c/g");
        row("g/", "http://a/b/c/g/");
        row("/g", "http://a/g");
        row("//g", "http://g");
        // With no path of its own, the reference keeps the base path whole, "d;p" included, and
        // replaces just the query "q".
        row("?y", "http://a/b/c/d;p?y");
        row("g?y", "http://a/b/c/g?y");
        row("#s", "http://a/b/c/d;p?q#s");
        row("g#s", "http://a/b/c/g#s");
        row("g?y#s", "http://a/b/c/g?y#s");
        row(";x", "http://a/b/c/;x");
        row("g;x", "http://a/b/c/g;x");
        row("g;x?y#s", "http://a/b/c/g;x?y#s");
        row("", "http://a/b/c/d;p?q");
        row(".", "http://a/b/c/");
        row("./", "http://a/b/c/");
        row("..", "http://a/b/");
        row("../", "http://a/b/");
        row("../g", "http://a/b/g");
        row("../..", "http://a/");
        row("../../", "http://a/");
        row("../../g", "http://a/g");
        // Abnormal examples (5.4.2).
        row("../../../g", "http://a/g");
        // The base directory /b/c/ is two levels deep, so the third and fourth ".." have nothing
        // left to remove and the path stops at "/".
        row("../../../../g", "http://a/g");
        row("/./g", "http://a/g");
        row("/../g", "http://a/g");
        row("g.", "http://a/b/c/g.");
        row(".g", "http://a/b/c/.g");
        row("g..", "http://a/b/c/g..");
        row("..g", "http://a/b/c/..g");
        row("./../g", "http://a/b/g");
        row("./g/.", "http://a/b/c/g/");
        row("g/./h", "http://a/b/c/g/h");
        row("g/../h", "http://a/b/c/h");
        row("g;x=1/./y", "http://a/b/c/g;x=1/y");
        // ";x=1" belongs to its segment, so ".." takes "g;x=1" away as one piece.
        row("g;x=1/../y", "http://a/b/c/y");
        // Dot segments are removed in the path alone; after "?" or "#" they are plain text and
        // stay.
        row("g?y/./x", "http://a/b/c/g?y/./x");
        row("g?y/../x", "http://a/b/c/g?y/../x");
        row("g#s/./x", "http://a/b/c/g#s/./x");
        row("g#s/../x", "http://a/b/c/g#s/../x");
        row("http:g", "http:g"); // strict parsers keep the scheme
    }
    void resolve()
    {
        QFETCH(QString, reference);
        QFETCH(QString, target);
        QCOMPARE(QString::fromStdString(ResolveUrl("http://a/b/c/d;p?q", reference.toStdString())), target);
    }

    // A base with a host and no path takes "/" before a relative path; empty parts stay.
    void baseWithoutPath()
    {
        QCOMPARE(ResolveUrl("https://example.org", "page.html"), std::string("https://example.org/page.html"));
        // "?" is a query that is present but empty: the result ends in "?", where a reference
        // without a query would not.
        QCOMPARE(ResolveUrl("https://example.org/dir/", "?"), std::string("https://example.org/dir/?"));
        // Splitting must tell an empty query and fragment from absent ones, or joining would give
        // back "a:".
        QCOMPARE(JoinUrl(SplitUrl("a:?#")), std::string("a:?#"));
    }
};

QTEST_APPLESS_MAIN(TestUrlReference)
#include "test_url_reference.moc"
