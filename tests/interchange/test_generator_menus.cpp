// Hugo menus and Docusaurus sidebars: a written menu builds in Hugo itself to the same
// entries, nesting and order; a written sidebar has the shape Docusaurus documents; the
// readers nest and order as the generators do, fail at the line to blame and name in one
// warning what they leave out.

#include "interchange/outline_formats.h"
#include "interchange/outline_items.h"
#include "outline/node_key.h"
#include "outline/tree_control.h"
#include "treefile/mod_tv.h"

#include <nlohmann/json.hpp>

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <set>
#include <sstream>

using namespace ramure;

// Lets the enum be a column type for addColumn and QFETCH. It has to stand outside every namespace
// and before the first use.
Q_DECLARE_METATYPE(ramure::OutlineFormat)

namespace {

// The outline as one line an item: depth, text, URL and message.
std::string Dump(const Outline& outline)
{
    // The Hugo template in this test prints the same line format, so the two texts can be compared
    // directly. A child at depth 1 with a URL and no message gives "1|Child|c.html|".
    std::string out;
    for (const OutlineItem& item : outline)
        out += std::to_string(item.depth) + "|" + item.text + "|" + item.url + "|" + item.message + "\n";
    return out;
}

// Takes all four fields without defaults, so an empty URL or message is always visible where it is
// used.
OutlineItem Item(std::int32_t depth, std::string text, std::string url, std::string message)
{
    OutlineItem item;
    item.depth = depth;
    item.text = std::move(text);
    item.url = std::move(url);
    item.message = std::move(message);
    return item;
}

// The example site, with texts that TOML, YAML and HTML must escape.
Outline SampleOutline()
{
    // A failed load gives an empty outline, not a failure here; the Hugo test checks the size so
    // that it cannot pass on nothing.
    TreeControl tree;
    if (MOD_tv::LoadTree(tree, RAMURE_SOURCE_DIR "/examples/site.tv") != 0)
        return {};
    Outline outline = CollectOutline(tree);
    // These three entries form one branch at depths 0, 1 and 2: a folder with a URL, a folder
    // without one, and a page. The sidebar test relies on their being last and in this order.
    outline.push_back(Item(0, "Quotes \"and\" \\ & <b> + 'x'", "q.html?a=1&b=2", "Ça « va » \U0001F600"));
    outline.push_back(Item(1, "Deeper", "", ""));
    outline.push_back(Item(2, "Deepest", "https://example.org/x_y", "last"));
    return outline;
}

// Binary mode keeps line ends as written. A file that cannot be opened gives an empty string,
// which then fails the comparison in the caller.
std::string ReadFile(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const QString& path, const std::string& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before Hugo starts.
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

// The text of Go's HTML escapes: the named ones and numeric references.
std::string Unescaped(const std::string& html)
{
    // Goes through the text once and never reads its own output again, so "&amp;lt;" becomes
    // "&lt;" and not "<".
    std::string out;
    for (std::size_t at = 0; at < html.size(); ++at) {
        if (html[at] != '&') {
            out += html[at];
            continue;
        }
        const std::size_t end = html.find(';', at);
        // The name is what stands between the ampersand and the semicolon: "&#39;" gives "#39",
        // whose digits are the code of the apostrophe.
        const std::string name = html.substr(at + 1, end - at - 1);
        if (name == "amp")
            out += '&';
        else if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "quot")
            out += '"';
        else if (name.starts_with("#"))
            out += static_cast<char>(std::stoi(name.substr(1)));
        // Moves to the semicolon; the loop's own step then goes past it.
        at = end;
    }
    return out;
}

// Checks an item of a written sidebar against the fields Docusaurus documents for a link
// (type, label, href; description, key, className, customProps, autoAddBaseUrl), a
// category (type, label, items; description, link, collapsed, collapsible, key, className,
// customProps) and an html item (type, value; defaultStyle, className, key).
std::string ShapeProblem(const nlohmann::json& item)
{
    // An empty result means that the item is well formed. Otherwise the text names the first
    // problem and dumps the item, so that the failed comparison shows where to look. The order of
    // the tests matters, since a field may be read only once it is known to be there.
    if (!item.is_object() || !item.contains("type") || !item["type"].is_string())
        return "no type: " + item.dump();
    const std::string type = item["type"];
    // An html item has no label, so it is settled here, before the label is demanded.
    if (type == "html") {
        if (!item.contains("value") || !item["value"].is_string())
            return "no value: " + item.dump();
        for (const auto& [name, value] : item.items())
            if (name != "type" && name != "value" && name != "defaultStyle" && name != "className" && name != "key")
                return "undocumented field " + name + ": " + item.dump();
        return {};
    }
    // Starts with the fields that links and categories share; each branch below adds its own. A
    // field of the other type, such as href on a category, is therefore reported as undocumented.
    std::set<std::string> allowed = {"type", "label", "description", "key", "className", "customProps"};
    if (!item.contains("label") || !item["label"].is_string())
        return "no label: " + item.dump();
    if (item.contains("description") && !item["description"].is_string())
        return "description not a string: " + item.dump();
    if (item.contains("customProps") && !item["customProps"].is_object())
        return "customProps not an object: " + item.dump();
    if (type == "link") {
        allowed.insert({"href", "autoAddBaseUrl"});
        if (!item.contains("href") || !item["href"].is_string())
            return "no href: " + item.dump();
    } else if (type == "category") {
        allowed.insert({"items", "link", "collapsed", "collapsible"});
        if (!item.contains("items") || !item["items"].is_array())
            return "no items: " + item.dump();
        // Goes down into the children and passes up the first problem found, so one call covers a
        // whole branch.
        for (const auto& child : item["items"])
            if (std::string problem = ShapeProblem(child); !problem.empty())
                return problem;
    } else {
        return "unknown type: " + item.dump();
    }
    // Has to come after the branches, when the set is complete for this type.
    for (const auto& [name, value] : item.items())
        if (!allowed.contains(name))
            return "undocumented field " + name + ": " + item.dump();
    return {};
}

} // namespace

class TestGeneratorMenus : public QObject {
    Q_OBJECT

private slots:
    // Hugo builds a site from the written menu, TOML or YAML; a template prints its tree,
    // which gives back the outline.
    void hugoBuildsTheWrittenMenu_data()
    {
        QTest::addColumn<OutlineFormat>("format");
        QTest::addColumn<QString>("config");
        // The file name goes with the format because Hugo chooses its parser by the extension.
        QTest::newRow("toml") << OutlineFormat::Hugo << "config.toml";
        QTest::newRow("yaml") << OutlineFormat::HugoYaml << "config.yaml";
    }
    void hugoBuildsTheWrittenMenu()
    {
        QFETCH(OutlineFormat, format);
        QFETCH(QString, config);
        const Outline outline = SampleOutline();
        // Guards against a sample that did not load: an empty menu would build and compare equal
        // to an empty outline.
        QVERIFY(outline.size() > 5);
        QTemporaryDir site;
        QVERIFY(site.isValid());
        // The settings go before the menu. In TOML, a key that follows a table header belongs to
        // that table, so after the menu they would become fields of its last entry. The kinds
        // turned off are pages the test does not read.
        const std::string settings = format == OutlineFormat::Hugo
            ? "baseURL = \"https://example.org/\"\ndisableKinds = [\"taxonomy\", \"term\", \"RSS\", \"sitemap\", \"404\"]\n"
            : "baseURL: \"https://example.org/\"\ndisableKinds: [\"taxonomy\", \"term\", \"RSS\", \"sitemap\", \"404\"]\n";
        WriteFile(site.filePath(config), settings + WriteOutline(format, outline));
        QVERIFY(QDir(site.path()).mkpath("layouts/partials"));
        // The page starts each top entry at depth 0, and the partial calls itself for the children
        // with depth plus 1. Hugo itself thus does the nesting and ordering that is compared. The
        // message is read back from the entry's Title.
        WriteFile(site.filePath("layouts/index.html"),
                  "{{ range .Site.Menus.main }}{{ partial \"entry.html\" (dict \"entry\" . \"depth\" 0) }}{{ end }}");
        WriteFile(site.filePath("layouts/partials/entry.html"),
                  "{{ .depth }}|{{ .entry.Name }}|{{ .entry.URL }}|{{ .entry.Title }}\n"
                  "{{ $depth := add .depth 1 }}{{ range .entry.Children }}"
                  "{{ partial \"entry.html\" (dict \"entry\" . \"depth\" $depth) }}{{ end }}");
        QProcess hugo;
        hugo.setWorkingDirectory(site.path());
        // Cache and output both stay inside the temporary folder: "public" is relative to the
        // working directory set above.
        hugo.start(RAMURE_HUGO, {"--quiet", "--cacheDir", site.filePath("cache"), "--destination", "public"});
        // Waits at most two minutes. It is also false when the program could not be started, so
        // the exit code below is read only after a real run.
        QVERIFY(hugo.waitForFinished(120000));
        QVERIFY2(hugo.exitCode() == 0, hugo.readAllStandardError().constData());
        // Hugo's templates escape HTML as they print, so the escapes are undone before the
        // comparison with the plain outline.
        QCOMPARE(QString::fromStdString(Unescaped(ReadFile(site.filePath("public/index.html")))),
                 QString::fromStdString(Dump(outline)));
    }

    // Every item of a written sidebar has a documented shape; a folder with a URL starts
    // with its folder link.
    void docusaurusSidebarHasTheDocumentedShape()
    {
        // Parsed by a JSON library and not by the project's reader, so an error shared by writer
        // and reader would still show.
        const std::string written = WriteOutline(OutlineFormat::Docusaurus, SampleOutline());
        const nlohmann::json sidebar = nlohmann::json::parse(written);
        QVERIFY(sidebar.is_array());
        for (const auto& item : sidebar)
            QCOMPARE(QString::fromStdString(ShapeProblem(item)), QString());
        QCOMPARE(sidebar[0]["type"], "category");
        // The folder's own page is written as its first child and marked with folderLink. The
        // docusaurus row of readersNestAndOrder shows the way back: such a child becomes the
        // category's URL, not an entry.
        QCOMPARE(sidebar[0]["items"][0]["href"], "index.html");
        QCOMPARE(sidebar[0]["items"][0]["customProps"]["folderLink"], true);
        // The entry without a URL, below the folder of quotes.
        const nlohmann::json& deeper = sidebar.back()["items"][1];
        // Index 1 because index 0 is the folder link of the quotes entry. "Deeper" has no URL and
        // so no such link: its first item is already its real child, which must not carry the
        // mark.
        QCOMPARE(deeper["type"], "category");
        QCOMPARE(deeper["items"][0]["href"], "https://example.org/x_y");
        QVERIFY(!deeper["items"][0].contains("customProps"));
    }

    // Entries nest by their parents wherever they stand in the file, and go by weight,
    // those without one last, then in the file's order.
    void readersNestAndOrder_data()
    {
        QTest::addColumn<OutlineFormat>("format");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("expected");
        // "Child" names its parent before that parent appears, and by identifier "top", not by
        // name "Top". At the top, weights 10 and 20 come first and the entry without one last.
        // Below Top, weight 1 leads, and the two entries of weight 5 keep the order of the file.
        QTest::newRow("hugo")
            << OutlineFormat::Hugo
            << "[[menus.main]]\nname = \"Child\"\nparent = \"top\"\nurl = \"c.html\"\nweight = 5\n"
               "[[menus.main]]\nname = \"Unweighted\"\n"
               "[[menus.main]]\nidentifier = \"top\"\nname = \"Top\"\ntitle = \"T\"\nweight = 20\n"
               "[[menus.main]]\nname = \"First\"\nweight = 10\n"
               "[[menus.main]]\nname = \"Sibling\"\nparent = \"top\"\nweight = 1\n"
               "[[menus.main]]\nname = \"Same weight\"\nparent = \"top\"\nweight = 5\n"
            << "0|First||\n0|Top||T\n1|Sibling||\n1|Child|c.html|\n1|Same weight||\n0|Unweighted||\n";
        // Without an identifier, an entry is found by its name, so "parent: Top" works. The row
        // also covers the key "menu" where other rows use "menus", and an unrelated setting before
        // it.
        QTest::newRow("hugo-yaml")
            << OutlineFormat::HugoYaml
            << "title: x\nmenu:\n  main:\n    - name: Child\n      parent: Top\n    - name: Top\n      weight: 2\n"
               "      url: \"t.html\"\n    - name: First\n      weight: 1\n"
            << "0|First||\n0|Top|t.html|\n1|Child||\n";
        // Covers the shapes an item may take: a bare string becomes the text of an entry without
        // URL, a doc uses its label, and an object with a single list, "Short", is a category in
        // short form. A link's description becomes the message.
        QTest::newRow("docusaurus")
            << OutlineFormat::Docusaurus
            << "{\"docs\": [\"intro\", {\"type\": \"category\", \"label\": \"Guides\", \"items\": [\n"
               "  {\"type\": \"link\", \"label\": \"Guides\", \"href\": \"/g\", \"customProps\": {\"folderLink\": true}},\n"
               "  {\"type\": \"doc\", \"id\": \"a\", \"label\": \"A\"},\n"
               "  {\"Short\": [{\"type\": \"link\", \"label\": \"L\", \"href\": \"l.html\", \"description\": \"D\"}]}]}]}"
            << "0|intro||\n0|Guides|/g|\n1|A||\n1|Short||\n2|L|l.html|D\n";
        // The text inside the tags becomes the entry's text and a span's title its message, both
        // with their HTML escapes undone.
        QTest::newRow("docusaurus: pages without a URL")
            << OutlineFormat::Docusaurus
            << "[{\"type\": \"html\", \"value\": \"a &amp; &lt;b&gt;\"},\n"
               " {\"type\": \"html\", \"value\": \"<span title=\\\"say &quot;hi&quot;\\\">x</span>\", \"defaultStyle\": true}]"
            << "0|a & <b>||\n0|x||say \"hi\"\n";
    }
    void readersNestAndOrder()
    {
        QFETCH(OutlineFormat, format);
        QFETCH(QString, bytes);
        QFETCH(QString, expected);
        Outline outline;
        FileError error;
        // On a failure, the reader's own description is shown in place of a bare false.
        QVERIFY2(ReadOutline(format, bytes.toStdString(), {}, outline, &error) == 0, error.description.c_str());
        QCOMPARE(QString::fromStdString(Dump(outline)), expected);
    }

    // What the outline has no place for is named, all in one warning at its first line.
    void leftOutFieldsAreNamedOnce_data()
    {
        QTest::addColumn<OutlineFormat>("format");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("warning");
        QTest::newRow("hugo")
            << OutlineFormat::Hugo
            << "[menus]\nfooter = []\n[[menus.main]]\nname = \"A\"\npre = \"<i>\"\n[menus.main.params]\nx = 1\n"
               "[[menus.main]]\nname = \"B\"\npre = \"<i>\"\npost = \"!\"\n"
            << "2: the outline has no place for menus.footer, params, post, pre; left out";
        QTest::newRow("hugo-yaml") << OutlineFormat::HugoYaml
                                   << "menus:\n  main:\n    - name: A\n      pageRef: /a\n      params: {x: 1}\n"
                                   << "4: the outline has no place for pageRef, params; left out";
        // An html item that holds only a tag has no text to keep and is named here, while those
        // with text are read as entries.
        QTest::newRow("docusaurus")
            << OutlineFormat::Docusaurus
            << "[\n{\"type\": \"link\", \"label\": \"A\", \"href\": \"a\", \"className\": \"x\"},\n"
               "{\"type\": \"category\", \"label\": \"C\", \"collapsed\": true, \"link\": {\"type\": \"generated-index\"},"
               " \"items\": [{\"type\": \"autogenerated\", \"dirName\": \".\"}, {\"type\": \"link\", \"label\": \"B\","
               " \"href\": \"b\", \"customProps\": {\"icon\": 1}}, {\"type\": \"html\", \"value\": \"<hr>\"}]}\n]"
            << "2: the outline has no place for a category's link, autogenerated items, className, collapsed, "
               "customProps, html items; left out";
    }
    void leftOutFieldsAreNamedOnce()
    {
        QFETCH(OutlineFormat, format);
        QFETCH(QString, bytes);
        QFETCH(QString, warning);
        Outline outline;
        FileError error;
        OutlineReport report;
        QVERIFY2(ReadOutline(format, bytes.toStdString(), {}, outline, &error, &report) == 0,
                 error.description.c_str());
        // One warning for the whole input, however many fields it names.
        QCOMPARE(report.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(report[0]), warning);
        // Leaving fields out does not stop the read: the entries themselves are still there.
        QVERIFY(!outline.empty());
    }

    // Bad input fails once, at the line to blame, and leaves no outline.
    void badInputFailsAtItsLine_data()
    {
        QTest::addColumn<OutlineFormat>("format");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("detail");
        const int notReadable = static_cast<int>(FailureCode::OutlineNotReadable);
        const int badField = static_cast<int>(FailureCode::OutlineBadField);
        const int noList = static_cast<int>(FailureCode::OutlineHoldsNoList);
        QTest::newRow("hugo: a key given twice")
            << OutlineFormat::Hugo << "[[menus.main]]\nname = \"A\"\n\nname = \"B\"\n" << notReadable << 4
            << "already exists";
        QTest::newRow("hugo: not TOML") << OutlineFormat::Hugo << "[[menus.main]]\nname = \n" << notReadable << 2 << "";
        // The line is 3, where the entry begins, and not 5, where its parent is named.
        QTest::newRow("hugo: a missing parent")
            << OutlineFormat::Hugo << "[[menus.main]]\nname = \"A\"\n[[menus.main]]\nname = \"B\"\nparent = \"Z\"\n"
            << badField << 3 << "the parent \"Z\" is no entry's identifier";
        QTest::newRow("hugo: parents in a circle")
            << OutlineFormat::Hugo
            << "[[menus.main]]\nname = \"R\"\n[[menus.main]]\nname = \"A\"\nparent = \"B\"\n"
               "[[menus.main]]\nname = \"B\"\nparent = \"A\"\n"
            << badField << 3 << "the parents of \"A\" run in a circle";
        QTest::newRow("hugo: an identifier twice")
            << OutlineFormat::Hugo
            << "[[menus.main]]\nidentifier = \"a\"\nname = \"A\"\n[[menus.main]]\nidentifier = \"a\"\nname = \"B\"\n"
            << badField << 4 << "line 1";
        QTest::newRow("hugo: a weight in words")
            << OutlineFormat::Hugo << "[[menus.main]]\nname = \"A\"\nweight = \"ten\"\n" << badField << 3
            << "weight, a whole number";
        QTest::newRow("hugo: more entries than toml11 reads in time")
            << OutlineFormat::Hugo << QString("[[menus.main]]\nname = \"A\"\n").repeated(5001) << notReadable << 10001
            << "more than 5000 tables of arrays";
        QTest::newRow("hugo: no menu") << OutlineFormat::Hugo << "title = \"x\"\n" << noList << 0 << "menus.main";
        // The bracket is still open when the text ends, so the line is 4, just after the third and
        // last line of text.
        QTest::newRow("hugo-yaml: not YAML")
            << OutlineFormat::HugoYaml << "menus:\n  main:\n    - name: [a\n" << notReadable << 4 << "";
        QTest::newRow("hugo-yaml: a missing parent")
            << OutlineFormat::HugoYaml << "menus:\n  main:\n    - name: A\n    - name: B\n      parent: Z\n" << badField
            << 4 << "\"Z\"";
        QTest::newRow("hugo-yaml: a name that is a list")
            << OutlineFormat::HugoYaml << "menus:\n  main:\n    - name: [1, 2]\n" << badField << 3 << "name, a string";
        // Depth has to be refused with a number of its own; a reader that simply recursed could
        // run out of stack on this input.
        QTest::newRow("hugo-yaml: brackets without end")
            << OutlineFormat::HugoYaml << "menus: " + QString(100000, '[') << static_cast<int>(FailureCode::OutlineTooDeep)
            << 1 << "";
        QTest::newRow("docusaurus: not JSON")
            << OutlineFormat::Docusaurus << "[\n{\"type\": \"link\",\n}\n]" << notReadable << 3 << "syntax error";
        QTest::newRow("docusaurus: a link without href")
            << OutlineFormat::Docusaurus << "[\n{\"type\": \"link\", \"label\": \"A\"},\n{\"type\": \"link\"}]" << badField
            << 2 << "no href";
        QTest::newRow("docusaurus: an unknown type")
            << OutlineFormat::Docusaurus
            << "[{\"type\": \"category\", \"label\": \"C\", \"items\": [\n\n{\"type\": \"page\"}]}]" << badField << 3
            << "\"page\"";
        QTest::newRow("docusaurus: items not a list")
            << OutlineFormat::Docusaurus << "[\n{\"type\": \"category\", \"label\": \"C\", \"items\": {}}]" << badField
            << 2 << "items, an array";
        QTest::newRow("docusaurus: a number") << OutlineFormat::Docusaurus << "42" << badField << 0 << "array";
        QTest::newRow("docusaurus: nested beyond the levels")
            << OutlineFormat::Docusaurus
            << QString("[") + QString("{\"type\": \"category\", \"label\": \"C\", \"items\": [").repeated(1001)
                + QString("]}").repeated(1001) + "]"
            << static_cast<int>(FailureCode::OutlineTooDeep) << 1 << "";
    }
    void badInputFailsAtItsLine()
    {
        QFETCH(OutlineFormat, format);
        QFETCH(QString, bytes);
        QFETCH(int, number);
        QFETCH(int, line);
        QFETCH(QString, detail);
        // Starts with an entry so that the last check proves that a failed read clears the outline
        // the caller passed in.
        Outline outline{Item(0, "left over", "", "")};
        FileError error;
        QCOMPARE(ReadOutline(format, bytes.toStdString(), {}, outline, &error), number);
        QCOMPARE(error.line, line);
        // Only part of the description is compared. An empty detail is contained in every text, so
        // those rows check the number and the line alone.
        QVERIFY2(QString::fromStdString(error.description).contains(detail), error.description.c_str());
        QVERIFY(outline.empty());
    }
};

// Gives the tests a core application without a screen, enough for the process that runs Hugo.
QTEST_GUILESS_MAIN(TestGeneratorMenus)
#include "test_generator_menus.moc"
