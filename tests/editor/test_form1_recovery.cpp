// An editor killed with unsaved changes: the next one offers its recovery copy and restores
// the outline, unsaved, under the name of its file.

#include "editor/form1_fixture.h"
#include "support/files.h"
#include "treefile/mod_tv.h"

#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <optional>

using namespace ramure;
using namespace ramure::testing;

namespace {

// The child: opens the file, adds a node with a click, says "written" once the copy is on
// disk, then waits for its end.
int RunChildEditor(const std::string& path)
{
    Form1Fixture f;
    f.form->LoadDocumentFrom(path);
    QObject::connect(&f.form->Recovery(), &RecoveryKeeper::CopyWritten, [] {
        std::puts("written");
        std::fflush(stdout);
    });
    f.AddRootAndSelect("Shop", "shop.html", "Buy");
    return QCoreApplication::exec();
}

} // namespace

class TestForm1Recovery : public QObject {
    Q_OBJECT
private slots:
    void killedEditorsWorkIsRestored()
    {
        QTemporaryDir folder;
        const std::string path = folder.filePath("site.tv").toStdString();
        {
            TreeControl tree;
            BuildTree(tree, "Home(News)");
            QCOMPARE(MOD_tv::SaveTree(tree, path), 0);
        }
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--child-editor", QString::fromStdString(path)});
        QByteArray said;
        while (!said.contains("written") && child.waitForReadyRead(30000))
            said += child.readAllStandardOutput();
        QVERIFY2(said.contains("written"), child.readAllStandardError().constData());
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished());

        Form1Fixture f;
        QStringList asked;
        QVERIFY(f.form->OfferRecovery([&](const RecoveredCopy& copy) {
            asked << QString::fromStdString(copy.documentPath);
            return RecoveryAnswer::Restore;
        }));
        QCOMPARE(asked, QStringList{QString::fromStdString(path)});
        QCOMPARE(f.Text(), "Home(News) Shop");
        QCOMPARE(f.form->Document().Path(), path);
        QCOMPARE(f.form->windowTitle(), "site.tv[*] - Ramure");
        QVERIFY(f.form->isWindowModified());
        // Saved, the outline needs its copy no more, and the next start offers nothing.
        QVERIFY(f.form->SaveInPlace());
        QTRY_VERIFY(!QFile::exists(f.form->Recovery().CopyPath()));
        QVERIFY(!f.form->OfferRecovery([](const RecoveredCopy&) { return RecoveryAnswer::Restore; }));
    }

    // A recovery folder that cannot be written is told on the status bar once, and again
    // only after a copy went to disk and a later one did not.
    void aCopyNotWrittenIsShownOnce()
    {
        Form1Fixture f;
        QStringList told;
        QObject::connect(f.form->statusBar(), &QStatusBar::messageChanged, [&](const QString& message) {
            if (message.contains("recovery"))
                told << message;
        });
        const QString folder = RecoveryKeeper::Folder();
        // A file where the folder goes stops any user, root too.
        const auto block = [&] {
            QDir(folder).removeRecursively();
            QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
            WriteBytes(folder, "not a folder");
        };
        const auto write = [&](const QString& text) {
            f.AddRootAndSelect(text, text + ".html", "");
            f.form->Recovery().WriteNow();
            QCoreApplication::processEvents();
        };
        block();
        write("A");
        write("B");
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith("No recovery copy is kept") && told[0].contains(folder), qPrintable(told[0]));
        QVERIFY(f.toolkit.boxes.empty());

        QVERIFY(QFile::remove(folder));
        write("C");
        QVERIFY(QFile::exists(f.form->Recovery().CopyPath()));
        block();
        write("D");
        QCOMPARE(told.size(), 2);
        QVERIFY2(told[1].contains(f.form->Recovery().CopyPath()), qPrintable(told[1]));
        QVERIFY(QFile::remove(folder));
    }
};

int main(int argc, char** argv)
{
    const bool child = argc > 2 && std::strcmp(argv[1], "--child-editor") == 0;
    // The copies go below a home of the run's own, which its child editor shares.
    std::optional<QTemporaryDir> home;
    if (!child) {
        home.emplace();
        qputenv("HOME", home->path().toLocal8Bit());
    }
    QApplication app(argc, argv);
    if (child)
        return RunChildEditor(argv[2]);
    TestForm1Recovery test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_form1_recovery.moc"
