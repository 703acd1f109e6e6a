// The HTML list as a browser reads it: the page written for an outline, opened in headless
// Chromium, gives back a document whose list is the same outline, texts, links, titles and
// nesting alike.

#include "interchange/html_list.h"
#include "interchange/outline_items.h"
#include "outline/tree_control.h"
#include "treefile/mod_tv.h"

#include "interchange/outline_samples.h"
#include "support/files.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace ramure;
using namespace ramure::testing;

namespace {

// The tree file of the outline that the first list of page holds, or a note of the failure.
std::string TreeOfPage(const std::string& page)
{
    try {
        TreeControl tree;
        BuildOutline(tree, {}, ReadHtmlList(page));
        return TreeFileBytes(tree);
    } catch (const std::exception& failure) {
        return std::string("<not read: ") + failure.what() + ">";
    }
}

} // namespace

class TestHtmlListBrowser : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;

    // The document Chromium builds from the page at path, serialized.
    QByteArray BrowserDom(const QString& path)
    {
        QProcess browser;
        browser.start(RAMURE_CHROMIUM, {"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                                        "--user-data-dir=" + dir.filePath("profile"), "--dump-dom",
                                        QUrl::fromLocalFile(path).toString()});
        if (!browser.waitForFinished(120000) || browser.exitCode() != 0)
            return "<chromium failed: " + browser.readAllStandardError() + ">";
        return browser.readAllStandardOutput();
    }

    void Check(TreeControl& tree, const QString& name)
    {
        const std::string page = WriteHtmlList(CollectOutline(tree));
        const QString path = dir.filePath(name);
        WriteBytes(path, QByteArray::fromStdString(page));
        const QByteArray dom = BrowserDom(path);
        QVERIFY2(dom.contains("<ul>"), dom.left(300).constData());
        const std::string written = TreeOfPage(page);
        QCOMPARE(QString::fromLatin1(TreeOfPage(dom.toStdString())), QString::fromLatin1(written));
        // What comes back holds what went out: texts, parents and keys (the images are Add's).
        TreeControl back;
        BuildOutline(back, {}, ReadHtmlList(dom.toStdString()));
        for (std::int32_t index = 1; index <= tree.Nodes().Count(); ++index) {
            const Node before = tree.Nodes().Item(index);
            const Node after = back.Nodes().Item(index);
            QCOMPARE(after.Text(), before.Text());
            QCOMPARE(after.Key(), before.Key());
            QCOMPARE(after.Parent().IsEmpty() ? std::string() : after.Parent().Key(),
                     before.Parent().IsEmpty() ? std::string() : before.Parent().Key());
        }
        QCOMPARE(back.Nodes().Count(), tree.Nodes().Count());
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void exampleSite()
    {
        TreeControl tree;
        QCOMPARE(MOD_tv::LoadTree(tree, RAMURE_SOURCE_DIR "/examples/site.tv"), 0);
        Check(tree, "site.html");
    }

    void randomOutline()
    {
        TreeControl tree;
        BuildRandomOutline(tree, 7, 200);
        Check(tree, "random.html");
    }
};

QTEST_GUILESS_MAIN(TestHtmlListBrowser)
#include "test_html_list_browser.moc"
