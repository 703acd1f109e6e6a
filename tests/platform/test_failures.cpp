#include "platform/failures.h"

#include <QtTest>

using namespace ramure;

class TestFailures : public QObject {
    Q_OBJECT
private slots:
    void everyCodeHasItsOwnDescription()
    {
        // Numbers are signed, never 0, and a description is shown to the user as it is.
        Failure failure(FailureCode::KeyInUse);
        QCOMPARE(failure.Number(), 1003);
        QCOMPARE(QString::fromStdString(failure.Description()), QString("Another node already has this key"));
        Failure detailed(FailureCode::UnknownParent, "line 3: \"a_ \"");
        QCOMPARE(detailed.Number(), 3004);
        QCOMPARE(QString::fromStdString(detailed.Description()), QString("line 3: \"a_ \""));
        QVERIFY(std::string(DescribeFailure(static_cast<FailureCode>(1))) == "Unknown failure");
    }
};

QTEST_APPLESS_MAIN(TestFailures)
#include "test_failures.moc"
