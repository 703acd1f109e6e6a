#include "support/unprivileged.h"
#include "support/files.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace ramure::testing;

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool started = true;
};

// Exit status of a child that could not become the unprivileged user.
constexpr int kCannotSwitchUser = 125;

// Runs ramure-cli; unprivileged, as a user whom file modes bind, root being above them;
// with its standard output into a file when one is given.
Run Cli(const QStringList& arguments, bool unprivileged = false, const QString& output = {})
{
    QProcess process;
    if (!output.isEmpty())
        process.setStandardOutputFile(output);
    if (unprivileged && geteuid() == 0) {
        process.setChildProcessModifier([] {
            if (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedGroup) != 0 || setuid(kUnprivilegedUser) != 0)
                _exit(kCannotSwitchUser);
        });
    }
    process.start(RAMURE_CLI_PATH, arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError(),
            process.error() != QProcess::FailedToStart};
}

const QByteArray kTree = "Site\t\t_ \t1\t2\r\n"
                         "Docs\t_ \tdocs/index.html_Read me \t1\t2\r\n"
                         "In\\tro\tdocs/index.html_Read me \tdocs/intro.html_Start here \t3\t\r\n"
                         "About\t\tabout.html_Who we are \t1\t2\r\n";

const QByteArray kMenu =
    "var PageID=-1;\r\n"
    "var LastID=-1;\r\n"
    "PageID = theMenu.addEntry(-1, \"Folder\", \"Site\", \"\", \"\");\r\n"
    "LastID = theMenu.addChild(0, \"Folder\", \"Docs\", \"docs/index.html\", \"Read me\");\r\n"
    "PageID = theMenu.addChild(1, \"Document\", \"In\\tro\", \"docs/intro.html\", \"Start here\");\r\n"
    "PageID = theMenu.addEntry(-1, \"Folder\", \"About\", \"about.html\", \"Who we are\");\r\n";

} // namespace

// ramure-cli through the real executable, as a build script runs it.
class TestCli : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;
    QString tree;

private slots:
    void initTestCase()
    {
        tree = dir.filePath("site.tv");
        Write(tree, kTree);
    }

    void exportWritesTheMenuScript()
    {
        const QString menu = dir.filePath("menu.txt");
        Run run = Cli({"export", tree, menu});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.isEmpty() && run.err.isEmpty());
        QCOMPARE(Read(menu), kMenu);
        run = Cli({"export", tree, "-"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, kMenu);
    }

    void checkPrintsCounts()
    {
        const Run run = Cli({"check", tree});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray("4 nodes, 2 roots, depth 3\n"));
    }

    void convertSavesAgain()
    {
        const QString out = dir.filePath("out.tv");
        const Run run = Cli({"convert", tree, out});
        QCOMPARE(run.exitCode, 0);
        QByteArray expected = kTree;
        expected.replace("In\\tro", "In/tro").replace("\t3\t\r\n", "\t3\t3\r\n");
        QCOMPARE(Read(out), expected);
    }

    void aTreeThatDoesNotLoadChangesNoOutput()
    {
        const QString bad = dir.filePath("bad.tv");
        Write(bad, "A\t\ta_\t1\t2\r\nB\tnobody_\tb_\t3\t\r\n");
        const QString menu = dir.filePath("kept.txt");
        Write(menu, "kept");
        Run run = Cli({"export", bad, menu});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.startsWith((bad + ":2: ").toUtf8()) && run.err.contains("nobody_") && run.err.count('\n') == 1,
                 run.err.constData());
        QCOMPARE(Read(menu), QByteArray("kept"));
        const QString fresh = dir.filePath("fresh.txt");
        QCOMPARE(Cli({"export", bad, fresh}).exitCode, 1);
        QVERIFY(!QFile::exists(fresh));
        QCOMPARE(Cli({"convert", bad, menu}).exitCode, 1);
        QCOMPARE(Read(menu), QByteArray("kept"));

        run = Cli({"check", dir.filePath("missing.tv")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.startsWith(dir.filePath("missing.tv").toUtf8() + ": "));
        // An output in a folder that does not exist.
        run = Cli({"export", tree, dir.filePath("no/such/menu.txt")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!run.err.isEmpty());
    }

    // Paths a build script gets wrong: each fails with status 1 and a message that names
    // the path, and no file changes.
    void badPathsFailWithAMessage_data()
    {
        QTest::addColumn<QStringList>("arguments"); // "@" stands for the test's folder
        QTest::addColumn<QString>("named");         // the path the message starts with
        QTest::addColumn<bool>("unprivileged");     // run as a user whom file modes bind
        // Under the test's folder: open/ (anyone writes) with site.tv, secret.tv (nobody
        // but root reads) and kept.tv (nobody but root writes); closed/ (nobody but root writes).
        QTest::newRow("check a folder") << QStringList{"check", "@/open"} << "@/open" << false;
        QTest::newRow("check an empty path") << QStringList{"check", ""} << "ramure-cli" << false;
        QTest::newRow("check a file it may not read") << QStringList{"check", "@/open/secret.tv"} << "@/open/secret.tv"
                                                      << true;
        QTest::newRow("export a file it may not read")
            << QStringList{"export", "@/open/secret.tv", "@/open/menu.txt"} << "@/open/secret.tv" << true;
        QTest::newRow("export to a folder") << QStringList{"export", "@/open/site.tv", "@/open"} << "@/open" << false;
        QTest::newRow("export over a file it may not write")
            << QStringList{"export", "@/open/site.tv", "@/open/kept.tv"} << "@/open/kept.tv" << true;
        QTest::newRow("export in a folder it may not write")
            << QStringList{"export", "@/open/site.tv", "@/closed/menu.txt"} << "@/closed/menu.txt" << true;
        QTest::newRow("convert into a missing folder")
            << QStringList{"convert", "@/open/site.tv", "@/no/such/out.tv"} << "@/no/such/out.tv" << false;
        QTest::newRow("convert over a file it may not write")
            << QStringList{"convert", "@/open/site.tv", "@/open/kept.tv"} << "@/open/kept.tv" << true;
    }
    void badPathsFailWithAMessage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, named);
        QFETCH(bool, unprivileged);
        namespace fs = std::filesystem;
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath("open") && QDir(folder.path()).mkpath("closed"));
        Write(folder.filePath("open/site.tv"), kTree);
        Write(folder.filePath("open/secret.tv"), kTree);
        Write(folder.filePath("open/kept.tv"), "Old\t\told_\t1\t2\r\n");
        const fs::path root = folder.path().toStdString();
        fs::permissions(root / "open", fs::perms::all);
        fs::permissions(root / "open/site.tv", fs::perms::owner_read | fs::perms::others_read);
        fs::permissions(root / "open/secret.tv", fs::perms::owner_write);
        fs::permissions(root / "open/kept.tv", fs::perms::owner_read | fs::perms::others_read);
        fs::permissions(root / "closed", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        ramure::testing::OpenToOthers(root);
        arguments.replaceInStrings("@", folder.path());
        named.replace("@", folder.path());
        const QStringList before = Contents(folder.path());

        const Run run = Cli(arguments, unprivileged);
        if (!run.started || run.exitCode == kCannotSwitchUser)
            QSKIP("ramure-cli cannot be run as a user whom file modes bind");
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.startsWith((named + ": ").toUtf8()) && run.err.count('\n') == 1, run.err.constData());
        QCOMPARE(Contents(folder.path()), before);
    }

    // Output that cannot be written is a failure, not a success with nothing printed.
    void aFullStandardOutputFailsTheCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("check") << QStringList{"check", RAMURE_SOURCE_DIR "/examples/site.tv"};
        QTest::newRow("export to standard output") << QStringList{"export", RAMURE_SOURCE_DIR "/examples/site.tv", "-"};
        QTest::newRow("help") << QStringList{"--help"};
    }
    void aFullStandardOutputFailsTheCommand()
    {
        QFETCH(QStringList, arguments);
        if (!QFile::exists("/dev/full"))
            QSKIP("this system has no /dev/full");
        const Run run = Cli(arguments, false, "/dev/full");
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("standard output: ") && run.err.count('\n') == 1, run.err.constData());
    }

    void theExampleMenuIsWhatTheExampleTreeExportsTo()
    {
        const Run run = Cli({"export", RAMURE_SOURCE_DIR "/examples/site.tv", "-"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, Read(RAMURE_SOURCE_DIR "/examples/menu.txt"));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("outStart");
        QTest::addColumn<QString>("errStart");
        QTest::newRow("nothing") << QStringList{} << 2 << "" << "ramure-cli: no command given";
        QTest::newRow("unknown") << QStringList{"frobnicate"} << 2 << "" << "ramure-cli: unknown command";
        QTest::newRow("missing argument") << QStringList{"export", "a.tv"} << 2 << "" << "ramure-cli: wrong number";
        QTest::newRow("extra argument") << QStringList{"check", "a.tv", "b"} << 2 << "" << "ramure-cli: wrong number";
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: ramure-cli" << "";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "ramure-cli 0." << "";
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, outStart);
        QFETCH(QString, errStart);
        const Run run = Cli(arguments);
        QTEST(run.exitCode, "exitCode");
        QVERIFY2(outStart.isEmpty() ? run.out.isEmpty() : run.out.startsWith(outStart.toUtf8()), run.out.constData());
        QVERIFY2(errStart.isEmpty() ? run.err.isEmpty() : run.err.startsWith(errStart.toUtf8()), run.err.constData());
        if (run.exitCode == 2)
            QVERIFY(run.err.contains("Usage: ramure-cli"));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
