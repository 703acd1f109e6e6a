// The HTML list as a browser reads it: the page written for an outline, opened in headless
// Chromium, gives back a document whose list is the same outline, texts, links, titles and
// nesting alike, in any script; and each entry runs in the direction of its own text.

#include "interchange/html_list.h"
#include "interchange/outline_items.h"
#include "outline/tree_control.h"
#include "treefile/mod_tv.h"

#include "interchange/outline_samples.h"
#include "support/files.h"
#include "support/tree_text.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace ramure;
using namespace ramure::testing;

namespace {

// The tree of the outline that the first list of page holds, as TreeDetail shows it, or a
// note of the failure.
std::string TreeOfPage(const std::string& page)
{
    try {
        TreeControl tree;
        BuildOutline(tree, {}, ReadHtmlList(page));
        return TreeDetail(tree);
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
        QCOMPARE(QString::fromStdString(TreeOfPage(dom.toStdString())), QString::fromStdString(written));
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

    // Hebrew, Arabic and emoji entries come back whole, and each entry shows in the direction
    // of its first letter, whichever way the page around the list runs.
    void rightToLeftAndEmoji()
    {
        TreeControl tree;
        const Node home = tree.Nodes().Add({}, {}, "index.html_Home ", "Home", 1, 2);
        tree.Nodes().Add(home, RelationshipChild, "\u05e2\u05de\u05d5\u05d3.html_\u05e9\u05dc\u05d5\u05dd ",
                         "\u05d3\u05e3 \u05d4\u05d1\u05d9\u05ea", 3);
        tree.Nodes().Add(home, RelationshipChild, "\U0001F680.html_\U0001F44D ", "\U0001F600 Emoji \U0001F3E0", 3);
        const Node arabic = tree.Nodes().Add({}, {}, "ar.html_ ", "\u0627\u0644\u0635\u0641\u062d\u0629", 1, 2);
        tree.Nodes().Add(arabic, RelationshipChild, "he.html_ ", "123 \u05e2\u05d1\u05e8\u05d9\u05ea and Latin", 3);
        Check(tree, "scripts.html");

        // The page, with a script that lists each entry's direction as the browser lays it out.
        const std::string shown = "<pre id=\"shown\"></pre><script>"
                                  "for (const a of document.querySelectorAll('a'))"
                                  " document.getElementById('shown').textContent +="
                                  " getComputedStyle(a).direction + ' ' + a.textContent + '\\n';</script>\n";
        const std::string page = WriteHtmlList(CollectOutline(tree));
        const QString expected = "ltr Home\nrtl \u05d3\u05e3 \u05d4\u05d1\u05d9\u05ea\nltr \U0001F600 Emoji \U0001F3E0\n"
                                 "rtl \u0627\u0644\u0635\u0641\u062d\u0629\nrtl 123 \u05e2\u05d1\u05e8\u05d9\u05ea and Latin\n";
        for (const char* html : {"<html>", "<html dir=\"rtl\">"}) {
            std::string laidOut = page;
            laidOut.replace(laidOut.find("<html>"), 6, html);
            laidOut.insert(laidOut.find("</body>"), shown);
            const QString path = dir.filePath("directions.html");
            WriteBytes(path, QByteArray::fromStdString(laidOut));
            const QString dom = QString::fromUtf8(BrowserDom(path));
            const qsizetype start = dom.indexOf("<pre id=\"shown\">");
            QVERIFY2(start >= 0, qPrintable(dom.left(300)));
            const qsizetype text = dom.indexOf('>', start) + 1;
            QCOMPARE(dom.mid(text, dom.indexOf("</pre>", text) - text), expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestHtmlListBrowser)
#include "test_html_list_browser.moc"
