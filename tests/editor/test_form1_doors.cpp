// Bad input at the window's doors: pastes of a megabyte into the text boxes, and file
// dialogs that answer with a folder, a file or folder the user may not read or write,
// or a folder that does not exist. Each shows the failure box and damages nothing.

#include "editor/form1_fixture.h"
#include "support/unprivileged.h"
#include "support/files.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

using namespace ramure;
using namespace ramure::testing;

namespace {

} // namespace

class TestForm1Doors : public QObject {
    Q_OBJECT
private slots:
    // A megabyte pasted into each box arrives whole, less the TABs and controls no field
    // takes, and comes back from a save and a load: the file's line spans the reader's blocks.
    void pastesOfAMegabyteSurviveTheTreeFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("big.tv");
        Form1Fixture f;
        const QString block = QString::fromUtf8("Caf\u00E9 \u20AC menu\t\u0001\u009D, ");
        const QString kept = QString::fromUtf8("Caf\u00E9 \u20AC menu, ");
        QString pasted;
        while (pasted.size() < (1 << 20))
            pasted += block;
        QString expected;
        for (qsizetype i = 0; i < pasted.size(); i += block.size())
            expected += kept;
        for (QLineEdit* box : {f.form->TXTtext, f.form->TXTurl, f.form->TXTmessage}) {
            box->clear();
            QApplication::clipboard()->setText(pasted);
            box->paste();
            QCOMPARE(box->text().size(), expected.size());
            QVERIFY(box->text() == expected);
        }

        f.ClickAdd();
        QCOMPARE(f.toolkit.beeps, 0);
        f.dialog.answers = {path.toStdString(), path.toStdString()};
        f.Action("MNfileSave")->trigger();
        QVERIFY(QFile(path).size() > 2 * (1 << 20));
        f.Action("MNfileLoad")->trigger();
        QVERIFY(f.toolkit.boxes.empty());
        QCOMPARE(f.Tree().Nodes().Count(), 1);
        const Node node = f.Tree().Nodes().Item(1);
        const std::string text = expected.toStdString();
        QVERIFY(node.Text() == text);
        QVERIFY(node.Key() == text + "_" + text + " ");
    }

    void fileCommandsOnABadPathFailAloudAndDamageNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("unprivileged"); // run as a user whom file modes bind
        // Under the test's folder: open/ (anyone writes), open/kept.tv (nobody but root
        // writes), open/secret.tv (nobody but root reads), closed/ (nobody but root writes).
        for (const char* command : {"Save", "Load", "Save for Ovrel use"})
            QTest::newRow(qPrintable(QString(command) + " a folder")) << command << "open" << false;
        QTest::newRow("Load in a missing folder") << "Load" << "missing/x.tv" << false;
        QTest::newRow("Load a file it may not read") << "Load" << "open/secret.tv" << true;
        QTest::newRow("Save over a file it may not write") << "Save" << "open/kept.tv" << true;
        QTest::newRow("Save for Ovrel use over a file it may not write") << "Save for Ovrel use" << "open/kept.tv" << true;
        QTest::newRow("Save in a folder it may not write") << "Save" << "closed/new.tv" << true;
        QTest::newRow("Save for Ovrel use in a folder it may not write") << "Save for Ovrel use" << "closed/new.txt" << true;
    }
    void fileCommandsOnABadPathFailAloudAndDamageNothing()
    {
        QFETCH(QString, command);
        QFETCH(QString, path);
        QFETCH(bool, unprivileged);
        namespace fs = std::filesystem;
        QTemporaryDir dir(SharedTemporaryTemplate());
        QVERIFY(QDir(dir.path()).mkpath("open") && QDir(dir.path()).mkpath("closed"));
        WriteBytes(dir.filePath("open/kept.tv"), "Old\t\told_\t1\t2\r\n");
        WriteBytes(dir.filePath("open/secret.tv"), "Secret\t\tsecret_\t1\t2\r\n");
        const fs::path root = dir.path().toStdString();
        fs::permissions(root / "open", fs::perms::all);
        fs::permissions(root / "open/kept.tv", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        fs::permissions(root / "open/secret.tv", fs::perms::owner_write);
        fs::permissions(root / "closed", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        if (!OpenToOthers(root) && unprivileged)
            QSKIP("no temporary folder that another user can reach");
        const QStringList before = Contents(dir.path());

        Form1Fixture f;
        BuildTree(f.Tree(), "R(A B(B1)) S");
        const std::string tree = f.Detail();
        f.dialog.answers = {dir.filePath(path).toStdString()};
        QAction* entry = command == "Save" ? f.Action("MNfileSave") : command == "Load" ? f.Action("MNfileLoad") : f.Action("MNfileOvrel");
        if (unprivileged) {
            WithoutPrivilege user;
            if (!user.Binds())
                QSKIP("this process reads and writes every file and cannot give that up");
            entry->trigger();
        } else {
            entry->trigger();
        }

        QCOMPARE(f.toolkit.boxes.size(), std::size_t{1});
        QCOMPARE(f.toolkit.boxes[0].style, MessageBoxCritical);
        QVERIFY(QString::fromStdString(f.toolkit.boxes[0].title).startsWith(QString::fromUtf8("ERREUR n\u00B0")));
        QVERIFY(!f.toolkit.boxes[0].text.empty());
        QCOMPARE(f.Detail(), tree);
        QCOMPARE(Contents(dir.path()), before);
        QCOMPARE(f.toolkit.beeps, 0);
    }
};

QTEST_MAIN(TestForm1Doors)
#include "test_form1_doors.moc"
