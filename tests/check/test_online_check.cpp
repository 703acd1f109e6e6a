// The online check against a local HTTP server that the test starts and stops itself:
// the answers it reports, the limits it keeps, and a cancel.

#include "check/online_check.h"
#include "check/request_url.h"
#include "check_fixture.h"
#include "local_http_server.h"
#include "support/files.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

using namespace ramure;
using namespace ramure::testing;

namespace {

// Runs CheckOnline on links to a LocalHttpServer and compares both sides: the problems it returns,
// as text, and the requests the server counted. LinksTo makes the input and WithoutServer evens
// out the result, so that the expected texts can be plain literals. Cases that need a server build
// their own, so counts never mix between them; RequestUrlOf is also tried alone, without one. The
// proxy variables of the environment are shared by the whole process: initTestCase settles them
// before the first case, and a case that changes them has to put them back.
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
    // Url("") is the part that all of the server's URLs begin with. Every occurrence is replaced,
    // as a redirect's text holds two.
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
        // no_proxy stays set for all cases. It doesn't hinder asksHostsBeyondAsciiInTheirIdnaForm,
        // which sets http_proxy for itself, because the hosts asked there are not 127.0.0.1.
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");
    }

    void reportsEachAnswer()
    {
        LocalHttpServer server;
        OnlineOptions options;
        // Both limits come back in the expected text ("within 700 ms", "more than 5 redirects"),
        // so change them together with it.
        options.timeout = std::chrono::milliseconds(700);
        options.maxRedirects = 5;
        const std::vector<WebLink> links =
            LinksTo(server, {"/ok", "/missing", "/moved", "/nohead", "/slow", "/loop", "/nowhere"});
        std::vector<std::size_t> progress;
        const OnlineResult result =
            CheckOnline(links, options, [&](std::size_t done, std::size_t total) {
                // On a mismatch QCOMPARE leaves only this lambda, not the test. That call's count
                // is then missing from progress as well.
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
        // Progress counts finished links, not requests or problems: /nohead takes two requests and
        // /loop gives two problems, yet each moves it by one.
        QCOMPARE(progress, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6, 7}));
        // HEAD first; GET only where HEAD was refused.
        QCOMPARE(server.Requests("HEAD", "/ok"), 2); // once itself, once at the end of the redirect
        QCOMPARE(server.Requests("GET", "/ok"), 0);
        QCOMPARE(server.Requests("HEAD", "/nohead"), 1);
        QCOMPARE(server.Requests("GET", "/nohead"), 1);
        // A 404, or a 302 without Location, is an answer to HEAD and no refusal of it, so no GET
        // may follow.
        QCOMPARE(server.Requests("GET", "/missing"), 0);
        QCOMPARE(server.Requests("GET", "/nowhere"), 0);
    }

    // The time limit belongs to the link, not to the single request. If the GET started with a
    // fresh 1000 ms, it would be answered in time and no problem reported.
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
            // The server lives only in this block. After it the URL is still well formed, but its
            // port has no listener.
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
        // In each row the smaller limit has to win, as all links go to one host: 16 in all but 2
        // per host allows 2, and 3 in all with 8 per host allows 3.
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
        // The query makes 40 different URLs, while the server counts them all under "/ok", without
        // the query.
        for (int i = 0; i < 40; ++i)
            paths.push_back("/ok?page=" + std::to_string(i));
        OnlineOptions options;
        options.parallel = parallel;
        options.perHost = perHost;
        const OnlineResult result = CheckOnline(LinksTo(server, paths), options);
        QCOMPARE(ProblemsText(result.problems), QString());
        QCOMPARE(server.Requests("HEAD", "/ok"), 40);
        // An upper bound only, since how many requests overlap depends on timing. The number
        // reached is printed on failure.
        QVERIFY2(server.MostAtOnce() <= most, qPrintable(QString::number(server.MostAtOnce())));
    }

    // What is asked for a URL beyond ASCII: the host as DNS knows it, every other byte
    // beyond ASCII as %XX; escapes, reserved characters and ASCII URLs as they are.
    void writesTheRequestInAscii_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("asked"); // or the start of the failure
        const auto row = [](const char* name, const char* url, const char* asked) {
            QTest::newRow(name) << QString::fromUtf8(url) << QString::fromUtf8(asked);
        };
        row("ASCII", "https://example.com:8443/a%20b/c.html?x=1&y=%C3%A9#top",
            "https://example.com:8443/a%20b/c.html?x=1&y=%C3%A9#top");
        row("path", "http://example.com/страница.html",
            "http://example.com/%D1%81%D1%82%D1%80%D0%B0%D0%BD%D0%B8%D1%86%D0%B0.html");
        row("query beside escapes and reserved characters", "http://example.com/?q=首页&x=%41;y=a+b/c?d",
            "http://example.com/?q=%E9%A6%96%E9%A1%B5&x=%41;y=a+b/c?d");
        row("fragment", "http://example.com/#ראשי", "http://example.com/#%D7%A8%D7%90%D7%A9%D7%99");
        // The accent stays a character of its own (%CC%81) and is not joined with the e to %C3%A9:
        // paths are not normalized, unlike the host in "host not in NFC".
        row("emoji and a combining accent", "http://example.com/🏠/Cafe\u0301",
            "http://example.com/%F0%9F%8F%A0/Cafe%CC%81");
        row("host", "http://bücher.example/", "http://xn--bcher-kva.example/");
        row("host alone", "http://bücher.example", "http://xn--bcher-kva.example");
        row("host in capitals", "http://BÜCHER.Example/", "http://xn--bcher-kva.example/");
        row("host not in NFC", "http://bu\u0308cher.example/", "http://xn--bcher-kva.example/");
        row("Cyrillic host", "https://пример.рф/главная",
            "https://xn--e1afmkfd.xn--p1ai/%D0%B3%D0%BB%D0%B0%D0%B2%D0%BD%D0%B0%D1%8F");
        row("Japanese host", "http://例え.テスト/", "http://xn--r8jz45g.xn--zckzah/");
        // The sharp s must not become "ss": fass.de is another name and can belong to another
        // site.
        row("sharp s kept", "http://faß.de/", "http://xn--fa-hia.de/");
        // Only the host gets the xn-- form. The user name before the @ is percent-encoded like the
        // path and the query.
        row("user, host and port", "https://usér@bücher.example:8080/ä?ö",
            "https://us%C3%A9r@xn--bcher-kva.example:8080/%C3%A4?%C3%B6");
        row("IPv6 host", "http://[::1]:8080/ä", "http://[::1]:8080/%C3%A4");
        row("symbol in a host, as browsers take it", "http://a\u2603.example/", "http://xn--a-1xp.example/");
        row("no international domain name", "http://\u0301a.example/",
            "the host name is no international domain name: string contains a forbidden leading combining character");
    }
    void writesTheRequestInAscii()
    {
        QFETCH(QString, url);
        QFETCH(QString, asked);
        const RequestUrl request = RequestUrlOf(url.toStdString());
        // The expected text itself tells the kind of row: a URL starts with "http", a failure's
        // message does not. Exactly one of url and failure is filled, and the other must be empty.
        if (asked.startsWith("http")) {
            QCOMPARE(QString::fromStdString(request.url), asked);
            QCOMPARE(QString::fromStdString(request.failure), QString());
        } else {
            QCOMPARE(QString::fromStdString(request.url), QString());
            QVERIFY2(QString::fromStdString(request.failure).startsWith(asked), request.failure.c_str());
        }
    }

    // A path beyond ASCII reaches the server percent-encoded, where a file of that name
    // answers; the problems quote the URL as the outline holds it.
    void asksPathsBeyondAsciiEncoded()
    {
        QTemporaryDir folder;
        WriteBytes(folder.filePath("страница.html"), "<!DOCTYPE html>\n");
        LocalHttpServer server;
        server.ServeFolder(folder.path().toStdString());
        const OnlineResult result = CheckOnline(LinksTo(server, {"/site/страница.html?q=ж", "/site/нет.html"}));
        QCOMPARE(WithoutServer(result.problems, server),
                 QString::fromUtf8("2 error http-status: \"SERVER/site/нет.html\": the server answers 404"));
        QCOMPARE(server.Requests("HEAD", "/site/%D1%81%D1%82%D1%80%D0%B0%D0%BD%D0%B8%D1%86%D0%B0.html"), 1);
        QCOMPARE(server.Requests("HEAD", "/site/%D0%BD%D0%B5%D1%82.html"), 1);
        // The server counts paths as they arrive, undecoded, so a request sent in raw UTF-8 would
        // show up here.
        QCOMPARE(server.Requests("HEAD", "/site/страница.html"), 0);
    }

    // A host beyond ASCII is asked in its IDNA form: the server, asked as a proxy, sees
    // it in the URL, and nothing goes to the network.
    void asksHostsBeyondAsciiInTheirIdnaForm()
    {
        LocalHttpServer proxy;
        qputenv("http_proxy", proxy.Url("").c_str());
        const OnlineResult result =
            CheckOnline({{"http://bücher.example/ä?q=ж", 1, 0}, {"http://\u0301a.example/", 2, 0}});
        // Unset before the comparisons: a failing QCOMPARE returns at once and would leave the
        // later cases with a proxy that is gone.
        qunsetenv("http_proxy");
        // Keeps the first three parts between ": " (the code, the URL, "cannot be reached") and
        // drops the reason that follows.
        QCOMPARE(ProblemsText(result.problems).section(": ", 0, 2),
                 QString::fromUtf8("2 error unreachable: \"http://\u0301a.example/\": cannot be reached"));
        // A proxy is sent the whole URL in place of a path, so the request is counted under it.
        QCOMPARE(proxy.Requests("HEAD", "http://xn--bcher-kva.example/%C3%A4"), 1);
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
        // Joined before the first check, because a failing QVERIFY returns, and destroying a
        // thread not yet joined ends the program.
        canceller.join();
        QVERIFY(result.cancelled);
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        // Links cut short by the cancel are not reported, neither as timeouts nor as unreachable.
        QVERIFY(result.problems.empty());
    }
};

// The event loop of a QCoreApplication is enough here, so the test runs without a display.
QTEST_GUILESS_MAIN(TestOnlineCheck)
#include "test_online_check.moc"
