// The window's View menu: the preview in the browser, refreshed in the same file, and the
// link check's Problems panel, whose rows select their nodes and whose site folder is
// asked once per tree file, also across sessions.

#include "editor/publish_tools.h"
#include "form1_fixture.h"
#include "support/files.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace ramure;
using namespace ramure::testing;

namespace {

const QByteArray kSite = "Home\t\tindex.html_Welcome \t1\t2\r\n"
                         "News\tindex.html_Welcome \tnews.html_What is new \t3\t\r\n"
                         "Gone\tindex.html_Welcome \tgone.html_Missing \t3\t\r\n"
                         "Script\t\tjavascript:go()_Runs \t3\t\r\n";

// A tree file beside its site, as an author keeps them.
struct SiteFixture {
    QTemporaryDir dir;
    QString tree = dir.filePath("site.tv");
    QString site = dir.filePath("public");
    SiteFixture()
    {
        QDir(dir.path()).mkpath("public");
        WriteBytes(tree, kSite);
        WriteBytes(dir.filePath("public/index.html"), "<!DOCTYPE html>\n");
        WriteBytes(dir.filePath("public/news.html"), "<!DOCTYPE html>\n");
    }
};

} // namespace

class TestPublishTools : public QObject {
    Q_OBJECT

private slots:
    void addsTheViewMenuAfterTheOthers()
    {
        Form1Fixture fixture;
        QStringList menus;
        for (QAction* action : fixture.form->menuBar()->actions())
            menus << AsRead(action->text());
        QCOMPARE(menus.first(3), QStringList({"File", "Edit", "Node"}));
        // View follows them; only Help, where there is one, stays after it.
        const qsizetype view = menus.indexOf("View");
        QVERIFY(view >= 3);
        QCOMPARE(menus.mid(view + 1), menus.contains("Help") ? QStringList({"Help"}) : QStringList());
        PublishTools& tools = ToolsOf(*fixture.form);
        QCOMPARE(tools.MNview->actions().last(3),
                 QList<QAction*>({tools.MNviewPreview, tools.MNviewNavigation, tools.MNviewCheck}));
        QCOMPARE(tools.MNviewNavigation->text(), "Preview &Navigation");
        QCOMPARE(tools.MNviewNavigation->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F5));
        QCOMPARE(tools.MNviewPreview->text(), "&Preview in Browser");
        QCOMPARE(tools.MNviewPreview->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(tools.MNviewCheck->text(), "Check &Links");
        QCOMPARE(tools.MNviewCheck->shortcut(), QKeySequence(Qt::Key_F7));
    }

    // F5 writes the page and opens it; again, the same file with the outline as it is now.
    void previewsInTheBrowser()
    {
        Form1Fixture fixture;
        PublishTools& tools = ToolsOf(*fixture.form);
        QList<QUrl> opened;
        tools.Launcher.SetOpener([&](const QUrl& url) {
            opened << url;
            return true;
        });
        fixture.Fields("First", "first.html", "The first");
        fixture.ClickAdd();
        QTest::keyClick(fixture.form.get(), Qt::Key_F5);
        QCOMPARE(opened.size(), 1);
        const QString page = opened[0].toLocalFile();
        QCOMPARE(page, tools.Launcher.PagePath());
        QVERIFY(ReadBytes(page).contains("<title>Menu preview: Untitled</title>"));
        QVERIFY(ReadBytes(page).contains("\"First\", \"first.html\", \"The first\""));

        fixture.Fields("Second", "second.html", "The second");
        fixture.ClickAdd();
        tools.MNviewPreview->trigger();
        QCOMPARE(opened, QList<QUrl>({opened[0], opened[0]}));
        QVERIFY(ReadBytes(page).contains("\"Second\", \"second.html\", \"The second\""));
        QVERIFY(fixture.toolkit.boxes.empty());

        // A browser that does not open says so.
        tools.Launcher.SetOpener([](const QUrl&) { return false; });
        tools.PreviewInBrowser();
        QCOMPARE(fixture.toolkit.boxes.size(), std::size_t{1});
        QVERIFY(QString::fromStdString(fixture.toolkit.boxes[0].text).contains("No browser opens"));
    }

    // Shift+F5 writes the accessible navigation in a page of its own beside the preview,
    // which F5 keeps writing as before; the status bar names the page shown last.
    void previewsTheNavigation()
    {
        Form1Fixture fixture;
        PublishTools& tools = ToolsOf(*fixture.form);
        QList<QUrl> opened;
        tools.Launcher.SetOpener([&](const QUrl& url) {
            opened << url;
            return true;
        });
        fixture.Fields("First <1>", "first.html", "The first");
        fixture.ClickAdd();
        QTest::keyClick(fixture.form.get(), Qt::Key_F5, Qt::ShiftModifier);
        QCOMPARE(opened.size(), 1);
        const QString navigation = opened[0].toLocalFile();
        QCOMPARE(QFileInfo(navigation).fileName(), "navigation.html");
        QCOMPARE(tools.Launcher.PagePath(), navigation);
        const QByteArray page = ReadBytes(navigation);
        QVERIFY(page.startsWith("<!DOCTYPE html>\r\n"));
        QVERIFY(page.contains("<title>Navigation preview: Untitled</title>"));
        QVERIFY2(page.contains("<a dir=\"auto\" href=\"first.html\" title=\"The first\">First &lt;1&gt;</a>"),
                 page.constData());
        QVERIFY(fixture.Find<QLabel>("PreviewPageLabel")->text().contains(navigation.toHtmlEscaped()));

        QTest::keyClick(fixture.form.get(), Qt::Key_F5);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(QFileInfo(opened[1].toLocalFile()).fileName(), "preview.html");
        QCOMPARE(QFileInfo(opened[1].toLocalFile()).absolutePath(), QFileInfo(navigation).absolutePath());
        QVERIFY(fixture.toolkit.boxes.empty());
    }

    // The status bar names the page F5 wrote, for a browser that did not come up; its link
    // copies the path. A temporary folder removed since is made again.
    void namesThePageOnTheStatusBar()
    {
        Form1Fixture fixture;
        PublishTools& tools = ToolsOf(*fixture.form);
        tools.Launcher.SetOpener([](const QUrl&) { return false; });
        fixture.ClickAdd();
        tools.PreviewInBrowser();
        QCOMPARE(fixture.toolkit.boxes.size(), std::size_t{1});
        const QString page = tools.Launcher.PagePath();
        auto* label = fixture.Find<QLabel>("PreviewPageLabel");
        QVERIFY(label->isVisible());
        QVERIFY2(label->text().contains(page.toHtmlEscaped()), qPrintable(label->text()));
        emit label->linkActivated("copy");
        QCOMPARE(QGuiApplication::clipboard()->text(), page);

        tools.Launcher.SetOpener([](const QUrl&) { return true; });
        QVERIFY(QDir(QFileInfo(page).absolutePath()).removeRecursively());
        tools.PreviewInBrowser();
        QCOMPARE(fixture.toolkit.boxes.size(), std::size_t{1});
        QVERIFY(QFile::exists(tools.Launcher.PagePath()));
        QVERIFY(label->text().contains(tools.Launcher.PagePath().toHtmlEscaped()));
    }

    void checksTheLinksOfTheOutline()
    {
        SiteFixture site;
        Form1Fixture fixture;
        QVERIFY(fixture.form->LoadDocumentFrom(site.tree.toStdString()));
        PublishTools& tools = ToolsOf(*fixture.form);
        QStringList asked;
        tools.AskSiteFolder = [&](const QString& treePath, const QString& start) {
            asked << treePath + " from " + start;
            return site.site;
        };
        QTest::keyClick(fixture.form.get(), Qt::Key_F7);
        QCOMPARE(asked, QStringList({site.tree + " from " + site.dir.path()}));
        QVERIFY(tools.Panel->isVisible());
        QCOMPARE(tools.Panel->Rows(),
                 QStringList({"3 error \"gone.html\": no such file in the site folder",
                              "4 error \"javascript:go()\": a javascript: URL runs a script instead of opening a page"}));
        QCOMPARE(tools.Panel->SiteLabel->text(), "Site folder: " + site.site);

        // Asked once: the next check, and a new window of a later session, know the folder.
        tools.MNviewCheck->trigger();
        QCOMPARE(asked.size(), 1);
        Form1Fixture later(true);
        QVERIFY(later.form->LoadDocumentFrom(site.tree.toStdString()));
        PublishTools& laterTools = ToolsOf(*later.form);
        laterTools.AskSiteFolder = [&](const QString&, const QString&) {
            asked << "again";
            return QString();
        };
        laterTools.CheckLinks();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(laterTools.Panel->Rows().size(), 2);
    }

    void selectsTheNodeOfADoubleClickedRow()
    {
        SiteFixture site;
        Form1Fixture fixture;
        QVERIFY(fixture.form->LoadDocumentFrom(site.tree.toStdString()));
        PublishTools& tools = ToolsOf(*fixture.form);
        tools.AskSiteFolder = [&](const QString&, const QString&) { return site.site; };
        tools.CheckLinks();
        QVERIFY(QTest::qWaitForWindowExposed(tools.Panel));
        QTreeWidget* list = tools.Panel->List;
        const QRect row = list->visualItemRect(list->topLevelItem(0));
        // A double-click, as a user makes it: a click, then the second press.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(fixture.form->TV->SelectedItem(), fixture.NodeNamed("Gone"));
        QCOMPARE(fixture.FieldsShown(), "Gone|gone.html|Missing ");

        // A node removed since the check selects nothing.
        fixture.form->TV->SetSelectedItem(fixture.NodeNamed("Script"));
        fixture.ClickDelete();
        fixture.form->TV->SetSelectedItem(fixture.NodeNamed("Home"));
        const QRect second = list->visualItemRect(list->topLevelItem(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(fixture.form->TV->SelectedItem(), fixture.NodeNamed("Home"));
    }

    // A cancelled question checks without files, and asks no more; Site Folder asks again.
    void checksWithoutASiteFolder()
    {
        SiteFixture site;
        Form1Fixture fixture;
        QVERIFY(fixture.form->LoadDocumentFrom(site.tree.toStdString()));
        PublishTools& tools = ToolsOf(*fixture.form);
        int asked = 0;
        QString answer;
        tools.AskSiteFolder = [&](const QString&, const QString&) {
            ++asked;
            return answer;
        };
        tools.CheckLinks();
        QCOMPARE(tools.Panel->Rows().size(), 1); // the script alone
        QCOMPARE(tools.Panel->SiteLabel->text(), "No site folder: the files are not checked");
        tools.CheckLinks();
        QCOMPARE(asked, 1);
        answer = site.site;
        QTest::mouseClick(tools.Panel->FolderButton, Qt::LeftButton);
        QCOMPARE(asked, 2);
        QCOMPARE(tools.Panel->Rows().size(), 2);
        // Cancelled, the folder dialog keeps the folder.
        answer.clear();
        tools.ChangeSiteFolder();
        QCOMPARE(tools.Panel->Rows().size(), 2);
    }
};

QTEST_MAIN(TestPublishTools)
#include "test_publish_tools.moc"
