/*
 * Starts the command-line program as a child process and compares its exit status, both output
 * streams and the files it leaves with expected bytes. The tests go through Cli, which applies a
 * Setting to the process and returns a Run. A method ending in _data fills the rows for the test
 * of the same name, where "@" mostly stands for a folder known only at run time. kTree is the
 * usual input, with kMenu and kSaved as what export and convert make of it. initTestCase must run
 * first, since it writes the tree files in the shared folder; tests that compare a folder's whole
 * contents make their own. Status 0 means success, 1 a command that failed, 2 a bad command line.
 */
#include "platform/failures.h"
#include "support/files.h"
#include "support/unprivileged.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace ramure;
using namespace ramure::testing;

namespace {

// What is left of a finished child. started is kept apart from exitCode, because a program that
// did not run has no exit status of its own.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool started = true;
};

// Exit status of a child that could not become the unprivileged user.
constexpr int kCannotSwitchUser = 125;

// How a run differs from a plain one in a build script.
struct Setting {
    bool unprivileged = false; // as a user whom file modes bind, root being above them
    QString output;            // a file that takes its standard output
    QByteArray input;          // what it reads on standard input, which ends after it
    QString folder;            // its working folder

    // The setters return the object itself, so a call can chain them on a temporary, as in
    // Setting().Input(bytes).Folder(path). The temporary lives until the end of the full
    // expression, and so through the Cli call it is passed to.
    Setting& Unprivileged(bool value) { unprivileged = value; return *this; }
    Setting& Output(const QString& path) { output = path; return *this; }
    Setting& Input(const QByteArray& bytes) { input = bytes; return *this; }
    Setting& Folder(const QString& path) { folder = path; return *this; }
};

// Runs the program to its end and collects its streams afterwards. It checks nothing itself; the
// caller judges the Run.
Run Cli(const QStringList& arguments, const Setting& setting = {})
{
    QProcess process;
    // With the output sent to a file, QProcess captures none of it and out in the Run stays empty.
    if (!setting.output.isEmpty())
        process.setStandardOutputFile(setting.output);
    // Without a folder the child inherits the working folder of the test program, so relative
    // names in arguments need this setting.
    if (!setting.folder.isEmpty())
        process.setWorkingDirectory(setting.folder);
    // The user is switched only when the tests run as root. Another user is bound by file modes
    // already and could not switch anyway.
    if (setting.unprivileged && geteuid() == 0) {
        // The function runs in the child, between the fork and the start of the program. It leaves
        // through _exit, so that the exit handlers and unflushed buffers copied from the test
        // program are not run a second time.
        process.setChildProcessModifier([] {
            // The order matters: once the user id has been given up, the process may no longer
            // change its groups. Clearing the extra groups keeps root's memberships from opening
            // files to the child.
            if (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedGroup) != 0 || setuid(kUnprivilegedUser) != 0)
                _exit(kCannotSwitchUser);
        });
    }
    // A build folder in root's home is closed to the other user: it runs a copy.
    process.start(setting.unprivileged ? ramure::testing::RunnableByOthers(RAMURE_CLI_PATH) : QString(RAMURE_CLI_PATH),
                  arguments);
    // The bytes are buffered here and sent while waitForFinished runs.
    process.write(setting.input);
    // Closes the child's input once the buffered bytes are out. Without it, a command that reads
    // "-" would wait for more until the time limit, even when the input is empty.
    process.closeWriteChannel();
    // The limit is 60000 ms, one minute.
    process.waitForFinished(60000);
    // A child ended by a signal gives -1, which no test expects, so a crash cannot pass for an
    // ordinary failure with status 1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError(),
            process.error() != QProcess::FailedToStart};
}

// Each line holds five fields parted by TABs: text, parent's key, own key, image and selected
// image. Site and About have an empty parent and are the two roots; Docs names Site's key "_ ",
// and the third line names the key of Docs, which gives a depth of 3. "In\\tro" in the source is a
// backslash and "tro", not a TAB, and its empty last field is deliberate: kSaved shows it filled
// in.
const QByteArray kTree = "Site\t\t_ \t1\t2\r\n"
                         "Docs\t_ \tdocs/index.html_Read me \t1\t2\r\n"
                         "In\\tro\tdocs/index.html_Read me \tdocs/intro.html_Start here \t3\t\r\n"
                         "About\t\tabout.html_Who we are \t1\t2\r\n";

// Two var lines, then one line per node in tree order. The first argument is the parent's number,
// counted from 0 in that order: Docs is added to 0, which is Site, and the next node to 1, which
// is Docs; a root gets -1. The link and the title come from the key, parted at "_", without the
// trailing space.
const QByteArray kMenu =
    "var PageID=-1;\r\n"
    "var LastID=-1;\r\n"
    "PageID = theMenu.addEntry(-1, \"Folder\", \"Site\", \"\", \"\");\r\n"
    "LastID = theMenu.addChild(0, \"Folder\", \"Docs\", \"docs/index.html\", \"Read me\");\r\n"
    // The text's backslash shows as typed.
    "PageID = theMenu.addChild(1, \"Document\", \"In\\\\tro\", \"docs/intro.html\", \"Start here\");\r\n"
    "PageID = theMenu.addEntry(-1, \"Folder\", \"About\", \"about.html\", \"Who we are\");\r\n";

// kTree as a save writes it: "\\" as "/", an empty selected image as the image.
const QByteArray kSaved = QByteArray(kTree).replace("In\\tro", "In/tro").replace("\t3\t\r\n", "\t3\t3\r\n");

// The bytes that would drive a terminal or break a line, but the line end: control bytes,
// and the UTF-8 of the C1 controls and of the line and paragraph separators. Empty for none.
QByteArray ControlBytesIn(const QByteArray& text)
{
    QByteArray found;
    // The index moves by one byte even after a longer match. Nothing is found twice, because the
    // bytes that follow in such a sequence are 0x80 or above and match no case by themselves. Near
    // the end, mid returns fewer than three bytes and so equals neither separator.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The cast is needed where char is signed: a byte such as 0xC3 would be negative there and
        // count as below 0x20. For the C1 test, masking with 0xE0 keeps second bytes 0x80 to 0x9F,
        // so C2 9B is found while C2 A0, a no-break space, is not.
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F)
            found += text[i];
        else if (byte == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80)
            found += text.mid(i, 2);
        else if (text.mid(i, 3) == "\xe2\x80\xa8" || text.mid(i, 3) == "\xe2\x80\xa9")
            found += text.mid(i, 3);
    }
    return found;
}

} // namespace

// ramure-cli through the real executable, as a build script runs it.
class TestCli : public QObject {
    Q_OBJECT
private:
    // Shared by all tests of the class and removed with it, so a test that writes here needs file
    // names that no other test relies on.
    QTemporaryDir dir;
    QString tree;

private slots:
    // Qt Test calls this once, before the first test. The commandLine rows find both files by
    // their bare names, as they run in this folder.
    void initTestCase()
    {
        tree = dir.filePath("site.tv");
        WriteBytes(tree, kTree);
        WriteBytes(dir.filePath("-x.tv"), kTree);
    }

    void exportWritesTheMenuScript()
    {
        const QString menu = dir.filePath("menu.txt");
        Run run = Cli({"export", tree, menu});
        QCOMPARE(run.exitCode, 0);
        // A successful export to a file says nothing on either stream, so a build script's log
        // stays empty.
        QVERIFY(run.out.isEmpty() && run.err.isEmpty());
        QCOMPARE(ReadBytes(menu), kMenu);
        // Standard output gets exactly the file's bytes, with no message mixed in.
        run = Cli({"export", tree, "-"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, kMenu);
    }

    void checkPrintsCounts()
    {
        const Run run = Cli({"check", tree});
        QCOMPARE(run.exitCode, 0);
        // The three numbers follow from kTree: four lines, two of them without a parent, and the
        // path Site, Docs, In\tro as the deepest.
        QCOMPARE(run.out, QByteArray("4 nodes, 2 roots, depth 3\n"));
    }

    // Deep enough that the store keeps its nodes in large mappings, where a sanitized
    // build's leak checker would lose sight of them.
    void aDeepChainIsCheckedAndExported()
    {
        constexpr int kDepth = 40000;
        QByteArray chain;
        QByteArray parent;
        // Each node takes the one before it as its parent. The first has an empty parent and is
        // the root; for i = 1 the line reads N1, k0_, k1_, 1, 2 between TABs. The depth therefore
        // equals the number of nodes.
        for (int i = 0; i < kDepth; ++i) {
            const QByteArray key = "k" + QByteArray::number(i) + "_";
            chain += "N" + QByteArray::number(i) + "\t" + parent + "\t" + key + "\t1\t2\r\n";
            parent = key;
        }
        const QString path = dir.filePath("chain.tv");
        WriteBytes(path, chain);
        Run run = Cli({"check", path});
        // Compared before the status, so that a failing run shows the program's message instead of
        // a bare number.
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        // The counts are printed with fixed plurals, hence "1 roots".
        QCOMPARE(run.out, QByteArray("40000 nodes, 1 roots, depth 40000\n"));
        run = Cli({"export", path, "-"});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        // One line per node plus the two var lines at the top: 40002 line ends.
        QCOMPARE(run.out.count('\n'), kDepth + 2);
    }

    void convertSavesAgain()
    {
        const QString out = dir.filePath("out.tv");
        const Run run = Cli({"convert", tree, out});
        QCOMPARE(run.exitCode, 0);
        // The result is kSaved and not kTree: convert loads the tree and writes it in its saved
        // form, so the bytes may differ from the input even though the tree is the same.
        QCOMPARE(ReadBytes(out), kSaved);
    }

    // Keys that differ only by "\\" and "/" loaded from elsewhere would be one key in the
    // file written, which could not load again: the convert fails and writes nothing.
    void convertRefusesKeysThatMeetInTheFile()
    {
        const QString twins = dir.filePath("twins.tv");
        WriteBytes(twins, "A\t\ta\\b_m\t3\t\r\nB\t\tc_\t3\t\r\nC\t\ta/b_m\t3\t\r\n");
        const QString out = dir.filePath("twins-out.tv");
        const Run run = Cli({"convert", twins, out});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(QString::fromUtf8(run.err),
                 out + ":3: error: " + QString::fromUtf8(DescribeFailure(FailureCode::KeysMeetInFile))
                     + ": \"a/b_m\" here and \"a\\b_m\" at line 1\n");
        QVERIFY(!QFile::exists(out));
    }

    void aTreeThatDoesNotLoadChangesNoOutput()
    {
        const QString bad = dir.filePath("bad.tv");
        WriteBytes(bad, "A\t\ta_\t1\t2\r\nB\tnobody_\tb_\t3\t\r\n");
        const QString menu = dir.filePath("kept.txt");
        // Known contents, so that even an output truncated and left empty would be noticed.
        WriteBytes(menu, "kept");
        Run run = Cli({"export", bad, menu});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        // One line end in the whole message means that a log shows it as one line; the path and
        // line number at its start let an editor jump to the spot.
        QVERIFY2(run.err.startsWith((bad + ":2: error: ").toUtf8()) && run.err.contains("nobody_") && run.err.count('\n') == 1,
                 run.err.constData());
        QCOMPARE(ReadBytes(menu), QByteArray("kept"));
        // The same failure with an output that does not exist yet: no empty file may be left
        // behind either.
        const QString fresh = dir.filePath("fresh.txt");
        QCOMPARE(Cli({"export", bad, fresh}).exitCode, 1);
        QVERIFY(!QFile::exists(fresh));
        QCOMPARE(Cli({"convert", bad, menu}).exitCode, 1);
        QCOMPARE(ReadBytes(menu), QByteArray("kept"));

        // A file that cannot be opened has no line to blame, so the path is followed directly by
        // the error.
        run = Cli({"check", dir.filePath("missing.tv")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.startsWith(dir.filePath("missing.tv").toUtf8() + ": error: "));
        // An output in a folder that does not exist.
        run = Cli({"export", tree, dir.filePath("no/such/menu.txt")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!run.err.isEmpty());
    }

    // The file and line lead the message once, and its text does not name the line again.
    void aBadLineIsNamedOnce_data()
    {
        QTest::addColumn<QString>("source"); // "-" for standard input, else a file in the test's folder
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("message"); // "@" for the name the message starts with
        // Builds the expected text from DescribeFailure, so rewording a failure there does not
        // break these rows; the detail after it is fixed here.
        const auto described = [](FailureCode code, const char* detail) {
            return "error: " + QString::fromUtf8(DescribeFailure(code)) + ": " + QString::fromUtf8(detail);
        };
        QTest::newRow("an unknown parent") << "bad.tv" << QByteArray("A\t\ta_\t1\t2\r\nB\tnobody_\tb_\t3\t\r\n")
                                           << "@:2: " + described(FailureCode::UnknownParent, "\"nobody_\"");
        // The line A, a_, 1 has two TABs, while five fields need four.
        QTest::newRow("too few fields on the first line")
            << "short.tv" << QByteArray("A\ta_\t1\r\n")
            << "@:1: " + described(FailureCode::LineTooFewFields, "it holds 2 TABs where 4 are needed");
        QTest::newRow("a bad image on the third line")
            << "image.tv" << QByteArray("A\t\ta_\t1\t2\r\nB\ta_\tb_\t3\t\r\nC\ta_\tc_\tx\t\r\n")
            << "@:3: " + described(FailureCode::BadImageNumber, "image \"x\"");
        // Standard input has no path, so the message starts with "standard input" in its place.
        QTest::newRow("an unknown parent on standard input")
            << "-" << QByteArray("A\t\ta_\t1\t2\r\nB\tnobody_\tb_\t3\t\r\n")
            << "standard input:2: " + described(FailureCode::UnknownParent, "\"nobody_\"");
        QTest::newRow("terminal controls in the line")
            << "hostile.tv" << QByteArray("A\t\ta_\t1\t2\r\nB\tno\x1b[2J\x1b]0;owned\x07\r" "body_\tb_\t3\t\r\n")
            << "@:2: " + described(FailureCode::UnknownParent, "\"no\\x1b[2J\\x1b]0;owned\\x07\\x0dbody_\"");
    }
    void aBadLineIsNamedOnce()
    {
        QFETCH(QString, source);
        QFETCH(QByteArray, contents);
        QFETCH(QString, message);
        const bool fromInput = source == "-";
        if (!fromInput)
            WriteBytes(dir.filePath(source), contents);
        // A row for a file passes empty input, so a program that wrongly read standard input would
        // not find the tree there.
        const Run run = Cli({"check", fromInput ? source : dir.filePath(source)},
                            Setting().Input(fromInput ? contents : QByteArray()));
        QCOMPARE(run.exitCode, 1);
        // The whole of standard error is compared, so a second message or a repeated line number
        // fails the test. The row for standard input holds no "@", and the replacement leaves it
        // as it is.
        QCOMPARE(QString::fromUtf8(run.err), message.replace("@", dir.filePath(source)) + "\n");
        QCOMPARE(ControlBytesIn(run.err), QByteArray());
    }

    // "-" is standard input for a tree file and standard output for an output, and so is
    // a path to standard output itself; no file named "-" appears.
    void standardStreams_data()
    {
        QTest::addColumn<QStringList>("arguments"); // run in a folder of its own holding site.tv
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QString>("written"); // a file the command writes in that folder
        QTest::addColumn<QByteArray>("contents");
        // The rows pair each way of naming a stream with the bytes expected there. A row whose
        // result goes to a file expects an empty standard output, and one whose result goes to
        // standard output leaves the file's name empty.
        QTest::newRow("check standard input") << QStringList{"check", "-"} << kTree
                                              << QByteArray("4 nodes, 2 roots, depth 3\n") << "" << QByteArray();
        QTest::newRow("export standard input") << QStringList{"export", "-", "menu.txt"} << kTree << QByteArray()
                                               << "menu.txt" << kMenu;
        QTest::newRow("export standard input to standard output")
            << QStringList{"export", "-", "-"} << kTree << kMenu << "" << QByteArray();
        // The device path leads to the pipe that QProcess reads, so the bytes arrive in out just
        // as they do for "-".
        QTest::newRow("export to /dev/stdout") << QStringList{"export", "site.tv", "/dev/stdout"} << QByteArray()
                                               << kMenu << "" << QByteArray();
        QTest::newRow("convert standard input") << QStringList{"convert", "-", "out.tv"} << kTree << QByteArray()
                                                << "out.tv" << kSaved;
        QTest::newRow("convert to standard output")
            << QStringList{"convert", "site.tv", "-"} << QByteArray() << kSaved << "" << QByteArray();
        QTest::newRow("convert standard input to standard output")
            << QStringList{"convert", "-", "-"} << kTree << kSaved << "" << QByteArray();
        QTest::newRow("convert to /dev/fd/1") << QStringList{"convert", "site.tv", "/dev/fd/1"} << QByteArray()
                                              << kSaved << "" << QByteArray();
        // After "--" words are no longer taken as options, but "-" keeps its meaning as standard
        // input.
        QTest::newRow("a lone - after --") << QStringList{"check", "--", "-"} << kTree
                                           << QByteArray("4 nodes, 2 roots, depth 3\n") << "" << QByteArray();
    }
    void standardStreams()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QString, written);
        QFETCH(QByteArray, contents);
        // A fresh folder for each row, so that files from one row cannot be mistaken for the
        // result of another.
        QTemporaryDir folder;
        WriteBytes(folder.filePath("site.tv"), kTree);
        // Taken before the run: a row that names no written file must leave the folder exactly as
        // listed here.
        QStringList expected = Contents(folder.path());
        const Run run = Cli(arguments, Setting().Input(input).Folder(folder.path()));
        QVERIFY2(run.exitCode == 0 && run.err.isEmpty(), run.err.constData());
        // Compares with the row's "out" column and prints the column's name on a mismatch.
        QTEST(run.out, "out");
        if (!written.isEmpty()) {
            QCOMPARE(ReadBytes(folder.filePath(written)), contents);
            expected = Contents(folder.path());
        }
        QCOMPARE(Contents(folder.path()), expected);
    }

    // No input is set, so Cli closes the channel at once and the program reads zero bytes. That is
    // an error with status 1, told without a line number, and the output is not created.
    void emptyStandardInputIsAnEmptyTreeFile()
    {
        const Run run = Cli({"export", "-", dir.filePath("nothing.txt")});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(QString::fromUtf8(run.err),
                 QString("standard input: error: ") + DescribeFailure(FailureCode::EmptyTreeFile) + "\n");
        QVERIFY(!QFile::exists(dir.filePath("nothing.txt")));
    }

    // An export over its own tree file would lose the tree, so it is a bad command line and
    // changes nothing; a convert in place only saves the tree again, atomically.
    void writingOverTheInput_data()
    {
        QTest::addColumn<QStringList>("arguments"); // "@" for a folder with site.tv and links to it
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("site"); // site.tv afterwards
        // The export rows reach one file by different names. Each must give status 2 and leave
        // kTree in place.
        QTest::newRow("export onto the same path") << QStringList{"export", "@/site.tv", "@/site.tv"} << 2 << kTree;
        QTest::newRow("export onto another path") << QStringList{"export", "@/site.tv", "@/sub/../site.tv"} << 2
                                                  << kTree;
        // The bare name resolves to the same file because the test runs the program in that
        // folder.
        QTest::newRow("export onto a relative path") << QStringList{"export", "@/site.tv", "site.tv"} << 2 << kTree;
        QTest::newRow("export onto a symbolic link") << QStringList{"export", "@/site.tv", "@/link.tv"} << 2 << kTree;
        QTest::newRow("export from a symbolic link") << QStringList{"export", "@/link.tv", "@/site.tv"} << 2 << kTree;
        // A hard link is a path of its own and resolves to no other, so comparing resolved paths
        // would not be enough; the two names share just the identity of the file.
        QTest::newRow("export onto a hard link") << QStringList{"export", "@/site.tv", "@/hard.tv"} << 2 << kTree;
        // kSaved afterwards, not kTree, shows that the file was really written again and not
        // merely left alone.
        QTest::newRow("convert in place") << QStringList{"convert", "@/site.tv", "@/site.tv"} << 0 << kSaved;
        QTest::newRow("convert in place by another path")
            << QStringList{"convert", "@/site.tv", "@/sub/../site.tv"} << 0 << kSaved;
    }
    void writingOverTheInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QTemporaryDir folder;
        WriteBytes(folder.filePath("site.tv"), kTree);
        // Has to exist for "sub/../site.tv" to be found: the system walks through sub before it
        // goes back up.
        QVERIFY(QDir(folder.path()).mkdir("sub"));
        QVERIFY(QFile::link(folder.filePath("site.tv"), folder.filePath("link.tv")));
        // QFile::link makes symbolic links on Unix, so the hard link is made through
        // std::filesystem.
        std::filesystem::create_hard_link(folder.filePath("site.tv").toStdString(),
                                          folder.filePath("hard.tv").toStdString());
        // Listed after the links are made, so that they belong to the state that a refused export
        // has to keep.
        const QStringList before = Contents(folder.path());
        arguments.replaceInStrings("@", folder.path());

        const Run run = Cli(arguments, Setting().Folder(folder.path()));
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(run.out.isEmpty());
        QTEST(ReadBytes(folder.filePath("site.tv")), "site");
        if (exitCode == 2) {
            // The message is checked at its start and end; the path between the quotes differs
            // from row to row.
            QVERIFY2(run.err.startsWith("ramure-cli: error: export would write the menu script over its own tree file '")
                         && run.err.endsWith("'\nTry 'ramure-cli --help'.\n"),
                     run.err.constData());
            QCOMPARE(Contents(folder.path()), before);
        } else {
            QVERIFY2(run.err.isEmpty(), run.err.constData());
        }
    }

    // What the command line names comes back with its control bytes written out, UTF-8 as it is.
    void controlBytesInNamesAreWrittenOut_data()
    {
        QTest::addColumn<QStringList>("arguments"); // "@" for the test's folder
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("errStart");
        // The name appears twice in this message, as its lead and in the detail, and both have to
        // be written out.
        QTest::newRow("a missing file") << QStringList{"check", "@/\x1b[2Jgone.tv"} << 1
                                        << "@/\\x1b[2Jgone.tv: error: " + QString(DescribeFailure(FailureCode::FileNotFound))
                                               + ": \"@/\\x1b[2Jgone.tv\"\n";
        // A raw line end here would split the message in two and could pass for a message of its
        // own in a log. It comes out as \x0a, and DEL as \x7f.
        QTest::newRow("a line end and DEL in a name")
            << QStringList{"check", "@/gone\n\x7f.tv"} << 1 << "@/gone\\x0a\\x7f.tv: error: ";
        // Bytes above 0x7F are not escaped as such: the accented letters come back unchanged.
        QTest::newRow("UTF-8 in a name") << QStringList{"check", QString::fromUtf8("@/\xc3\xa9t\xc3\xa9.tv")} << 1
                                         << QString::fromUtf8("@/\xc3\xa9t\xc3\xa9.tv: error: ");
        QTest::newRow("C1 controls and a line separator in a name")
            << QStringList{"check", QString::fromUtf8("@/\xc2\x9b" "2J\xc2\x85gone\xe2\x80\xa8.tv")} << 1
            << "@/\\u009b2J\\u0085gone\\u2028.tv: error: " + QString(DescribeFailure(FailureCode::FileNotFound))
                   + ": \"@/\\u009b2J\\u0085gone\\u2028.tv\"\n";
        QTest::newRow("an output that cannot be created")
            << QStringList{"export", "@/site.tv", "@/no\tsuch/menu.txt"} << 1 << "@/no\\x09such/menu.txt: error: ";
        // Words that are neither files nor commands are echoed too, here with status 2.
        QTest::newRow("an unknown option") << QStringList{"--\x1b]0;owned\x07"} << 2
                                           << "ramure-cli: error: unknown option '--\\x1b]0;owned\\x07'\n";
        QTest::newRow("an unknown command") << QStringList{"\x1b[5m"} << 2
                                            << "ramure-cli: error: unknown command '\\x1b[5m'\n";
    }
    void controlBytesInNamesAreWrittenOut()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, errStart);
        arguments.replaceInStrings("@", dir.path());
        const Run run = Cli(arguments);
        QTEST(run.exitCode, "exitCode");
        // A row may end at "error: ", so only the start is compared and the text after it is left
        // open.
        QVERIFY2(run.err.startsWith(errStart.replace("@", dir.path()).toUtf8()), run.err.constData());
        QCOMPARE(ControlBytesIn(run.err), QByteArray());
        // A bad command line has a second line that points to the help, so a single line is
        // required for status 1 alone.
        if (run.exitCode == 1)
            QCOMPARE(run.err.count('\n'), 1);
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
        // An empty path gives the message nothing to start with, so the program's own name stands
        // there.
        QTest::newRow("check an empty path") << QStringList{"check", ""} << "ramure-cli" << false;
        QTest::newRow("check a file it may not read") << QStringList{"check", "@/open/secret.tv"} << "@/open/secret.tv"
                                                      << true;
        QTest::newRow("export a file it may not read")
            << QStringList{"export", "@/open/secret.tv", "@/open/menu.txt"} << "@/open/secret.tv" << true;
        QTest::newRow("export to a folder") << QStringList{"export", "@/open/site.tv", "@/open"} << "@/open" << false;
        // The folder lets anyone write, so the refusal has to come from the mode of kept.tv
        // itself.
        QTest::newRow("export over a file it may not write")
            << QStringList{"export", "@/open/site.tv", "@/open/kept.tv"} << "@/open/kept.tv" << true;
        QTest::newRow("export in a folder it may not write")
            << QStringList{"export", "@/open/site.tv", "@/closed/menu.txt"} << "@/closed/menu.txt" << true;
        QTest::newRow("convert into a missing folder")
            << QStringList{"convert", "@/open/site.tv", "@/no/such/out.tv"} << "@/no/such/out.tv" << false;
        // Renaming a new file over the old one needs write access to the folder alone, and open/
        // grants it. A save done that way would replace kept.tv in spite of its mode, so this row
        // holds convert to the file's own mode.
        QTest::newRow("convert over a file it may not write")
            << QStringList{"convert", "@/open/site.tv", "@/open/kept.tv"} << "@/open/kept.tv" << true;
    }
    void badPathsFailWithAMessage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, named);
        QFETCH(bool, unprivileged);
        namespace fs = std::filesystem;
        // The folder is made from a template of its own because the child may run as another user,
        // who has to be able to reach it.
        QTemporaryDir folder(ramure::testing::SharedTemporaryTemplate());
        QVERIFY(QDir(folder.path()).mkpath("open") && QDir(folder.path()).mkpath("closed"));
        // The files are written before the modes below are set, since some of those modes forbid
        // writing.
        WriteBytes(folder.filePath("open/site.tv"), kTree);
        WriteBytes(folder.filePath("open/secret.tv"), kTree);
        WriteBytes(folder.filePath("open/kept.tv"), "Old\t\told_\t1\t2\r\n");
        const fs::path root = folder.path().toStdString();
        fs::permissions(root / "open", fs::perms::all);
        fs::permissions(root / "open/site.tv", fs::perms::owner_read | fs::perms::others_read);
        // The owner can write but not read. The file is thus closed to a test run by an ordinary
        // user, who owns it, and to the switched user, for whom no bit is set.
        fs::permissions(root / "open/secret.tv", fs::perms::owner_write);
        fs::permissions(root / "open/kept.tv", fs::perms::owner_read | fs::perms::others_read);
        fs::permissions(root / "closed", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        // Rows that keep the current user go on, as they do not depend on others reaching the
        // folder.
        if (!ramure::testing::OpenToOthers(root) && unprivileged)
            QSKIP("no temporary folder that another user can reach");
        arguments.replaceInStrings("@", folder.path());
        named.replace("@", folder.path());
        // Listed after the modes are set and before the run, so that it holds the state a failed
        // command has to keep.
        const QStringList before = Contents(folder.path());

        const Run run = Cli(arguments, Setting().Unprivileged(unprivileged));
        // A system that refuses the switch, or cannot start the program as that user, says nothing
        // about the program itself, so the row is skipped and not failed.
        if (!run.started || run.exitCode == kCannotSwitchUser)
            QSKIP("ramure-cli cannot be run as a user whom file modes bind");
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.startsWith((named + ": error: ").toUtf8()) && run.err.count('\n') == 1, run.err.constData());
        // Holds for new names as well as old ones, so a temporary file left behind by a failed
        // save shows up here.
        QCOMPARE(Contents(folder.path()), before);
    }

    // Output that cannot be written is a failure, not a success with nothing printed.
    void aFullStandardOutputFailsTheCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The macro is a string literal that the compiler joins with the rest, so the path does
        // not depend on the working folder.
        QTest::newRow("check") << QStringList{"check", RAMURE_SOURCE_DIR "/examples/site.tv"};
        QTest::newRow("export to standard output") << QStringList{"export", RAMURE_SOURCE_DIR "/examples/site.tv", "-"};
        QTest::newRow("convert to standard output")
            << QStringList{"convert", RAMURE_SOURCE_DIR "/examples/site.tv", "-"};
        QTest::newRow("help") << QStringList{"--help"};
    }
    void aFullStandardOutputFailsTheCommand()
    {
        QFETCH(QStringList, arguments);
        // Writing to this device fails as if the disk were full. Systems without it skip the test.
        if (!QFile::exists("/dev/full"))
            QSKIP("this system has no /dev/full");
        // Short output may sit in a buffer and meet the error only when it is flushed, so the
        // program has to look for a failure after its last write as well. The help is held to this
        // too.
        const Run run = Cli(arguments, Setting().Output("/dev/full"));
        QCOMPARE(run.exitCode, 1);
        // There is no out to check, since the output went to the device; the failure shows in the
        // status and in one line on standard error.
        QVERIFY2(run.err.contains("standard output: error: ") && run.err.count('\n') == 1, run.err.constData());
    }

    // Ties the two example files together: a change to the example tree or to the form of the
    // exported script needs menu.txt renewed, or this comparison fails.
    void theExampleMenuIsWhatTheExampleTreeExportsTo()
    {
        const Run run = Cli({"export", RAMURE_SOURCE_DIR "/examples/site.tv", "-"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, ReadBytes(QStringLiteral(RAMURE_SOURCE_DIR "/examples/menu.txt")));
    }

    // An empty outStart or errStart means that the stream must stay empty, not that it goes
    // unchecked. The other texts are prefixes, so rows without a line end leave the rest of the
    // line open.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("outStart");
        QTest::addColumn<QString>("errStart");
        QTest::newRow("nothing") << QStringList{} << 2 << "" << "ramure-cli: error: no command given";
        QTest::newRow("unknown") << QStringList{"frobnicate"} << 2 << "" << "ramure-cli: error: unknown command";
        // Neither a.tv nor b exists. Status 2 and not 1 shows that arguments are counted before
        // any file is opened.
        QTest::newRow("missing argument") << QStringList{"export", "a.tv"} << 2 << "" << "ramure-cli: error: wrong number";
        QTest::newRow("extra argument") << QStringList{"check", "a.tv", "b"} << 2 << "" << "ramure-cli: error: wrong number";
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: ramure-cli" << "";
        QTest::newRow("short help") << QStringList{"-h"} << 0 << "Usage: ramure-cli" << "";
        // A command's help is its own: its usage line, and its options alone.
        QTest::newRow("help after the command")
            << QStringList{"check", "--help"} << 0 << "Usage: ramure-cli [--] check [OPTIONS] TREE.tv\n" << "";
        // Help asked for after the files wins over running the command, so it does not matter that
        // a.tv is missing.
        QTest::newRow("help after the command's files")
            << QStringList{"export", "a.tv", "b.txt", "-h"} << 0 << "Usage: ramure-cli [--] export [OPTIONS] TREE.tv" << "";
        QTest::newRow("help of a command") << QStringList{"help", "convert"} << 0
                                           << "Usage: ramure-cli [--] convert [OPTIONS] IN OUT\n" << "";
        QTest::newRow("help of a command without options")
            << QStringList{"help", "preview"} << 0 << "Usage: ramure-cli [--] preview TREE.tv PAGE.html\n" << "";
        QTest::newRow("help alone") << QStringList{"help"} << 0 << "Usage: ramure-cli [--] COMMAND" << "";
        QTest::newRow("help of an unknown command")
            << QStringList{"help", "frobnicate"} << 2 << "" << "ramure-cli: error: unknown command 'frobnicate'\n";
        QTest::newRow("help of two commands")
            << QStringList{"help", "check", "export"} << 2 << "" << "ramure-cli: error: wrong number of arguments for help\n";
        // Unlike "help frobnicate", which fails with status 2, an unknown command followed by
        // --help gets the general help and status 0.
        QTest::newRow("help of an unknown command after it")
            << QStringList{"frobnicate", "--help"} << 0 << "Usage: ramure-cli [--] COMMAND" << "";
        // Only the leading "0." is fixed, so these two rows need a change when the major version
        // does.
        QTest::newRow("version") << QStringList{"--version"} << 0 << "ramure-cli 0." << "";
        QTest::newRow("short version") << QStringList{"-V"} << 0 << "ramure-cli 0." << "";
        // Run in the test's folder, which holds site.tv and a tree file named -x.tv.
        QTest::newRow("unknown option before the command")
            << QStringList{"--bogus", "check", "site.tv"} << 2 << "" << "ramure-cli: error: unknown option '--bogus'\n";
        QTest::newRow("unknown option after the command")
            << QStringList{"check", "--bogus"} << 2 << "" << "ramure-cli: error: unknown option '--bogus'\n";
        // Options are still recognised after the files: a wrong one there is refused and not taken
        // for a third file.
        QTest::newRow("unknown option after the files")
            << QStringList{"export", "site.tv", "menu.txt", "-f"} << 2 << "" << "ramure-cli: error: unknown option '-f'\n";
        QTest::newRow("a file named like an option")
            << QStringList{"check", "-x.tv"} << 2 << "" << "ramure-cli: error: unknown option '-x.tv'\n";
        QTest::newRow("a file named like an option after --")
            << QStringList{"check", "--", "-x.tv"} << 0 << "4 nodes, 2 roots, depth 3\n" << "";
        QTest::newRow("-- before the command") << QStringList{"--", "check", "site.tv"} << 0 << "4 nodes" << "";
        // No file of that name exists, so the run fails with status 1 as a missing file, which
        // shows that the word was not read as an option.
        QTest::newRow("an option after -- is a file")
            << QStringList{"check", "--", "--help"} << 1 << "" << "--help: error: ";
        // "--" ends the options but does not stand in for the command: the next word is still
        // looked up as one.
        QTest::newRow("a command after -- is no option") << QStringList{"--", "--help"} << 2 << ""
                                                         << "ramure-cli: error: unknown command '--help'\n";
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, outStart);
        QFETCH(QString, errStart);
        const Run run = Cli(arguments, Setting().Folder(dir.path()));
        QTEST(run.exitCode, "exitCode");
        // An expected text that is empty demands an empty stream; without this case startsWith
        // would accept any output, as every text starts with an empty one.
        QVERIFY2(outStart.isEmpty() ? run.out.isEmpty() : run.out.startsWith(outStart.toUtf8()), run.out.constData());
        QVERIFY2(errStart.isEmpty() ? run.err.isEmpty() : run.err.startsWith(errStart.toUtf8()), run.err.constData());
        // A bad command line is told in one line, and the help is pointed to, not printed.
        if (run.exitCode == 2) {
            // Two line ends: one for the message, one for the pointer to the help.
            QCOMPARE(run.err.count('\n'), 2);
            QVERIFY2(run.err.endsWith("\nTry 'ramure-cli --help'.\n"), run.err.constData());
        }
    }

    // Each command's help names its own options and none of another command.
    void eachCommandsHelpNamesItsOwnOptions_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("own");
        // The order is that of the help text and counts in the comparison. --to stands twice
        // because two lines of this help start with it or name it before the gap. A new option has
        // to be added here at its place in the help.
        QTest::newRow("export") << "export"
                                 << QStringList{"--encoding", "--to",         "--base-url", "--to",     "--label",
                                                "--current",  "--breakpoint", "--css",      "--no-css", "--no-script"};
        QTest::newRow("check") << "check"
                               << QStringList{"--site", "--exclude", "--online", "--strict", "--format", "--jobs",
                                              "--per-host", "--timeout", "--progress"};
        // Empty although its help has a line for --help: that line starts with -h and is not
        // collected.
        QTest::newRow("preview") << "preview" << QStringList{};
        QTest::newRow("convert") << "convert" << QStringList{"--from", "--to", "--yaml", "--lossy", "--select"};
        QTest::newRow("import-site") << "import-site" << QStringList{"--exclude", "--lossy", "--sitemap", "--site"};
    }
    void eachCommandsHelpNamesItsOwnOptions()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, own);
        const Run run = Cli({command, "--help"});
        QCOMPARE(run.exitCode, 0);
        // Both ways of asking have to print the same bytes.
        QCOMPARE(Cli({"help", command}).out, run.out);
        const QString help = QString::fromUtf8(run.out);
        // The options that the lines of the help start with, before the gap to their text.
        QStringList named;
        // Takes the part of a line before the first double space, splits it into words and keeps
        // those that begin with "--". A line such as "  --css, --no-css  text" gives --css and
        // --no-css, the comma removed; a placeholder for a value is dropped, and so are options
        // mentioned in the text.
        for (const QString& line : help.split('\n')) {
            if (line.startsWith("  --"))
                for (const QString& word : line.trimmed().section("  ", 0, 0).split(' '))
                    if (word.startsWith("--"))
                        named << QString(word).remove(',');
        }
        QCOMPARE(named, own);
        // Checked by itself because the loop above passes over lines that start with a short
        // option.
        QVERIFY(help.contains("\n  -h, --help "));
        // What the command does reads as in the program's help.
        const QString summary = help.section("\n\n", 1, 1);
        // The summary is the second paragraph, between the first and second blank lines. It must
        // not be empty, since contains is true for an empty text and the check would then pass
        // without comparing anything.
        QVERIFY2(!summary.isEmpty() && QString::fromUtf8(Cli({"--help"}).out).contains(summary), qPrintable(help));
    }
};

// Uses a QCoreApplication, which QProcess can work with and which needs no display, so the tests
// also run on a build machine without one.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
