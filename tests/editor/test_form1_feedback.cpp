// What the window tells the author after a command: why a refused one did nothing, what
// a save or an export wrote where, the fields that follow the selected node's values, the
// next node's text ready to be typed over, and the folder each file dialog comes back to.

#include "editor/form1_fixture.h"
#include "support/files.h"

#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace ramure;
using namespace ramure::testing;

namespace {

enum class Gesture { Add, AddSibling, AddRoot, Update, PasteAsChild, OverWrite, PasteSubtrees, CopySubtree, MoveUp };

void Make(Form1Fixture& f, Gesture gesture)
{
    switch (gesture) {
    case Gesture::Add: f.ClickAdd(); break;
    case Gesture::AddSibling: f.Action("MNnodeAddSibling")->trigger(); break;
    case Gesture::AddRoot: f.Action("MNnodeAddRoot")->trigger(); break;
    case Gesture::Update: f.ClickUpdate(); break;
    case Gesture::PasteAsChild: f.Action("MNnodePaste")->trigger(); break;
    case Gesture::OverWrite: f.Action("MNnodeOver")->trigger(); break;
    case Gesture::PasteSubtrees: f.form->PasteSubtrees(); break;
    case Gesture::CopySubtree: f.form->CopyWithSubtree(); break;
    case Gesture::MoveUp: f.form->MoveUp(); break;
    }
}

QString Said(Form1Fixture& f) { return f.form->statusBar()->currentMessage(); }

} // namespace

Q_DECLARE_METATYPE(Gesture)

class TestForm1Feedback : public QObject {
    Q_OBJECT
private slots:
    // Each refusal keeps its beep and says on the status bar why nothing happened. The
    // tree holds News (news.html, "What is new") and, selected, About.
    void aRefusalSaysWhy_data()
    {
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<bool>("selectNone");
        QTest::addColumn<QString>("said");
        QTest::newRow("Add with a key in use")
            << Gesture::Add << false << "Not added: Another node already has this key: \"news.html_What is new \"";
        QTest::newRow("Add Sibling with a key in use")
            << Gesture::AddSibling << false
            << "Not added: Another node already has this key: \"news.html_What is new \"";
        QTest::newRow("Add Root with a key in use")
            << Gesture::AddRoot << false << "Not added: Another node already has this key: \"news.html_What is new \"";
        QTest::newRow("Update to a key in use")
            << Gesture::Update << false
            << "Not updated: Another node already has this key: \"news.html_What is new\"";
        QTest::newRow("paste as child, nothing copied")
            << Gesture::PasteAsChild << false << "Not pasted: no node is copied (Node, Copy)";
        QTest::newRow("Over write, nothing copied")
            << Gesture::OverWrite << false << "Not overwritten: no node is copied (Node, Copy)";
        QTest::newRow("Paste, nothing copied")
            << Gesture::PasteSubtrees << false << "Not pasted: nothing is copied (Edit, Copy with subtree)";
        QTest::newRow("Copy with subtree, nothing selected")
            << Gesture::CopySubtree << true << "Nothing copied: no node is selected";
        QTest::newRow("Move Up, nothing selected") << Gesture::MoveUp << true << "Nothing moved: no node is selected";
        QTest::newRow("Move Up, the first root") << Gesture::MoveUp << false
                                                 << "Nothing moved: the selected nodes have no room there";
    }
    void aRefusalSaysWhy()
    {
        QFETCH(Gesture, gesture);
        QFETCH(bool, selectNone);
        QFETCH(QString, said);
        Form1Fixture f;
        f.AddRootAndSelect("News", "news.html", "What is new");
        f.form->MoveUp(); // a root first of its siblings: refused, and said
        if (gesture == Gesture::Update) {
            // News's key gets the spaces an Update gives.
            f.Fields("News", "news.html", "What is new");
            f.ClickUpdate();
        }
        f.AddRootAndSelect("About", "about.html", "Who we are");
        if (gesture == Gesture::MoveUp)
            f.ClickNode(f.NodeNamed("News"));
        if (selectNone)
            f.form->ClearSelection();
        // The fields name News's key again.
        f.Fields("Again", "news.html", "What is new");
        const std::string before = f.Detail();
        const int beeps = f.toolkit.beeps;
        Make(f, gesture);
        QCOMPARE(f.toolkit.beeps, beeps + 1);
        QCOMPARE(Said(f), said);
        if (gesture != Gesture::Update)
            QCOMPARE(f.Detail(), before);
        // The fields keep what was typed, for the author to mend.
        QCOMPARE(f.FieldsShown(), QString("Again|news.html|What is new"));
        QVERIFY(f.toolkit.boxes.empty());
    }

    // Save, Load, the menu script, Export As and Import each name the file they wrote or read.
    void filesSayWhatWasWrittenWhere()
    {
        QTemporaryDir dir;
        Form1Fixture f;
        f.AddRootAndSelect("News", "news.html", "What is new");
        f.Fields("Team", "team.html", "Who");
        f.ClickAdd();
        const QString tree = dir.filePath("site.tv");
        f.dialog.answers = {tree.toStdString()};
        f.Action("MNfileSave")->trigger();
        QCOMPARE(Said(f), QString("Saved site.tv"));

        // The menu script's dialog opens beside the tree file, under its name.
        f.dialog.answers = {dir.filePath("site.txt").toStdString()};
        f.Action("MNfileOvrel")->trigger();
        QCOMPARE(f.dialog.showings.back().fileName, std::string("site.txt"));
        QCOMPARE(QString::fromStdString(f.dialog.showings.back().initDir), dir.path());
        QCOMPARE(Said(f), QString("Menu script written to site.txt"));
        QVERIFY(QFile::exists(dir.filePath("site.txt")));

        // Export As proposes the tree's name with the first format's extension, whatever
        // name the dialog held from before.
        f.dialog.answers = {dir.filePath("site.opml").toStdString()};
        f.Action("MNfileExportAs")->trigger();
        QCOMPARE(f.dialog.showings.back().fileName, std::string("site.opml"));
        QCOMPARE(QString::fromStdString(f.dialog.showings.back().initDir), dir.path());
        QCOMPARE(Said(f), QString("Outline exported to site.opml"));

        f.dialog.answers = {dir.filePath("site.opml").toStdString()};
        f.Action("MNfileImport")->trigger();
        QCOMPARE(Said(f), QString("Imported 2 nodes from site.opml"));

        f.dialog.answers = {tree.toStdString()};
        f.Action("MNfileLoad")->trigger();
        QCOMPARE(Said(f), QString("Loaded site.tv: 2 nodes"));
        QVERIFY(f.toolkit.boxes.empty());

        // A failed save says so too, beside its box.
        f.dialog.answers = {dir.filePath("missing/site.tv").toStdString()};
        f.Action("MNfileSaveAs")->trigger();
        QCOMPARE(f.toolkit.boxes.size(), std::size_t{1});
        QVERIFY2(Said(f).startsWith("Not saved: "), qPrintable(Said(f)));
    }

    // Each file dialog comes back to the folder it last used, in a later session too.
    void eachDialogKeepsItsFolder()
    {
        QTemporaryDir dir;
        for (const char* folder : {"trees", "scripts", "imports", "exports"})
            QVERIFY(QDir(dir.path()).mkpath(folder));
        {
            Form1Fixture f;
            f.AddRootAndSelect("News", "news.html", "What is new");
            f.dialog.answers = {dir.filePath("exports/out.json").toStdString()};
            f.form->ExportOutlineAs();
            f.dialog.answers = {dir.filePath("imports/out.json").toStdString()};
            QVERIFY(QFile::copy(dir.filePath("exports/out.json"), dir.filePath("imports/out.json")));
            f.form->ImportOutline();
            f.dialog.answers = {dir.filePath("scripts/menu.txt").toStdString()};
            f.form->ExportMenuScript();
            f.dialog.answers = {dir.filePath("trees/site.tv").toStdString()};
            QVERIFY(f.form->SaveDocument());
            QVERIFY(f.toolkit.boxes.empty());
        }
        Form1Fixture later(true);
        const auto folderOf = [&](auto show) {
            later.dialog.answers = {""};
            show();
            return QString::fromStdString(later.dialog.showings.back().initDir);
        };
        QCOMPARE(folderOf([&] { later.form->ExportOutlineAs(); }), dir.filePath("exports"));
        QCOMPARE(folderOf([&] { later.form->ImportOutline(); }), dir.filePath("imports"));
        QCOMPARE(folderOf([&] { later.form->ExportMenuScript(); }), dir.filePath("scripts"));
        QCOMPARE(folderOf([&] { later.form->SaveDocument(); }), dir.filePath("trees"));
        QCOMPARE(folderOf([&] { later.form->LoadDocument(); }), dir.filePath("trees"));
    }

    // After every Add the next node's text is selected: typing replaces it.
    void theNextTextIsTypedOver_data()
    {
        QTest::addColumn<Gesture>("gesture");
        QTest::newRow("Add") << Gesture::Add;
        QTest::newRow("Add Sibling") << Gesture::AddSibling;
        QTest::newRow("Add Root") << Gesture::AddRoot;
    }
    void theNextTextIsTypedOver()
    {
        QFETCH(Gesture, gesture);
        Form1Fixture f;
        f.AddRootAndSelect("News", "news.html", "What is new");
        Make(f, gesture);
        QCOMPARE(f.form->TXTtext->text(), QString("New Node2"));
        QCOMPARE(f.form->TXTtext->selectedText(), QString("New Node2"));
        QVERIFY(f.form->TXTtext->hasFocus());
        QTest::keyClicks(f.form->TXTtext, "Contact");
        QCOMPARE(f.FieldsShown(), QString("Contact|file2.html|Message"));
    }

    // The fields follow a change of the selected node's values, whatever made it, so an
    // Update next never takes the user's own change back. The tree: A, and B selected.
    void theFieldsFollowTheSelectedNode_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("fields");
        // The message shows the spaces that keep the keys apart, as a click on the node does.
        QTest::newRow("Over write with A") << "over write" << "A|a.html|Am   ";
        QTest::newRow("Undo from the menu") << "undo" << "B|b.html|Bm ";
        QTest::newRow("Undo on the document") << "undo on the document" << "B|b.html|Bm ";
        QTest::newRow("Redo on the document") << "redo on the document" << "A|a.html|Am   ";
        QTest::newRow("Rename") << "rename" << "Renamed|a.html|Am   ";
    }
    void theFieldsFollowTheSelectedNode()
    {
        QFETCH(QString, gesture);
        QFETCH(QString, fields);
        Form1Fixture f;
        f.AddRootAndSelect("A", "a.html", "Am");
        f.form->CopyNode();
        const Node b = f.AddRootAndSelect("B", "b.html", "Bm");
        f.Action("MNnodeOver")->trigger();
        if (gesture == "undo")
            f.Action("MNeditUndo")->trigger();
        else if (gesture == "undo on the document")
            f.form->Document().Undo();
        else if (gesture == "redo on the document") {
            f.form->Document().Undo();
            f.form->Document().Redo();
        } else if (gesture == "rename")
            f.form->RenameNode(b, "Renamed");
        QCOMPARE(f.FieldsShown(), fields);
        // Update now writes what the node holds: the text and URL stay the user's.
        const std::string before = f.Text();
        const int beeps = f.toolkit.beeps;
        f.ClickUpdate();
        QCOMPARE(f.Text(), before);
        QVERIFY(QString::fromStdString(b.Key()).startsWith(f.form->TXTurl->text() + "_" + f.form->TXTmessage->text()));
        QCOMPARE(f.toolkit.beeps, beeps);
    }

    // What the fields were typed to stays while the node's values do not change: an
    // expanded node, a save.
    void typedFieldsStayWhileTheNodeStays()
    {
        QTemporaryDir dir;
        Form1Fixture f;
        const Node news = f.AddRootAndSelect("News", "news.html", "What is new");
        f.ClickAdd();
        f.ClickNode(news);
        f.Fields("Typed", "typed.html", "Not yet");
        news.SetExpanded(!news.Expanded());
        f.dialog.answers = {dir.filePath("site.tv").toStdString()};
        QVERIFY(f.form->SaveDocument());
        QCOMPARE(f.FieldsShown(), QString("Typed|typed.html|Not yet"));
    }

    // New and Load leave the status bar naming no node of the outline gone.
    void newAndLoadShowTheNewState()
    {
        QTemporaryDir dir;
        Form1Fixture f;
        f.AddRootAndSelect("News", "news.html", "What is new");
        f.ClickDelete();
        f.AddRootAndSelect("About", "about.html", "Who we are");
        QCOMPARE(f.Find<QLabel>("NodePathLabel")->text(), QString("About"));
        f.Action("MNfileNew")->trigger();
        QCOMPARE(f.Find<QLabel>("NodePathLabel")->text(), QString());
        QCOMPARE(f.Find<QLabel>("NodeCountLabel")->text(), QString("0 nodes"));
        QCOMPARE(Said(f), QString());

        const QString tree = dir.filePath("site.tv");
        WriteBytes(tree, "Home\t\tindex.html_Welcome \t1\t2\r\n");
        f.AddRootAndSelect("Other", "other.html", "");
        QVERIFY(f.form->LoadDocumentFrom(tree.toStdString()));
        QCOMPARE(f.Find<QLabel>("NodePathLabel")->text(), QString());
        QCOMPARE(f.Find<QLabel>("NodeCountLabel")->text(), QString("1 node"));
        QCOMPARE(Said(f), QString("Loaded site.tv: 1 node"));
    }
};

QTEST_MAIN(TestForm1Feedback)
#include "test_form1_feedback.moc"
