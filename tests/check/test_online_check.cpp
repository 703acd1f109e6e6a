// The online check against a local HTTP server that the test starts and stops itself:
// the answers it reports, the limits it keeps, and a cancel.

#include "check/online_check.h"
#include "check_fixture.h"
#include "local_http_server.h"

#include <QElapsedTimer>
#include <QtTest>

#include <thread>

using namespace ramure;
using namespace ramure::testing;

namespace {

std::vector<WebLink> LinksTo(const LocalHttpServer& server, const std::vector<std::string>& paths)
{
    std::vector<WebLink> links;
    for (const std::string& path : paths)
        links.push_back({server.Url(path), static_cast<std::int32_t>(links.size()) + 1, 0});
    return links;
}

// The problems with the server's address taken out, so that the text is the same at every port.
QString WithoutServer(const std::vector<Problem>& problems, const LocalHttpServer& server)
{
    return ProblemsText(problems).replace(QString::fromStdString(server.Url("")), "SERVER");
}

} // namespace

class TestOnlineCheck : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A proxy set for the machine would be asked in place of the local server.
        qputenv("no_proxy", "127.0.0.1");
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");
    }

    void reportsEachAnswer()
    {
        LocalHttpServer server;
        OnlineOptions options;
        options.timeout = std::chrono::milliseconds(700);
        options.maxRedirects = 5;
        const std::vector<WebLink> links =
            LinksTo(server, {"/ok", "/missing", "/moved", "/nohead", "/slow", "/loop", "/nowhere"});
        std::vector<std::size_t> progress;
        const OnlineResult result =
            CheckOnline(links, options, [&](std::size_t done, std::size_t total) {
                QCOMPARE(total, links.size());
                progress.push_back(done);
            });
        QVERIFY(!result.cancelled);
        QCOMPARE(WithoutServer(result.problems, server),
                 "2 error http-status: \"SERVER/missing\": the server answers 404\n"
                 "3 warning redirect: \"SERVER/moved\": redirects to \"SERVER/ok\"\n"
                 "5 error timeout: \"SERVER/slow\": no answer within 700 ms\n"
                 "6 warning redirect: \"SERVER/loop\": redirects to \"SERVER/loop\"\n"
                 "6 error redirect-loop: \"SERVER/loop\": more than 5 redirects\n"
                 "7 error redirect-no-location: \"SERVER/nowhere\": the server answers 302, "
                 "a redirect without Location");
        QCOMPARE(progress, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6, 7}));
        // HEAD first; GET only where HEAD was refused.
        QCOMPARE(server.Requests("HEAD", "/ok"), 2); // once itself, once at the end of the redirect
        QCOMPARE(server.Requests("GET", "/ok"), 0);
        QCOMPARE(server.Requests("HEAD", "/nohead"), 1);
        QCOMPARE(server.Requests("GET", "/nohead"), 1);
        QCOMPARE(server.Requests("GET", "/missing"), 0);
        QCOMPARE(server.Requests("GET", "/nowhere"), 0);
    }

    void boundsHeadAndGetTogether()
    {
        // Each of them answers within the time limit, both together do not.
        LocalHttpServer server;
        OnlineOptions options;
        options.timeout = std::chrono::milliseconds(1000);
        const OnlineResult result = CheckOnline(LinksTo(server, {"/slownohead"}), options);
        QCOMPARE(WithoutServer(result.problems, server),
                 "1 error timeout: \"SERVER/slownohead\": no answer within 1000 ms");
        QCOMPARE(server.Requests("HEAD", "/slownohead"), 1);
    }

    void reportsAnAddressNobodyAnswers()
    {
        std::string url;
        {
            LocalHttpServer server;
            url = server.Url("/ok");
        }
        const OnlineResult result = CheckOnline({{url, 7, 0}});
        QCOMPARE(result.problems.size(), std::size_t{1});
        QCOMPARE(result.problems[0].line, 7);
        QCOMPARE(QString::fromStdString(result.problems[0].code), "unreachable");
    }

    void keepsToItsLimits_data()
    {
        QTest::addColumn<int>("parallel");
        QTest::addColumn<int>("perHost");
        QTest::addColumn<int>("most");
        QTest::newRow("the host's limit") << 16 << 2 << 2;
        QTest::newRow("the limit in all") << 3 << 8 << 3;
    }

    void keepsToItsLimits()
    {
        QFETCH(int, parallel);
        QFETCH(int, perHost);
        QFETCH(int, most);
        LocalHttpServer server;
        std::vector<std::string> paths;
        for (int i = 0; i < 40; ++i)
            paths.push_back("/ok?page=" + std::to_string(i));
        OnlineOptions options;
        options.parallel = parallel;
        options.perHost = perHost;
        const OnlineResult result = CheckOnline(LinksTo(server, paths), options);
        QCOMPARE(ProblemsText(result.problems), QString());
        QCOMPARE(server.Requests("HEAD", "/ok"), 40);
        QVERIFY2(server.MostAtOnce() <= most, qPrintable(QString::number(server.MostAtOnce())));
    }

    void stopsWhenCancelled()
    {
        LocalHttpServer server;
        std::atomic<bool> cancel{false};
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            cancel = true;
        });
        QElapsedTimer timer;
        timer.start();
        const OnlineResult result = CheckOnline(LinksTo(server, {"/slow", "/slow", "/slow"}), {}, {}, &cancel);
        canceller.join();
        QVERIFY(result.cancelled);
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(result.problems.empty());
    }
};

QTEST_GUILESS_MAIN(TestOnlineCheck)
#include "test_online_check.moc"
