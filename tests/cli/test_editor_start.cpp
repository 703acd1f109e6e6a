/*
 * Starts the built editor as a child process without a display and checks its exit code, standard
 * output and standard error. Editor puts the environment together, runs the process to its end or
 * to a time limit, and hands back a Run. A table covers the command lines that must be answered or
 * refused at once, and one more test covers a platform on which the editor must keep running.
 */
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

namespace {

// An exit code of -1 means there was none to read: the process crashed, did not start, or was
// killed at the time limit.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The editor as a shell without a graphical session starts it: no display, nothing but
// the given variables and what the sanitizers of a checked build read.
Run Editor(const QStringList& arguments, const QStringList& variables, int waitMs = 60000)
{
    // Built up from nothing rather than cut down from the outer environment, so that a DISPLAY or
    // WAYLAND_DISPLAY of the machine running the tests is not copied in.
    QProcessEnvironment environment;
    const QProcessEnvironment outer = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (outer.contains(name))
            environment.insert(name, outer.value(name));
    // The split is at the first '=', so a value may hold more of them, and "DISPLAY=" sets the
    // variable to an empty value instead of leaving it unset.
    for (const QString& variable : variables)
        environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(RAMURE_EDITOR_PATH, arguments);
    if (!process.waitForFinished(waitMs)) {
        process.kill();
        // kill() only asks for the end; waiting again lets the process be gone before its QProcess
        // is destroyed.
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace

class TestEditorStart : public QObject {
    Q_OBJECT
private slots:
    void withoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("outStart");
        QTest::addColumn<QByteArray>("err"); // the whole of standard error, "" for nothing
        const QByteArray refused = "ramure: the editor needs a graphical session (neither DISPLAY nor WAYLAND_DISPLAY "
                                   "is set); ramure-cli does the file work without one\n";
        QTest::newRow("help") << QStringList{"--help"} << QStringList{} << 0 << QByteArray("Usage: ") << QByteArray();
        QTest::newRow("short help after a file") << QStringList{"site.tv", "-h"} << QStringList{} << 0
                                                 << QByteArray("Usage: ") << QByteArray();
        QTest::newRow("version") << QStringList{"--version"} << QStringList{} << 0
                                 << QByteArray("Ramure " RAMURE_VERSION "\n") << QByteArray();
        QTest::newRow("version on an X platform") << QStringList{"--version"} << QStringList{"QT_QPA_PLATFORM=xcb"}
                                                  << 0 << QByteArray("Ramure " RAMURE_VERSION "\n") << QByteArray();
        QTest::newRow("nothing") << QStringList{} << QStringList{} << 1 << QByteArray() << refused;
        QTest::newRow("a file") << QStringList{"site.tv"} << QStringList{} << 1 << QByteArray() << refused;
        // A variable that is set but empty counts as no display.
        QTest::newRow("an empty DISPLAY") << QStringList{} << QStringList{"DISPLAY=", "WAYLAND_DISPLAY="} << 1
                                          << QByteArray() << refused;
        QTest::newRow("an X platform") << QStringList{} << QStringList{"QT_QPA_PLATFORM=xcb"} << 1 << QByteArray()
                                       << refused;
        QTest::newRow("a list of display platforms")
            << QStringList{} << QStringList{"QT_QPA_PLATFORM=wayland;xcb"} << 1 << QByteArray() << refused;
        QTest::newRow("an X platform on the command line")
            << QStringList{"-platform", "xcb"} << QStringList{} << 1 << QByteArray() << refused;
        QTest::newRow("help with the window options") << QStringList{"-platform", "xcb", "-display", ":9", "--help"}
                                                      << QStringList{} << 0 << QByteArray("Usage: ") << QByteArray();
        // The message about the option comes instead of the refusal, though no display is set here
        // either.
        QTest::newRow("a bad option") << QStringList{"--bogus"} << QStringList{} << 1 << QByteArray()
                                      << QByteArray("Ramure: Unknown option 'bogus'.\n");
    }
    void withoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, variables);
        QFETCH(QByteArray, outStart);
        QFETCH(QByteArray, err);
        const Run run = Editor(arguments, variables);
        QTEST(run.exitCode, "exitCode");
        // Any array starts with an empty one, so startsWith alone would pass whatever was printed
        // where nothing is expected.
        QVERIFY2(outStart.isEmpty() ? run.out.isEmpty() : run.out.startsWith(outStart), run.out.constData());
        QCOMPARE(run.err, err);
    }

    // A platform that draws without a display is no reason to refuse: the editor starts
    // and waits for its user, here until the test ends it.
    void aPlatformWithoutADisplayStartsTheEditor()
    {
        // An editor that refused would leave with 1 and its message; -1 is what Editor returns
        // after killing one that is still running at 1500 ms.
        const Run run = Editor({}, {"QT_QPA_PLATFORM=offscreen"}, 1500);
        QVERIFY2(run.exitCode == -1, run.err.constData());
    }
};

QTEST_GUILESS_MAIN(TestEditorStart)
#include "test_editor_start.moc"
