/*
 * Drives the tree view's drag handlers directly, with no real mouse drag, and checks the outline,
 * the drop highlight, the hover timer and the pointer. A gesture runs press, move, over, drop: the
 * press records DragNode and highlights it, the move may emit DragBegun, the hover shifts the
 * highlight and starts the timer, and the drop moves the nodes and clears highlight and timer.
 * Outlines are written as text: R(A B) S is a root R with children A and B, then a root S. Points
 * come from the current layout, so they are asked for again once rows have moved.
 */
#include "editor/form1_fixture.h"

#include <QAction>
#include <QSignalSpy>

using namespace ramure;
using namespace ramure::testing;

namespace {

// The drag gesture through the entry points the tree view calls.
struct DragFixture : Form1Fixture {
    // The spy needs form, which exists by now because the base class is constructed before this
    // member.
    QSignalSpy drags{form->TV, &TreeView::DragBegun};

    // Each node with children is expanded so that nested nodes have rows to press and drop on.
    // Items are numbered from 1, hence the loop runs up to and including Count().
    explicit DragFixture(const std::string& shape)
    {
        BuildTree(Tree(), shape);
        for (std::int32_t i = 1; i <= Tree().Nodes().Count(); ++i)
            if (Tree().Nodes().Item(i).Children() > 0)
                Tree().Nodes().Item(i).SetExpanded(true);
    }
    QPointF At(const std::string& text) { return PointOf(NodeNamed(text)); }
    void Press(const QPointF& at, int button = ButtonLeft) { form->TV_MouseDown(button, 0, at.x(), at.y()); }
    // Unlike Press, which names a single button, this takes a mask of the buttons held down.
    void Move(const QPointF& at, int buttons = ButtonLeft) { form->TV_MouseMove(buttons, 0, at.x(), at.y()); }
    void Over(const QPointF& at) { form->TV_DragOver(form->TV, at.x(), at.y(), 2); }
    void Drop(const QPointF& at) { form->TV_DragDrop(form->TV, at.x(), at.y()); }
    // The text of the highlighted node, or "-" when there is none, so that one string comparison
    // covers both cases.
    QString Highlight()
    {
        const Node node = form->TV->DropHighlight();
        return node.IsEmpty() ? "-" : QString::fromStdString(node.Text());
    }
};

} // namespace

class TestForm1Drag : public QObject {
    Q_OBJECT
private slots:
    void aDragBeginsOnlyWithTheLeftButtonOverAnotherNode_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("moveTo");
        QTest::addColumn<int>("drags");
        QTest::newRow("left onto another node") << ButtonLeft << "B" << 1;
        QTest::newRow("right") << ButtonRight << "B" << 0;
        // The mask has to be the left button alone: holding the right one as well starts no drag.
        QTest::newRow("left and right") << (ButtonLeft | ButtonRight) << "B" << 0;
        QTest::newRow("over the pressed node") << ButtonLeft << "A" << 0;
        QTest::newRow("over blank space") << ButtonLeft << "" << 0;
    }
    void aDragBeginsOnlyWithTheLeftButtonOverAnotherNode()
    {
        QFETCH(int, buttons);
        QFETCH(QString, moveTo);
        DragFixture f("R(A B)");
        // A press reports one button, so the combined mask of the "left and right" row presses
        // with the left; the move then passes both.
        f.Press(f.At("A"), buttons & ButtonLeft ? ButtonLeft : ButtonRight);
        // This holds in the "right" row too: a press with either button records the node, and the
        // button is judged at the move.
        QVERIFY(f.form->DragNode() == f.NodeNamed("A"));
        QCOMPARE(f.Highlight(), QString("A"));
        f.Move(moveTo.isEmpty() ? QPointF(f.BlankSpace()) : f.At(moveTo.toStdString()), buttons);
        QTEST(int(f.drags.count()), "drags");
        if (f.drags.count() > 0)
            QVERIFY(f.form->TV->DragIcon().toImage() == MakeDragImages().Picture("BOOK").toImage());
    }

    void pressOutsideEveryNodeEndsTheGesture()
    {
        // The second press, on blank space, empties DragNode, so the left-button move that follows
        // has nothing to drag although it passes over B.
        DragFixture f("R(A B)");
        f.Press(f.At("A"));
        f.Press(QPointF(f.BlankSpace()));
        QVERIFY(f.form->DragNode().IsEmpty());
        QCOMPARE(f.Highlight(), QString("A")); // a plain click keeps the highlight
        f.Move(f.At("B"));
        QCOMPARE(f.drags.count(), 0);
        // A pressed node deleted before the move drags nothing.
        f.Press(f.At("A"));
        // The node goes by its index while DragNode still refers to it. B's point is asked for
        // afterwards, since its row may have moved up.
        f.Tree().Nodes().Remove(f.NodeNamed("A").Index());
        f.Move(f.At("B"));
        QCOMPARE(f.drags.count(), 0);
    }

    void aSingleNodeTreeDoesNothing()
    {
        DragFixture f("R");
        f.Press(f.At("R"));
        f.Move(QPointF(f.BlankSpace()));
        // The press may have left R highlighted. Clearing it first means that the "-" below proves
        // the hover set no highlight.
        f.form->TV->SetDropHighlight(Node());
        f.Over(f.At("R"));
        QCOMPARE(f.drags.count(), 0);
        QCOMPARE(f.Highlight(), QString("-"));
        QVERIFY(!f.form->TimerOpenNode().isActive());
    }

    void hoverOpensACollapsedNodeAfterASecond()
    {
        DragFixture f("R(A(A1) B(B1) C)");
        f.NodeNamed("A").SetExpanded(false);
        // A is collapsed through its node and B through the view; the check below shows that a
        // collapse in the view reaches the node's own state.
        f.form->TV->collapse(f.form->TV->Model().IndexOf(f.NodeNamed("B")));
        QVERIFY(!f.NodeNamed("B").Expanded());
        QTimer& timer = f.form->TimerOpenNode();

        f.Over(f.At("R")); // expanded: the timer stays stopped
        QCOMPARE(f.Highlight(), QString("R"));
        QVERIFY(!timer.isActive());
        f.Over(f.At("A"));
        QCOMPARE(f.Highlight(), QString("A"));
        QVERIFY(timer.isActive());
        QTest::qWait(300);
        f.Over(f.At("B")); // another collapsed node: the count starts again
        // Had the count gone on from A, at most about 700 ms of the second would be left after the
        // 300 ms wait; more than 900 shows that it was started afresh.
        QVERIFY(timer.isActive() && timer.remainingTime() > 900);
        QTRY_VERIFY_WITH_TIMEOUT(f.NodeNamed("B").Expanded(), 3000);
        QVERIFY(!timer.isActive());
        // The tick opens the node highlighted when it fires, which is B, not the one that first
        // started the count.
        QVERIFY(!f.NodeNamed("A").Expanded());
        QVERIFY(f.form->TV->isExpanded(f.form->TV->Model().IndexOf(f.NodeNamed("B"))));

        // Over blank space the highlight goes; a running count then ends in a tick that opens nothing.
        f.Over(f.At("A"));
        QVERIFY(timer.isActive());
        f.Over(QPointF(f.BlankSpace()));
        QCOMPARE(f.Highlight(), QString("-"));
        // The tick is called by hand to save the wait. It stops the timer itself, even with no
        // highlighted node to open.
        f.form->TimerOpenNode_Timer();
        QVERIFY(!timer.isActive());
        QVERIFY(!f.NodeNamed("A").Expanded());

        // A drag from elsewhere is not ours.
        f.form->TV_DragOver(f.form->TXTtext, f.At("A").x(), f.At("A").y(), 2);
        // The highlight was already gone, so a hover handled by mistake would show up here as "A".
        QCOMPARE(f.Highlight(), QString("-"));
    }

    // Released outside the tree, the drag drops nothing and leaves nothing to open later.
    void aDragReleasedElsewhereEndsTheGesture()
    {
        DragFixture f("R(A B(B1))");
        f.form->TV->collapse(f.form->TV->Model().IndexOf(f.NodeNamed("B")));
        f.Press(f.At("A"));
        f.Over(f.At("B"));
        QVERIFY(f.form->TimerOpenNode().isActive());
        // No real drag runs here, so the test emits the signal that ends one. The handler has to
        // stop the timer and clear the highlight, as no drop will follow.
        emit f.form->TV->DragEnded();
        QVERIFY(!f.form->TimerOpenNode().isActive());
        QCOMPARE(f.Highlight(), QString("-"));
        // Longer than the one-second count, so a timer left running would have opened B by now.
        QTest::qWait(1200);
        QVERIFY(!f.NodeNamed("B").Expanded());
        QCOMPARE(f.Text().c_str(), "R(A B(B1))");
    }

    void dropMovesTheSubtreeUnderTheBusyPointer()
    {
        DragFixture f("R(A(A1 A2) B) S");
        f.Press(f.At("A"));
        f.Over(f.At("S"));
        // S has no children, yet the hover starts the count because S is not expanded. The drop
        // therefore has a running timer to stop.
        QVERIFY(f.form->TimerOpenNode().isActive());
        f.Drop(f.At("S"));
        QCOMPARE(f.Text().c_str(), "R(B) S(A(A1 A2))");
        QCOMPARE(f.Highlight(), QString("-"));
        QVERIFY(!f.form->TimerOpenNode().isActive());
        // The exact list matters: the hourglass is set once, and the default pointer is put back
        // after the move.
        QCOMPARE(f.toolkit.pointers, (std::vector<MousePointer>{MousePointerHourglass, MousePointerDefault}));
        QCOMPARE(f.toolkit.pendingEventRuns, 1);
        QVERIFY(f.toolkit.boxes.empty());
    }

    // A drop in the upper or lower band of a row goes before or after it, below the last
    // row after the last root; the middle of a row stays a drop onto it. The moved nodes
    // keep their expanded state, and a place inside the dragged subtree, or the one it
    // has, moves nothing. "A^" is the upper band of A's row, "A_" the lower, "A" its middle.
    void dropsBetweenRows_data()
    {
        QTest::addColumn<QString>("pressOn");
        QTest::addColumn<QString>("dropOn");
        QTest::addColumn<QString>("after");
        QTest::newRow("before a sibling") << "B" << "A^" << "R(B A(A1 A2(A2x))) S";
        QTest::newRow("after a sibling") << "A" << "B_" << "R(B A(A1 A2(A2x))) S";
        // A place before a root is itself at root level, so A2 leaves A and becomes a root, taking
        // A2x with it.
        QTest::newRow("before a root") << "A2" << "R^" << "A2(A2x) R(A(A1) B) S";
        QTest::newRow("after a child elsewhere") << "S" << "A1_" << "R(A(A1 S A2(A2x)) B)";
        QTest::newRow("below the last row") << "A" << "" << "R(B) S A(A1 A2(A2x))";
        QTest::newRow("onto the middle, as ever") << "B" << "S" << "R(A(A1 A2(A2x))) S(B)";
        QTest::newRow("into its own subtree") << "A" << "A2x^" << "R(A(A1 A2(A2x)) B) S";
        QTest::newRow("before itself") << "A" << "A^" << "R(A(A1 A2(A2x)) B) S";
        // A already stands directly before B, so this place is the one it has.
        QTest::newRow("before the next sibling") << "A" << "B^" << "R(A(A1 A2(A2x)) B) S";
    }
    void dropsBetweenRows()
    {
        QFETCH(QString, pressOn);
        QFETCH(QString, dropOn);
        DragFixture f("R(A(A1 A2(A2x)) B) S");
        // The nodes with children, all expanded by the fixture, in the order of the list that is
        // checked after the drop.
        const std::string openBefore = "R A A2";
        f.Press(f.At(pressOn.toStdString()));
        QPointF at = QPointF(f.BlankSpace());
        if (!dropOn.isEmpty()) {
            const bool band = dropOn.endsWith('^') || dropOn.endsWith('_');
            const Node node = f.NodeNamed((band ? dropOn.chopped(1) : dropOn).toStdString());
            const QRect row = f.form->TV->visualRect(f.form->TV->Model().IndexOf(node));
            // One pixel inside the row's upper or lower edge falls in a band; the vertical centre
            // falls in the middle part. The horizontal position is the same for all three.
            at = QPointF(f.At(node.Text()).x(),
                         dropOn.endsWith('^') ? row.top() + 1 : dropOn.endsWith('_') ? row.bottom() - 1 : row.center().y());
        }
        f.Over(at);
        // A place between rows, or below the last, highlights no node, and so the next check
        // expects no timer: there is nothing to open.
        QCOMPARE(f.Highlight(), QString(dropOn.isEmpty() || dropOn.endsWith('^') || dropOn.endsWith('_') ? "-" : dropOn));
        QCOMPARE(f.form->TimerOpenNode().isActive(), f.Highlight() != "-");
        f.Drop(at);
        QTEST(QString::fromStdString(f.Text()), "after");
        if (dropOn != "S") {
            std::string open;
            // The names are tried in a fixed order rather than the tree's, so the string stays
            // comparable after nodes have changed places.
            for (const char* text : {"R", "A", "A2", "S"})
                if (const Node node = f.NodeNamed(text); !node.IsEmpty() && node.Expanded())
                    open += std::string(open.empty() ? "" : " ") + text;
            QCOMPARE(open, openBefore);
        }
        QCOMPARE(f.Highlight(), QString("-"));
        QVERIFY(f.toolkit.boxes.empty());
        QCOMPARE(f.toolkit.pointers.back(), MousePointerDefault);
    }

    // A press on one of several selected nodes drags them all, in the outline's order.
    void severalSelectedNodesDragAsOne_data()
    {
        QTest::addColumn<QString>("dropOn");
        QTest::addColumn<QString>("after");
        QTest::newRow("onto a row") << "A" << "R(A(A1 A2(A2x) B S))";
        QTest::newRow("before a row") << "R^" << "B S R(A(A1 A2(A2x)))";
        // S is itself one of the dragged nodes, so the whole drop is refused and B stays where it
        // was too.
        QTest::newRow("into one of them") << "S" << "R(A(A1 A2(A2x)) B) S";
    }
    void severalSelectedNodesDragAsOne()
    {
        QFETCH(QString, dropOn);
        DragFixture f("R(A(A1 A2(A2x)) B) S");
        // S is passed ahead of B, yet the expected results have B before S: the move follows the
        // outline, not the order of selection.
        f.form->TV->SelectNodes({f.NodeNamed("S")}, f.NodeNamed("B"));
        f.Press(f.At("B"));
        const Node node = f.NodeNamed(dropOn.startsWith('R') ? "R" : dropOn.toStdString());
        const QRect row = f.form->TV->visualRect(f.form->TV->Model().IndexOf(node));
        const QPointF at(f.At(node.Text()).x(), dropOn.endsWith('^') ? row.top() + 1 : row.center().y());
        f.Over(at);
        f.Drop(at);
        QTEST(QString::fromStdString(f.Text()), "after");
        // A refused drop records nothing. One that moves two nodes records a single entry, so one
        // Undo must bring both back.
        QVERIFY(f.History().Count() <= 1);
        if (f.History().Count() == 1) {
            f.Action("MNeditUndo")->trigger();
            QCOMPARE(f.Text(), std::string("R(A(A1 A2(A2x)) B) S"));
        }
    }

    void dropsThatMoveNothing_data()
    {
        QTest::addColumn<QString>("pressOn");
        QTest::addColumn<QString>("dropOn");
        QTest::newRow("onto itself") << "A" << "A";
        QTest::newRow("onto its child") << "A" << "A1";
        QTest::newRow("onto its last node") << "A" << "A2x";
        QTest::newRow("nothing pressed") << "" << "S";
    }
    void dropsThatMoveNothing()
    {
        QFETCH(QString, pressOn);
        QFETCH(QString, dropOn);
        DragFixture f("R(A(A1 A2(A2x)) B) S");
        if (!pressOn.isEmpty())
            f.Press(f.At(pressOn.toStdString()));
        // Hovering over B first leaves a highlight and perhaps a count behind, so the "-" below
        // shows that even a drop which moves nothing cleans up.
        f.Over(f.At("B"));
        f.Drop(dropOn.isEmpty() ? QPointF(f.BlankSpace()) : f.At(dropOn.toStdString()));
        QCOMPARE(f.Text().c_str(), "R(A(A1 A2(A2x)) B) S");
        QCOMPARE(f.Highlight(), QString("-"));
        QVERIFY(f.toolkit.boxes.empty());
        QCOMPARE(f.toolkit.pointers.back(), MousePointerDefault);
    }

    void stalePressAndDropNodesNeverMoveAnything()
    {
        DragFixture f("R(A B) S");
        f.Press(f.At("A"));
        // The drop does not empty DragNode, which is what makes the second drop, with no new
        // press, worth testing.
        f.Drop(f.At("S"));
        QCOMPARE(f.Text().c_str(), "R(B) S(A)");
        // DragNode now names the node that was moved away: a drop does nothing with it.
        f.Drop(f.At("B"));
        QCOMPARE(f.Text().c_str(), "R(B) S(A)");
        QVERIFY(f.toolkit.boxes.empty());
    }
};

QTEST_MAIN(TestForm1Drag)
#include "test_form1_drag.moc"
