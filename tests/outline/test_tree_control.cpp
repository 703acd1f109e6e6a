/*
 * Drives a TreeControl through its node collection and the Node handles that it gives out, and
 * checks structure, keys, indexes, selection and observer events after each kind of change. Many
 * tests build a tree from a shape such as "R(A B(B1))", where a node named A gets the key "A_",
 * then act on it and compare two texts: TreeText for the nesting and IndexOrder for the numbering.
 * FailureOf gives the number of the failure a call ended in, or 0 if it went through, so refusals
 * can be compared like values. Where the calls themselves vary, the data rows carry them as
 * functions.
 */
#include "outline/tree_control.h"
#include "outline/node_key.h"
#include "platform/failures.h"
#include "support/failure_of.h"
#include "support/recorder.h"
#include "support/tree_invariants.h"
#include "support/tree_text.h"

#include <QtTest>

#include <functional>

using namespace ramure;
using namespace ramure::testing;

// Qt Test keeps row values by their meta type, so the function types used as columns below must be
// declared here, at global scope and ahead of their first use in addColumn or QFETCH.
Q_DECLARE_METATYPE(std::function<void(TreeControl&)>)
Q_DECLARE_METATYPE(std::function<ramure::Node(TreeControl&)>)

class TestTreeControl : public QObject {
    Q_OBJECT
private slots:
    void addBuildsRootsAndChildrenInOrder()
    {
        TreeControl tree;
        // No relative and no relationship makes a root. The two numbers are the image and the
        // selected image, read back below as 2 for the latter.
        Node r = tree.Nodes().Add({}, {}, "r_", "R", 1, 2);
        Node a = tree.Nodes().Add(r, RelationshipChild, "a_", "A", 3);
        // The relative can be named by its key as well as by a handle; both ways append the new
        // node after the existing children.
        Node b = tree.Nodes().Add(std::string("r_"), RelationshipChild, "b_", "B", 3);
        Node b1 = tree.Nodes().Add(b, RelationshipChild, "b1_", "B1");
        Node r2 = tree.Nodes().Add();

        // The last root has no text, so all that shows of it is the space that separates it from
        // R.
        QCOMPARE(TreeText(tree).c_str(), "R(A B(B1)) ");
        QCOMPARE(tree.Nodes().Count(), 5);
        QCOMPARE(IndexOrder(tree).c_str(), "R A B B1 ");
        QVERIFY(r.Parent().IsEmpty());
        QVERIFY(b1.Parent() == b);
        QVERIFY(r.Child() == a);
        QVERIFY(a.Next() == b);
        QVERIFY(b.Next().IsEmpty());
        // The last sibling of a last node is the node itself. Roots count as siblings of one
        // another, so R leads on to the nameless root.
        QVERIFY(a.LastSibling() == b && b.LastSibling() == b);
        QVERIFY(r.LastSibling() == r2 && r.Next() == r2);
        QCOMPARE(r.Children(), 2);
        QCOMPARE(b1.Children(), 0);
        QCOMPARE(b1.Index(), 4);
        // Indexes start at 1 and follow the order of adding: R 1, A 2, B 3, B1 4 and the nameless
        // root 5.
        QVERIFY(tree.Nodes().Item(3) == b);
        QVERIFY(tree.Nodes().Item("b1_") == b1);

        // Attributes a node has before anything sets them.
        QCOMPARE(b1.Image(), 0);
        // A selected image that was not given is absent, which is not the same as 0: setting 0
        // further down makes it present.
        QVERIFY(!b1.SelectedImage().has_value());
        QCOMPARE(r.SelectedImage().value(), 2);
        QVERIFY(r2.Key().empty() && r2.Text().empty() && r2.Tag().empty());
        QVERIFY(!r.Expanded());
        r.SetExpanded(true);
        QVERIFY(r.Expanded());
        b1.SetSelectedImage(0);
        QCOMPARE(b1.SelectedImage().value(), 0);
    }

    void refusedAddAddsNothing_data()
    {
        QTest::addColumn<int>("expected");
        QTest::addColumn<std::function<void(TreeControl&)>>("add");
        using Call = std::function<void(TreeControl&)>;
        QTest::newRow("key in use") << Code(FailureCode::KeyInUse)
                                    << Call([](TreeControl& t) { t.Nodes().Add({}, {}, "r_", "X"); });
        // "R_" differs from "r_" in case alone and is accepted. This is the one row that expects
        // 0, and the test then looks for a second root.
        QTest::newRow("keys compare exactly") << 0 << Call([](TreeControl& t) { t.Nodes().Add({}, {}, "R_", "X"); });
        QTest::newRow("relative key nobody has") << Code(FailureCode::RelativeNotFound)
            << Call([](TreeControl& t) { t.Nodes().Add(std::string("nobody"), RelationshipChild, "x_", "X"); });
        // An empty string is still a key to look up, and no node answers to it. Leaving the
        // relative out, as {} does, is what asks for a root.
        QTest::newRow("empty relative key") << Code(FailureCode::RelativeNotFound)
            << Call([](TreeControl& t) { t.Nodes().Add(std::string(), RelationshipChild, "x_", "X"); });
        QTest::newRow("unused relationship") << Code(FailureCode::RelationshipNotSupported)
            << Call([](TreeControl& t) { t.Nodes().Add(std::string("r_"), 2, "x_", "X"); });
        // A relative and a relationship go together: this row and the next give one without the
        // other, and both are refused.
        QTest::newRow("relative without relationship") << Code(FailureCode::RelationshipNotSupported)
            << Call([](TreeControl& t) { t.Nodes().Add(std::string("r_"), {}, "x_", "X"); });
        QTest::newRow("relationship without relative") << Code(FailureCode::RelationshipNotSupported)
            << Call([](TreeControl& t) { t.Nodes().Add({}, RelationshipChild, "x_", "X"); });
        QTest::newRow("empty relative handle") << Code(FailureCode::EmptyHandle)
            << Call([](TreeControl& t) { t.Nodes().Add(Node(), RelationshipChild, "x_", "X"); });
        // The node added here is removed again before the refused call, so the tree is back to R
        // alone and the count of 1 checked afterwards still holds.
        QTest::newRow("removed relative") << Code(FailureCode::NodeRemoved) << Call([](TreeControl& t) {
            Node gone = t.Nodes().Add({}, {}, "gone_", "G");
            t.Nodes().Remove(gone.Index());
            t.Nodes().Add(gone, RelationshipChild, "x_", "X");
        });
        // The other tree is still alive during the call, so its node is a valid one that is
        // refused for where it belongs, not for being removed.
        QTest::newRow("relative of another tree") << Code(FailureCode::RelativeNotInTree) << Call([](TreeControl& t) {
            TreeControl other;
            t.Nodes().Add(other.Nodes().Add({}, {}, "o_", "O"), RelationshipChild, "x_", "X");
        });
    }

    void refusedAddAddsNothing()
    {
        QFETCH(int, expected);
        QFETCH(std::function<void(TreeControl&)>, add);
        TreeControl tree;
        tree.Nodes().Add({}, {}, "r_", "R");
        QCOMPARE(FailureOf([&] { add(tree); }), expected);
        // A refused call must leave no half-added node, neither in the count nor in the tree text.
        QCOMPARE(tree.Nodes().Count(), expected == 0 ? 2 : 1);
        QCOMPARE(TreeText(tree).c_str(), expected == 0 ? "R X" : "R");
    }

    void keylessNodesAndKeyChanges()
    {
        TreeControl tree;
        // The empty key means no key, so two nodes can have it without clashing.
        Node a = tree.Nodes().Add({}, {}, "", "A");
        Node b = tree.Nodes().Add({}, {}, "", "B");
        Node c = tree.Nodes().Add({}, {}, "c_", "C");
        QCOMPARE(tree.Nodes().Count(), 3);
        // Looking up the empty key is a failure of its own, though A and B both have no key; an
        // unknown key gives a different one.
        QCOMPARE(FailureOf([&] { tree.Nodes().Item(""); }), Code(FailureCode::EmptyKey));
        QCOMPARE(FailureOf([&] { tree.Nodes().Item("a_"); }), Code(FailureCode::KeyNotFound));

        QCOMPARE(FailureOf([&] { c.SetKey("c_"); }), 0);             // its own key
        // The key is held by C, so the change is refused and A stays keyless, as the next check
        // shows.
        QCOMPARE(FailureOf([&] { a.SetKey("c_"); }), Code(FailureCode::KeyInUse));
        QVERIFY(a.Key().empty());
        QCOMPARE(FailureOf([&] { a.SetKey("a_"); }), 0);
        QVERIFY(tree.Nodes().Item("a_") == a);
        QCOMPARE(FailureOf([&] { c.SetKey(""); }), 0);              // gives up its key
        QCOMPARE(FailureOf([&] { tree.Nodes().Item("c_"); }), Code(FailureCode::KeyNotFound));
        QCOMPARE(FailureOf([&] { b.SetKey("c_"); }), 0);            // now free
        // A key taken through SetKey is reserved just like one given to Add.
        QCOMPARE(FailureOf([&] { tree.Nodes().Add({}, {}, "a_", "X"); }), Code(FailureCode::KeyInUse));
        // A removed node's key is free again.
        tree.Nodes().Remove(a.Index());
        QCOMPARE(FailureOf([&] { tree.Nodes().Add({}, {}, "a_", "X"); }), 0);
    }

    void removeTakesTheSubtreeAndRenumbers_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("indexOrder");
        QTest::newRow("leaf") << "R(A B(B1)) S" << 2 << "R(B(B1)) S" << "R B B1 S";
        // The indexes are R 1, A 2, B 3, B1 4, S 5. Removing 3 takes B1 along, and S closes the
        // gap by moving from 5 to 3.
        QTest::newRow("subtree") << "R(A B(B1)) S" << 3 << "R(A) S" << "R A S";
        QTest::newRow("first root") << "R(A B(B1)) S" << 1 << "S" << "S";
        QTest::newRow("last node") << "R(A B(B1)) S" << 5 << "R(A B(B1))" << "R A B B1";
        QTest::newRow("only node") << "R" << 1 << "" << "";
    }

    void removeTakesTheSubtreeAndRenumbers()
    {
        QFETCH(QString, shape);
        QFETCH(int, index);
        TreeControl tree;
        BuildTree(tree, shape.toStdString());
        tree.Nodes().Remove(index);
        QTEST(QString::fromStdString(TreeText(tree)), "after");
        QTEST(QString::fromStdString(IndexOrder(tree)), "indexOrder");
        // The numbering must have no gaps: looking up index i has to give a node that reports i
        // itself.
        for (std::int32_t i = 1; i <= tree.Nodes().Count(); ++i)
            QCOMPARE(tree.Nodes().Item(i).Index(), i);
    }

    void removeRenumbersNodesAddedInAnyOrder()
    {
        // Indexes follow the order of adding, not the tree: a child added late keeps a high index.
        TreeControl tree;
        // The indexes are A 1, B 2, A1 3, B1 4. Removing A also takes A1, so the freed indexes 1
        // and 3 are not next to each other; B drops by one to 1 and B1 by two to 2.
        Node a = tree.Nodes().Add({}, {}, "a_", "A");
        Node b = tree.Nodes().Add({}, {}, "b_", "B");
        Node a1 = tree.Nodes().Add(a, RelationshipChild, "a1_", "A1");
        Node b1 = tree.Nodes().Add(b, RelationshipChild, "b1_", "B1");
        QCOMPARE(b.Index(), 2);
        tree.Nodes().Remove(a.Index());
        QCOMPARE(b.Index(), 1);
        QCOMPARE(b1.Index(), 2);
        QVERIFY(!a1.IsInTree());
        // Two nodes are left, so 3 is past the end and 0 is before the first index.
        QCOMPARE(FailureOf([&] { tree.Nodes().Remove(3); }), Code(FailureCode::IndexOutOfRange));
        QCOMPARE(FailureOf([&] { tree.Nodes().Remove(0); }), Code(FailureCode::IndexOutOfRange));
        QCOMPARE(FailureOf([&] { tree.Nodes().Item(1 + tree.Nodes().Count()); }), Code(FailureCode::IndexOutOfRange));
    }

    void moveGivesNewNodesWithTheLastIndexes_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("moved");
        QTest::addColumn<QString>("parent"); // empty: the last root
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("indexOrder");
        // The nodes that stay close up first, R 1, B 2, S 3; the moved ones follow in their own
        // tree order, A 4, A1 5, A2 6, A21 7.
        QTest::newRow("subtree onto a later node") << "R(A(A1 A2(A21)) B) S" << "A" << "S"
                                                   << "R(B) S(A(A1 A2(A21)))" << "R B S A A1 A2 A21";
        // A move without a row goes to the last place even under the same parent, so A changes
        // places with B.
        QTest::newRow("onto its own parent") << "R(A(A1) B)" << "A" << "R" << "R(B A(A1))" << "R B A A1";
        QTest::newRow("onto an earlier node") << "P R(A(A1))" << "A" << "P" << "P(A(A1)) R" << "P R A A1";
        QTest::newRow("to the last root") << "R(A(A1) B) S" << "A" << "" << "R(B) S A(A1)" << "R B S A A1";
        QTest::newRow("a root below another") << "R1(X) R2" << "R1" << "R2" << "R2(R1(X))" << "R2 R1 X";
    }

    void moveGivesNewNodesWithTheLastIndexes()
    {
        QFETCH(QString, shape);
        QFETCH(QString, moved);
        QFETCH(QString, parent);
        TreeControl tree;
        BuildTree(tree, shape.toStdString());
        NodeCollection& nodes = tree.Nodes();
        const Node old = nodes.Item(moved.toStdString() + "_");
        const Node oldChild = old.Child();
        // The node is expanded here so that the check on the new top node can show that this state
        // is not carried over.
        old.SetExpanded(true);
        // The selection is put on a child when there is one, so the move has to clear a selection
        // inside the subtree and not just one on its top node.
        tree.SetSelectedItem(oldChild.IsEmpty() ? old : oldChild);
        const Node target = parent.isEmpty() ? Node() : nodes.Item(parent.toStdString() + "_");
        // The recorder joins after the building, expanding and selecting, so it hears nothing but
        // the events of the move.
        Recorder recorder;
        tree.AddObserver(&recorder);

        const Node top = nodes.Move(old.Index(), target);
        tree.RemoveObserver(&recorder);
        QTEST(QString::fromStdString(TreeText(tree)), "after");
        QTEST(QString::fromStdString(IndexOrder(tree)), "indexOrder");
        for (std::int32_t i = 1; i <= nodes.Count(); ++i)
            QCOMPARE(nodes.Item(i).Index(), i);
        // New nodes: the old handles name removed nodes, the keys find the new ones.
        QVERIFY(!old.IsInTree() && !oldChild.IsInTree());
        QVERIFY(nodes.Item(moved.toStdString() + "_") == top);
        QVERIFY(top.Parent() == target);
        QVERIFY(!top.Expanded());
        QVERIFY(tree.SelectedItem().IsEmpty());
        const QString parentWord = parent.isEmpty() ? "-" : parent;
        // Observers see a move as a removal followed by an addition, with the selection reported
        // last. Just the top node is named, not its descendants. For A moved onto the childless S
        // the list is "remove? A, removed, add? S 0, added A, selection".
        QCOMPARE(recorder.events.join(", "),
                 QString("remove? %1, removed, add? %2 %3, added %1, selection")
                     .arg(moved, parentWord)
                     .arg(top.Row()));
    }

    // A place among siblings, for undo and for drops between rows: the rows of the later
    // siblings follow, and a view sees the addition at that row.
    void insertAndMoveToARow_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("step");   // "insert PARENT ROW" or "move NODE PARENT ROW"; "-": no parent
        QTest::addColumn<QString>("after");  // the tree, or the failure number
        QTest::newRow("insert first root") << "R S" << "insert - 0" << "N R S";
        QTest::newRow("insert between roots") << "R S" << "insert - 1" << "R N S";
        QTest::newRow("insert last root") << "R S" << "insert - 2" << "R S N";
        QTest::newRow("insert first child") << "R(A B)" << "insert R 0" << "R(N A B)";
        QTest::newRow("insert middle child") << "R(A B)" << "insert R 1" << "R(A N B)";
        QTest::newRow("insert under a page") << "R(A B)" << "insert A 0" << "R(A(N) B)";
        // An insertion may use rows 0 up to the number of children. R has two, so 2 would append
        // and 3 is refused.
        QTest::newRow("insert past the end") << "R(A B)" << "insert R 3" << "1008";
        QTest::newRow("insert before the start") << "R" << "insert - -1" << "1008";
        QTest::newRow("move up among its siblings") << "R(A B C)" << "move C R 0" << "R(C A B)";
        // The row is counted after the node has left its old place: without A the siblings are B
        // C, and row 1 among them gives B A C.
        QTest::newRow("move down among its siblings") << "R(A B C)" << "move A R 1" << "R(B A C)";
        QTest::newRow("move to its own place") << "R(A B C)" << "move B R 1" << "R(A B C)";
        QTest::newRow("move to the last place of its siblings") << "R(A B C)" << "move A R 2" << "R(B C A)";
        // Once A is taken out two siblings remain, so 2 is the last row it can go to and 3 is
        // refused, although R has three children before the move.
        QTest::newRow("move past its siblings") << "R(A B C)" << "move A R 3" << "1008";
        QTest::newRow("move into another parent's middle") << "R(A(A1) B) S(X Y)" << "move A S 1"
                                                            << "R(B) S(X A(A1) Y)";
        QTest::newRow("move to the first root") << "R(A) S" << "move A - 0" << "A R S";
        QTest::newRow("move a root before another") << "R S(T)" << "move S - 0" << "S(T) R";
    }
    void insertAndMoveToARow()
    {
        QFETCH(QString, shape);
        QFETCH(QString, step);
        TreeControl tree;
        BuildTree(tree, shape.toStdString());
        const QStringList words = step.split(' ');
        // "-" becomes an empty handle, which stands for the root level as a parent. Other words
        // are looked up by the key that BuildTree gave the node.
        auto nodeOf = [&](const QString& text) {
            return text == "-" ? Node() : tree.Nodes().Item(text.toStdString() + "_");
        };
        const std::int32_t failure = FailureOf([&] {
            // An insertion names its parent and row in words 1 and 2, while a move names the node
            // first, so its parent and row are in words 2 and 3.
            if (words[0] == "insert")
                tree.Nodes().Insert(nodeOf(words[1]), words[2].toInt(), "n_", "N", 3);
            else
                tree.Nodes().Move(nodeOf(words[1]).Index(), nodeOf(words[2]), words[3].toInt());
        });
        // A failure number is never 0, so one text column can hold either the refusal or the tree
        // that results.
        const QString result = failure ? QString::number(failure) : QString::fromStdString(TreeText(tree));
        QTEST(result, "after");
        // The structure is checked after refusals too: a row out of range must not leave the tree
        // damaged.
        QCOMPARE(QString::fromStdString(TreeProblem(tree)), QString());
    }

    void moveKeepsKeysTextsAndImages()
    {
        TreeControl tree;
        NodeCollection& nodes = tree.Nodes();
        Node r = nodes.Add({}, {}, "r_", "R", 1, 2);
        Node a = nodes.Add(r, RelationshipChild, "a_", "A", 1, 2);
        // A node without a key and without a selected image goes along in the moved subtree. It
        // must come out still keyless, with its selected image changed from absent to 0.
        nodes.Add(a, RelationshipChild, "", "Keyless", 3);
        nodes.Add(a, RelationshipChild, "a2_", "A2", 7, 9);
        nodes.Add({}, {}, "t_", "T", 3);

        // T is not moved and keeps its absent selected image, shown as "-" in the detail text,
        // while the nodes under A are made anew.
        nodes.Move(a.Index(), nodes.Item("t_"));
        // A node that had no selected image comes back with 0, as one added with a number.
        QCOMPARE(QString::fromStdString(TreeDetail(tree)),
                 QString("R[r_ 1/2] T[t_ 3/-](A[a_ 1/2](Keyless[ 3/0] A2[a2_ 7/9]))"));
        // The key went over to the new node, so it is still taken after the old node is gone.
        QCOMPARE(FailureOf([&] { nodes.Add({}, {}, "a2_", "X"); }), Code(FailureCode::KeyInUse));
    }

    void refusedMoveChangesNothing_data()
    {
        QTest::addColumn<int>("expected");
        QTest::addColumn<std::function<void(TreeControl&)>>("move");
        using Move = std::function<void(TreeControl&)>;
        // The indexes are R 1, A 2, A1 3, B 4, so this asks for A to go under itself.
        QTest::newRow("onto itself") << Code(FailureCode::MoveIntoOwnSubtree)
                                     << Move([](TreeControl& t) { t.Nodes().Move(2, t.Nodes().Item("A_")); });
        // R would go under its own grandchild, which would cut the whole tree off from the root
        // level.
        QTest::newRow("onto a descendant") << Code(FailureCode::MoveIntoOwnSubtree) << Move([](TreeControl& t) {
            t.Nodes().Move(1, t.Nodes().Item("A1_"));
        });
        QTest::newRow("no such index") << Code(FailureCode::IndexOutOfRange)
                                       << Move([](TreeControl& t) { t.Nodes().Move(9, Node()); });
        // A new B with the same key takes the place of the removed one, so the tree looks as it
        // did at the start. The old handle must still fail, since it names the removed node and
        // not whichever node has that key now.
        QTest::newRow("removed parent") << Code(FailureCode::NodeRemoved) << Move([](TreeControl& t) {
            Node b = t.Nodes().Item("B_");
            t.Nodes().Remove(b.Index());
            t.Nodes().Add(std::string("R_"), RelationshipChild, "B_", "B");
            t.Nodes().Move(2, b);
        });
        QTest::newRow("parent of another tree") << Code(FailureCode::RelativeNotInTree) << Move([](TreeControl& t) {
            TreeControl other;
            BuildTree(other, "O");
            t.Nodes().Move(2, other.Nodes().Item(1));
        });
    }

    void refusedMoveChangesNothing()
    {
        QFETCH(int, expected);
        QFETCH(std::function<void(TreeControl&)>, move);
        TreeControl tree;
        BuildTree(tree, "R(A(A1) B)");
        const Node a = tree.Nodes().Item("A_");
        QCOMPARE(FailureOf([&] { move(tree); }), expected);
        QCOMPARE(QString::fromStdString(TreeText(tree)), QString("R(A(A1) B)"));
        QCOMPARE(QString::fromStdString(IndexOrder(tree)), QString("R A A1 B"));
        // A move that succeeds replaces nodes with new ones, so a handle that still works shows
        // that A was not taken out and put back.
        QVERIFY(a.IsInTree());
    }

    void deadHandlesFailAndNeverCrash_data()
    {
        QTest::addColumn<int>("expected");
        QTest::addColumn<std::function<Node(TreeControl&)>>("make");
        using Make = std::function<Node(TreeControl&)>;
        QTest::newRow("empty handle") << Code(FailureCode::EmptyHandle) << Make([](TreeControl&) { return Node(); });
        QTest::newRow("removed alone") << Code(FailureCode::NodeRemoved) << Make([](TreeControl& t) {
            Node n = t.Nodes().Item("B1_");
            t.Nodes().Remove(n.Index());
            return n;
        });
        // Index 1 is R, the ancestor of all nodes here. Handles to its descendants must die with
        // it, though B1 itself was not named in the call.
        QTest::newRow("removed with ancestor") << Code(FailureCode::NodeRemoved) << Make([](TreeControl& t) {
            Node n = t.Nodes().Item("B1_");
            t.Nodes().Remove(1);
            return n;
        });
        QTest::newRow("cleared") << Code(FailureCode::NodeRemoved) << Make([](TreeControl& t) {
            Node n = t.Nodes().Item("A_");
            t.Nodes().Clear();
            return n;
        });
        // The new node may take over the storage that A left. The old handle must not come to life
        // again as a handle to it.
        QTest::newRow("slot reused by a new node") << Code(FailureCode::NodeRemoved) << Make([](TreeControl& t) {
            Node n = t.Nodes().Item("A_");
            t.Nodes().Remove(n.Index());
            t.Nodes().Add({}, {}, "new_", "New");
            return n;
        });
    }

    void deadHandlesFailAndNeverCrash()
    {
        QFETCH(int, expected);
        QFETCH(std::function<Node(TreeControl&)>, make);
        TreeControl tree;
        BuildTree(tree, "R(A B(B1))");
        Node node = make(tree);
        QVERIFY(!node.IsInTree());
        // Reads and writes alike have to fail with the same number for a given dead handle. The
        // functions hold the node by reference and run one at a time below, so one failure does
        // not hide the next.
        const std::vector<std::function<void()>> uses = {
            [&] { node.Text(); }, [&] { node.SetText("x"); }, [&] { node.Key(); },
            [&] { node.SetKey("x"); }, [&] { node.Image(); }, [&] { node.SetImage(1); },
            [&] { node.SelectedImage(); }, [&] { node.SetSelectedImage(2); }, [&] { node.Tag(); },
            [&] { node.Parent(); }, [&] { node.Child(); }, [&] { node.Next(); },
            [&] { node.LastSibling(); }, [&] { node.Children(); }, [&] { node.Index(); },
            [&] { node.Expanded(); }, [&] { node.SetExpanded(true); }, [&] { node.Row(); },
            [&] { node.ChildAt(0); },
        };
        for (const auto& use : uses)
            QCOMPARE(FailureOf(use), expected);
        const std::int32_t count = tree.Nodes().Count();
        // The empty handle is left out because it is a valid argument here: selecting it clears
        // the selection.
        if (!node.IsEmpty())
            QCOMPARE(FailureOf([&] { tree.SetSelectedItem(node); }), expected);
        QCOMPARE(tree.Nodes().Count(), count);
    }

    void handleOutlivesItsTree()
    {
        Node survivor;
        {
            // The inner block destroys the tree while the handle lives on. The handle then counts
            // as naming a removed node, not as empty, so it must not reach into the destroyed
            // tree.
            TreeControl tree;
            survivor = tree.Nodes().Add({}, {}, "A_", "A");
        }
        QVERIFY(!survivor.IsInTree());
        QCOMPARE(FailureOf([&] { survivor.Text(); }), Code(FailureCode::NodeRemoved));
    }

    void selectionAndDropHighlight()
    {
        TreeControl tree;
        BuildTree(tree, "R(A B(B1))");
        Node b1 = tree.Nodes().Item("B1_");
        QVERIFY(tree.SelectedItem().IsEmpty());
        tree.SetSelectedItem(b1);
        tree.SetDropHighlight(b1);
        QVERIFY(tree.SelectedItem() == b1 && tree.DropHighlight() == b1);
        // An empty handle clears the highlight. It is set again right after, so that the removal
        // below has both a selection and a highlight to clear.
        tree.SetDropHighlight(Node());
        QVERIFY(tree.DropHighlight().IsEmpty());
        tree.SetDropHighlight(b1);
        // Removing the selected node's ancestor leaves nothing selected or highlighted.
        tree.Nodes().Remove(tree.Nodes().Item("B_").Index());
        QVERIFY(tree.SelectedItem().IsEmpty());
        QVERIFY(tree.DropHighlight().IsEmpty());
        tree.SetSelectedItem(tree.Nodes().Item(1));
        tree.SetSelectedItem(Node());
        QVERIFY(tree.SelectedItem().IsEmpty());
    }

    void observersFollowEveryChange()
    {
        TreeControl tree;
        Recorder recorder;
        tree.AddObserver(&recorder);
        Node r = tree.Nodes().Add({}, {}, "r_", "R");
        tree.Nodes().Add(r, RelationshipChild, "a_", "A");
        // Setting the text a node already has sends no event, so the expected list has a single
        // "changed", for "Root".
        r.SetText("R");   // no change, no word
        r.SetText("Root");
        tree.SetSelectedItem(r);
        // The removed node is the selected one, so "selection" follows "removed". Its child A goes
        // with it without an event of its own.
        tree.Nodes().Remove(1);
        {
            // While this object lives, single changes are not reported: observers get one opening
            // and one closing event. The Clear inside adds no pair of its own, and the block has
            // to end before the closing event is sent.
            BulkChange bulk(tree);
            tree.Nodes().Clear();
            tree.Nodes().Add({}, {}, "x_", "X");
        }
        // Outside a bulk change, Clear reports itself as one, which gives the second pair in the
        // expected list.
        tree.Nodes().Clear();
        tree.RemoveObserver(&recorder);
        // The recorder has been taken off, so this addition must not show up in the list.
        tree.Nodes().Add();
        QCOMPARE(recorder.events.join(", "),
                 QString("add? - 0, added R, add? R 0, added A, changed Root, selection, remove? Root, removed, "
                         "selection, bulk{, }bulk, bulk{, }bulk"));
    }

    // Texts and keys set again and again, and subtrees removed, leave dead strings
    // behind that are copied away from time to time: every node keeps its own text and
    // key, and the keys still find their nodes.
    void textsAndKeysSurviveRewritesAndRemovals()
    {
        TreeControl tree;
        NodeCollection& nodes = tree.Nodes();
        // The length makes the dead text pile up quickly: a round writes 2000 kept texts and 501
        // doomed ones, about 500 KB in all, and nearly all of it is dead by the end of the next
        // round.
        const std::string padding(200, '-');
        std::vector<Node> kept;
        for (int i = 0; i < 2000; ++i)
            kept.push_back(nodes.Add({}, {}, "k" + std::to_string(i), "T" + std::to_string(i)));
        for (int round = 0; round < 20; ++round) {
            const std::string r = std::to_string(round);
            Node doomed = nodes.Add({}, {}, "doomed" + r, padding);
            for (int i = 0; i < 500; ++i)
                nodes.Add(doomed, RelationshipChild, "d" + r + "_" + std::to_string(i), padding);
            for (int i = 0; i < 2000; ++i) {
                kept[i].SetText("T" + std::to_string(i) + "/" + r + padding);
                // A node changes its key in every fifth round, so keys set long ago must survive
                // alongside fresh ones. Node 7 changes in rounds 2, 7, 12 and 17.
                if (i % 5 == round % 5)
                    kept[i].SetKey("k" + std::to_string(i) + "r" + r);
            }
            // The 500 children go with their parent, so the tree is back to the 2000 kept nodes
            // after each round.
            nodes.Remove(doomed.Index());
        }
        QCOMPARE(nodes.Count(), 2000);
        for (int i = 0; i < 2000; ++i) {
            // The last key change of node i falls in round 15 + i % 5: for node 7 that is round 17
            // and the key "k7r17". The texts change in every round and so end with round 19.
            const std::string key = "k" + std::to_string(i) + "r" + std::to_string(15 + i % 5);
            QCOMPARE(kept[i].Text(), "T" + std::to_string(i) + "/19" + padding);
            QCOMPARE(kept[i].Key(), key);
            QVERIFY(nodes.Item(key) == kept[i]);
        }
    }

    // A copy's key takes the fewest free trailing spaces, a key's "\\" meeting its "/"
    // as a tree file writes them, and never more than MaxCopySpaces.
    void freeKeyStopsAtItsBound()
    {
        TreeControl tree;
        NodeCollection& nodes = tree.Nodes();
        nodes.Add({}, {}, "a\\b_m", "A");
        nodes.Add({}, {}, "a/b_m ", "A");
        // With the two keys above, this takes 0, 1 and 3 up to MaxCopySpaces - 1 trailing spaces.
        // The two counts left free are 2 and MaxCopySpaces.
        for (int spaces = 3; spaces < MaxCopySpaces; ++spaces)
            nodes.Add({}, {}, "a\\b_m" + std::string(static_cast<std::size_t>(spaces), ' '), "A");
        // The second argument is the number of spaces to start from, and 2 is free, so it is used
        // at once.
        QCOMPARE(nodes.FreeKey("a\\b_m", 2), "a\\b_m  ");
        nodes.Add({}, {}, "a\\b_m  ", "A");
        const std::string last = "a\\b_m" + std::string(static_cast<std::size_t>(MaxCopySpaces), ' ');
        // With 2 taken as well, the search has to pass over all the counts in between and finds
        // the bound itself, which is still allowed.
        QCOMPARE(nodes.FreeKey("a\\b_m"), last);
        nodes.Add({}, {}, last, "A");
        QCOMPARE(FailureOf([&] { nodes.FreeKey("a\\b_m"); }), Code(FailureCode::KeyRepeatedTooOften));
        // The spelling with "/" is refused too, though just one of the stored keys is written that
        // way: the search treats both spellings as one key.
        QCOMPARE(FailureOf([&] { nodes.FreeKey("a/b_m"); }), Code(FailureCode::KeyRepeatedTooOften));
        // The bound counts from the key given, whatever spaces it ends in.
        QCOMPARE(nodes.FreeKey(last), last + ' ');
        // Starting at the bound is allowed and gives the 3 characters of "c_m" plus MaxCopySpaces
        // spaces. Starting one higher is refused even though no such key exists.
        QCOMPARE(nodes.FreeKey("c_m", MaxCopySpaces).size(), std::size_t{3} + MaxCopySpaces);
        QCOMPARE(FailureOf([&] { nodes.FreeKey("c_m", MaxCopySpaces + 1); }), Code(FailureCode::KeyRepeatedTooOften));
        // FreeKey only proposes a key and adds no node, so the count is that of the keys with 0 to
        // MaxCopySpaces spaces.
        QCOMPARE(nodes.Count(), MaxCopySpaces + 1);
    }

    void largeTreesAreNotCapped()
    {
        // Indexes are 32-bit: more nodes than a 16-bit count could hold. The nodes fill
        // blocks of growing size, the last ones mapped apart from the heap; a removal
        // in the middle and new nodes in the freed slots must find every node whole.
        TreeControl tree;
        NodeCollection& nodes = tree.Nodes();
        Node root = nodes.Add({}, {}, "root_", "Root");
        Node middle = nodes.Add(root, RelationshipChild, "middle_", "M");
        // Odd numbers go under the middle node and even ones under the root, so the two sets of
        // children are interleaved in index order and the later removal takes nodes from all over
        // the numbering.
        for (int i = 0; i < 70000; ++i)
            nodes.Add(i % 2 ? middle : root, RelationshipChild, "k" + std::to_string(i), "N" + std::to_string(i));
        QCOMPARE(nodes.Count(), 70002);
        QCOMPARE(nodes.Item("k69999").Index(), 70002);
        // These are the middle node and the 35000 even-numbered ones. Rows start at 0, so 35000 is
        // the last and has no next sibling.
        QCOMPARE(root.Children(), 35001);
        QVERIFY(root.ChildAt(35000).Next().IsEmpty());

        // This removes 35001 nodes, the middle one and its children, and leaves as many. The 35000
        // added next bring the count to 70001.
        nodes.Remove(middle.Index());
        for (int i = 0; i < 35000; ++i)
            nodes.Add(root, RelationshipChild, "n" + std::to_string(i), "New" + std::to_string(i));
        QCOMPARE(nodes.Count(), 70001);
        // The step is odd, so the samples alternate between surviving and new nodes: 997 looks up
        // "n498", added after the removal, and 1994 looks up "k1994", there from the start.
        for (int i = 0; i < 70000; i += 997) {
            const std::string key = (i % 2 ? "n" + std::to_string(i / 2) : "k" + std::to_string(i));
            QCOMPARE(nodes.Item(key).Text(), i % 2 ? "New" + std::to_string(i / 2) : "N" + std::to_string(i));
        }
    }
};


QTEST_APPLESS_MAIN(TestTreeControl)
#include "test_tree_control.moc"
