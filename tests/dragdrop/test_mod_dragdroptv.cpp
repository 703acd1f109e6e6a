#include "dragdrop/mod_dragdroptv.h"
#include "platform/failures.h"
#include "support/tree_text.h"

#include <QtTest>

using namespace ramure;
using namespace ramure::testing;

namespace {

// The node BuildTree made from name; an empty name gives an empty handle.
Node Named(const TreeControl& tree, const QString& name)
{
    return name.isEmpty() ? Node() : tree.Nodes().Item(name.toStdString() + "_");
}

// The records in list order: "Text<Parent>Index:Image/Selectedimage".
QString Records(const CLS_Nodes& list)
{
    QStringList out;
    for (const auto& record : list)
        out << QString("%1<%2>%3:%4/%5")
                   .arg(QString::fromStdString(record->Text), QString::fromStdString(record->Parent))
                   .arg(record->Index)
                   .arg(record->Image)
                   .arg(record->Selectedimage);
    return out.join(' ');
}

// What error tells: "number|description", "" while it tells nothing.
QString Told(const FileError& error)
{
    if (error.number == 0 && error.description.empty())
        return {};
    return QString("%1|%2").arg(error.number).arg(QString::fromStdString(error.description));
}

QString Failed(std::int32_t number, const std::string& text)
{
    return QString("%1|%2").arg(number).arg(QString::fromStdString(text));
}

// An observer that fails at one notification of the move: the way a view that runs
// out of resources can stop a move half way.
struct FailingObserver : TreeObserver {
    QString failAt; // "remove?", "removed", "add?" or "added"
    bool fired = false;

    explicit FailingObserver(QString failAt) : failAt(std::move(failAt)) {}
    void Notified(const char* word)
    {
        if (!fired && failAt == word) {
            fired = true;
            throw Failure(7001, "Injected failure");
        }
    }
    void NodeAboutToBeAdded(const Node&, std::int32_t) override { Notified("add?"); }
    void NodeAdded(const Node&) override { Notified("added"); }
    void NodeAboutToBeRemoved(const Node&) override { Notified("remove?"); }
    void NodeRemoved() override { Notified("removed"); }
    void NodeChanged(const Node&) override {}
    void BulkChangeBegun() override {}
    void BulkChangeEnded() override {}
};

} // namespace

class TestModDragDropTV : public QObject {
    Q_OBJECT
private slots:
    void moveNode_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("after");

        // Refused: the target is the dragged node or lies in its subtree.
        QTest::newRow("onto itself") << "R(A(A1) B)" << "A" << "A" << false << "R(A(A1) B)";
        QTest::newRow("onto a child") << "R(A(A1) B)" << "A" << "A1" << false << "R(A(A1) B)";
        QTest::newRow("onto a deeper descendant")
            << "R(A(A1(A11 A12) A2) B)" << "A" << "A11" << false << "R(A(A1(A11 A12) A2) B)";
        QTest::newRow("onto the subtree's last node")
            << "R(A(A1 A2(A21 A22)) B)" << "A" << "A22" << false << "R(A(A1 A2(A21 A22)) B)";

        // Carried out: the subtree becomes the target's last child.
        QTest::newRow("a leaf") << "R(A B(B1))" << "A" << "B1" << true << "R(B(B1(A)))";
        QTest::newRow("a last leaf") << "R(A B) T" << "B" << "T" << true << "R(A) T(B)";
        QTest::newRow("onto its own parent") << "R(A(A1) B)" << "A" << "R" << true << "R(B A(A1))";
        QTest::newRow("after the target's children") << "R(A(A1) T(T1 T2))" << "A" << "T" << true
                                                     << "R(T(T1 T2 A(A1)))";
        QTest::newRow("a root onto another root") << "R1(X) R2" << "R1" << "R2" << true << "R2(R1(X))";
        QTest::newRow("onto a node below its next sibling")
            << "R(A(A1) B(B1))" << "A" << "B1" << true << "R(B(B1(A(A1))))";
        QTest::newRow("a child onto an ancestor's earlier sibling")
            << "P(Q) R(A(A1(A11)))" << "A1" << "Q" << true << "P(Q(A1(A11))) R(A)";
        QTest::newRow("a deep subtree keeps shape and sibling order")
            << "R(A(A1(A11 A12 A13) A2(A21(A211)) A3) B)" << "A" << "B" << true
            << "R(B(A(A1(A11 A12 A13) A2(A21(A211)) A3)))";
        // The walk climbs back from A111 and stops at A: B, C and S stay put.
        QTest::newRow("a deep last leaf leaves the next siblings")
            << "R(A(A1(A11(A111))) B C) S" << "A" << "S" << true << "R(B C) S(A(A1(A11(A111))))";
    }

    void moveNode()
    {
        QFETCH(QString, shape);
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(bool, moved);
        QFETCH(QString, after);

        TreeControl tree;
        BuildTree(tree, shape.toStdString());
        const std::int32_t count = tree.Nodes().Count();
        const Node draggedNode = Named(tree, dragged);
        FileError error;

        QCOMPARE(MoveNode(tree, draggedNode, Named(tree, target), error), moved);
        QCOMPARE(QString::fromStdString(TreeText(tree)), after);
        QCOMPARE(tree.Nodes().Count(), count);
        QCOMPARE(Told(error), QString());
        // A moved node is a new node; the old handle names the removed one.
        QCOMPARE(draggedNode.IsInTree(), !moved);
    }

    void moveKeepsKeysTextsAndImagesWhateverTheTexts()
    {
        // Every text is "A" or "T": a walk that told nodes apart by text would stop at
        // the descendant bearing the target's text, or climb out of the subtree at x.
        TreeControl tree;
        BuildTree(tree, "r(d(x(y) z) s t)");
        for (const char* key : {"d_", "x_", "z_", "s_"})
            tree.Nodes().Item(key).SetText("A");
        tree.Nodes().Item("y_").SetText("T");
        tree.Nodes().Item("t_").SetText("T");
        tree.Nodes().Item("z_").SetSelectedImage(2);
        FileError error;

        QVERIFY(MoveNode(tree, tree.Nodes().Item("d_"), tree.Nodes().Item("t_"), error));
        // A node that had no selected image comes back with 0; the target and the old
        // parent keep their images.
        QCOMPARE(QString::fromStdString(TreeDetail(tree)),
                 QString("r[r_ 1/2](A[s_ 3/-] T[t_ 3/-](A[d_ 3/0](A[x_ 3/0](T[y_ 3/0]) A[z_ 3/2])))"));
        QCOMPARE(Told(error), QString());
    }

    void keylessNodesInsideTheSubtreeMoveWithoutLoss()
    {
        // A tree file can give nodes an empty key; children added under such a node then
        // record a parent key that names no node.
        TreeControl tree;
        BuildTree(tree, "R(A) T");
        NodeCollection& nodes = tree.Nodes();
        Node keyless = nodes.Add(nodes.Item("A_"), RelationshipChild, "", "K", 3);
        nodes.Add(keyless, RelationshipChild, "k1_", "K1", 3);
        Node inner = nodes.Add(keyless, RelationshipChild, "", "K2", 3, 2);
        nodes.Add(inner, RelationshipChild, "k21_", "K21", 3);
        nodes.Add(nodes.Item("A_"), RelationshipChild, "", "L", 3);
        FileError error;

        QVERIFY(MoveNode(tree, nodes.Item("A_"), nodes.Item("T_"), error));
        QCOMPARE(QString::fromStdString(TreeDetail(tree)),
                 QString("R[R_ 1/2] T[T_ 1/2](A[A_ 3/0](K[ 3/0](K1[k1_ 3/0] K2[ 3/2](K21[k21_ 3/0])) L[ 3/0]))"));
        QCOMPARE(nodes.Count(), 8);
        QCOMPARE(Told(error), QString());
    }

    void captureRecordsTheSubtreeInPreOrder()
    {
        TreeControl tree;
        BuildTree(tree, "R(A(A1(A11) A2) B)");
        NodeCollection& nodes = tree.Nodes();
        nodes.Add(nodes.Item("A1_"), RelationshipChild, "", "K", 3, 2);
        nodes.Add(nodes.Item("A2_"), RelationshipChild, "", "L", 3);
        FileError error;
        CLS_Nodes list;

        QVERIFY(CaptureSubtree(nodes.Item("A_"), nodes.Item("B_"), list, error));
        QCOMPARE(Records(list), QString("A<>2:3/0 A1<A_>3:3/0 A11<A1_>4:3/0 K<A1_>7:3/2 A2<A_>5:3/0 L<A2_>8:3/0"));
        // Each record is under its node's key; keyless ones are reached by position only.
        QVERIFY(list.Item("A11_") == list.Item(3));
        QCOMPARE(list.Count(), 6);
        QCOMPARE(Told(error), QString());
    }

    void captureStopsAtTheTarget_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("records");

        QTest::newRow("first child") << "A1" << "A<>2:3/0";
        QTest::newRow("deep node") << "A11" << "A<>2:3/0 A1<A_>3:3/0";
        QTest::newRow("last node") << "A2" << "A<>2:3/0 A1<A_>3:3/0 A11<A1_>4:3/0";
    }

    void captureStopsAtTheTarget()
    {
        QFETCH(QString, target);
        QFETCH(QString, records);

        TreeControl tree;
        BuildTree(tree, "R(A(A1(A11) A2))");
        FileError error;
        CLS_Nodes list;

        QVERIFY(!CaptureSubtree(Named(tree, "A"), Named(tree, target), list, error));
        QCOMPARE(Records(list), records);
        QCOMPARE(Told(error), QString());
    }

    void captureFailureTellsTheError()
    {
        TreeControl tree;
        BuildTree(tree, "R(A B)");
        const Node gone = Named(tree, "A");
        tree.Nodes().Remove(gone.Index());
        FileError error;
        CLS_Nodes list;

        QVERIFY(!CaptureSubtree(gone, Named(tree, "B"), list, error));
        QCOMPARE(Told(error), Failed(1002, DescribeFailure(FailureCode::NodeRemoved)));
        QCOMPARE(list.Count(), 0);
    }

    void failureTellsTheErrorAndLeavesTheTree_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("failure");

        // "gone": removed before the move; "other": a node of another tree.
        QTest::newRow("empty drop target") << "A" << "" << 1001;
        QTest::newRow("empty dragged node") << "" << "B" << 1001;
        QTest::newRow("removed drop target") << "A" << "gone" << 1002;
        QTest::newRow("removed dragged node") << "gone" << "B" << 1002;
        QTest::newRow("drop target of another tree") << "A" << "other" << 6001;
        QTest::newRow("dragged node of another tree") << "other" << "B" << 6003;
    }

    void failureTellsTheErrorAndLeavesTheTree()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(int, failure);

        TreeControl tree;
        BuildTree(tree, "R(A(A1) B G)");
        TreeControl other;
        BuildTree(other, "O(P X(X1))");
        const Node gone = Named(tree, "G");
        tree.Nodes().Remove(gone.Index());
        auto pick = [&](const QString& name) {
            return name == "gone" ? gone : name == "other" ? Named(other, "X") : Named(tree, name);
        };
        FileError error;

        QVERIFY(!MoveNode(tree, pick(dragged), pick(target), error));
        QCOMPARE(Told(error), Failed(failure, DescribeFailure(static_cast<FailureCode>(failure))));
        QCOMPARE(QString::fromStdString(TreeText(tree)), QString("R(A(A1) B)"));
        QCOMPARE(QString::fromStdString(TreeText(other)), QString("O(P X(X1))"));
    }

    void observerFailureLosesNoNode_data()
    {
        QTest::addColumn<QString>("failAt");
        QTest::addColumn<QString>("after");

        // Before the removal nothing has changed; after it the subtree arrives whole.
        QTest::newRow("announcing the removal") << "remove?" << "R(A(A1 A2(A21)) B) T";
        QTest::newRow("once removed") << "removed" << "R(B) T(A(A1 A2(A21)))";
        QTest::newRow("announcing the addition") << "add?" << "R(B) T(A(A1 A2(A21)))";
        QTest::newRow("once added") << "added" << "R(B) T(A(A1 A2(A21)))";
    }

    void observerFailureLosesNoNode()
    {
        QFETCH(QString, failAt);
        QFETCH(QString, after);

        TreeControl tree;
        BuildTree(tree, "R(A(A1 A2(A21)) B) T");
        FailingObserver fault(failAt);
        tree.AddObserver(&fault);
        FileError error;

        QVERIFY(!MoveNode(tree, Named(tree, "A"), Named(tree, "T"), error));
        tree.RemoveObserver(&fault);
        QVERIFY(fault.fired);
        QCOMPARE(Told(error), Failed(7001, "Injected failure"));
        QCOMPARE(QString::fromStdString(TreeText(tree)), after);
        QCOMPARE(tree.Nodes().Count(), 7);
        for (std::int32_t i = 1; i <= tree.Nodes().Count(); ++i)
            QCOMPARE(tree.Nodes().Item(i).Index(), i);
    }
};

QTEST_APPLESS_MAIN(TestModDragDropTV)
#include "test_mod_dragdroptv.moc"
