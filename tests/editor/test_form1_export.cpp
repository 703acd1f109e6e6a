// The menu script of a tree that a user edited, run in Node.js as a browser runs it:
// the menu it builds is the outline, whatever order the edits left the nodes'
// indexes in.

#include "editor/form1_fixture.h"
#include "export/menu_run.h"
#include "support/files.h"
#include "treefile/mod_tv.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <functional>

using namespace ramure;
using namespace ramure::testing;

namespace {

// Runs steps separated by ";" on the window, as a user gives them:
//   add T [under P]   Add with text T, URL t.html and message "About T"
//   delete T          select T, Delete
//   drag T onto P     drag T and drop it on P
//   copy T, paste under P, over P
//   load SHAPE        File, Load of a tree file of that shape (support/tree_text.h)
// Nodes are named by text; each step names the first node of that text.
void Run(Form1Fixture& f, const QString& steps, const QString& folder)
{
    // A failed QVERIFY2 returns from this lambda and not from Run, so the step carries on after
    // it. The failure is still recorded, and the caller has to look for it once Run returns.
    auto select = [&](const QString& text) {
        const Node node = f.NodeNamed(text.toStdString());
        QVERIFY2(!node.IsEmpty(), qPrintable("no node " + text));
        f.ClickNode(node);
    };
    for (const QString& step : steps.split(';', Qt::SkipEmptyParts)) {
        // "add A1 under A" splits into four words, with the parent in words[3]; "add A" gives two,
        // and the cleared selection makes the new node a root.
        const QStringList words = step.trimmed().split(' ');
        const QString& verb = words[0];
        if (verb == "add") {
            if (words.size() > 2)
                select(words[3]);
            else
                f.form->TV->SetSelectedItem(Node());
            // The fields are filled after the selection because clicking a node loads that node's
            // own values into them. "add A1" gives the URL a1.html and the message "About A1".
            f.Fields(words[1], words[1].toLower() + ".html", "About " + words[1]);
            f.ClickAdd();
        } else if (verb == "delete") {
            select(words[1]);
            f.ClickDelete();
        } else if (verb == "drag") {
            const QPoint press = f.PointOf(f.NodeNamed(words[1].toStdString()));
            f.form->TV_MouseDown(ButtonLeft, 0, press.x(), press.y());
            // The drop point is worked out after the press and just before the hover, from the
            // layout as it is then.
            const QPoint drop = f.PointOf(f.NodeNamed(words[3].toStdString()));
            f.form->TV_DragOver(f.form->TV, drop.x(), drop.y(), 2);
            f.form->TV_DragDrop(f.form->TV, drop.x(), drop.y());
        } else if (verb == "copy") {
            select(words[1]);
            f.Action("MNnodeCopy")->trigger();
        } else if (verb == "paste") {
            // In "paste under P" the target is the third word, whereas "over P" has it as the
            // second.
            select(words[2]);
            f.Action("MNnodePaste")->trigger();
        } else if (verb == "over") {
            select(words[1]);
            f.Action("MNnodeOver")->trigger();
        } else if (verb == "load") {
            TreeControl shaped;
            // The shape contains spaces, so it is cut from the whole step instead of the word
            // list: mid(5) drops "load " and leaves, for example, "R(A B(B1)) S".
            BuildTree(shaped, step.trimmed().mid(5).toStdString());
            const std::string path = (folder + "/shaped.tv").toStdString();
            // SaveTree returns 0 on success. The file is written from a separate tree, so the
            // window's tree changes only through File, Load.
            QCOMPARE(MOD_tv::SaveTree(shaped, path), 0);
            f.dialog.answers = {path};
            f.Action("MNfileLoad")->trigger();
        } else {
            QFAIL(qPrintable("no such step: " + step));
        }
    }
}

using Door = std::function<void(Form1Fixture&)>;

} // namespace

// QtTest keeps column values in QVariant, which needs the type declared to Qt. The macro
// specialises a Qt template, so it stands outside the unnamed namespace and before the first use.
Q_DECLARE_METATYPE(Door)

class TestForm1Export : public QObject {
    Q_OBJECT
private slots:
    void theMenuIsTheOutlineAfterEdits_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("outline");
        // The nodes are created in the order A, B, A1, B1, A2, while the outline reads A, A1, A2,
        // B, B1. A script that followed creation order would meet B before A1.
        QTest::newRow("roots, then children")
            << "add A; add B; add A1 under A; add B1 under B; add A2 under A1" << "A(A1(A2)) B(B1)";
        QTest::newRow("delete of an earlier node")
            << "add A; add A1 under A; add B; add C; add B1 under B; add C1 under C; delete A" << "B(B1) C(C1)";
        // C and C1 are created last but end up ahead of B in the outline, under A.
        QTest::newRow("subtree dragged in front of other parents")
            << "add A; add B; add B1 under B; add C; add C1 under C; drag C onto A" << "A(C(C1)) B(B1)";
        QTest::newRow("paste as child") << "add A; add B; add B1 under B; copy B1; paste under A" << "A(B1) B(B1)";
        QTest::newRow("over write")
            << "add A; add B; add B1 under B; add A1 under A; copy B1; over A1" << "A(B1) B(B1)";
        // The file replaces the whole tree, and the edits then mix loaded nodes with new ones; B
        // takes B1 along.
        QTest::newRow("load, then edits")
            << "load R(A B(B1)) S; add S1 under S; add A1 under A; drag B onto S" << "R(A(A1)) S(S1 B(B1))";
    }
    void theMenuIsTheOutlineAfterEdits()
    {
        QFETCH(QString, steps);
        QTemporaryDir dir;
        Form1Fixture f;
        Run(f, steps, dir.path());
        // A failed check inside Run leaves Run but not this function, so the test has to stop here
        // itself.
        if (QTest::currentTestFailed())
            return;
        // The outline is checked before the export, so a wrong edit fails here and is not taken
        // for a fault in the menu script.
        QTEST(QString::fromStdString(f.Text()), "outline");
        QCOMPARE(f.toolkit.beeps, 0);
        QVERIFY(f.toolkit.boxes.empty());

        const QString path = dir.filePath("menu.txt");
        f.dialog.answers = {path.toStdString()};
        f.Action("MNfileOvrel")->trigger();
        const MenuRun run = RunMenuScript(ReadBytes(path));
        QVERIFY2(run.ran, qPrintable(run.problem));
        // The expected menu is derived from the live tree, the actual one from running the script.
        QCOMPARE(run.menu, MenuOf(f.Tree()));
    }

    // Whichever door a URL with "_" comes in by, every node shows it in the fields,
    // the menu script and the clipboard's text as it was typed.
    void underscoresInUrlsThroughTheWindow_data()
    {
        QTest::addColumn<Door>("door");
        // Adds P with nothing selected, through the given action. The doors capture this lambda by
        // value because they run in the test function, after this one has returned.
        const auto add = [](Form1Fixture& f, const char* action) {
            f.form->TV->SetSelectedItem(Node());
            f.Fields("P", "my_page.html", "say_hi");
            f.Action(action)->trigger();
        };
        QTest::newRow("Add") << Door([=](Form1Fixture& f) { add(f, "MNnodeAdd"); });
        QTest::newRow("Add Root") << Door([=](Form1Fixture& f) { add(f, "MNnodeAddRoot"); });
        QTest::newRow("Add Sibling") << Door([=](Form1Fixture& f) { add(f, "MNnodeAddSibling"); });
        QTest::newRow("Update") << Door([](Form1Fixture& f) {
            // The node starts with a URL free of "_", so the underscore can reach it through
            // Update alone.
            f.AddRootAndSelect("P", "p.html", "");
            f.Fields("P", "my_page.html", "say_hi");
            f.ClickUpdate();
        });
        QTest::newRow("paste as child, Over write, Duplicate") << Door([=](Form1Fixture& f) {
            add(f, "MNnodeAdd");
            // Q has a URL of its own, so the checks on every node fail unless Over write really
            // replaces it with the copy of P.
            f.Fields("Q", "q.html", "");
            f.ClickAdd();
            f.form->TV->SetSelectedItem(f.NodeNamed("P"));
            f.Action("MNnodeCopy")->trigger();
            f.Action("MNnodePaste")->trigger();
            f.form->TV->SetSelectedItem(f.NodeNamed("Q"));
            f.Action("MNnodeOver")->trigger();
            f.Action("MNnodeDuplicate")->trigger();
        });
        QTest::newRow("Paste of a subtree copied in another window") << Door([=](Form1Fixture& f) {
            // The second window lives until this door returns, so it is still open when the paste
            // takes place.
            Form1Fixture other;
            add(other, "MNnodeAdd");
            other.form->TV->SetSelectedItem(other.NodeNamed("P"));
            other.Action("MNeditCopySubtree")->trigger();
            f.Action("MNeditPaste")->trigger();
        });
        QTest::newRow("Paste of another program's text") << Door([](Form1Fixture& f) {
            QGuiApplication::clipboard()->setText("P | my_page.html | say_hi\n");
            f.Action("MNeditPaste")->trigger();
        });
        QTest::newRow("Paste of another program's HTML") << Door([](Form1Fixture& f) {
            auto* mime = new QMimeData;
            // The clipboard holds HTML and no plain text, so the URL has to come from href and the
            // message from title.
            mime->setHtml("<ul><li><a href=\"my_page.html\" title=\"say_hi\">P</a></li></ul>");
            // The clipboard takes ownership of mime, which is why it is created with new and not
            // deleted here.
            QGuiApplication::clipboard()->setMimeData(mime);
            f.Action("MNeditPaste")->trigger();
        });
    }
    void underscoresInUrlsThroughTheWindow()
    {
        QFETCH(Door, door);
        QTemporaryDir dir;
        Form1Fixture f;
        door(f);
        QCOMPARE(f.toolkit.beeps, 0);
        QVERIFY(f.toolkit.boxes.empty());
        const std::int32_t count = f.Tree().Nodes().Count();
        // The doors leave different numbers of nodes. With none at all, the count in the script
        // would match at 0 and the loop would check nothing.
        QVERIFY(count > 0);

        const QString path = dir.filePath("menu.txt");
        f.dialog.answers = {path.toStdString()};
        f.Action("MNfileOvrel")->trigger();
        // One match for each node: a single URL or message altered on the way leaves the count
        // short.
        QCOMPARE(ReadBytes(path).count("\"my_page.html\", \"say_hi\");"), count);
        for (std::int32_t i = 1; i <= count; ++i) {
            // Clicking the node loads its stored values into the boxes, replacing what the door
            // typed there.
            f.ClickNode(f.Tree().Nodes().Item(i));
            QCOMPARE(f.form->TXTurl->text(), "my_page.html");
            QCOMPARE(f.form->TXTmessage->text().trimmed(), "say_hi"); // with the key's own spaces
        }
        // The last node clicked is still selected, and the one line expected means that it has no
        // children.
        f.Action("MNeditCopySubtree")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), "P | my_page.html | say_hi\n");
    }
};

QTEST_MAIN(TestForm1Export)
#include "test_form1_export.moc"
