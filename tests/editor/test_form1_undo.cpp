// Undo and redo of the outline's changes: every step goes back to exactly the outline it
// found (the file a save writes, the images, the expanded nodes and the selection) and
// forward again to the one it made; the title tells whether the outline is saved.

#include "editor/form1_fixture.h"
#include "platform/text_stream.h"
#include "support/files.h"
#include "treefile/mod_tv.h"
#include "support/saved_tree.h"

#include <QAction>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace ramure;
using namespace ramure::testing;

namespace {

// What a save writes, the keys and images, and the selection, in one line.
std::string State(Form1Fixture& f)
{
    const Node selected = f.Tree().SelectedItem();
    return Saved(f.Tree()) + "|" + f.Detail() + "| selected: " + (selected.IsEmpty() ? std::string("-") : selected.Text());
}

// The nodes shown open, in index order.
std::string Opened(Form1Fixture& f)
{
    std::string opened;
    for (std::int32_t i = 1; i <= f.Tree().Nodes().Count(); ++i)
        if (f.Tree().Nodes().Item(i).Expanded())
            opened += f.Tree().Nodes().Item(i).Text() + " ";
    return opened;
}

// One gesture of the little language of the tables: "add T" adds a root, "add T in P"
// a child of P, "update T to U", "delete T", "copy T", "paste in P", "over T", "move T to
// P" (a drag), "open T". Prepare selects and fills in what the gesture needs; Act makes it.
struct Gesture {
    Form1Fixture& f;
    QStringList w;

    Node NodeOf(const QString& text) { return f.NodeNamed(text.toStdString()); }
    void Select(const QString& text) { f.form->TV->SetSelectedItem(NodeOf(text)); }

    void Prepare()
    {
        if (w[0] == "add") {
            if (w.size() > 2)
                Select(w[3]);
            else
                f.form->TV->SetSelectedItem(Node());
            f.Fields(w[1], w[1].toLower() + ".html", "About " + w[1]);
        } else if (w[0] == "update") {
            Select(w[1]);
            f.form->TXTtext->setText(w[3]);
        } else if (w[0] == "delete" || w[0] == "copy" || w[0] == "over") {
            Select(w[1]);
        } else if (w[0] == "paste") {
            Select(w[2]);
        }
    }
    void Act()
    {
        if (w[0] == "add") {
            f.ClickAdd();
        } else if (w[0] == "update") {
            f.ClickUpdate();
        } else if (w[0] == "delete") {
            f.ClickDelete();
        } else if (w[0] == "copy") {
            f.Action("MNnodeCopy")->trigger();
        } else if (w[0] == "paste") {
            f.Action("MNnodePaste")->trigger();
        } else if (w[0] == "over") {
            f.Action("MNnodeOver")->trigger();
        } else if (w[0] == "move") {
            const QPoint from = f.PointOf(NodeOf(w[1]));
            f.form->TV_MouseDown(1, 0, from.x(), from.y());
            const QPoint to = f.PointOf(NodeOf(w[3]));
            f.form->TV_DragDrop(f.form->TV, to.x(), to.y());
        } else if (w[0] == "open") {
            NodeOf(w[1]).SetExpanded(true);
        } else {
            QFAIL(qPrintable("no such gesture: " + w.join(' ')));
        }
    }
};

void Do(Form1Fixture& f, const QString& step)
{
    Gesture gesture{f, step.split(' ')};
    gesture.Prepare();
    gesture.Act();
}

} // namespace

class TestForm1Undo : public QObject {
    Q_OBJECT
private slots:
    void everyStepUndoesAndRedoesExactly_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("undoable"); // the steps that change the outline
        QTest::newRow("roots, then children") << "add R; add S; add A in R; add B in S; add A1 in A" << 5;
        QTest::newRow("update, also a refused key that keeps the new text")
            << "add R; add S; add A in R; update A to Intro; add T in S; update T to A" << 6;
        QTest::newRow("delete of an opened subtree and of an earlier node")
            << "add R; add A in R; add A1 in A; add A2 in A; open R; open A; add S; delete A; delete R" << 7;
        QTest::newRow("copy, paste as child, over write; a second paste repeats a key")
            << "add R; add A in R; copy A; paste in R; over R; add S; paste in S" << 5;
        QTest::newRow("a drag of the first root under a later one")
            << "add R; add A in R; add S; open R; move R to S" << 4;
        QTest::newRow("a drag in front of other parents, then edits")
            << "add R; add A in R; add A1 in A; add S; add B in S; move B to A1; add C in A; delete A1; move A to S"
            << 9;
        QTest::newRow("a refused drag into its own subtree is no step")
            << "add R; add A in R; move R to A; add S" << 3;
    }
    void everyStepUndoesAndRedoesExactly()
    {
        QFETCH(QString, steps);
        Form1Fixture f;
        // The outline just before each step and just after it.
        std::vector<std::pair<std::string, std::string>> done;
        for (const QString& step : steps.split("; ")) {
            Gesture gesture{f, step.split(' ')};
            gesture.Prepare();
            const std::string before = State(f);
            const int count = f.History().Count();
            gesture.Act();
            if (f.History().Count() > count)
                done.emplace_back(before, State(f));
            else
                QCOMPARE(State(f), before);
        }
        QTEST(int(done.size()), "undoable");

        for (std::size_t step = done.size(); step-- > 0;) {
            QVERIFY(f.Action("MNeditUndo")->isEnabled());
            f.Action("MNeditUndo")->trigger();
            QCOMPARE(State(f), done[step].first);
        }
        QVERIFY(!f.Action("MNeditUndo")->isEnabled());
        for (const auto& [before, after] : done) {
            f.Action("MNeditRedo")->trigger();
            QCOMPARE(State(f), after);
        }
        QVERIFY(!f.Action("MNeditRedo")->isEnabled());
    }

    // What a delete or a move closes opens again with the undo.
    void undoOpensWhatTheStepClosed_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("delete") << "delete A";
        QTest::newRow("move") << "move A to S";
    }
    void undoOpensWhatTheStepClosed()
    {
        QFETCH(QString, step);
        Form1Fixture f;
        for (const char* gesture : {"add R", "add A in R", "add A1 in A", "add A11 in A1", "add A2 in A", "add S",
                                    "open R", "open A", "open A1"})
            Do(f, gesture);
        const std::string opened = Opened(f);
        Do(f, step);
        QVERIFY(Opened(f) != opened);
        f.Action("MNeditUndo")->trigger();
        QCOMPARE(Opened(f), opened);
        QVERIFY(f.form->TV->isExpanded(f.form->TV->Model().IndexOf(f.NodeNamed("A1"))));
    }

    // Delete stays immediate; the status bar tells what went and how to get it back.
    void deleteSaysWhatItRemoved_data()
    {
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("said");
        QTest::newRow("a page") << "A1" << "Deleted A1 - Ctrl+Z to undo";
        QTest::newRow("a folder of one") << "R" << "Deleted R and 1 node below it - Ctrl+Z to undo";
        QTest::newRow("a folder of three") << "S" << "Deleted S and 3 nodes below it - Ctrl+Z to undo";
    }
    void deleteSaysWhatItRemoved()
    {
        QFETCH(QString, deleted);
        Form1Fixture f;
        for (const char* gesture : {"add R", "add A1 in R", "add S", "add B in S", "add B1 in B", "add C in S"})
            Do(f, gesture);
        Do(f, "delete " + deleted);
        QTEST(f.form->statusBar()->currentMessage(), "said");
    }

    // The fields show the selected node after an undo, also one that changed its values.
    void undoShowsTheSelectedNodeInTheFields()
    {
        Form1Fixture f;
        Do(f, "add R");
        Do(f, "update R to Home");
        // The message keeps the trailing space of Add's key, as the fields showed it.
        QCOMPARE(f.FieldsShown(), QString("Home|r.html|About R "));
        f.Action("MNeditUndo")->trigger();
        QCOMPARE(f.FieldsShown(), QString("R|r.html|About R "));
        f.Action("MNeditRedo")->trigger();
        QCOMPARE(f.FieldsShown(), QString("Home|r.html|About R "));
    }

    // The Edit menu names the step; the counter for new names is no part of the outline.
    void theMenuNamesTheStepAndTheFieldsCountOn()
    {
        Form1Fixture f;
        Do(f, "add About");
        Do(f, "add Home");
        Do(f, "move About to Home");
        QCOMPARE(AsRead(f.Action("MNeditUndo")->text()), QString("Undo Move of About"));
        f.Action("MNeditUndo")->trigger();
        QCOMPARE(AsRead(f.Action("MNeditRedo")->text()), QString("Redo Move of About"));
        QCOMPARE(AsRead(f.Action("MNeditUndo")->text()), QString("Undo Add of Home"));
        f.Action("MNeditUndo")->trigger();
        QCOMPARE(f.form->NodeCount(), 2);
        f.form->TV->SetSelectedItem(Node());
        f.ClickAdd();
        QCOMPARE(f.form->TXTtext->text(), QString("New Node3"));
        QVERIFY(!f.Action("MNeditRedo")->isEnabled());
        // A node's "&" reads as itself, the entry's own mnemonic staying on Undo.
        f.Fields("R&D", "rd.html", "");
        f.form->AddNode();
        QCOMPARE(f.Action("MNeditUndo")->text(), QString("&Undo Add of R&&D"));
        QCOMPARE(AsRead(f.Action("MNeditUndo")->text()), QString("Undo Add of R&D"));
    }

    // The marker shows unsaved changes; a save clears it, and so does undoing back to the
    // outline as saved. New and Load begin a history of their own.
    void theTitleTellsTheDocumentAndItsState()
    {
        QTemporaryDir dir;
        Form1Fixture f;
        Do(f, "add R");
        QVERIFY(f.form->isWindowModified());
        const QString path = dir.filePath("site.tv");
        f.dialog.answers = {path.toStdString()};
        f.Action("MNfileSave")->trigger();
        QCOMPARE(f.form->windowTitle(), QString("site.tv[*] - Ramure"));
        QVERIFY(!f.form->isWindowModified());
        Do(f, "add S");
        QVERIFY(f.form->isWindowModified());
        f.Action("MNeditUndo")->trigger();
        QVERIFY(!f.form->isWindowModified());
        f.Action("MNeditUndo")->trigger();
        QVERIFY(f.form->isWindowModified());
        QCOMPARE(f.Text(), std::string());

        f.dialog.answers = {path.toStdString()};
        f.Action("MNfileLoad")->trigger();
        QCOMPARE(f.Text(), std::string("R"));
        QVERIFY(!f.form->isWindowModified());
        QVERIFY(!f.Action("MNeditUndo")->isEnabled() && !f.Action("MNeditRedo")->isEnabled());
        f.Action("MNfileNew")->trigger();
        QCOMPARE(f.form->windowTitle(), QString("Untitled[*] - Ramure"));
        QVERIFY(!f.Action("MNeditUndo")->isEnabled());
    }
};

QTEST_MAIN(TestForm1Undo)
#include "test_form1_undo.moc"
