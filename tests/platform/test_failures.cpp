/*
 * Checks the way a failure travels from its code to the user: the number and text of a Failure,
 * the escaping of control bytes in that text, the quoting of long pieces of input, and the box
 * that shows the result. The escaping and quoting tests are tables of bytes in and bytes out,
 * compared with their lengths, so that NUL and broken UTF-8 count too. The last test joins the
 * steps through a toolkit that records its boxes.
 */
#include "platform/failure_box.h"
#include "platform/failures.h"
#include "support/fakes.h"

#include <QtTest>

using namespace ramure;

class TestFailures : public QObject {
    Q_OBJECT
private slots:
    void everyCodeHasItsOwnDescription()
    {
        // Numbers are signed, never 0, and a description is shown to the user as it is.
        Failure failure(FailureCode::KeyInUse);
        // Without a detail the description is the code's own sentence; with one, as below, the
        // detail takes its place entirely.
        QCOMPARE(failure.Number(), 1003);
        QCOMPARE(QString::fromStdString(failure.Description()), QString("Another node already has this key"));
        Failure detailed(FailureCode::UnknownParent, "line 3: \"a_ \"");
        QCOMPARE(detailed.Number(), 3004);
        QCOMPARE(QString::fromStdString(detailed.Description()), QString("line 3: \"a_ \""));
        // The cast makes a value that has no description of its own, and the lookup must still
        // answer with a text.
        QVERIFY(std::string(DescribeFailure(static_cast<FailureCode>(1))) == "Unknown failure");
    }

    void controlBytesAreWrittenOut_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("nothing") << QByteArray() << QByteArray();
        QTest::newRow("plain text") << QByteArray("No earlier line: \"a_ \"") << QByteArray("No earlier line: \"a_ \"");
        QTest::newRow("a colour sequence") << QByteArray("\x1b[31mred\x1b[0m") << QByteArray("\\x1b[31mred\\x1b[0m");
        QTest::newRow("a title sequence ended by BEL")
            << QByteArray("\x1b]0;owned\x07") << QByteArray("\\x1b]0;owned\\x07");
        QTest::newRow("TAB, CR and LF") << QByteArray("a\tb\r\nc") << QByteArray("a\\x09b\\x0d\\x0ac");
        // The length is given because the constructor would otherwise stop at the NUL and test
        // only "a".
        QTest::newRow("NUL inside") << QByteArray("a\0b", 3) << QByteArray("a\\x00b");
        // 0x1f and 0x7f are written out, while their neighbours, the space 0x20 and the tilde
        // 0x7e, stay.
        QTest::newRow("the edges of the range")
            << QByteArray("\x1f \x7e\x7f") << QByteArray("\\x1f ~\\x7f");
        QTest::newRow("UTF-8 stays") << QByteArray("caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x8c\xb3")
                                     << QByteArray("caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x8c\xb3");
        QTest::newRow("bytes above 0x7F stay, even outside UTF-8")
            << QByteArray("\x80\x9b\xff") << QByteArray("\x80\x9b\xff");
        // Backslashes are not doubled, so the result is for reading and cannot be turned back: a
        // typed \x1b and an escaped ESC look alike.
        QTest::newRow("a backslash stays") << QByteArray("a\\x1b") << QByteArray("a\\x1b");
        // The C1 controls in UTF-8: CSI (U+009B) starts a sequence as ESC [ does.
        QTest::newRow("C1 controls, one escape per character")
            << QByteArray("\xc2\x9b" "2J\xc2\x80 \xc2\x85 \xc2\x9f") << QByteArray("\\u009b2J\\u0080 \\u0085 \\u009f");
        // U+00A0 is the first character after C1. In the middle pair c2 has no continuation byte,
        // so it stays and 7f is written out alone; in the last, 85 follows c3 and is part of a
        // letter.
        QTest::newRow("the characters beside C1 stay")
            << QByteArray("\xc2\xa0\xc2\x7f\xc3\x85") << QByteArray("\xc2\xa0\xc2\\x7f\xc3\x85");
        // The literals are split because b and c are hex digits and would be read into the escape
        // before them.
        QTest::newRow("line and paragraph separators")
            << QByteArray("a\xe2\x80\xa8" "b\xe2\x80\xa9" "c") << QByteArray("a\\u2028b\\u2029c");
        // U+2027 and U+202A enclose the two separators; U+2068 shares its first and last byte with
        // U+2028, so the middle byte has to be compared as well.
        QTest::newRow("the characters beside the separators stay")
            << QByteArray("\xe2\x80\xa7\xe2\x80\xaa\xe2\x81\xa8") << QByteArray("\xe2\x80\xa7\xe2\x80\xaa\xe2\x81\xa8");
        // Looking for the second byte of a pair must stop at the end of the text.
        QTest::newRow("a lead byte cut off at the end stays")
            << QByteArray("a\xc2") << QByteArray("a\xc2");
        QTest::newRow("a separator cut off at the end stays")
            << QByteArray("a\xe2\x80") << QByteArray("a\xe2\x80");
        QTest::newRow("a lead byte before a control byte")
            << QByteArray("\xc2\x1b[0m") << QByteArray("\xc2\\x1b[0m");
    }
    void controlBytesAreWrittenOut()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, escaped);
        const std::string result = EscapeControlBytes(std::string_view(text.constData(), text.size()));
        QCOMPARE(QByteArray(result.data(), static_cast<qsizetype>(result.size())), escaped);
    }

    void quotedTextsAreCutOnACharacter_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QByteArray>("quoted");
        // -1 stands for no limit and becomes npos in the test below.
        QTest::newRow("whole") << QByteArray("a_ ") << -1 << QByteArray("\"a_ \"");
        QTest::newRow("empty") << QByteArray() << 3 << QByteArray("\"\"");
        QTest::newRow("just fits") << QByteArray("abc") << 3 << QByteArray("\"abc\"");
        QTest::newRow("cut") << QByteArray("abcd") << 3 << QByteArray("\"abc...\"");
        // The limit counts bytes: the text has four, and a cut at three would part c3 from a9, so
        // it moves back to two.
        QTest::newRow("cut before a character it would split")
            << QByteArray("ab\xc3\xa9") << 3 << QByteArray("\"ab...\"");
        QTest::newRow("a character that starts at the cut stays out")
            << QByteArray("abc\xe2\x86\x92") << 3 << QByteArray("\"abc...\"");
    }
    void quotedTextsAreCutOnACharacter()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, shown);
        const std::string result = Quote(std::string_view(text.constData(), text.size()),
                                         shown < 0 ? std::string_view::npos : std::size_t(shown));
        QTEST(QByteArray(result.data(), static_cast<qsizetype>(result.size())), "quoted");
    }

    void theFailureBoxShowsControlBytesWrittenOut()
    {
        testing::FakeToolkit toolkit;
        // The failure is given raw ESC and BEL bytes; the recorded box must hold them as visible
        // text, with the quotes around them unchanged.
        ShowFailureBox(toolkit, Failure(FailureCode::UnknownParent, "\"\x1b[2J\x07gone_\""));
        QCOMPARE(toolkit.boxes.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(toolkit.boxes[0].text), QString("\"\\x1b[2J\\x07gone_\""));
    }
};

QTEST_APPLESS_MAIN(TestFailures)
#include "test_failures.moc"
