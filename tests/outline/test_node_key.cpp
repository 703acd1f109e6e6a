/*
 * Checks how a URL and a message are packed into one key and taken apart again. Encoding puts an
 * underscore between the two and adds the given number of trailing spaces; splitting cuts at the
 * first underscore and keeps those spaces, which TrimSpaces then removes. Each _data slot supplies
 * the rows for the slot it is named after.
 */
#include "outline/node_key.h"

#include <QtTest>

using namespace ramure;

class TestNodeKey : public QObject {
    Q_OBJECT
private slots:
    void encode_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("spaces");
        QTest::addColumn<QString>("key");
        QTest::newRow("add, empty fields") << "" << "" << AddKeySpaces << "_ ";
        QTest::newRow("update, empty fields") << "" << "" << UpdateKeySpaces << "_";
        QTest::newRow("over write") << "a.html" << "Intro" << OverWriteKeySpaces << "a.html_Intro  ";
        // Both underscores of the URL become %5F, so the first plain one left is the separator.
        // The message may keep its own, as it comes after the cut.
        QTest::newRow("underscore of the url escaped, nothing else") << " a_b\\\"_" << " m_ " << 0 << " a%5Fb\\\"%5F_ m_ ";
    }
    void encode()
    {
        QFETCH(QString, url);
        QFETCH(QString, message);
        QFETCH(int, spaces);
        QTEST(QString::fromStdString(EncodeKey(url.toStdString(), message.toStdString(), spaces)), "key");
    }

    void split_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("hasUrl");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("trimmedMessage");
        QTest::newRow("trailing space kept") << "a.html_Intro " << true << "a.html" << "Intro " << "Intro";
        // The first underscore wins, so an unescaped one in a URL moves the rest of it into the
        // message.
        QTest::newRow("underscore in url") << "a_b.html_Intro" << true << "a" << "b.html_Intro" << "b.html_Intro";
        QTest::newRow("leading underscore") << "_Intro" << true << "" << "Intro" << "Intro";
        // hasUrl separates this key from "_Intro", whose URL is also empty but present.
        QTest::newRow("no underscore") << " whole key " << false << "" << " whole key " << "whole key";
        QTest::newRow("only spaces") << "_   " << true << "" << "   " << "";
    }
    void split()
    {
        QFETCH(QString, key);
        const std::string text = key.toStdString();
        const KeyParts parts = SplitKey(text);
        QTEST(parts.hasUrl, "hasUrl");
        QTEST(QString::fromStdString(std::string(parts.url)), "url");
        QTEST(QString::fromStdString(std::string(parts.message)), "message");
        QTEST(QString::fromStdString(std::string(TrimSpaces(parts.message))), "trimmedMessage");
    }

    void trimRemovesOnlySpaces()
    {
        // The tabs end the trimming on both sides, and the space between a and b is inside the
        // text.
        QCOMPARE(std::string(TrimSpaces("  \ta b\t  ")), std::string("\ta b\t"));
        QCOMPARE(std::string(TrimSpaces("")), std::string());
    }
};

QTEST_APPLESS_MAIN(TestNodeKey)
#include "test_node_key.moc"
