// The outline from the site itself: the Problems panel's rows of pages that no entry
// leads to, each adding its entry on a double-click, and File, Import, Site folder...

#include "editor/form1_fixture.h"
#include "editor/publish_tools.h"
#include "interchange/site_page.h"
#include "outline/node_key.h"
#include "support/files.h"

#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <stdexcept>

using namespace ramure;
using namespace ramure::testing;

namespace {

// A tree file beside its site, whose menu forgets two pages.
struct SiteFixture {
    QTemporaryDir dir;
    QString tree = dir.filePath("site.tv");
    QString site = dir.filePath("public");
    SiteFixture()
    {
        QDir(dir.path()).mkpath("public/news");
        WriteBytes(tree, "Home\t\tindex.html_Welcome \t1\t2\r\n"
                         "News\tindex.html_Welcome \tnews/_What is new \t3\t\r\n");
        WriteBytes(dir.filePath("public/index.html"), "<!DOCTYPE html>\n<title>Home</title>\n");
        WriteBytes(dir.filePath("public/news/index.html"), "<!DOCTYPE html>\n<title>News</title>\n");
        WriteBytes(dir.filePath("public/news/old page.html"),
                   "<!DOCTYPE html>\n<html><head><title>Old news</title>\n"
                   "<meta name=\"description\" content=\"What was new\"></head><body></body></html>\n");
        WriteBytes(dir.filePath("public/draft.html"), "<!DOCTYPE html>\n<p>Not yet</p>\n");
    }
};

// The window with the site's tree, its links checked against the site.
struct CheckedSite {
    SiteFixture site;
    Form1Fixture f;
    PublishTools& tools = ToolsOf(*f.form);

    // Opens the tree and checks it, the node of text selected first (with none given, the
    // selection the load left); true once the Problems panel shows.
    bool OpenAndCheck(const std::string& selected = {})
    {
        if (!f.form->LoadDocumentFrom(site.tree.toStdString()))
            return false;
        tools.AskSiteFolder = [this](const QString&, const QString&) { return site.site; };
        if (!selected.empty())
            f.form->TV->SetSelectedItem(f.NodeNamed(selected));
        tools.CheckLinks();
        return QTest::qWaitForWindowExposed(tools.Panel);
    }
};

// The row of the list whose text holds part; -1 for none.
int RowOf(const QTreeWidget& list, const QString& part)
{
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        if (list.topLevelItem(i)->text(2).contains(part))
            return i;
    return -1;
}

void DoubleClickRow(QTreeWidget& list, int row)
{
    const QRect rect = list.visualItemRect(list.topLevelItem(row));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

class TestForm1Site : public QObject {
    Q_OBJECT

private slots:
    // The check lists each forgotten page by its path; a double-click on one adds its
    // entry under the selected node, which stays closed, as one undo step, and its row goes.
    void addsAnEntryForAPageNoEntryLeadsTo()
    {
        CheckedSite checked;
        QVERIFY(checked.OpenAndCheck("News"));
        Form1Fixture& f = checked.f;
        PublishTools& tools = checked.tools;
        QCOMPARE(tools.Panel->Rows(), QStringList({" warning draft.html: no menu entry leads here",
                                                   " warning news/old page.html: no menu entry leads here"}));
        QCOMPARE(tools.Panel->Summary->text(), "0 errors, 2 warnings");
        QTreeWidget& list = *tools.Panel->List;
        const Node news = f.NodeNamed("News");
        QVERIFY(!news.Expanded());
        f.History().Clear();

        DoubleClickRow(list, RowOf(list, "old page.html"));
        QCOMPARE(news.Children(), 1);
        const Node added = news.Child();
        QCOMPARE(std::string(SplitKey(added.Key()).url), std::string("news/old%20page.html"));
        QVERIFY(!news.Expanded());
        QCOMPARE(f.History().Count(), 1);
        QCOMPARE(tools.Panel->Rows(), QStringList({" warning draft.html: no menu entry leads here"}));
        QCOMPARE(tools.Panel->Summary->text(), "0 errors, 1 warning");
        QCOMPARE(f.form->statusBar()->currentMessage(), "Added an entry for news/old page.html");
        // The entry leads to the page: checked again, the page is no longer told.
        tools.CheckLinks();
        QCOMPARE(RowOf(list, "old page.html"), -1);
        f.Action("MNeditUndo")->trigger();
        QCOMPARE(f.Text(), std::string("Home(News)"));

        // With nothing selected the entry is a last root; a page without a title or a
        // description takes its name for a text.
        f.form->TV->SetSelectedItem(Node());
        DoubleClickRow(list, RowOf(list, "draft.html"));
        const Node draft = f.Tree().Nodes().Item(f.Tree().Nodes().Count());
        QVERIFY(draft.Parent().IsEmpty());
        QCOMPARE(draft.Key(), std::string("draft.html_ "));
        QVERIFY(QString::fromStdString(draft.Text()).startsWith("Draft", Qt::CaseInsensitive));
        QCOMPARE(f.toolkit.beeps, 0);
    }

    // A key in use since the check refuses the entry as Add is refused: a beep, the
    // reason on the status bar, no step, and the row stays.
    void refusesAPageWhoseKeyIsInUse()
    {
        CheckedSite checked;
        QVERIFY(checked.OpenAndCheck());
        Form1Fixture& f = checked.f;
        PublishTools& tools = checked.tools;
        f.form->TV->SetSelectedItem(Node());
        f.Fields("Draft", "draft.html", "");
        f.ClickAdd();
        const int steps = f.History().Count();
        const std::int32_t count = f.Tree().Nodes().Count();
        DoubleClickRow(*tools.Panel->List, RowOf(*tools.Panel->List, "draft.html"));
        QCOMPARE(f.Tree().Nodes().Count(), count);
        QCOMPARE(f.History().Count(), steps);
        QCOMPARE(f.toolkit.beeps, 1);
        QVERIFY2(f.form->statusBar()->currentMessage().startsWith("Not added: "),
                 qPrintable(f.form->statusBar()->currentMessage()));
        QCOMPARE(RowOf(*tools.Panel->List, "draft.html"), 0);
    }

    // The entry takes the page's title and description; a page gone since the check is
    // refused as a key in use is.
    void takesThePagesTitleAndDescription()
    {
        if (ReadPageTexts("<title>Title</title>").text.empty())
            QSKIP("this build reads no texts from pages");
        CheckedSite checked;
        QVERIFY(checked.OpenAndCheck("News"));
        SiteFixture& site = checked.site;
        Form1Fixture& f = checked.f;
        PublishTools& tools = checked.tools;
        DoubleClickRow(*tools.Panel->List, RowOf(*tools.Panel->List, "old page.html"));
        QCOMPARE(f.Text(), std::string("Home(News(Old news))"));
        QCOMPARE(f.NodeNamed("Old news").Key(), std::string("news/old%20page.html_What was new "));

        QVERIFY(QFile::remove(site.site + "/draft.html"));
        const std::int32_t count = f.Tree().Nodes().Count();
        DoubleClickRow(*tools.Panel->List, RowOf(*tools.Panel->List, "draft.html"));
        QCOMPARE(f.Tree().Nodes().Count(), count);
        QCOMPARE(f.toolkit.beeps, 1);
        QVERIFY(f.form->statusBar()->currentMessage().startsWith("Not added: "));
        QCOMPARE(RowOf(*tools.Panel->List, "draft.html"), 0);
    }

    // Site folder... stands right after Import... and adds the site's pages under the
    // selected node as one step; the dialog opens next in the folder chosen.
    void importsASiteFolder()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("site");
        QDir(dir.path()).mkpath("empty");
        WriteBytes(dir.filePath("site/index.html"), "<!DOCTYPE html>\n<title>Home</title>\n");
        WriteBytes(dir.filePath("site/about.html"), "<!DOCTYPE html>\n<title>About us</title>\n");
        Form1Fixture f;
        QMenu* file = f.Find<QMenu>("MNfile");
        const QList<QAction*> entries = file->actions();
        const auto import = std::find(entries.begin(), entries.end(), f.Action("MNfileImport"));
        QVERIFY(import != entries.end() && import + 1 != entries.end());
        QCOMPARE(AsRead((*(import + 1))->text()), "Site folder...");
        QCOMPARE((*(import + 1))->objectName(), "MNfileImportSite");

        BuildTree(f.Tree(), "Top");
        f.form->TV->SetSelectedItem(f.NodeNamed("Top"));
        f.History().Clear();
        f.dialog.answers.push_back(dir.filePath("site").toStdString());
        try {
            f.form->ImportSite();
        } catch (const std::logic_error&) {
            QSKIP("this build imports no site folder");
        }
        QCOMPARE(f.dialog.showings.size(), std::size_t(1));
        QVERIFY(f.dialog.showings[0].folder);
        QCOMPARE(f.Text(), std::string("Top(Home(About us))"));
        QCOMPARE(f.NodeNamed("About us").Key(), std::string("about.html_ "));
        QCOMPARE(f.History().Count(), 1);
        QCOMPARE(f.form->statusBar()->currentMessage(), "Imported 2 nodes from site");
        f.Action("MNeditUndo")->trigger();
        QCOMPARE(f.Text(), std::string("Top"));

        // A cancel does nothing; a folder without a page shows the failure box.
        f.Action("MNfileImportSite")->trigger();
        QCOMPARE(f.dialog.showings.size(), std::size_t(2));
        QCOMPARE(QString::fromStdString(f.dialog.showings[1].initDir), dir.filePath("site"));
        QCOMPARE(f.Text(), std::string("Top"));
        QVERIFY(f.toolkit.boxes.empty());
        f.dialog.answers.push_back(dir.filePath("empty").toStdString());
        f.Action("MNfileImportSite")->trigger();
        QCOMPARE(f.Text(), std::string("Top"));
        QCOMPARE(f.toolkit.boxes.size(), std::size_t(1));
        QCOMPARE(f.History().Count(), 1);
    }
};

QTEST_MAIN(TestForm1Site)
#include "test_form1_site.moc"
