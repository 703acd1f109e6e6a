// Outlines in and out of the window: the menu script in UTF-8 when its filter is chosen,
// File, Import... and Export As..., and Copy with subtree and Paste through the system
// clipboard, between two windows and from another program's text.

#include "editor/form1_fixture.h"
#include "support/files.h"
#include "support/unprivileged.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

using namespace ramure;
using namespace ramure::testing;

class TestForm1Transfer : public QObject {
    Q_OBJECT
private slots:
    void theMenuScriptInUtf8WhenItsFilterIsChosen_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("the single-byte script") << 1 << QByteArray("\"Caf\xe9\"");
        QTest::newRow("UTF-8") << 2 << QByteArray("\"Caf\xc3\xa9\"");
    }
    void theMenuScriptInUtf8WhenItsFilterIsChosen()
    {
        QFETCH(int, filter);
        QTemporaryDir dir(SharedTemporaryTemplate());
        Form1Fixture f;
        f.Fields("Café", "cafe.html", "Menu");
        f.ClickAdd();
        const std::string path = dir.filePath("menu.txt").toStdString();
        f.dialog.answers.push_back(path);
        f.dialog.filterAnswers.push_back(filter);
        f.form->ExportMenuScript();
        QVERIFY(f.toolkit.boxes.empty());
        QFETCH(QByteArray, text);
        QVERIFY(ReadBytes(path).contains(text));
    }

    // An imported outline goes under the selected node as one undo step; a bad file shows
    // the failure box with its line and adds nothing.
    void importAddsUnderTheSelectedNode()
    {
        QTemporaryDir dir(SharedTemporaryTemplate());
        const std::string opml = dir.filePath("feeds.opml").toStdString();
        WriteBytes(opml, "<?xml version=\"1.0\"?>\n<opml version=\"2.0\"><head/><body>\n"
                         "<outline text=\"News\" url=\"news.html\"><outline text=\"Today\" url=\"today.html\"/></outline>\n"
                         "</body></opml>\n");
        Form1Fixture f;
        BuildTree(f.Tree(), "Home");
        f.form->TV->SetSelectedItem(f.NodeNamed("Home"));
        f.History().Clear();
        f.dialog.answers.push_back(opml);
        f.Action("MNfileImport")->trigger();
        QCOMPARE(f.Text(), std::string("Home(News(Today))"));
        QCOMPARE(f.NodeNamed("Today").Key(), std::string("today.html_ "));
        QCOMPARE(f.History().Count(), 1);
        f.Action("MNeditUndo")->trigger();
        QCOMPARE(f.Text(), std::string("Home"));

        const std::string bad = dir.filePath("bad.opml").toStdString();
        WriteBytes(bad, "<?xml version=\"1.0\"?>\n<opml version=\"2.0\"><body>\n<outline text=\"x\">\n</body>\n");
        f.dialog.answers.push_back(bad);
        f.Action("MNfileImport")->trigger();
        QCOMPARE(f.Text(), std::string("Home"));
        QCOMPARE(f.toolkit.boxes.size(), std::size_t(1));
        // No new step: the undone import waits for its redo still.
        QCOMPARE(f.History().Count(), 1);
        QCOMPARE(f.History().Index(), 0);
    }

    void exportAsWritesTheChosenFormat()
    {
        QTemporaryDir dir(SharedTemporaryTemplate());
        Form1Fixture f;
        BuildTree(f.Tree(), "Home(News)");
        const std::string path = dir.filePath("menu.json").toStdString();
        f.dialog.answers.push_back(path);
        f.Action("MNfileExportAs")->trigger();
        QVERIFY(f.toolkit.boxes.empty());
        const QByteArray json = ReadBytes(path);
        QVERIFY(json.contains("\"text\": \"News\"") || json.contains("\"text\":\"News\""));
    }

    // A name without an extension takes the format of the filter chosen.
    void exportAsTakesTheFilterChosen()
    {
        QTemporaryDir dir(SharedTemporaryTemplate());
        Form1Fixture f;
        BuildTree(f.Tree(), "Home(News)");
        f.dialog.answers.push_back(dir.filePath("menu").toStdString());
        f.dialog.filterAnswers.push_back(5); // Markdown list
        f.Action("MNfileExportAs")->trigger();
        QVERIFY(f.toolkit.boxes.empty());
        QVERIFY(ReadBytes(dir.filePath("menu.md").toStdString()).contains("- [Home]"));
    }

    // The sitemap's filter asks for the base URL, again while it is not absolute, and
    // remembers it for the next time; a cancelled question writes nothing.
    void exportAsWritesASitemap()
    {
        QTemporaryDir dir(SharedTemporaryTemplate());
        Form1Fixture f;
        BuildTree(f.Tree(), "Home[page.html#top_Welcome](News[https://other.org/_])");
        // What the base URL's question is answered, one answer a showing; what it showed first.
        QStringList answers{"example.org", "https://example.org/site/"};
        QString proposed;
        int asked = 0;
        std::function<void()> answer = [&] {
            auto* const question = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!question)
                return QTimer::singleShot(10, answer);
            if (asked++ == 0)
                proposed = question->textValue();
            if (answers.isEmpty())
                return question->reject();
            question->setTextValue(answers.takeFirst());
            question->accept();
            if (!answers.isEmpty())
                QTimer::singleShot(10, answer);
        };
        QTimer::singleShot(0, answer);
        f.dialog.answers.push_back(dir.filePath("site").toStdString());
        f.dialog.filterAnswers.push_back(11); // Sitemap
        f.Action("MNfileExportAs")->trigger();
        QVERIFY(f.toolkit.boxes.empty());
        QCOMPARE(asked, 2);
        QCOMPARE(proposed, QString());
        QCOMPARE(ReadBytes(dir.filePath("site.xml").toStdString()),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                            "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n"
                            "  <url><loc>https://example.org/site/page.html</loc></url>\r\n"
                            "</urlset>\r\n"));
        QCOMPARE(f.form->statusBar()->currentMessage(),
                 QString("Sitemap exported to site.xml, 1 URL left out (other hosts, unsafe or mailto:, fragments)"));

        // The next sitemap proposes the address; a cancel leaves the file there as it was.
        asked = 0;
        QTimer::singleShot(0, answer);
        f.dialog.answers.push_back(dir.filePath("other.xml").toStdString());
        f.dialog.filterAnswers.push_back(11);
        f.Action("MNfileExportAs")->trigger();
        QCOMPARE(asked, 1);
        QCOMPARE(proposed, QString("https://example.org/site/"));
        QVERIFY(!QFile::exists(dir.filePath("other.xml")));
    }

    // A YAML file takes the site generator's format of its filter, whatever its name, out
    // and in; mkdocs.yml tells its own.
    void siteNavigationByItsFilter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("exportFilter");
        QTest::addColumn<int>("importFilter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("starts");
        QTest::newRow("MkDocs, no extension")
            << "nav" << 6 << 8 << "nav.yml" << QByteArray("nav:\r\n  - Home:\r\n      - Home: Home\r\n");
        QTest::newRow("Jekyll, .yml") << "navigation.yml" << 7 << 9 << "navigation.yml"
                                      << QByteArray("- title: Home\r\n  url: Home\r\n  children:\r\n");
        QTest::newRow("mkdocs.yml by the Outlines filter") << "mkdocs.yml" << 6 << 1 << "mkdocs.yml"
                                                            << QByteArray("nav:\r\n");
    }
    void siteNavigationByItsFilter()
    {
        QFETCH(QString, name);
        QFETCH(int, exportFilter);
        QFETCH(int, importFilter);
        QFETCH(QString, written);
        QFETCH(QByteArray, starts);
        QTemporaryDir dir(SharedTemporaryTemplate());
        Form1Fixture f;
        BuildTree(f.Tree(), "Home(News)");
        f.dialog.answers.push_back(dir.filePath(name).toStdString());
        f.dialog.filterAnswers.push_back(exportFilter);
        f.Action("MNfileExportAs")->trigger();
        QVERIFY(f.toolkit.boxes.empty());
        const QByteArray bytes = ReadBytes(dir.filePath(written).toStdString());
        QVERIFY2(bytes.startsWith(starts), bytes.constData());

        f.form->ClearSelection();
        f.dialog.answers.push_back(dir.filePath(written).toStdString());
        f.dialog.filterAnswers.push_back(importFilter);
        f.Action("MNfileImport")->trigger();
        QVERIFY(f.toolkit.boxes.empty());
        QCOMPARE(f.Text(), std::string("Home(News) Home(News)"));
    }

    // A subtree copied in one window is pasted whole in another; a list copied from a
    // text editor becomes nodes.
    void copyAndPasteThroughTheSystemClipboard()
    {
        Form1Fixture from;
        BuildTree(from.Tree(), "Home(News[news.html_Today ] About)");
        from.form->TV->SetSelectedItem(from.NodeNamed("Home"));
        from.form->CopyWithSubtree();
        Form1Fixture to;
        BuildTree(to.Tree(), "Site");
        to.form->TV->SetSelectedItem(to.NodeNamed("Site"));
        to.form->PasteSubtrees();
        QCOMPARE(to.Text(), std::string("Site(Home(News About))"));
        QCOMPARE(to.NodeNamed("News").Key(), std::string("news.html_Today "));
        QCOMPARE(to.History().Count(), 1);

        QGuiApplication::clipboard()->setText("Shop | shop.html | Buy\n\tBooks | books.html\n");
        to.form->ClearSelection();
        to.form->PasteSubtrees();
        QCOMPARE(to.Text(), std::string("Site(Home(News About)) Shop(Books)"));
        QCOMPARE(to.NodeNamed("Books").Key(), std::string("books.html_ "));
    }
};

QTEST_MAIN(TestForm1Transfer)
#include "test_form1_transfer.moc"
