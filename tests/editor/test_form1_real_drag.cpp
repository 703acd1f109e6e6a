#include "editor/form1_fixture.h"

#include <QProcess>

#include <vector>

using namespace ramure;
using namespace ramure::testing;

namespace {

// xdotool's words for a drag: the press at from, a short move to start the drag, then
// each point of over in turn, and the release at the last after waitBeforeRelease seconds.
QStringList DragGesture(const QPoint& from, QPoint start, const std::vector<QPoint>& over,
                        const QString& waitBeforeRelease = "0.5")
{
    auto xy = [](const QPoint& p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
    QStringList gesture = QStringList{"mousemove"} + xy(from)
                        + QStringList{"sleep", "0.3", "mousedown", "1", "sleep", "0.3", "mousemove"} + xy(start);
    for (const QPoint& point : over)
        gesture += QStringList{"sleep", "0.3", "mousemove"} + xy(point);
    return gesture + QStringList{"sleep", waitBeforeRelease, "mouseup", "1"};
}

} // namespace

// A real drag on a real display: xdotool presses, moves and releases the pointer
// while the tree view runs its drag.
class TestForm1RealDrag : public QObject {
    Q_OBJECT
private slots:
    void draggingANodeOntoAnotherMovesItsSubtree()
    {
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("needs an X display");
        Form1Fixture f;
        BuildTree(f.Tree(), "R(A(A1) B) S");
        f.NodeNamed("R").SetExpanded(true);
        QTest::qWait(200);
        const QPoint from = f.form->TV->viewport()->mapToGlobal(f.PointOf(f.NodeNamed("A")));
        const QPoint to = f.form->TV->viewport()->mapToGlobal(f.PointOf(f.NodeNamed("S")));
        const QStringList gesture = DragGesture(from, from + QPoint(0, 8), {to, to + QPoint(2, 0)});
        // A busy machine can lose the first pointer events to a window still settling;
        // the gesture is then made again.
        for (int attempt = 0; attempt < 3 && f.Text() != "R(B) S(A(A1))"; ++attempt) {
            QProcess xdotool;
            xdotool.start("xdotool", gesture);
            QVERIFY2(xdotool.waitForStarted(5000), "xdotool is not installed");
            // Events keep running while xdotool works: the drag needs them.
            QTRY_VERIFY_WITH_TIMEOUT(xdotool.state() == QProcess::NotRunning, 20000);
            QTest::qWait(500);
            QCOMPARE(f.Tree().Nodes().Count(), 5);
        }
        QCOMPARE(QString::fromStdString(f.Text()), QString("R(B) S(A(A1))"));
        QVERIFY(f.form->TV->DropHighlight().IsEmpty());
        QCOMPARE(f.toolkit.pointers.back(), MousePointerDefault);
    }

    // Released in the upper band of a row, the node goes before it, with the insertion
    // line drawn while the pointer is there.
    void draggingANodeBetweenRowsPutsItThere()
    {
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("needs an X display");
        Form1Fixture f;
        BuildTree(f.Tree(), "R(A(A1) B) S");
        f.NodeNamed("R").SetExpanded(true);
        f.NodeNamed("A").SetExpanded(true);
        QTest::qWait(200);
        const QPoint from = f.form->TV->viewport()->mapToGlobal(f.PointOf(f.NodeNamed("S")));
        const QRect row = f.form->TV->visualRect(f.form->TV->Model().IndexOf(f.NodeNamed("B")));
        const QPoint to = f.form->TV->viewport()->mapToGlobal(QPoint(f.PointOf(f.NodeNamed("B")).x(), row.top() + 1));
        const QStringList gesture = DragGesture(from, from + QPoint(0, -8), {to, to + QPoint(2, 0)});
        for (int attempt = 0; attempt < 3 && f.Text() != "R(A(A1) S B)"; ++attempt) {
            QProcess xdotool;
            xdotool.start("xdotool", gesture);
            QVERIFY2(xdotool.waitForStarted(5000), "xdotool is not installed");
            QTRY_VERIFY_WITH_TIMEOUT(xdotool.state() == QProcess::NotRunning, 20000);
            QTest::qWait(500);
            QCOMPARE(f.Tree().Nodes().Count(), 5);
        }
        QCOMPARE(QString::fromStdString(f.Text()), QString("R(A(A1) S B)"));
        // The moved node kept its place open, and its neighbours theirs.
        QVERIFY(f.NodeNamed("A").Expanded());
        QVERIFY(f.form->TV->DropHighlight().IsEmpty());
        QCOMPARE(f.toolkit.pointers.back(), MousePointerDefault);
        QCOMPARE(f.History().Count(), 1);
    }

    // Released outside the window, the drag moves nothing, no folder it passed over opens
    // after it, and the fields show the node it was pressed on.
    void aDragReleasedOutsideTheTreeEndsTheGesture()
    {
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("needs an X display");
        Form1Fixture f;
        BuildTree(f.Tree(), "R(A B(B1))");
        f.NodeNamed("R").SetExpanded(true);
        f.Fields("typed", "typed", "typed");
        QTest::qWait(200);
        const QPoint from = f.form->TV->viewport()->mapToGlobal(f.PointOf(f.NodeNamed("A")));
        const QPoint over = f.form->TV->viewport()->mapToGlobal(f.PointOf(f.NodeNamed("B")));
        const QPoint outside = f.form->mapToGlobal(QPoint(f.form->width() + 40, f.form->height() / 2));
        const QStringList gesture = DragGesture(from, from + QPoint(0, 8), {over, over + QPoint(2, 0), outside}, "0.3");
        QProcess xdotool;
        xdotool.start("xdotool", gesture);
        QVERIFY2(xdotool.waitForStarted(5000), "xdotool is not installed");
        QTRY_VERIFY_WITH_TIMEOUT(xdotool.state() == QProcess::NotRunning, 20000);
        QCOMPARE(f.FieldsShown(), QString("A|A|"));
        QTest::qWait(1500);
        QVERIFY(!f.NodeNamed("B").Expanded());
        QVERIFY(!f.form->TimerOpenNode().isActive());
        QVERIFY(f.form->TV->DropHighlight().IsEmpty());
        QCOMPARE(QString::fromStdString(f.Text()), QString("R(A B(B1))"));
    }
};

QTEST_MAIN(TestForm1RealDrag)
#include "test_form1_real_drag.moc"
