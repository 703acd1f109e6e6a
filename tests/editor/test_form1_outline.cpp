// The outline's shaping commands, from their keys: each gives the outline its new shape,
// keeps the moved nodes' subtree, expanded state and selection, draws a node by its new
// shape, and is one undo step back to exactly the outline before and forward again.

#include "editor/find_bar.h"
#include "editor/form1_fixture.h"
#include "platform/text_stream.h"
#include "treefile/mod_tv.h"
#include "support/saved_tree.h"

#include <algorithm>
#include <QAction>
#include <QLineEdit>

using namespace ramure;
using namespace ramure::testing;

namespace {

// The outline with its keys and images, the nodes shown open and the selection, as one line.
std::string State(Form1Fixture& f)
{
    std::string opened;
    for (std::int32_t i = 1; i <= f.Tree().Nodes().Count(); ++i)
        if (f.Tree().Nodes().Item(i).Expanded())
            opened += f.Tree().Nodes().Item(i).Text() + " ";
    const Node selected = f.Tree().SelectedItem();
    return f.Detail() + " | open: " + opened + "| selected: " + (selected.IsEmpty() ? "-" : selected.Text());
}

// The shape, each node with children open, and the named node selected ("" for none).
void Prepare(Form1Fixture& f, const QString& shape, const QString& selected)
{
    // The focus first: a tree that takes it with no current row makes its first row current.
    f.form->TV->setFocus();
    BuildTree(f.Tree(), shape.toStdString());
    for (std::int32_t i = 1; i <= f.Tree().Nodes().Count(); ++i)
        if (f.Tree().Nodes().Item(i).Children() > 0)
            f.Tree().Nodes().Item(i).SetExpanded(true);
    f.form->TV->SetSelectedItem(selected.isEmpty() ? Node() : f.NodeNamed(selected.toStdString()));
    f.History().Clear();
}

// The open nodes' texts in the order of the outline.
std::string Opened(Form1Fixture& f)
{
    std::string opened;
    std::int32_t depth = 0;
    for (Node node = f.Tree().Nodes().First(); !node.IsEmpty(); node = NextInPreOrder(node, depth))
        if (node.Expanded())
            opened += node.Text() + " ";
    return opened;
}

} // namespace

class TestForm1Outline : public QObject {
    Q_OBJECT
private slots:
    // A command by its key, on the shape with the node selected: the shape after, the
    // nodes open after, the selection after; "disabled" where the command cannot apply:
    // its entry is greyed, and its key does nothing.
    void eachCommandReshapesTheOutline_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("selectedAfter");
        const QKeySequence up(Qt::ALT | Qt::Key_Up), down(Qt::ALT | Qt::Key_Down);
        const QKeySequence right(Qt::ALT | Qt::Key_Right), left(Qt::ALT | Qt::Key_Left);
        const QKeySequence sibling(Qt::CTRL | Qt::Key_Return), root(Qt::CTRL | Qt::SHIFT | Qt::Key_Return);
        const QKeySequence duplicate(Qt::CTRL | Qt::Key_D);
        QTest::newRow("move up") << "R(A B(B1) C)" << "B" << up << "R(B(B1) A C)" << "R B " << "B";
        QTest::newRow("move up, a root") << "R S(S1)" << "S" << up << "S(S1) R" << "S " << "S";
        QTest::newRow("move up, the first") << "R(A B)" << "A" << up << "disabled" << "R " << "A";
        QTest::newRow("move down") << "R(A(A1) B C)" << "A" << down << "R(B A(A1) C)" << "R A " << "A";
        QTest::newRow("move down, the last") << "R(A B)" << "B" << down << "disabled" << "R " << "B";
        QTest::newRow("indent") << "R(A(A1) B(B1))" << "B" << right << "R(A(A1 B(B1)))" << "R A B " << "B";
        QTest::newRow("indent onto a leaf") << "R(A B)" << "B" << right << "R(A(B))" << "R A " << "B";
        QTest::newRow("indent, the first") << "R(A B)" << "A" << right << "disabled" << "R " << "A";
        QTest::newRow("outdent") << "R(A(A1 A2) B)" << "A1" << left << "R(A(A2) A1 B)" << "R A " << "A1";
        QTest::newRow("outdent to a root") << "R(A(A1)) S" << "A" << left << "R A(A1) S" << "R A " << "A";
        QTest::newRow("outdent, a root") << "R(A)" << "R" << left << "disabled" << "R " << "R";
        QTest::newRow("add sibling") << "R(A B)" << "A" << sibling << "R(A N B)" << "R " << "N";
        QTest::newRow("add sibling of a root") << "R(A) S" << "R" << sibling << "R(A) N S" << "R " << "N";
        QTest::newRow("add sibling, none selected") << "R(A)" << "" << sibling << "R(A) N" << "R " << "N";
        QTest::newRow("add root") << "R(A B)" << "A" << root << "R(A B) N" << "R " << "N";
        QTest::newRow("duplicate") << "R(A(A1) B)" << "A" << duplicate << "R(A(A1) A(A1) B)" << "R A A " << "A";
        QTest::newRow("duplicate, none selected") << "R(A)" << "" << duplicate << "disabled" << "R " << "-";
    }
    void eachCommandReshapesTheOutline()
    {
        QFETCH(QString, shape);
        QFETCH(QString, selected);
        QFETCH(QKeySequence, key);
        QFETCH(QString, after);
        Form1Fixture f;
        Prepare(f, shape, selected);
        f.Fields("N", "n.html", "n");
        const std::string before = State(f);
        const std::string savedBefore = Saved(f.Tree());
        QTest::keySequence(f.form.get(), key);

        if (after == "disabled") {
            const QList<QAction*> actions = f.form->findChildren<QAction*>();
            const auto entry = std::find_if(actions.begin(), actions.end(),
                                            [&](const QAction* action) { return action->shortcuts().contains(key); });
            QVERIFY(entry != actions.end());
            QVERIFY(!(*entry)->isEnabled());
            QCOMPARE(f.toolkit.beeps, 0);
            QCOMPARE(State(f), before);
            QCOMPARE(f.History().Count(), 0);
            return;
        }
        QCOMPARE(f.toolkit.beeps, 0);
        QCOMPARE(QString::fromStdString(f.Text()), after);
        QTEST(QString::fromStdString(Opened(f)), "opened");
        const Node now = f.Tree().SelectedItem();
        QTEST(now.IsEmpty() ? QString("-") : QString::fromStdString(now.Text()), "selectedAfter");
        // One step, back to the very outline and forward again.
        QCOMPARE(f.History().Count(), 1);
        const std::string done = State(f);
        const std::string savedDone = Saved(f.Tree());
        f.Action("MNeditUndo")->trigger();
        QCOMPARE(State(f), before);
        QCOMPARE(Saved(f.Tree()), savedBefore);
        f.Action("MNeditRedo")->trigger();
        QCOMPARE(State(f), done);
        QCOMPARE(Saved(f.Tree()), savedDone);
    }

    // The pictures follow the shape where a node had a folder's or a page's, and a copy's
    // keys are made free with trailing spaces, the rule Add and paste follow.
    void picturesAndKeysFollowTheRules_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("detail");
        const QKeySequence right(Qt::ALT | Qt::Key_Right), left(Qt::ALT | Qt::Key_Left);
        QTest::newRow("a page that gains a child is a folder")
            << "R(A B)" << "B" << right << "R[R_ 1/2](A[A_ 1/2](B[B_ 3/-]))";
        QTest::newRow("a folder that loses its last child is a page")
            << "R(A B)" << "B" << QKeySequence("Alt+Right, Alt+Left") << "R[R_ 1/2](A[A_ 3/-] B[B_ 3/-])";
        QTest::newRow("a page made a root is a folder") << "R(A)" << "A" << left << "R[R_ 1/2] A[A_ 1/2]";
        QTest::newRow("a root keeps its folder") << "R(A(A1))" << "A1" << left << "R[R_ 1/2](A[A_ 3/-] A1[A1_ 3/-])";
        QTest::newRow("a duplicate's keys get a space")
            << "R(A(A1))" << "A" << QKeySequence(Qt::CTRL | Qt::Key_D)
            << "R[R_ 1/2](A[A_ 3/-](A1[A1_ 3/-]) A[A_  3/-](A1[A1_  3/-]))";
        QTest::newRow("and more while taken")
            << "R(A(A1) A[A_ ])" << "A" << QKeySequence(Qt::CTRL | Qt::Key_D)
            << "R[R_ 1/2](A[A_ 3/-](A1[A1_ 3/-]) A[A_   3/-](A1[A1_  3/-]) A[A_  3/-])";
    }
    void picturesAndKeysFollowTheRules()
    {
        QFETCH(QString, shape);
        QFETCH(QString, selected);
        QFETCH(QKeySequence, key);
        Form1Fixture f;
        Prepare(f, shape, selected);
        QTest::keySequence(f.form.get(), key);
        QTEST(QString::fromStdString(f.Detail()), "detail");
    }

    // Copy with subtree and Paste: copies of the whole subtree under the selected node, or
    // as roots; what was copied stays as it was when taken, whatever happens to the tree.
    void copyAndPasteWholeSubtrees()
    {
        Form1Fixture f;
        Prepare(f, "R(A(A1 A2) B)", "A");
        f.form->TV->setFocus();
        QTest::keySequence(f.form.get(), QKeySequence::Copy);
        f.Tree().Nodes().Remove(f.NodeNamed("A").Index());
        f.form->TV->SetSelectedItem(f.NodeNamed("B"));
        QTest::keySequence(f.form.get(), QKeySequence::Paste);
        QCOMPARE(f.Detail(), std::string("R[R_ 1/2](B[B_ 1/2](A[A_ 3/-](A1[A1_ 3/-] A2[A2_ 3/-])))"));
        QVERIFY(f.NodeNamed("B").Expanded());
        f.form->ClearSelection();
        f.form->PasteSubtrees();
        QCOMPARE(f.Text(), std::string("R(B(A(A1 A2))) A(A1 A2)"));
        // Through the system clipboard a copy keeps its exact key while that is free, and
        // otherwise gets a space, and one more while taken.
        QCOMPARE(f.Tree().Nodes().RootAt(1).Key(), "A_ ");
        f.Action("MNeditUndo")->trigger();
        f.Action("MNeditUndo")->trigger();
        QCOMPARE(f.Text(), std::string("R(B)"));
        QCOMPARE(f.NodeNamed("B").Image(), 3);
        // In a field the keys copy and paste text, not nodes.
        f.form->TXTurl->setFocus();
        f.form->TXTurl->selectAll();
        QTest::keySequence(f.form.get(), QKeySequence::Copy);
        QCOMPARE(f.Text(), std::string("R(B)"));
    }

    // With several nodes selected each command acts on all of them, in the outline's order;
    // a block moves as one, and a node whose ancestor is selected moves with it. The first
    // named node is the current one. The nodes stay selected.
    void severalNodesAtOnce_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("after");
        const QStringList bc{"B", "C"};
        QTest::newRow("move up") << "R(A B C D)" << bc << QKeySequence("Alt+Up") << "R(B C A D)";
        QTest::newRow("move down") << "R(A B C D)" << bc << QKeySequence("Alt+Down") << "R(A D B C)";
        QTest::newRow("move up, a block at the top") << "R(A B C)" << QStringList{"A", "B"} << QKeySequence("Alt+Up")
                                                     << "beep";
        QTest::newRow("move up, apart") << "R(A B C D)" << QStringList{"B", "D"} << QKeySequence("Alt+Up")
                                        << "R(B A D C)";
        QTest::newRow("indent") << "R(A B C D)" << bc << QKeySequence("Alt+Right") << "R(A(B C) D)";
        QTest::newRow("outdent") << "R(A(A1 A2) B)" << QStringList{"A1", "A2"} << QKeySequence("Alt+Left")
                                 << "R(A A1 A2 B)";
        QTest::newRow("duplicate") << "R(A B C)" << bc << QKeySequence("Ctrl+D") << "R(A B B C C)";
        QTest::newRow("delete") << "R(A(A1) B C)" << QStringList{"A", "C"} << QKeySequence(Qt::Key_Delete)
                                << "R(B)";
        QTest::newRow("with an ancestor") << "R(A(A1) B)" << QStringList{"A1", "A"} << QKeySequence("Alt+Down")
                                          << "R(B A(A1))";
    }
    void severalNodesAtOnce()
    {
        QFETCH(QString, shape);
        QFETCH(QStringList, selected);
        QFETCH(QKeySequence, key);
        QFETCH(QString, after);
        Form1Fixture f;
        Prepare(f, shape, selected.front());
        std::vector<Node> nodes;
        for (const QString& text : selected)
            nodes.push_back(f.NodeNamed(text.toStdString()));
        f.form->TV->SelectNodes(nodes, nodes.front());
        const std::string before = State(f);
        const std::string savedBefore = Saved(f.Tree());
        const std::size_t acted = f.form->TV->SelectedNodes().size();
        if (key == QKeySequence(Qt::Key_Delete))
            QTest::keyClick(f.form->TV, Qt::Key_Delete);
        else
            QTest::keySequence(f.form.get(), key);
        // A block that cannot move: the entry stays enabled, since one of its nodes has
        // room, and the command beeps.
        if (after == "beep") {
            QCOMPARE(f.toolkit.beeps, 1);
            QCOMPARE(State(f), before);
            return;
        }
        QCOMPARE(QString::fromStdString(f.Text()), after);
        QCOMPARE(f.History().Count(), 1);
        if (key != QKeySequence(Qt::Key_Delete)) {
            QCOMPARE(f.form->TV->SelectedNodes().size(), acted);
            QCOMPARE(f.form->TXTtext->text(), QString::fromStdString(f.Tree().SelectedItem().Text()));
        }
        const std::string savedDone = Saved(f.Tree());
        f.Action("MNeditUndo")->trigger();
        QCOMPARE(Saved(f.Tree()), savedBefore);
        f.Action("MNeditRedo")->trigger();
        QCOMPARE(Saved(f.Tree()), savedDone);
    }

    // Ctrl+click and Shift+click add to the selection; the fields show the current node,
    // and Copy with subtree takes every selected subtree.
    void clicksSelectSeveralNodes()
    {
        Form1Fixture f;
        Prepare(f, "R(A(A1) B C D)", "");
        f.ClickNode(f.NodeNamed("A"));
        QTest::mouseClick(f.form->TV->viewport(), Qt::LeftButton, Qt::ControlModifier, f.PointOf(f.NodeNamed("C")));
        QTest::mouseClick(f.form->TV->viewport(), Qt::LeftButton, Qt::ShiftModifier, f.PointOf(f.NodeNamed("D")));
        QStringList chosen;
        for (const Node& node : f.form->TV->SelectedNodes())
            chosen << QString::fromStdString(node.Text());
        QCOMPARE(chosen.join(" "), QString("A C D"));
        QCOMPARE(f.form->TXTtext->text(), QString("D"));
        f.form->CopyWithSubtree();
        f.form->ClearSelection();
        f.form->PasteSubtrees();
        QCOMPARE(f.Text(), std::string("R(A(A1) B C D) A(A1) C D"));
    }

    // Ctrl+F opens the find bar below the tree, which filters it as the search is typed;
    // Ctrl+H replaces over the outline as one step.
    void findAndReplaceFromTheWindow()
    {
        Form1Fixture f;
        Prepare(f, "Home(About(Team) News) Links", "");
        QTest::keySequence(f.form.get(), QKeySequence(Qt::CTRL | Qt::Key_F));
        QVERIFY(f.form->Find().isVisible());
        QTest::keyClicks(f.form->Find().SearchBox, "team");
        const auto hidden = [&](const char* text) {
            const QModelIndex index = f.form->TV->Model().IndexOf(f.NodeNamed(text));
            return f.form->TV->isRowHidden(index.row(), index.parent());
        };
        QVERIFY(!hidden("Home") && !hidden("About") && !hidden("Team"));
        QVERIFY(hidden("News") && hidden("Links"));
        QTest::keySequence(f.form.get(), QKeySequence(Qt::CTRL | Qt::Key_H));
        f.form->Find().ReplaceBox->setText("Crew");
        f.form->Find().ReplaceAll();
        QCOMPARE(f.Text(), std::string("Home(About(Crew) News) Links"));
        QCOMPARE(f.History().Count(), 1);
        f.Action("MNeditUndo")->trigger();
        QCOMPARE(f.Text(), std::string("Home(About(Team) News) Links"));
        f.form->Find().Close();
        QVERIFY(!hidden("News"));
    }

    // Escape in the tree clears the selection and leaves the fields; in a field it does not.
    void escapeClearsTheSelectionInTheTree()
    {
        Form1Fixture f;
        Prepare(f, "R(A)", "A");
        f.form->TXTtext->setFocus();
        QTest::keyClick(f.form->TXTtext, Qt::Key_Escape);
        QVERIFY(!f.Tree().SelectedItem().IsEmpty());
        f.form->TV->setFocus();
        QTest::keyClick(f.form->TV, Qt::Key_Escape);
        QVERIFY(f.Tree().SelectedItem().IsEmpty());
        QCOMPARE(f.form->TXTtext->text(), QString("A"));
        QCOMPARE(f.History().Count(), 0);
    }

    // F2 or a double-click edits the text in its row; Enter commits one undo step with the
    // key unchanged, Escape leaves the node as it was.
    void renameInPlace_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("commit");
        QTest::newRow("F2, Enter") << true << true;
        QTest::newRow("double-click, Enter") << false << true;
        QTest::newRow("F2, Escape") << true << false;
    }
    void renameInPlace()
    {
        QFETCH(bool, byKey);
        QFETCH(bool, commit);
        Form1Fixture f;
        Prepare(f, "R(A)", "A");
        const Node node = f.NodeNamed("A");
        f.form->TV->setFocus();
        if (byKey)
            QTest::keyClick(f.form.get(), Qt::Key_F2);
        else
        {
            // A double-click as the system sends it: a click, then a press that is a double-click.
            const QPoint at = f.PointOf(node);
            QTest::mouseClick(f.form->TV->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(f.form->TV->viewport(), Qt::LeftButton, {}, at);
        }
        auto* editor = f.form->TV->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "About us");
        QTest::keyClick(editor, commit ? Qt::Key_Return : Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCOMPARE(node.Text(), commit ? std::string("About us") : std::string("A"));
        QCOMPARE(node.Key(), std::string("A_"));
        QCOMPARE(f.History().Count(), commit ? 1 : 0);
        if (commit) {
            QCOMPARE(f.form->TXTtext->text(), QString("About us"));
            QCOMPARE(AsRead(f.Action("MNeditUndo")->text()), QString("Undo Rename of About us"));
            f.Action("MNeditUndo")->trigger();
            QCOMPARE(node.Text(), std::string("A"));
        }
    }
};

QTEST_MAIN(TestForm1Outline)
#include "test_form1_outline.moc"
