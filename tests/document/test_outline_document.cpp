// The document as a file and a history: clean and modified, load and save, new, the
// history's steps, refusals and listeners.

#include "document/outline_commands.h"
#include "document/outline_document.h"
#include "support/files.h"
#include "support/saved_tree.h"
#include "support/tree_text.h"

#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <filesystem>

using namespace ramure;
using namespace ramure::testing;

namespace {

const QByteArray kLoaded = "R\t\tr_\t1\t2\r\n";

// What another program does to the file at path after the document loaded it.
void ChangeOnDisk(const QString& path, const QString& change)
{
    if (change == "another size") {
        WriteBytes(path, "Other\t\tother_\t1\t2\r\n");
    } else if (change == "the same size, another time") {
        const auto loaded = std::filesystem::last_write_time(path.toStdString());
        WriteBytes(path, QByteArray(kLoaded).replace('R', 'S'));
        std::filesystem::last_write_time(path.toStdString(), loaded + std::chrono::seconds(5));
    } else if (change == "deleted") {
        QVERIFY(QFile::remove(path));
    }
}

} // namespace

class TestOutlineDocument : public QObject {
    Q_OBJECT
private slots:
    void savedIsCleanUntilTheNextChange()
    {
        QTemporaryDir folder;
        const std::string path = folder.filePath("site.tv").toStdString();
        OutlineDocument document;
        int told = 0;
        document.OnChange([&] { ++told; });
        QVERIFY(!document.IsModified());
        QVERIFY(document.Execute(AddCommand({}, "a_ ", "A")));
        QVERIFY(document.IsModified());
        FileError error;
        QCOMPARE(document.Save(path, error), 0);
        QCOMPARE(document.Path(), path);
        QVERIFY(!document.IsModified());
        QVERIFY(document.Execute(AddCommand({}, "b_ ", "B")));
        QVERIFY(document.IsModified());
        QVERIFY(document.Undo());
        QVERIFY(!document.IsModified());
        QVERIFY(document.Undo());
        QVERIFY(document.IsModified());
        QVERIFY(told >= 5);
    }

    void aNewStepDropsTheStepsUndone()
    {
        OutlineDocument document;
        QVERIFY(document.Execute(AddCommand({}, "a_ ", "A")));
        QVERIFY(document.Execute(AddCommand({}, "b_ ", "B")));
        QVERIFY(document.Undo());
        QVERIFY(document.History().CanRedo());
        QVERIFY(document.Execute(AddCommand({}, "c_ ", "C")));
        QVERIFY(!document.History().CanRedo());
        QCOMPARE(document.History().Count(), 2);
        QCOMPARE(TreeText(document.Tree()), std::string("A C"));
        QCOMPARE(document.History().UndoText(), std::string("Add of C"));
    }

    // The clean state undone past and then dropped by a new step is gone for good.
    void aCleanStateDroppedStaysModified()
    {
        QTemporaryDir folder;
        OutlineDocument document;
        QVERIFY(document.Execute(AddCommand({}, "a_ ", "A")));
        FileError error;
        QCOMPARE(document.Save(folder.filePath("a.tv").toStdString(), error), 0);
        QVERIFY(document.Undo());
        QVERIFY(document.Execute(AddCommand({}, "b_ ", "B")));
        QVERIFY(document.IsModified());
        QVERIFY(document.Undo());
        QVERIFY(document.IsModified());
    }

    void aFailedLoadKeepsTheOutline()
    {
        QTemporaryDir folder;
        const std::string bad = folder.filePath("bad.tv").toStdString();
        WriteBytes(bad, "A\tnowhere_\ta_\t3\t0\r\n");
        OutlineDocument document;
        QVERIFY(document.Execute(AddCommand({}, "a_ ", "A")));
        FileError error;
        QVERIFY(document.Load(bad, error) != 0);
        QCOMPARE(error.line, 1);
        QCOMPARE(TreeText(document.Tree()), std::string("A"));
        QCOMPARE(document.History().Count(), 1);
        QVERIFY(document.Path().empty());
    }

    void aLoadOrNewStartsAFreshHistory()
    {
        QTemporaryDir folder;
        const std::string path = folder.filePath("site.tv").toStdString();
        {
            OutlineDocument saved;
            BuildTree(saved.Tree(), "R(A B)");
            FileError error;
            QCOMPARE(saved.Save(path, error), 0);
        }
        OutlineDocument document;
        QVERIFY(document.Execute(AddCommand({}, "x_ ", "X")));
        FileError error;
        QCOMPARE(document.Load(path, error), 0);
        QCOMPARE(TreeText(document.Tree()), std::string("R(A B)"));
        QCOMPARE(document.History().Count(), 0);
        QVERIFY(!document.IsModified());
        QCOMPARE(document.Path(), path);
        document.New();
        QCOMPARE(document.Tree().Nodes().Count(), 0);
        QVERIFY(document.Path().empty());
        QVERIFY(!document.IsModified());
    }

    // The file as the document loaded it, then as another program left it: a save there
    // would overwrite another's work only where the file is there and differs.
    void aFileChangedOnDiskIsTold_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("asked"); // the path asked about; "@" the folder
        QTest::addColumn<bool>("changed");
        QTest::newRow("untouched") << "" << "@/site.tv" << false;
        QTest::newRow("another size") << "another size" << "@/site.tv" << true;
        QTest::newRow("the same size, another time") << "the same size, another time" << "@/site.tv" << true;
        QTest::newRow("the same file under another spelling") << "another size" << "@/./site.tv" << true;
        QTest::newRow("another file") << "another size" << "@/other.tv" << false;
        QTest::newRow("deleted") << "deleted" << "@/site.tv" << false;
    }
    void aFileChangedOnDiskIsTold()
    {
        QFETCH(QString, change);
        QFETCH(QString, asked);
        QTemporaryDir folder;
        const QString path = folder.filePath("site.tv");
        WriteBytes(path, kLoaded);
        WriteBytes(folder.filePath("other.tv"), kLoaded);
        OutlineDocument document;
        FileError error;
        QCOMPARE(document.Load(path.toStdString(), error), 0);
        ChangeOnDisk(path, change);
        const std::string askedPath = asked.replace("@", folder.path()).toStdString();
        QTEST(document.FileChangedOnDisk(askedPath), "changed");
        // Saved there, the file is the document's again.
        QCOMPARE(document.Save(path.toStdString(), error), 0);
        QVERIFY(!document.FileChangedOnDisk(path.toStdString()));
        document.New();
        ChangeOnDisk(path, "another size");
        QVERIFY(!document.FileChangedOnDisk(path.toStdString()));
    }

    // An outline brought back from a recovery copy holds unsaved changes, even with no step.
    void anAdoptedOutlineIsModified()
    {
        OutlineDocument document;
        TreeControl restored;
        BuildTree(restored, "R(A)");
        document.Adopt(restored, "/somewhere/site.tv");
        QCOMPARE(TreeText(document.Tree()), std::string("R(A)"));
        QVERIFY(document.IsModified());
        QCOMPARE(document.Path(), std::string("/somewhere/site.tv"));
        QVERIFY(!document.History().CanUndo());
    }

    // A command made from a node that has left the tree fails, and so does a step whose
    // nodes are no longer where it left them, which the history then drops.
    void aStepThatNoLongerFitsIsDropped()
    {
        OutlineDocument document;
        TreeControl& tree = document.Tree();
        BuildTree(tree, "R(A)");
        const Node a = tree.Nodes().Item("A_");
        QVERIFY(document.Execute(RenameCommand(a, "About")));
        tree.Nodes().Remove(a.Index()); // behind the history's back
        QVERIFY(!document.Undo());
        QCOMPARE(document.History().Count(), 0);
        QVERIFY_THROWS_EXCEPTION(Failure, RenameCommand(a, "Gone"));
    }

    void aListenerStopsWhenTold()
    {
        OutlineDocument document;
        int told = 0;
        const std::int32_t listener = document.OnChange([&] { ++told; });
        QVERIFY(document.Execute(AddCommand({}, "a_ ", "A")));
        QCOMPARE(told, 1);
        document.StopTelling(listener);
        QVERIFY(document.Undo());
        QCOMPARE(told, 1);
    }
};

QTEST_GUILESS_MAIN(TestOutlineDocument)
#include "test_outline_document.moc"
