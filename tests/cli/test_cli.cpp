#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run Cli(const QStringList& arguments)
{
    QProcess process;
    process.start(RAMURE_CLI_PATH, arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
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
