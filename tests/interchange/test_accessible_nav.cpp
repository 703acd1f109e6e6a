// The accessible navigation as written: its structure for each kind of entry, what it
// escapes and refuses, the page marked current with its folders open, and the widths its
// stylesheet takes.

#include "interchange/accessible_nav.h"
#include "interchange/outline_formats.h"

#include <QtTest>

using namespace ramure;

namespace {

OutlineItem Item(std::int32_t depth, std::string text, std::string url = {}, std::string message = {})
{
    OutlineItem item;
    item.depth = depth;
    item.text = std::move(text);
    item.url = std::move(url);
    item.message = std::move(message);
    return item;
}

// A document, a folder with its own page holding a folder without one, and an entry
// without URL after them.
const Outline kOutline = {
    Item(0, "Home", "index.html", "Welcome"), Item(0, "Articles", "articles.html"),
    Item(1, "Travel"),                       Item(2, "Lisbon", "lisbon.html"),
    Item(1, "Web", "web.html"),              Item(0, "Notes"),
};

} // namespace

class TestAccessibleNav : public QObject {
    Q_OBJECT

private slots:
    // The whole fragment, without its stylesheet and script: each folder a <details> whose
    // <summary> names it, its own page first inside it, and texts without URL left as text.
    void structure()
    {
        NavOptions options;
        options.style = NavStyle::None;
        options.script = false;
        QCOMPARE(QString::fromStdString(WriteAccessibleNav(kOutline, options)),
                 QString("<nav class=\"ramure-nav\" aria-label=\"Site\">\n"
                         "<details class=\"ramure-nav-menu\">\n<summary dir=\"auto\">Site</summary>\n<ul>\n"
                         "  <li><a dir=\"auto\" href=\"index.html\" title=\"Welcome\">Home</a></li>\n"
                         "  <li><details>\n"
                         "    <summary><span dir=\"auto\">Articles</span></summary>\n"
                         "    <ul>\n"
                         "      <li><a dir=\"auto\" href=\"articles.html\">Articles</a></li>\n"
                         "      <li><details>\n"
                         "        <summary><span dir=\"auto\">Travel</span></summary>\n"
                         "        <ul>\n"
                         "          <li><a dir=\"auto\" href=\"lisbon.html\">Lisbon</a></li>\n"
                         "        </ul>\n"
                         "      </details></li>\n"
                         "      <li><a dir=\"auto\" href=\"web.html\">Web</a></li>\n"
                         "    </ul>\n"
                         "  </details></li>\n"
                         "  <li><span dir=\"auto\">Notes</span></li>\n"
                         "</ul>\n</details>\n</nav>\n"));
        // The same through the shared door, with the stylesheet and the script.
        const std::string whole = WriteOutline(OutlineFormat::Nav, kOutline);
        QVERIFY(whole.starts_with("<style>\n.ramure-nav"));
        QVERIFY(whole.find("@media (min-width: 48em)") != std::string::npos);
        QVERIFY(whole.ends_with("</script>\n"));
        QVERIFY(whole.find("role=") == std::string::npos);
    }

    // A URL that may run code shows as text, folder or not; the texts, messages and the
    // label are escaped.
    void unsafeLinksAndEscaping()
    {
        const Outline outline = {Item(0, "<b>A & B</b>", "javascript:alert(1)", "\"x\""),
                                 Item(1, "Data", "DATA:text/html,x"), Item(0, "Mail", "mailto:a@b.c?s=\"q\"")};
        NavOptions options;
        options.label = "Main \"menu\" <1>";
        options.style = NavStyle::Linked;
        options.stylesheetHref = "css/nav \".css";
        const std::string nav = WriteAccessibleNav(outline, options);
        QVERIFY(nav.starts_with("<link rel=\"stylesheet\" href=\"css/nav &quot;.css\">\n"));
        QVERIFY(nav.find("aria-label=\"Main &quot;menu&quot; &lt;1&gt;\"") != std::string::npos);
        QVERIFY(nav.find("<summary dir=\"auto\">Main \"menu\" &lt;1&gt;</summary>") != std::string::npos);
        QVERIFY(nav.find("<summary><span dir=\"auto\" title=\"&quot;x&quot;\">&lt;b&gt;A &amp; B&lt;/b&gt;</span>")
                != std::string::npos);
        QVERIFY(nav.find("javascript:") == std::string::npos);
        QVERIFY(nav.find("<li><span dir=\"auto\">Data</span></li>") != std::string::npos);
        QVERIFY(nav.find("href=\"mailto:a@b.c?s=&quot;q&quot;\"") != std::string::npos);
    }

    // --current marks each link to the page and opens the folders around it, and only those.
    void currentPage()
    {
        NavOptions options;
        options.current = "lisbon.html";
        const std::string nav = WriteAccessibleNav(kOutline, options);
        QVERIFY(nav.find("href=\"lisbon.html\" aria-current=\"page\">Lisbon") != std::string::npos);
        std::size_t opened = 0;
        for (std::size_t at = nav.find("<details open>"); at != std::string::npos; at = nav.find("<details open>", at + 1))
            ++opened;
        QCOMPARE(opened, std::size_t(2)); // Articles and Travel; the menu itself stays folded
        QVERIFY(nav.find("<details class=\"ramure-nav-menu\">") != std::string::npos);
        options.current = "articles.html"; // a folder's own page opens that folder
        const std::string folder = WriteAccessibleNav(kOutline, options);
        QVERIFY(folder.find("<li><details open>\n    <summary><span dir=\"auto\">Articles") != std::string::npos);
        QVERIFY(folder.find("<details open>\n        <summary><span dir=\"auto\">Travel") == std::string::npos);
    }

    void breakpoints_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<bool>("taken");
        QTest::newRow("em") << "48em" << true;
        QTest::newRow("fraction") << "37.5rem" << true;
        QTest::newRow("px") << "600px" << true;
        QTest::newRow("no unit") << "600" << false;
        QTest::newRow("zero") << "0em" << false;
        QTest::newRow("negative") << "-5em" << false;
        QTest::newRow("bare point") << "5.em" << false;
        QTest::newRow("other unit") << "5cm" << false;
        QTest::newRow("css beyond") << "1px){}*{x:y" << false;
        QTest::newRow("empty") << "" << false;
    }
    void breakpoints()
    {
        QFETCH(QString, width);
        QFETCH(bool, taken);
        QCOMPARE(IsNavBreakpoint(width.toStdString()), taken);
    }
};

QTEST_GUILESS_MAIN(TestAccessibleNav)
#include "test_accessible_nav.moc"
