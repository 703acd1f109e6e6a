#include "editor/form1_fixture.h"
#include "support/files.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>

using namespace ramure;
using namespace ramure::testing;

namespace {

// The tree a user builds with three Adds: a root, its child and a grandchild.
void BuildWorkedExample(Form1Fixture& f)
{
    f.ClickAdd();
    f.ClickNode(f.Tree().Nodes().Item(1));
    f.Fields("New Node1", "file1.html", "Message");
    f.ClickAdd();
    f.ClickNode(f.Tree().Nodes().Item(2));
    f.Fields("New Node2", "file2.html", "Message");
    f.ClickAdd();
}

} // namespace

// File, Save / Load and "Save for Ovrel use" through the window and its dialog.
class TestForm1Files : public QObject {
    Q_OBJECT
private slots:
    void saveThenLoadGivesTheTreeBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("site.tv");
        Form1Fixture f;
        BuildWorkedExample(f);
        f.Tree().Nodes().Item(1).SetExpanded(true);
        const std::string before = f.Detail();
        f.dialog.answers = {path.toStdString()};
        f.Action("MNfileSave")->trigger();
        QCOMPARE(ReadBytes(path),
                 QByteArray("New Node\t\t_ \t1\t2\r\n"
                            "New Node1\t_ \tfile1.html_Message \t1\t2\r\n"
                            "New Node2\tfile1.html_Message \tfile2.html_Message \t3\t\r\n"));

        f.form->CopyNode();
        const QString fields = f.FieldsShown();
        f.dialog.answers = {path.toStdString()};
        f.Action("MNfileLoad")->trigger();
        // The node without a selected image comes back with its image as selected image.
        QCOMPARE(f.Detail(), std::string("New Node[_  1/2](New Node1[file1.html_Message  1/2](New Node2"
                                         "[file2.html_Message  3/3]))"));
        QVERIFY(before != f.Detail());
        QVERIFY(!f.Tree().Nodes().Item(1).Expanded());
        QCOMPARE(f.FieldsShown(), fields);
        QCOMPARE(f.form->NodeCount(), 3);
        QVERIFY(f.toolkit.boxes.empty());

        // Both dialogs show the TV filter. The first save proposes no name and adds ".tv" to
        // a name without one; the open dialog then starts in the folder of the saved file.
        QCOMPARE(f.dialog.showings.size(), std::size_t{2});
        for (const DialogShowing& showing : f.dialog.showings) {
            QCOMPARE(showing.filter.c_str(), "Fichiers TV|*.TV");
            QCOMPARE(showing.flags, 4);
            QCOMPARE(showing.filterIndex, 1);
            QVERIFY(showing.title.empty());
        }
        QVERIFY(f.dialog.showings[0].initDir.empty());
        QVERIFY(f.dialog.showings[0].fileName.empty());
        QCOMPARE(f.dialog.showings[0].defaultExt, std::string("tv"));
        QCOMPARE(QString::fromStdString(f.dialog.showings[1].initDir), dir.path());
        f.form->ExportMenuScript();
        // The single-byte script first, chosen unless the UTF-8 one is.
        QCOMPARE(f.dialog.showings[2].filter.c_str(), "Fichiers TXT|*.TXT|Fichiers TXT en UTF-8|*.TXT");
        QCOMPARE(f.dialog.showings[2].filterIndex, 1);
        QCOMPARE(QString::fromStdString(f.dialog.showings[2].initDir), dir.path());
        QCOMPARE(f.dialog.showings[2].defaultExt, std::string("txt"));
    }

    // Without a folder used before, the open dialog starts in the program's folder.
    void theFirstLoadOpensInTheProgramsFolder()
    {
        Form1Fixture f;
        f.form->LoadDocument();
        QCOMPARE(f.dialog.showings.size(), std::size_t{1});
        QCOMPARE(f.dialog.showings[0].initDir, f.toolkit.programFolder);
    }

    void cancelledDialogsChangeNothingAndSayNothing()
    {
        QTemporaryDir dir;
        Form1Fixture f;
        BuildTree(f.Tree(), "R(A)");
        f.form->SaveDocument();
        f.form->LoadDocument();
        f.form->ExportMenuScript();
        QCOMPARE(f.Text().c_str(), "R(A)");
        QVERIFY(f.toolkit.boxes.empty());
        QCOMPARE(f.dialog.showings.size(), std::size_t{3});
        QVERIFY(f.form->ExportStream() == nullptr);
    }

    void failuresShowTheFailureBox()
    {
        QTemporaryDir dir;
        Form1Fixture f;
        BuildTree(f.Tree(), "R(A)");
        const QString saved = dir.filePath("kept.tv");
        WriteBytes(saved, "Old\t\told_\t1\t2\r\n");

        // A load that cannot open its file leaves the tree as it was.
        f.dialog.answers = {dir.filePath("missing.tv").toStdString()};
        f.form->LoadDocument();
        QCOMPARE(f.Text().c_str(), "R(A)");
        QCOMPARE(f.toolkit.boxes.size(), std::size_t{1});
        QCOMPARE(f.toolkit.boxes[0].style, 16);
        QVERIFY(QString::fromStdString(f.toolkit.boxes[0].title).startsWith(QString::fromUtf8("ERREUR n\u00B0")));

        // A bad line stops the load and keeps the tree as it was, so a save cannot write
        // half a file over the author's; the box names the file, the line and the parent key.
        const QString bad = dir.filePath("bad.tv");
        WriteBytes(bad, "A\t\ta_\t1\t2\r\nB\tnobody_\tb_\t3\t\r\n");
        f.History().ForgetClean(); // unsaved work, which the failed load must keep so
        f.dialog.answers = {bad.toStdString()};
        f.form->LoadDocument();
        QCOMPARE(f.Text().c_str(), "R(A)");
        QVERIFY(f.form->isWindowModified());
        QCOMPARE(f.form->windowTitle(), QString("Untitled[*] - Ramure"));
        QCOMPARE(f.toolkit.boxes.size(), std::size_t{2});
        const QString description = QString::fromStdString(f.toolkit.boxes[1].text);
        QVERIFY2(description.startsWith("bad.tv: Line 2: ") && description.contains("nobody_"),
                 qPrintable(description));

        // A save into a folder that does not exist fails aloud; an export too.
        f.dialog.answers = {dir.filePath("no/such/folder/x.tv").toStdString(),
                            dir.filePath("no/such/folder/x.txt").toStdString()};
        f.form->SaveDocument();
        f.form->ExportMenuScript();
        QCOMPARE(f.toolkit.boxes.size(), std::size_t{4});
        QCOMPARE(ReadBytes(saved), QByteArray("Old\t\told_\t1\t2\r\n"));
    }

    void aTreeNamedAtStartIsLoadedOrLeftEmpty()
    {
        QTemporaryDir dir;
        Form1Fixture f;
        f.form->OpenAtStart(RAMURE_SOURCE_DIR "/examples/site.tv");
        QCOMPARE(f.Tree().Nodes().Count(), 14);
        QVERIFY(f.toolkit.boxes.empty());

        const QString bad = dir.filePath("bad.tv");
        WriteBytes(bad, "A\t\ta_\t1\t2\r\nB\tnobody_\tb_\t3\t\r\n");
        Form1Fixture g;
        g.form->OpenAtStart(bad.toStdString());
        QCOMPARE(g.toolkit.boxes.size(), std::size_t{1});
        QCOMPARE(g.Tree().Nodes().Count(), 0);
    }

    void exportWritesTheMenuScript()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("menu.txt");
        Form1Fixture f;
        BuildWorkedExample(f);
        f.dialog.answers = {path.toStdString()};
        f.Action("MNfileOvrel")->trigger();
        QCOMPARE(ReadBytes(path),
                 QByteArray("var PageID=-1;\r\n"
                            "var LastID=-1;\r\n"
                            "PageID = theMenu.addEntry(-1, \"Folder\", \"New Node\", \"\", \"\");\r\n"
                            "LastID = theMenu.addChild(0, \"Folder\", \"New Node1\", \"file1.html\", \"Message\");\r\n"
                            "PageID = theMenu.addChild(1, \"Document\", \"New Node2\", \"file2.html\", \"Message\");\r\n"));
        QVERIFY(f.form->ExportStream() != nullptr);

        // A second export to the same path replaces the first.
        f.form->NewTree();
        f.dialog.answers = {path.toStdString()};
        f.form->ExportMenuScript();
        QCOMPARE(ReadBytes(path), QByteArray("var PageID=-1;\r\nvar LastID=-1;\r\n"));
        QVERIFY(f.toolkit.boxes.empty());
    }
};

QTEST_MAIN(TestForm1Files)
#include "test_form1_files.moc"
