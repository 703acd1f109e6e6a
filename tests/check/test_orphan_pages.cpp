// The pages of a site folder that no entry of the menu leads to: which URLs reach which
// page, what the listing leaves out, and how such a page is printed and counted.

#include "check/link_check.h"
#include "check/problem_report.h"
#include "check/site_index.h"
#include "check_fixture.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace ramure;
using namespace ramure::testing;

namespace {

// A site as authors keep one: pages at the top and in folders, a folder whose index is
// index.htm, a picture, a hidden folder and a folder of drafts.
void MakeSite(const QString& root)
{
    QDir dir(root);
    for (const char* folder : {"docs", "old", "pictures", ".git", "drafts", "a"})
        QVERIFY(dir.mkpath(folder));
    for (const char* file : {"index.html", "page.html", "b.html", "my page.html", "docs/index.html",
                             "docs/intro.html", "old/index.htm", "pictures/logo.png", ".git/hooks.html",
                             "drafts/wip.html", "notes.txt"})
        WriteBytes(dir.filePath(file), "<!DOCTYPE html>\n");
}

// Every page the listing gives for the fixture, without the drafts, in its order.
const QStringList kPages = {"b.html",          "index.html",      "my page.html", "page.html",
                            "docs/index.html", "docs/intro.html", "old/index.htm"};

QStringList Orphans(const std::vector<Problem>& problems)
{
    QStringList pages;
    for (const Problem& problem : problems)
        if (problem.code == "orphan")
            pages << QString::fromStdString(problem.page);
    return pages;
}

} // namespace

class TestOrphanPages : public QObject {
    Q_OBJECT

private slots:
    // One entry a row: the page its URL leads to, and so the one page not told.
    void findsThePageAUrlLeadsTo_data()
    {
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<QString>("reached"); // empty: none
        const auto row = [](const char* url, const char* reached) {
            QTest::newRow(url) << QByteArray(url) << QString(reached);
        };
        row("page.html", "page.html");
        row("/page.html", "page.html");
        row("page.html#top", "page.html");
        row("page.html?x=1", "page.html");
        row("./a/../b.html", "b.html");
        row("/", "index.html");
        row("docs/", "docs/index.html");
        row("docs", "docs/index.html");
        row("/docs/index.html", "docs/index.html");
        row("docs/./intro.html", "docs/intro.html");
        row("my%20page.html", "my page.html");
        row("my page.html", "my page.html"); // a space is an error of its own, yet a browser goes there
        row("old/index.htm", "old/index.htm");
        // The link check finds no index.html in old/: the folder's URL reaches no page.
        row("old/", "");
        row("Page.html", "");
        row("https://example.com/page.html", "");
        row("//example.com/page.html", "");
        row("#top", "");
        row("../page.html", "");
        row("mailto:me@example.com", "");
        row("page.html/", "");
    }

    void findsThePageAUrlLeadsTo()
    {
        QFETCH(QByteArray, url);
        QFETCH(QString, reached);
        QTemporaryDir site;
        MakeSite(site.path());
        TreeControl tree;
        tree.Nodes().Add({}, {}, url.toStdString() + "_Entry ", "Entry");
        CheckOptions options;
        options.siteFolder = site.path().toStdString();
        options.excludes = {"drafts"};
        QStringList expected = kPages;
        expected.removeOne(reached);
        QCOMPARE(Orphans(CheckOutline(tree, options)), expected);
    }

    // The pages come after the nodes' problems, as warnings of no line and no node; hidden
    // folders are never listed, excluded ones only when not excluded.
    void listsThePagesAfterTheNodes()
    {
        QTemporaryDir site;
        MakeSite(site.path());
        TreeControl tree;
        LoadFixture(tree, {
            {"Home", "", "index.html_Welcome "},
            {"Docs", "index.html_Welcome ", "docs/_Read me "},
            {"Gone", "docs/_Read me ", "gone.html_Missing "},
            {"Web", "", "https://example.com/b.html_Elsewhere "},
        });
        CheckOptions options;
        options.siteFolder = site.path().toStdString();
        options.excludes = {"drafts", "*.htm"};
        const std::vector<Problem> problems = CheckOutline(tree, options);
        QCOMPARE(ProblemsText(problems), "3 error missing-file: \"gone.html\": no such file in the site folder\n"
                                         "0 warning orphan: no menu entry leads here\n"
                                         "0 warning orphan: no menu entry leads here\n"
                                         "0 warning orphan: no menu entry leads here\n"
                                         "0 warning orphan: no menu entry leads here");
        QCOMPARE(Orphans(problems), QStringList({"b.html", "my page.html", "page.html", "docs/intro.html"}));
        QCOMPARE(problems.back().nodeId, std::uint64_t{0});
        QCOMPARE(problems.back().url, std::string());
        QCOMPARE(CountProblems(problems).errors, 1);
        QCOMPARE(CountProblems(problems).warnings, 4);

        // Without exclusions the drafts are pages too; the hidden folder stays out.
        options.excludes.clear();
        QCOMPARE(Orphans(CheckOutline(tree, options)),
                 QStringList({"b.html", "my page.html", "page.html", "docs/intro.html", "drafts/wip.html",
                              "old/index.htm"}));
        // The folder already open, as ramure-cli reads it ahead, gives the same.
        SiteIndex index(options.siteFolder);
        index.ReadAhead();
        options.site = &index;
        options.siteFolder.clear();
        QCOMPARE(Orphans(CheckOutline(tree, options)).size(), 6);
        // Without a site folder no page is looked for.
        QCOMPARE(Orphans(CheckOutline(tree)), QStringList());
    }

    // A page is printed under the folder as the author named it, with one "/" between;
    // in JSON it has line 0 and its path relative to the folder.
    void printsAPageAsAFile_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("line");
        QTest::newRow("relative") << "site" << "site/docs/old page.html: warning: no menu entry leads here [orphan]";
        QTest::newRow("with a slash") << "site//" << "site/docs/old page.html: warning: no menu entry leads here [orphan]";
        QTest::newRow("absolute") << "/srv/www" << "/srv/www/docs/old page.html: warning: no menu entry leads here [orphan]";
        QTest::newRow("the root") << "/" << "/docs/old page.html: warning: no menu entry leads here [orphan]";
    }

    void printsAPageAsAFile()
    {
        QFETCH(QString, folder);
        Problem orphan;
        orphan.code = "orphan";
        orphan.message = "no menu entry leads here";
        orphan.page = "docs/old page.html";
        QTEST(QString::fromStdString(ProblemLine("menu.tv", orphan, folder.toStdString())), "line");
        // A node's problem names the tree file whatever the folder.
        Problem node;
        node.line = 2;
        node.code = "empty-text";
        node.message = "the entry has no text";
        QCOMPARE(QString::fromStdString(ProblemLine("menu.tv", node, folder.toStdString())),
                 "menu.tv:2: warning: the entry has no text [empty-text]");

        const QJsonObject top =
            QJsonDocument::fromJson(QByteArray::fromStdString(ProblemsJson("menu.tv", {1, 1, 1}, {node, orphan})))
                .object();
        QCOMPARE(top["warnings"].toInt(), 2);
        const QJsonArray problems = top["problems"].toArray();
        QCOMPARE(problems[0].toObject().keys(), QStringList({"code", "line", "message", "severity", "url"}));
        const QJsonObject page = problems[1].toObject();
        QCOMPARE(page.keys(), QStringList({"code", "line", "message", "page", "severity", "url"}));
        QCOMPARE(page["line"].toInt(-1), 0);
        QCOMPARE(page["code"].toString(), "orphan");
        QCOMPARE(page["page"].toString(), "docs/old page.html");
    }

    // Problems merged from another check (the online one) keep the pages last and the
    // site folder's own problem first.
    void keepsThePagesLastInAMerge()
    {
        std::vector<Problem> problems(5);
        problems[0].line = 0;
        problems[0].code = "site-folder";
        problems[1].line = 7;
        problems[2].line = 2;
        problems[3].page = "a.html";
        problems[4].page = "b.html";
        std::stable_sort(problems.begin(), problems.end(), IsListedBefore);
        QStringList order;
        for (const Problem& problem : problems)
            order << (problem.page.empty() ? QString::number(problem.line) : QString::fromStdString(problem.page));
        QCOMPARE(order, QStringList({"0", "2", "7", "a.html", "b.html"}));
    }
};

QTEST_GUILESS_MAIN(TestOrphanPages)
#include "test_orphan_pages.moc"
