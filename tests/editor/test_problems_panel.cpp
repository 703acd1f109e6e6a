// The Problems panel's online check, in the background against a local HTTP server: the
// window keeps working, the progress shows, Cancel ends it, and its problems join the list
// with their nodes.

#include "check/local_http_server.h"
#include "check/check_fixture.h"
#include "editor/problems_panel.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace ramure;
using namespace ramure::testing;

namespace {

// Runs a ProblemsPanel against small outlines and reads back its rows, summary, progress and
// signals. Most checks go through the real command-line program to a local server, the others
// through a shell script or a path where no program exists. The outline built here has five nodes,
// and a row starts with its node's place among them, so the script URL is row 5. Three nodes hold
// web addresses, which is what the progress counts, and slowPath decides how the last of them
// behaves. Each test listens for OnlineCheckEnded from before its Check, then lets the event loop
// run until the check ends.
std::vector<FixtureNode> WebOutline(const LocalHttpServer& server, const std::string& slowPath)
{
    return {{"Home", "", "index.html_Home "},
            {"Up", "", server.Url("/ok") + "_Up "},
            {"Down", "", server.Url("/missing") + "_Down "},
            {"Slow", "", server.Url(slowPath) + "_Slow "},
            {"Script", "", "javascript:go()_Runs "}};
}

} // namespace

class TestProblemsPanel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The address of the local server must be reached directly, so a proxy set in the
        // environment of whoever runs the tests is kept out.
        qputenv("no_proxy", "127.0.0.1");
        qunsetenv("http_proxy");
    }

    void addsTheOnlineProblems()
    {
        LocalHttpServer server;
        TreeControl tree;
        LoadFixture(tree, WebOutline(server, "/moved"));
        ProblemsPanel panel(RAMURE_CLI_PATH);
        // A child widget counts as visible only while its window is shown, so the visibility
        // checks below need this.
        panel.show();
        QSignalSpy ended(&panel, &ProblemsPanel::OnlineCheckEnded);
        QSignalSpy chosen(&panel, &ProblemsPanel::NodeChosen);
        panel.Check(tree, {}, true);
        // The offline problems at once, while the web is asked.
        QCOMPARE(panel.Rows(), QStringList({"5 error \"javascript:go()\": a javascript: URL runs a script "
                                            "instead of opening a page"}));
        QVERIFY(panel.IsCheckingOnline());
        QVERIFY(panel.Progress->isVisible());
        QVERIFY(panel.CancelButton->isVisible());
        QVERIFY(ended.wait(30000));
        const QString base = QString::fromStdString(server.Url(""));
        // The online rows are sorted in by node, ahead of the script's row that was there first.
        // /ok has no row, as it answers without a problem.
        QCOMPARE(panel.Rows(), QStringList({"3 error \"" + base + "/missing\": the server answers 404",
                                            "4 warning \"" + base + "/moved\": redirects to \"" + base + "/ok\"",
                                            "5 error \"javascript:go()\": a javascript: URL runs a script "
                                            "instead of opening a page"}));
        QVERIFY(!panel.Progress->isVisible());
        // Three of five: index.html and the javascript: URL are not web addresses to ask.
        QCOMPARE(panel.Progress->value(), 3);
        QCOMPARE(panel.Summary->text(), "2 errors, 1 warning (web addresses asked)");
        // An online row names its node too.
        panel.List->setCurrentItem(panel.List->topLevelItem(0));
        emit panel.List->itemActivated(panel.List->topLevelItem(0), 0);
        QCOMPARE(chosen.size(), 1);
        // Row 0 is the /missing problem, numbered 3, and Item counts from 1 as well, so both mean
        // the node "Down".
        QCOMPARE(chosen[0][0].toULongLong(), tree.Nodes().Item(3).Id());
    }

    void cancelsWhileTheWindowGoesOn()
    {
        LocalHttpServer server;
        TreeControl tree;
        LoadFixture(tree, WebOutline(server, "/slow"));
        ProblemsPanel panel(RAMURE_CLI_PATH);
        panel.show();
        QSignalSpy ended(&panel, &ProblemsPanel::OnlineCheckEnded);
        panel.Check(tree, {}, true);
        // The event loop runs meanwhile: a timer fires while the check waits on /slow.
        QElapsedTimer clock;
        clock.start();
        bool ticked = false;
        QTimer::singleShot(10, [&] { ticked = true; });
        // Two answers in leaves only /slow open, so the cancel below falls while a request is
        // still waiting.
        QTRY_VERIFY_WITH_TIMEOUT(ticked && panel.Progress->value() >= 2, 20000);
        QVERIFY(panel.IsCheckingOnline());
        QTest::mouseClick(panel.CancelButton, Qt::LeftButton);
        // No wait here: the signal has to come from within the click itself.
        QCOMPARE(ended.size(), 1);
        QVERIFY(clock.elapsed() < 20000);
        QVERIFY(!panel.IsCheckingOnline());
        // /missing was already asked, yet its 404 is not listed: a cancelled check adds none of
        // its online problems, and only the script's error stays.
        QCOMPARE(panel.Summary->text(), "1 error, 0 warnings (online check cancelled)");
        QCOMPARE(panel.Rows().size(), 1);
    }

    // A check asked for while another runs ends that one and runs in its place.
    void replacesARunningCheck()
    {
        LocalHttpServer server;
        TreeControl slow;
        LoadFixture(slow, WebOutline(server, "/slow"));
        TreeControl quick;
        LoadFixture(quick, WebOutline(server, "/ok?again"));
        ProblemsPanel panel(RAMURE_CLI_PATH);
        QSignalSpy ended(&panel, &ProblemsPanel::OnlineCheckEnded);
        panel.Check(slow, {}, true);
        // One answer in shows that the first check is really under way before it is replaced.
        QTRY_VERIFY_WITH_TIMEOUT(panel.Progress->value() >= 1, 20000);
        panel.Check(quick, {}, true);
        // The first end is counted before the wait below, which can then be met only by the second
        // check.
        QCOMPARE(ended.size(), 1); // the first, cancelled
        QVERIFY(ended.wait(30000));
        // The errors are /missing and the script; /ok?again adds nothing.
        QCOMPARE(panel.Summary->text(), "2 errors, 0 warnings (web addresses asked)");
    }

    void addsARedirectWithoutLocation()
    {
        LocalHttpServer server;
        TreeControl tree;
        LoadFixture(tree, {{"Nowhere", "", server.Url("/nowhere") + "_Nowhere "}});
        ProblemsPanel panel(RAMURE_CLI_PATH);
        QSignalSpy ended(&panel, &ProblemsPanel::OnlineCheckEnded);
        panel.Check(tree, {}, true);
        QVERIFY(ended.wait(30000));
        // Unlike /moved, which gives a warning, a redirect that leads nowhere is an error.
        QCOMPARE(panel.Rows(), QStringList({"1 error \"" + QString::fromStdString(server.Url("/nowhere"))
                                            + "\": the server answers 302, a redirect without Location"}));
    }

    // ramure-cli's own failure, after some progress, or a copy it could not load, is what
    // the summary tells.
    void saysWhyTheCheckStopped_data()
    {
        QTest::addColumn<QByteArray>("run");
        QTest::addColumn<QString>("told");
        // The progress line comes first on stderr and must not be taken for the reason.
        QTest::newRow("its own failure")
            << QByteArray("echo 'ramure-cli: asked 1 of 2 web addresses' >&2\n"
                          "echo 'ramure-cli: There is not enough memory: the online check stops' >&2\n"
                          "exit 1\n")
            << "(The link check stopped: ramure-cli: There is not enough memory: the online check stops)";
        // The reason told is the message in the JSON on stdout, without the file and line that
        // stderr puts before it.
        QTest::newRow("a copy that did not load")
            << QByteArray("echo 'copy.tv:2: error: The line has fewer than five fields' >&2\n"
                          "echo '{\"problems\": [{\"code\": \"not-loaded\", \"line\": 2, \"severity\": \"error\", "
                          "\"message\": \"The line has fewer than five fields\"}]}'\n"
                          "exit 1\n")
            << "(The link check stopped: The line has fewer than five fields)";
    }
    void saysWhyTheCheckStopped()
    {
        QFETCH(QByteArray, run);
        QFETCH(QString, told);
        QTemporaryDir dir;
        const QString cli = dir.filePath("ramure-cli");
        QFile script(cli);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + run);
        // Closing writes out the buffered script, and Linux refuses to run a file still open for
        // writing.
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
        TreeControl tree;
        // The script stands in for the program, so these addresses are never asked.
        LoadFixture(tree, {{"Web", "", "https://example.com/_Web "}, {"More", "", "https://example.org/_More "}});
        ProblemsPanel panel(cli);
        QSignalSpy ended(&panel, &ProblemsPanel::OnlineCheckEnded);
        panel.Check(tree, {}, true);
        QVERIFY(ended.wait(30000));
        // Only the ending is compared, as the counts of problems come before it.
        QVERIFY2(panel.Summary->text().endsWith(told), qPrintable(panel.Summary->text()));
    }

    void saysWhenTheCheckCannotRun()
    {
        TreeControl tree;
        LoadFixture(tree, {{"Web", "", "https://example.com/_Web "}});
        ProblemsPanel panel(QStringLiteral("/nonexistent/ramure-cli"));
        QSignalSpy ended(&panel, &ProblemsPanel::OnlineCheckEnded);
        panel.Check(tree, {}, true);
        // A failed start may be reported during Check already; waiting for another signal would
        // then time out.
        QVERIFY(ended.size() == 1 || ended.wait(10000));
        QVERIFY2(panel.Summary->text().contains("cannot run"), qPrintable(panel.Summary->text()));
        QVERIFY(!panel.IsCheckingOnline());
    }
};

QTEST_MAIN(TestProblemsPanel)
#include "test_problems_panel.moc"
