// The URL an entry gets for a page of the site: written so that the link check finds the
// same page again, and readable where it can be.

#include "check/link_check.h"
#include "interchange/page_url.h"

#include <QtTest>

using namespace ramure;

class TestPageUrl : public QObject {
    Q_OBJECT

private slots:
    void leadsBackToThePage_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("url");
        QTest::newRow("plain") << QByteArray("docs/intro.html") << QByteArray("docs/intro.html");
        QTest::newRow("a space") << QByteArray("my page.html") << QByteArray("my%20page.html");
        QTest::newRow("a percent sign") << QByteArray("100%.html") << QByteArray("100%25.html");
        QTest::newRow("what ends a path") << QByteArray("faq#1?.html") << QByteArray("faq%231%3F.html");
        QTest::newRow("delimiters") << QByteArray("a\"<>[\\]^`{|}.html")
                                    << QByteArray("a%22%3C%3E%5B%5C%5D%5E%60%7B%7C%7D.html");
        QTest::newRow("a tab") << QByteArray("a\tb.html") << QByteArray("a%09b.html");
        QTest::newRow("kept as written") << QByteArray("a_b-c~d+e,f;g=h&i'j(k)l!m*n@o$p.html")
                                         << QByteArray("a_b-c~d+e,f;g=h&i'j(k)l!m*n@o$p.html");
        QTest::newRow("beyond ASCII") << QByteArray("документы/首页.html") << QByteArray("документы/首页.html");
        QTest::newRow("no UTF-8") << QByteArray("caf\xe9.html") << QByteArray("caf%E9.html");
        QTest::newRow("a C1 control") << QByteArray("a\xc2\x85\xc3\xa9.html") << QByteArray("a%C2%85\xc3\xa9.html");
    }

    void leadsBackToThePage()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, url);
        const std::string written = PageUrl(path.toStdString());
        QCOMPARE(QByteArray::fromStdString(written), url);
        const UrlVerdict verdict = ExamineUrl(written);
        QCOMPARE(verdict.kind, UrlKind::Relative);
        QCOMPARE(QByteArray::fromStdString(verdict.sitePath), path);
        if (path != "caf\xe9.html") // a name that is no UTF-8 is an error the check tells
            QCOMPARE(QString::fromStdString(verdict.error), QString());
    }
};

QTEST_GUILESS_MAIN(TestPageUrl)
#include "test_page_url.moc"
