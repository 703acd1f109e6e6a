// The document's file: Ctrl+S saves where it was, Save As always asks, Open Recent lists
// the files last used, New, Load and closing never set unsaved changes aside unasked, and
// no save overwrites unasked what another editor saved to the file.

#include "editor/form1_fixture.h"
#include "support/files.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

using namespace ramure;
using namespace ramure::testing;

namespace {

const QByteArray kOther = "Other\t\tother_\t1\t2\r\n";
const QByteArray kSite = "R\t\tr.html_ \t1\t2\r\n";
const QByteArray kSiteWithS = kSite + "S\t\ts.html_ \t1\t2\r\n";

void AddRoot(Form1Fixture& f, const QString& text)
{
    f.form->TV->SetSelectedItem(Node());
    f.Fields(text, text.toLower() + ".html", "");
    f.ClickAdd();
}

} // namespace

class TestForm1Guard : public QObject {
    Q_OBJECT
private slots:
    void ctrlSSavesWhereTheDocumentWas()
    {
        QTemporaryDir dir;
        Form1Fixture f;
        AddRoot(f, "R");
        // No file yet: the dialog asks, and a name without an extension gets ".tv".
        f.dialog.answers = {dir.filePath("site").toStdString()};
        f.Action("SaveInPlaceAction")->trigger();
        QCOMPARE(f.dialog.showings.size(), std::size_t{1});
        const QString path = dir.filePath("site.tv");
        QCOMPARE(ReadBytes(path), QByteArray("R\t\tr.html_ \t1\t2\r\n"));
        QCOMPARE(f.form->windowTitle(), QString("site.tv[*] - Ramure"));
        QVERIFY(!f.form->isWindowModified());

        AddRoot(f, "S");
        QVERIFY(f.form->isWindowModified());
        f.Action("SaveInPlaceAction")->trigger();
        QCOMPARE(f.dialog.showings.size(), std::size_t{1});
        QCOMPARE(ReadBytes(path), QByteArray("R\t\tr.html_ \t1\t2\r\nS\t\ts.html_ \t1\t2\r\n"));
        QVERIFY(!f.form->isWindowModified());
        QCOMPARE(f.Action("SaveInPlaceAction")->shortcut(), QKeySequence(QKeySequence::Save));

        // File, Save and Save As ask, in the file's folder with its name filled in.
        for (QAction* entry : {f.Action("MNfileSave"), f.Action("MNfileSaveAs")}) {
            f.dialog.answers = {};
            entry->trigger();
            QCOMPARE(QString::fromStdString(f.dialog.showings.back().initDir), dir.path());
            QCOMPARE(f.dialog.showings.back().fileName, std::string("site.tv"));
        }
        QCOMPARE(f.dialog.showings.size(), std::size_t{3});
        QCOMPARE(f.Action("MNfileSaveAs")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    }

    void openRecentListsTheLastEightFiles()
    {
        QTemporaryDir dir;
        {
            Form1Fixture f;
            QVERIFY(!f.Find<QMenu>("MNfileRecent")->isEnabled());
            for (int i = 1; i <= 9; ++i) {
                AddRoot(f, "N" + QString::number(i));
                QVERIFY(f.form->SaveDocumentTo(dir.filePath(QString("f%1.tv").arg(i)).toStdString()));
            }
            // A file used again goes back to the top.
            QVERIFY(f.form->SaveDocumentTo(dir.filePath("f5.tv").toStdString()));
        }
        // Across runs: a new window reads the list from the settings.
        Form1Fixture f(true);
        QStringList names;
        for (QAction* entry : f.Find<QMenu>("MNfileRecent")->actions())
            names << entry->text();
        QCOMPARE(names.join(','), QString("&1 f5.tv,&2 f9.tv,&3 f8.tv,&4 f7.tv,&5 f6.tv,&6 f4.tv,&7 f3.tv,&8 f2.tv"));
        f.Find<QMenu>("MNfileRecent")->actions().at(2)->trigger();
        QCOMPARE(f.Text(), std::string("N1 N2 N3 N4 N5 N6 N7 N8"));
        QCOMPARE(f.form->windowTitle(), QString("f8.tv[*] - Ramure"));
    }

    // The file loaded, then saved by another editor (or deleted) while this one adds a node:
    // a save over it asks first, and each answer does what it says; a save anywhere else,
    // or over a file that is gone, does not ask.
    void aFileChangedOnDiskIsNotOverwrittenUnasked_data()
    {
        QTest::addColumn<QString>("change"); // "saved" by another editor, "deleted" or ""
        QTest::addColumn<QString>("door");   // "Ctrl+S", "Save As" (to the dialog's "@" file) or "Close"
        QTest::addColumn<QString>("dialog"); // the dialog's answer: "@" elsewhere.tv, "site" site.tv
        QTest::addColumn<QString>("answer"); // to the question, when asked
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QByteArray>("site"); // what site.tv holds after
        QTest::addColumn<QByteArray>("elsewhere");
        QTest::addColumn<bool>("modified");
        const QByteArray none = "<missing>";
        QTest::newRow("unchanged") << "" << "Ctrl+S" << "" << "" << false << kSiteWithS << none << false;
        QTest::newRow("Overwrite") << "saved" << "Ctrl+S" << "" << "Overwrite" << true << kSiteWithS << none << false;
        QTest::newRow("Save As") << "saved" << "Ctrl+S" << "@" << "Save As" << true << kOther << kSiteWithS << false;
        QTest::newRow("Save As, its dialog cancelled")
            << "saved" << "Ctrl+S" << "" << "Save As" << true << kOther << none << true;
        QTest::newRow("Cancel") << "saved" << "Ctrl+S" << "" << "Cancel" << true << kOther << none << true;
        QTest::newRow("deleted") << "deleted" << "Ctrl+S" << "" << "" << false << kSiteWithS << none << false;
        QTest::newRow("Save As to another file") << "saved" << "Save As" << "@" << "" << false << kOther << kSiteWithS << false;
        QTest::newRow("Save As to the same file, Overwrite")
            << "saved" << "Save As" << "site" << "Overwrite" << true << kSiteWithS << none << false;
        QTest::newRow("closing, Save, then Cancel") << "saved" << "Close" << "" << "Cancel" << true << kOther << none << true;
    }
    void aFileChangedOnDiskIsNotOverwrittenUnasked()
    {
        QFETCH(QString, change);
        QFETCH(QString, door);
        QFETCH(QString, dialog);
        QFETCH(QString, answer);
        QTemporaryDir dir;
        const QString site = dir.filePath("site.tv");
        const QString elsewhere = dir.filePath("elsewhere.tv");
        WriteBytes(site, kSite);
        Form1Fixture f;
        QVERIFY(f.form->LoadDocumentFrom(site.toStdString()));
        AddRoot(f, "S");
        if (change == "saved")
            WriteBytes(site, kOther); // another size, whatever the clock's grain
        else if (change == "deleted")
            QVERIFY(QFile::remove(site));
        if (!dialog.isEmpty())
            f.dialog.answers.push_back((dialog == "@" ? elsewhere : site).toStdString());
        if (!answer.isEmpty())
            f.toolkit.changedFileAnswers = {answer == "Overwrite" ? ChangedFileChoice::Overwrite
                                            : answer == "Save As" ? ChangedFileChoice::SaveAs
                                                                  : ChangedFileChoice::Cancel};
        f.toolkit.unsavedAnswers = {UnsavedChoice::Save};

        if (door == "Ctrl+S")
            f.Action("SaveInPlaceAction")->trigger();
        else if (door == "Save As")
            f.Action("MNfileSaveAs")->trigger();
        else
            f.form->close();

        QFETCH(bool, asked);
        QCOMPARE(f.toolkit.changedFileQuestions, asked ? std::vector<std::string>{"site.tv"} : std::vector<std::string>{});
        QTEST(ReadBytes(site), "site");
        QTEST(ReadBytes(elsewhere), "elsewhere");
        QFETCH(bool, modified);
        QCOMPARE(f.form->isWindowModified(), modified);
        QCOMPARE(f.form->isVisible(), door != "Close" || modified);
        QVERIFY(f.toolkit.boxes.empty());
        // The file saved is the document's from now on, and a save there asks no more.
        if (!modified) {
            AddRoot(f, "T");
            f.Action("SaveInPlaceAction")->trigger();
            QCOMPARE(f.toolkit.changedFileQuestions.size(), std::size_t(asked ? 1 : 0));
            QVERIFY(!f.form->isWindowModified());
        }
    }

    // Each door that sets the outline aside, with and without unsaved changes, for each
    // answer; "Save?" answers Save and cancels the dialog that follows.
    void unsavedChangesAreNeverSetAsideUnasked_data()
    {
        QTest::addColumn<QString>("door");
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("goesOn"); // the tree is replaced or the window closes
        QTest::addColumn<bool>("saved");
        for (const char* door : {"New", "Load", "Close"}) {
            QTest::newRow(qPrintable(QString(door) + ", all saved")) << door << false << "" << false << true << false;
            QTest::newRow(qPrintable(QString(door) + ", Save")) << door << true << "Save" << true << true << true;
            QTest::newRow(qPrintable(QString(door) + ", Discard")) << door << true << "Discard" << true << true << false;
            QTest::newRow(qPrintable(QString(door) + ", Cancel")) << door << true << "Cancel" << true << false << false;
            QTest::newRow(qPrintable(QString(door) + ", Save with the dialog cancelled"))
                << door << true << "Save?" << true << false << false;
        }
    }
    void unsavedChangesAreNeverSetAsideUnasked()
    {
        QFETCH(QString, door);
        QFETCH(bool, unsaved);
        QFETCH(QString, answer);
        QTemporaryDir dir;
        const QString other = dir.filePath("other.tv");
        WriteBytes(other, kOther);
        Form1Fixture f;
        AddRoot(f, "R");
        const QString savedPath = dir.filePath("site.tv");
        if (!unsaved)
            QVERIFY(f.form->SaveDocumentTo(savedPath.toStdString()));
        f.toolkit.unsavedAnswers = {answer == "Discard" ? UnsavedChoice::Discard
                                    : answer == "Cancel" ? UnsavedChoice::Cancel
                                                         : UnsavedChoice::Save};
        if (answer == "Save")
            f.dialog.answers.push_back(savedPath.toStdString());
        else if (answer == "Save?")
            f.dialog.answers.push_back("");
        if (door == "Load")
            f.dialog.answers.push_back(other.toStdString());

        if (door == "New")
            f.Action("MNfileNew")->trigger();
        else if (door == "Load")
            f.Action("MNfileLoad")->trigger();
        else
            f.form->close();

        QFETCH(bool, asked);
        QCOMPARE(f.toolkit.unsavedQuestions, asked ? std::vector<std::string>{"Untitled"} : std::vector<std::string>{});
        QFETCH(bool, goesOn);
        const std::string expected = !goesOn || door == "Close" ? "R" : door == "New" ? "" : "Other";
        QCOMPARE(f.Text(), expected);
        QCOMPARE(f.form->isVisible(), !(door == "Close" && goesOn));
        QFETCH(bool, saved);
        if (unsaved)
            QCOMPARE(QFileInfo::exists(savedPath), saved);
    }
};

QTEST_MAIN(TestForm1Guard)
#include "test_form1_guard.moc"
