// The navigation of MkDocs and Jekyll: an outline written and read back keeps its texts,
// URLs, nesting and order (and, in Jekyll's, its messages); a folder's URL survives
// MkDocs's sections; what the outline has no place for is named, never dropped silently;
// bad YAML fails at its line. The real generators build a small site from the written
// navigation, whose page prints the tree each of them read.

#include "interchange/outline_formats.h"
#include "interchange/outline_items.h"
#include "interchange/site_navigation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace ramure;

// Lets the test tables carry these types in their columns. The macro has to stand outside any
// namespace, with the full type name.
Q_DECLARE_METATYPE(ramure::OutlineFormat)
Q_DECLARE_METATYPE(ramure::Outline)

namespace {

// A plain aggregate, so that an outline can be written as nested braces. The texts go into
// std::string, so an absent one is "" and never a null pointer.
struct Entry {
    std::int32_t depth;
    const char* text;
    const char* url;
    const char* message;
};

// The entries stand in reading order with their depths, a child right after its parent and one
// deeper. That order and the depths alone make the nesting.
Outline OutlineOf(std::initializer_list<Entry> entries)
{
    Outline outline;
    for (const Entry& entry : entries) {
        OutlineItem item;
        item.depth = entry.depth;
        item.text = entry.text;
        item.url = entry.url;
        item.message = entry.message;
        outline.push_back(std::move(item));
    }
    return outline;
}

// The outline one line an item: depth, text, URL and, with messages, message.
QString Shown(const Outline& outline, bool messages)
{
    QString shown;
    for (const OutlineItem& item : outline) {
        shown += QString::number(item.depth) + "|" + QString::fromStdString(item.text) + "|"
            + QString::fromStdString(item.url);
        // MkDocs's nav cannot hold messages, so its round trip is compared without them:
        // "0|Home|index.md" instead of "0|Home|index.md|Start here".
        if (messages)
            shown += "|" + QString::fromStdString(item.message);
        shown += "\n";
    }
    return shown;
}

// A site's outline: folders with and without URLs, a page without one, texts and URLs
// that YAML reads as other than text when left plain.
Outline SiteOutline()
{
    // Left plain, "yes" would be read as a boolean, "1.5" as a number, "A: b # c" as a map with a
    // comment and "- dash" as a list. The second "Guide" bears its folder's name but is not its
    // first page, so it must stay an entry when read from MkDocs's nav.
    return OutlineOf({{0, "Home", "index.md", "Start here"},
                      {0, "Guide", "guide/index.md", ""},
                      {1, "Install", "guide/install.md", "How to"},
                      {1, "Deep", "", ""},
                      {2, "yes", "guide/yes.md", ""},
                      {2, "1.5", "guide/n.md", ""},
                      {1, "Guide", "guide/again.md", ""},
                      {0, "No page", "", "Soon"},
                      {0, "A: b # c", "a b.md", ""},
                      {0, "caf\u00e9 \u20ac \u05e9\u05dc\u05d5\u05dd", "caf\u00e9.md", "\"quoted\" 'single'"},
                      {0, "- dash", "q.php?x=1&y=2#top", ""},
                      {0, "", "empty-text.md", ""}});
}

// Gives an empty string on success and otherwise the program's whole output, so a caller that
// compares with QString() sees in the test log why the generator failed.
QString Run(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits without a time limit. A program that could not be started, one that crashed and one
    // with a nonzero exit code all count as failed.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return "<" + program + " failed: " + QString::fromUtf8(process.readAll()) + ">";
    return {};
}

// Makes the missing folders on the way, as docs/guide needs. A failed open marks the running test
// as failed but returns from here alone, so the caller goes on.
void Write(const QString& path, const std::string& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
}

QString ReadText(const QString& path)
{
    QFile file(path);
    // A file that is not there gives a text that names it, which then shows up in the caller's
    // comparison.
    if (!file.open(QIODevice::ReadOnly))
        return "<no " + path + ">";
    return QString::fromUtf8(file.readAll());
}

// The lines of text that hold more than white space.
QString WithoutBlankLines(const QString& text)
{
    // The templates leave empty lines between the items. Kept lines are not trimmed, and each ends
    // in a line break, as in Shown.
    QString kept;
    for (const QString& line : text.split('\n'))
        if (!line.trimmed().isEmpty())
            kept += line + "\n";
    return kept;
}

} // namespace

// The first tests write and read in memory through WriteOutline and ReadOutline. The last two hand
// the written navigation to the generators named by RAMURE_MKDOCS and RAMURE_JEKYLL, so that it is
// also read by something other than the project's own reader.
class TestSiteNavigation : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<OutlineFormat>("format");
        QTest::addColumn<Outline>("outline");
        const std::pair<const char*, OutlineFormat> formats[] = {{"mkdocs", OutlineFormat::MkDocs},
                                                                 {"jekyll", OutlineFormat::Jekyll}};
        // Both formats take the same outlines. What they cannot both keep is settled in the test
        // itself.
        for (const auto& [name, format] : formats) {
            QTest::addRow("%s: site", name) << format << SiteOutline();
            QTest::addRow("%s: pages", name) << format << OutlineOf({{0, "A", "a.md", ""}, {0, "B", "b.md", ""}});
            // E follows D from depth 3 straight back to 0, so three levels close at once. In
            // MkDocs each of the folders A, B and C also gets a first page for its own URL, which
            // reading has to fold back.
            QTest::addRow("%s: nested folders, each with a URL", name)
                << format
                << OutlineOf({{0, "A", "a/", ""}, {1, "B", "a/b/", ""}, {2, "C", "a/b/c/", ""}, {3, "D", "d", ""},
                              {0, "E", "e", ""}});
            QTest::addRow("%s: a folder ends the outline", name)
                << format << OutlineOf({{0, "A", "", ""}, {1, "B", "", ""}, {2, "C", "c", ""}});
        }
    }
    void roundTrip()
    {
        QFETCH(OutlineFormat, format);
        QFETCH(Outline, outline);
        const std::string written = WriteOutline(format, outline);
        Outline read;
        FileError error;
        OutlineReport report;
        // Zero means success. On failure the line and the whole written text are shown together,
        // since the line refers to that text.
        QVERIFY2(ReadOutline(format, written, {}, read, &error, &report) == 0,
                 (std::to_string(error.line) + ": " + error.description + "\n" + written).c_str());
        const bool messages = format == OutlineFormat::Jekyll;
        QCOMPARE(Shown(read, messages), Shown(outline, messages));
        // The report lists what reading left out, and a file the project wrote itself should give
        // it nothing to list.
        QVERIFY2(report.empty(), report.empty() ? "" : report.front().c_str());
        // Read back, it writes the same file.
        QCOMPARE(QString::fromStdString(WriteOutline(format, read)), QString::fromStdString(written));
    }

    void writtenForms()
    {
        // One entry of each shape: a page with a message, a folder with a URL of its own, a page
        // inside it, and an entry with neither URL nor children.
        const Outline outline =
            OutlineOf({{0, "Home", "index.md", "Hi"}, {0, "Guide", "guide/", ""}, {1, "Intro", "intro.md", ""},
                       {0, "Empty", "", ""}});
        // A MkDocs section has no URL, so the folder's becomes its first page under the same
        // title. An entry with nothing to lead to is written as an empty list.
        QCOMPARE(QString::fromStdString(WriteOutline(OutlineFormat::MkDocs, outline)),
                 QString("nav:\n"
                         "  - Home: index.md\n"
                         "  - Guide:\n"
                         "      - Guide: guide/\n"
                         "      - Intro: intro.md\n"
                         "  - Empty: []\n"));
        // Jekyll's entries are maps, so the folder keeps its URL beside its children, and an empty
        // URL, message or list of children is not written at all.
        QCOMPARE(QString::fromStdString(WriteOutline(OutlineFormat::Jekyll, outline)),
                 QString("- title: Home\n"
                         "  url: index.md\n"
                         "  message: Hi\n"
                         "- title: Guide\n"
                         "  url: guide/\n"
                         "  children:\n"
                         "    - title: Intro\n"
                         "      url: intro.md\n"
                         "- title: Empty\n"));
        // The loss is told before writing, with a count. An empty string means that nothing is
        // lost, either because the format has a place for messages or because the outline has
        // none.
        QCOMPARE(QString::fromStdString(WhatWritingLoses(OutlineFormat::MkDocs, outline)),
                 QString("MkDocs's nav has no place for messages: the 1 message of the outline is left out"));
        QVERIFY(WhatWritingLoses(OutlineFormat::Jekyll, outline).empty());
        QVERIFY(WhatWritingLoses(OutlineFormat::MkDocs, OutlineOf({{0, "A", "a", ""}})).empty());
    }

    // Files as authors keep them: a whole mkdocs.yml, pages without titles, extra keys.
    void reads_data()
    {
        QTest::addColumn<OutlineFormat>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("notes");
        // The page without a title takes its path as text. The first "Blog" page shares its
        // section's name, so its URL moves up to the section and the page disappears, while
        // "Later" without a value stays an entry without URL. The Python tag outside nav does not
        // stop the reading.
        QTest::newRow("mkdocs.yml whole")
            << OutlineFormat::MkDocs
            << QByteArray("site_name: Site\ntheme:\n  name: material\nmarkdown_extensions:\n"
                          "  - pymdownx.emoji:\n      emoji_index: !!python/name:material.extensions.emoji.twemoji\n"
                          "nav:\n  - index.md\n  - About: about.md\n  - Blog:\n    - Blog: blog/\n"
                          "    - Post: 'blog/post.md'\n  - Later:\nextra:\n  x: 1\n")
            << QString("0|index.md|index.md\n0|About|about.md\n0|Blog|blog/\n1|Post|blog/post.md\n0|Later|\n")
            << QString();
        // "Overview" differs from "Blog", so it is not folded into the section, which stays
        // without a URL. The list also stands at the top here, without a nav key.
        QTest::newRow("mkdocs: a first entry of another text stays an entry")
            << OutlineFormat::MkDocs << QByteArray("- Blog:\n  - Overview: blog/\n  - Post: p.md\n")
            << QString("0|Blog|\n1|Overview|blog/\n1|Post|p.md\n") << QString();
        QTest::newRow("mkdocs: extra keys of an entry")
            << OutlineFormat::MkDocs << QByteArray("nav:\n  - A: a.md\n  - B: b.md\n    icon: star\n")
            << QString("0|A|a.md\n0|B|b.md\n")
            << QString("3: keys of nav entries besides their title the outline has no place for, left out: icon");
        QTest::newRow("jekyll: extra keys")
            << OutlineFormat::Jekyll
            << QByteArray("# the site's menu\n- title: Home\n  url: /\n  icon: home\n- title: Docs\n  children:\n"
                          "  - title: API\n    url: /api/\n    target: _blank\n    icon: code\n")
            << QString("0|Home|/\n0|Docs|\n1|API|/api/\n")
            << QString("4: keys of navigation entries the outline has no place for, left out: icon, target");
        // A file with nothing but a comment is an empty outline. A map that lacks nav is an error
        // instead, as in badFiles.
        QTest::newRow("mkdocs: an empty file") << OutlineFormat::MkDocs << QByteArray("# nothing yet\n") << QString()
                                               << QString();
        QTest::newRow("jekyll: an empty file") << OutlineFormat::Jekyll << QByteArray("") << QString() << QString();
        // A key without a value counts as a missing key, and an empty list of children as no
        // children.
        QTest::newRow("jekyll: empty children and null fields")
            << OutlineFormat::Jekyll << QByteArray("- title: A\n  url:\n  children: []\n- title: B\n  children:\n")
            << QString("0|A|\n0|B|\n") << QString();
    }
    void reads()
    {
        QFETCH(OutlineFormat, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QFETCH(QString, notes);
        Outline read;
        FileError error;
        OutlineReport report;
        QVERIFY2(ReadOutline(format, bytes.toStdString(), {}, read, &error, &report) == 0,
                 (std::to_string(error.line) + ": " + error.description).c_str());
        // Messages are not part of this comparison, for either format.
        QCOMPARE(Shown(read, false), shown);
        QCOMPARE(report.empty() ? QString() : QString::fromStdString(report.front()), notes);
        // However many keys are left out, they share one note.
        QVERIFY(report.size() <= 1);
    }

    void badFiles_data()
    {
        QTest::addColumn<OutlineFormat>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("detail");
        // The first code stands for text the YAML reading refuses, the second for sound YAML whose
        // shape is not that of a navigation.
        const int notReadable = static_cast<int>(FailureCode::OutlineNotReadable);
        const int badField = static_cast<int>(FailureCode::OutlineBadField);
        QTest::newRow("mkdocs: a TAB indents") << OutlineFormat::MkDocs
                                               << QByteArray("nav:\n  - A: a.md\n\t- B: b.md\n") << notReadable << 3
                                               << "tab";
        QTest::newRow("jekyll: a TAB indents")
            << OutlineFormat::Jekyll << QByteArray("- title: A\n\turl: a\n") << notReadable << 2 << "tab";
        QTest::newRow("mkdocs: a list left open")
            << OutlineFormat::MkDocs << QByteArray("nav:\n  - A: [\n") << notReadable << 2 << "flow";
        QTest::newRow("mkdocs.yml without nav")
            << OutlineFormat::MkDocs << QByteArray("site_name: Site\ntheme: mkdocs\n") << badField << 1 << "nav:";
        QTest::newRow("mkdocs: nav a map")
            << OutlineFormat::MkDocs << QByteArray("site_name: S\nnav:\n  A: a.md\n") << badField << 3 << "nav:";
        QTest::newRow("mkdocs: a URL that is a map")
            << OutlineFormat::MkDocs << QByteArray("nav:\n  - A: a.md\n  - B:\n      x: y\n") << badField << 4
            << "a URL or a list";
        QTest::newRow("mkdocs: an entry that is a list")
            << OutlineFormat::MkDocs << QByteArray("nav:\n  - [a, b]\n") << badField << 2 << "a page";
        QTest::newRow("jekyll: a map at the top")
            << OutlineFormat::Jekyll << QByteArray("main:\n  - title: A\n") << badField << 1 << "a list";
        QTest::newRow("jekyll: children a text")
            << OutlineFormat::Jekyll << QByteArray("- title: A\n  children: none\n") << badField << 2 << "children";
        QTest::newRow("jekyll: a title that is a list")
            << OutlineFormat::Jekyll << QByteArray("- title: A\n- title:\n    - x\n") << badField << 3 << "title";
        // Each level's section repeats the one before ten times: 10^6 entries from 500 bytes.
        QByteArray aliases("a: &a [{A: a.md}]\n");
        // The line for b reads "b: &b [{S: *a}, {S: *a}, ...]" with ten items, the last ", " cut
        // off. Starting from one page in a, six levels from b to g give 10 to the power of 6.
        for (char level = 'b'; level <= 'g'; ++level)
            aliases += QByteArray(1, level) + ": &" + QByteArray(1, level) + " ["
                + QByteArray("{S: *").append(level - 1).append("}, ").repeated(10).chopped(2) + "]\n";
        QTest::newRow("mkdocs: aliases repeat a million entries")
            << OutlineFormat::MkDocs << aliases + "nav: *g\n" << notReadable << 2 << "aliases";
        QTest::newRow("jekyll: an entry that is a text")
            << OutlineFormat::Jekyll << QByteArray("- title: A\n- B\n") << badField << 2 << "an entry";
    }
    void badFiles()
    {
        QFETCH(OutlineFormat, format);
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        QFETCH(int, line);
        QFETCH(QString, detail);
        // Starts with an entry in it, so that the last check shows that a failed read empties the
        // outline instead of leaving the old one.
        Outline read = OutlineOf({{0, "Kept?", "", ""}});
        FileError error;
        // The code comes back twice, as the return value and in the error, and the two have to
        // agree.
        QCOMPARE(ReadOutline(format, bytes.toStdString(), {}, read, &error), code);
        QCOMPARE(error.number, code);
        QCOMPARE(error.line, line);
        // A single word is looked for, in any case, so the rest of the message may change without
        // breaking the test.
        QVERIFY2(QString::fromStdString(error.description).contains(detail, Qt::CaseInsensitive),
                 error.description.c_str());
        QVERIFY(read.empty());
    }

    void formatNames()
    {
        QCOMPARE(FormatNamed("mkdocs"), std::optional(OutlineFormat::MkDocs));
        // Letter case does not matter in a format's name, nor in the file names below.
        QCOMPARE(FormatNamed("Jekyll"), std::optional(OutlineFormat::Jekyll));
        QCOMPARE(FormatOfPath("site/mkdocs.yml"), OutlineFormat::MkDocs);
        QCOMPARE(FormatOfPath("MkDocs.YAML"), OutlineFormat::MkDocs);
        // Only mkdocs.yml tells its format by name; no extension names a generator.
        QCOMPARE(FormatOfPath("_data/navigation.yml"), OutlineFormat::TreeFile);
        QCOMPARE(FormatOfPath("menu.mkdocs"), OutlineFormat::TreeFile);
        // Whether a path is YAML is a separate question from its format: navigation.yml counts as
        // YAML here although FormatOfPath gives TreeFile for it.
        QVERIFY(IsYamlPath("_data/navigation.yml") && IsYamlPath("a.YAML") && !IsYamlPath("a.tv"));
    }

    // MkDocs builds a site whose theme prints the nav it read: the sections, their pages in
    // order, each folder's URL as its section's first page.
    void mkdocsBuildsTheNav()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const Outline outline = OutlineOf({{0, "Home", "index.md", "Start"},
                                           {0, "Guide", "guide/index.md", ""},
                                           {1, "Install", "guide/install.md", ""},
                                           {1, "Deep", "", ""},
                                           {2, "yes", "guide/yes.md", ""},
                                           {0, "caf\u00e9: \"\u20ac\"", "caf\u00e9.md", ""}});
        const QString root = folder.path();
        // With the theme's name null, MkDocs takes its templates from custom_dir alone, so the
        // page holds nothing but the printed nav.
        Write(root + "/mkdocs.yml",
              "site_name: Test\nuse_directory_urls: false\ntheme:\n  name: null\n  custom_dir: theme\n"
                  + WriteOutline(OutlineFormat::MkDocs, outline));
        // A nav entry whose page is missing gives a warning, which --strict turns into a failure,
        // so each URL of the outline gets a file under docs.
        for (const OutlineItem& item : outline)
            if (!item.url.empty())
                Write(root + "/docs/" + QString::fromStdString(item.url), "# " + item.text + "\n");
        // The macro calls itself for a section's children, one depth further down. The path is
        // printed for pages alone, so a section shows an empty last field.
        Write(root + "/theme/main.html",
              "{%- macro show(items, depth) -%}{%- for item in items -%}\n"
              "{{ depth }}|{{ item.title }}|{% if item.is_page %}{{ item.file.src_path }}{% endif %}\n"
              "{% if item.children %}{{ show(item.children, depth + 1) }}{% endif -%}\n"
              "{%- endfor -%}{%- endmacro -%}{{ show(nav, 0) }}\n");
        QCOMPARE(Run(RAMURE_MKDOCS, {"build", "--strict", "--quiet"}, root), QString());
        // The folder's URL comes back as the page "1|Guide|guide/index.md" under a section without
        // a path, and "yes" is still a text. Messages are absent, as the nav does not carry them.
        QCOMPARE(WithoutBlankLines(ReadText(root + "/site/index.html")),
                 QString("0|Home|index.md\n0|Guide|\n1|Guide|guide/index.md\n1|Install|guide/install.md\n"
                         "1|Deep|\n2|yes|guide/yes.md\n0|caf\u00e9: \"\u20ac\"|caf\u00e9.md\n"));
    }

    // Jekyll, offline, builds a page whose layout prints site.data.navigation.
    void jekyllBuildsTheNavigation()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Here the message with both kinds of quotes has to survive too, since Jekyll's entries
        // keep messages.
        const Outline outline = OutlineOf({{0, "Home", "/", "Start"},
                                           {0, "Guide", "/guide/", ""},
                                           {1, "yes", "/guide/yes.html", "it's \"so\""},
                                           {1, "Deep", "", ""},
                                           {2, "1.5", "/n.html", ""},
                                           {0, "caf\u00e9 \u20ac", "/caf\u00e9.html", ""}});
        const QString root = folder.path();
        // Jekyll offers a file in _data under its base name, so this one is read as
        // site.data.navigation.
        Write(root + "/_data/navigation.yml", WriteOutline(OutlineFormat::Jekyll, outline));
        // The include calls itself for the children. An assigned variable is shared by the whole
        // page, so a nested call overwrites "next", but it is set anew before each include, and
        // the printed depth comes from the include's own parameter.
        Write(root + "/_includes/nav.html",
              "{% for item in include.items %}{{ include.depth }}|{{ item.title }}|{{ item.url }}|{{ item.message }}\n"
              "{% if item.children %}{% assign next = include.depth | plus: 1 %}"
              "{% include nav.html items=item.children depth=next %}{% endif %}{% endfor %}\n");
        // The two dashed lines are an empty front matter. Without it Jekyll would copy the file as
        // it is and leave the tags unfilled.
        Write(root + "/index.html", "---\n---\n{% include nav.html items=site.data.navigation depth=0 %}\n");
        QCOMPARE(Run(RAMURE_JEKYLL, {"build", "--quiet", "-s", root, "-d", root + "/_site"}, root), QString());
        // The template prints in the form of Shown with messages, so the outline itself is the
        // expected text. A key that was not written prints as nothing: "1|Deep||".
        QCOMPARE(WithoutBlankLines(ReadText(root + "/_site/index.html")), Shown(outline, true));
    }
};

QTEST_GUILESS_MAIN(TestSiteNavigation)
#include "test_site_navigation.moc"
