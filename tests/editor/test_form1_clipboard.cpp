#include "editor/form1_fixture.h"

#include <QAction>

using namespace ramure;
using namespace ramure::testing;

// The one-node clipboard of the Node menu: Copy, "paste as child", "Over write".
class TestForm1Clipboard : public QObject {
    Q_OBJECT
private slots:
    void pasteAddsOneChildWithTheCopiedTextAndKey()
    {
        Form1Fixture f;
        BuildTree(f.Tree(), "R(A(A1)) S");
        f.form->TV->SetSelectedItem(f.NodeNamed("A"));
        f.Action("MNnodeCopy")->trigger();
        f.form->TV->SetSelectedItem(f.NodeNamed("S"));
        f.Action("MNnodePaste")->trigger();
        // Only the node: no children, page image, the parent's images untouched.
        QCOMPARE(f.Detail().c_str(), "R[R_ 1/2](A[A_ 3/-](A1[A1_ 3/-])) S[S_ 1/2](A[A_  3/-])");
        f.Action("MNnodePaste")->trigger(); // copied key + one space is taken now
        QCOMPARE(f.toolkit.beeps, 1);
        QCOMPARE(f.Tree().Nodes().Count(), 5);
        QVERIFY(f.form->TV->SelectedItem() == f.NodeNamed("S"));

        // Paste onto the copied node itself.
        f.Tree().Nodes().Remove(5);
        f.form->TV->SetSelectedItem(f.NodeNamed("A"));
        f.form->PasteAsChild();
        QCOMPARE(f.Text().c_str(), "R(A(A1 A)) S");
    }

    void pasteReadsTheCopiedNodeWhenItRuns()
    {
        Form1Fixture f;
        Node a = f.AddRootAndSelect("A", "a.html", "M");
        f.form->CopyNode();
        f.Fields("A2", "a2.html", "M2");
        f.ClickUpdate();
        f.form->PasteAsChild();
        QCOMPARE(f.Tree().Nodes().Item(2).Text().c_str(), "A2");
        QCOMPARE(f.Tree().Nodes().Item(2).Key().c_str(), "a2.html_M2 ");
        // An Add with the same URL and message now meets that key.
        f.form->TV->SetSelectedItem(Node());
        f.Fields("B", "a2.html", "M2");
        f.ClickAdd();
        QCOMPARE(f.toolkit.beeps, 1);

        // Once the copied node has left the tree, paste and over write beep and change nothing.
        f.form->TV->SetSelectedItem(a);
        f.form->TV_KeyUp(KeyCodeDelete, 0);
        BuildTree(f.Tree(), "S");
        f.form->TV->SetSelectedItem(f.NodeNamed("S"));
        f.form->PasteAsChild();
        f.form->OverWrite();
        QCOMPARE(f.toolkit.beeps, 3);
        QCOMPARE(f.Detail().c_str(), "S[S_ 1/2]");
    }

    void overWriteGivesTheCopiedTextAndKeyPlusTwoSpaces()
    {
        Form1Fixture f;
        BuildTree(f.Tree(), "R(A B) S");
        f.form->TV->SetSelectedItem(f.NodeNamed("A"));
        f.form->CopyNode();
        f.form->PasteAsChild();
        f.form->TV->SetSelectedItem(f.NodeNamed("B"));
        f.Action("MNnodeOver")->trigger();
        QCOMPARE(f.Detail().c_str(), "R[R_ 1/2](A[A_ 3/-](A[A_  3/-]) A[A_   3/-]) S[S_ 1/2]");
        QCOMPARE(f.toolkit.beeps, 0);

        // A second over write from the same copy meets that key: nothing changes, not even the text.
        f.form->TV->SetSelectedItem(f.NodeNamed("S"));
        f.form->OverWrite();
        QCOMPARE(f.toolkit.beeps, 1);
        QCOMPARE(f.NodeNamed("S").Key().c_str(), "S_");

        // Over write of the copied node itself: the text stays, the key gains two spaces.
        Form1Fixture g;
        BuildTree(g.Tree(), "R");
        g.form->TV->SetSelectedItem(g.NodeNamed("R"));
        g.form->CopyNode();
        g.form->OverWrite();
        QCOMPARE(g.Detail().c_str(), "R[R_   1/2]");
    }

    void nothingCopiedOrNothingSelected()
    {
        Form1Fixture f;
        BuildTree(f.Tree(), "R");
        f.form->TV->SetSelectedItem(f.NodeNamed("R"));
        f.form->PasteAsChild();
        f.form->OverWrite();
        QCOMPARE(f.toolkit.beeps, 2);
        // Copy with nothing selected empties the clipboard.
        f.form->CopyNode();
        f.form->TV->SetSelectedItem(Node());
        f.form->CopyNode();
        QVERIFY(f.form->CopiedNode().IsEmpty());
        // Nothing selected: paste and over write do nothing, silently.
        f.form->PasteAsChild();
        f.form->OverWrite();
        QCOMPARE(f.toolkit.beeps, 2);
        QCOMPARE(f.Detail().c_str(), "R[R_ 1/2]");
    }
};

QTEST_MAIN(TestForm1Clipboard)
#include "test_form1_clipboard.moc"
