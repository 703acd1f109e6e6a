// What the text fields take: every script, and no TAB, line break, control or half of a
// surrogate pair. An input with a line break is refused whole; the rest of what is
// refused is taken out, and the cursor keeps its place among what stays.

#include "qt/field_text_validator.h"

#include <QtTest>

using namespace ramure;

Q_DECLARE_METATYPE(QValidator::State)

class TestFieldTextValidator : public QObject {
    Q_OBJECT
private slots:
    void validate_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("position");
        QTest::addColumn<QValidator::State>("state");
        QTest::addColumn<QString>("kept"); // input after validate; "|" marks the cursor
        const QChar nul(0), high(0xD83D), low(0xDE00);
        QTest::newRow("Cyrillic") << QString::fromUtf8("Привет") << 6 << QValidator::Acceptable
                                  << QString::fromUtf8("Привет|");
        QTest::newRow("emoji, combining accent, marks of direction")
            << QString::fromUtf8("\U0001F600e\u0301\u200F\u202Bx") << 3 << QValidator::Acceptable
            << QString::fromUtf8("\U0001F600e|\u0301\u200F\u202Bx");
        QTest::newRow("TAB and the other controls") << QString::fromUtf8("a\tb\u0001c\u007F\u0080\u009Fd") << 7
                                                    << QValidator::Acceptable << "abc|d";
        QTest::newRow("NUL") << QString("a") + nul + "b" << 3 << QValidator::Acceptable << "ab|";
        QTest::newRow("lone halves of pairs") << QString("a") + low + "b" + high << 2 << QValidator::Acceptable
                                              << "a|b";
        QTest::newRow("a pair in the wrong order") << QString(low) + high << 0 << QValidator::Acceptable << "|";
        for (const char32_t lineBreak : {U'\n', U'\r', U'\v', U'\f', char32_t(0x85), char32_t(0x2028), char32_t(0x2029)})
            QTest::addRow("line break U+%04X", unsigned(lineBreak))
                << "ab" + QString::fromUcs4(&lineBreak, 1) + "\tc" << 2 << QValidator::Invalid
                << "ab|" + QString::fromUcs4(&lineBreak, 1) + "\tc";
    }
    void validate()
    {
        QFETCH(QString, input);
        QFETCH(int, position);
        QFETCH(QValidator::State, state);
        QFETCH(QString, kept);
        FieldTextValidator validator;
        QCOMPARE(validator.validate(input, position), state);
        QCOMPARE(input.left(position) + "|" + input.mid(position), kept);
    }

    // A text set into a field loses what the field refuses, line breaks too, so that a
    // field never holds what an edit of it would be refused for.
    void keptLeavesOutEverythingRefused()
    {
        QCOMPARE(FieldTextValidator::Kept(QString::fromUtf8("A\rB\nC\tD\u0085E\u2028F\u0001G\U0001F600")),
                 QString::fromUtf8("ABCDEFG\U0001F600"));
    }
};

QTEST_MAIN(TestFieldTextValidator)
#include "test_field_text_validator.moc"
