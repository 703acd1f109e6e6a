// The editor on the deepest tree a file can hold, a chain a million levels deep: Expand
// All, the "*" key, a drag and a delete come through, and the window says where the
// tree stops opening.

#include "editor/form1_fixture.h"

#include <QStatusBar>

using namespace ramure;
using namespace ramure::testing;

namespace {

constexpr std::int32_t kMillion = 1'000'000;

// The node levels - 1 levels below top, down its first children.
Node Below(Node top, std::int32_t levels)
{
    for (; levels > 0; --levels)
        top = top.Child();
    return top;
}

} // namespace

class TestForm1Deep : public QObject {
    Q_OBJECT
private slots:
    void aMillionLevelsDeep()
    {
        Form1Fixture f;
        {
            const BulkChange bulk(f.Tree());
            Node parent = f.Tree().Nodes().Add({}, {}, "1_", "1", 1, 2);
            for (std::int32_t level = 2; level <= kMillion; ++level)
                parent = f.Tree().Nodes().Add(parent, RelationshipChild, {}, "n", 3);
            f.Tree().Nodes().Add({}, {}, "other_", "other", 1, 2);
        }
        const Node top = f.NodeNamed("1");
        const Node other = f.NodeNamed("other");
        QStatusBar* status = f.form->statusBar();
        const QString stopped = QString("Nodes on level %1 stay collapsed").arg(TreeView::MaxLevels);

        f.form->TV->expandAll();
        QCOMPARE(status->currentMessage(), stopped);
        const Node deepest = Below(top, TreeView::MaxLevels - 1);
        QVERIFY(Below(top, TreeView::MaxLevels - 2).Expanded());
        QVERIFY(!deepest.Expanded());

        // The drag's hover opens nothing on the deepest level shown; the drop moves the
        // node there, with the million levels below it, onto the other root.
        status->clearMessage();
        auto rowOf = [&](const Node& node) {
            return QPointF(10, f.PointOf(node).y()); // deep rows are indented past the column
        };
        const QPointF from = rowOf(deepest);
        f.form->TV_MouseDown(ButtonLeft, 0, from.x(), from.y());
        f.form->TV_DragOver(f.form->TV, from.x(), from.y(), 2);
        QVERIFY(f.form->TimerOpenNode().isActive());
        f.form->TimerOpenNode_Timer();
        QVERIFY(!deepest.Expanded());
        QCOMPARE(status->currentMessage(), stopped);
        const QPointF onto = rowOf(other);
        f.form->TV_DragDrop(f.form->TV, onto.x(), onto.y());
        QCOMPARE(other.Children(), 1);
        QCOMPARE(f.Tree().Nodes().Count(), kMillion + 1);
        QVERIFY(f.toolkit.boxes.empty());

        // The "*" key on the other root opens the moved chain down to the same level.
        status->clearMessage();
        f.form->TV->SetSelectedItem(other);
        QTest::keyClick(f.form->TV, Qt::Key_Asterisk);
        QVERIFY(Below(other, TreeView::MaxLevels - 2).Expanded());
        QVERIFY(!Below(other, TreeView::MaxLevels - 1).Expanded());
        QCOMPARE(status->currentMessage(), stopped);

        // Delete removes each root with all below it; the view lays out what is left.
        f.ClickNode(top);
        QTest::keyClick(f.form->TV, Qt::Key_Delete);
        QCOMPARE(f.Tree().Nodes().Count(), kMillion - TreeView::MaxLevels + 2);
        f.form->TV->doItemsLayout();
        QCoreApplication::processEvents();
        f.ClickNode(other);
        QTest::keyClick(f.form->TV, Qt::Key_Delete);
        QCOMPARE(f.Tree().Nodes().Count(), 0);
        QCOMPARE(f.toolkit.beeps, 0);
        // The message has a line of its own below the controls.
        QCOMPARE(f.form->centralWidget()->size(), QSize(612, 479));
        QVERIFY(status->geometry().top() > f.form->centralWidget()->geometry().bottom());
    }
};

QTEST_MAIN(TestForm1Deep)
#include "test_form1_deep.moc"
