/*
 * Checks that WriteMenuScript turns an outline into JavaScript calls that build the same menu.
 * Each test fills its own TreeControl through Root, Child or AddThreeLevels, exports it to a
 * string in memory and compares the script with the expected text, so no state passes between
 * tests. The two tests of awkward fields go further: they pass the exported bytes to RunMenuScript
 * and compare the menu Node.js builds with the field put in. Their rows come from AddFieldRows and
 * AddBeyondCodePageRows, after the class. The failure tests check the line reported and that the
 * target string keeps its old content.
 */
#include "export/menu_run.h"
#include "export/menu_script.h"
#include "files/fichiers.h"
#include "platform/code_page.h"
#include "platform/text_stream.h"
#include "support/tree_text.h"

#include <QtTest>

using namespace ramure;
using namespace ramure::testing;

// QFETCH and addColumn carry the encoding through QVariant, which needs the type declared to Qt.
// The macro specialises a Qt template, so it must stand outside every namespace.
Q_DECLARE_METATYPE(ramure::MenuEncoding)

namespace {

// Writes tree to a string and returns the script's bytes, encoded as asked. The text returned when
// the stream's encoding was not put back matches no expected script, so the caller's comparison
// fails and shows it. In that case result is left as it was, which is why callers start it at -1.
std::string Export(const TreeControl& tree, std::int32_t* result = nullptr,
                   MenuEncoding encoding = MenuEncoding::CodePage)
{
    std::string bytes;
    auto stream = MemoryWriter(bytes);
    const std::int32_t written = WriteMenuScript(tree, *stream, nullptr, encoding);
    // The stream is given back in its own encoding.
    if (stream->Encoding() != TextEncoding::CodePage)
        return "<the stream stays in the script's encoding>";
    // The stream is closed before bytes is read, since the string is the stream's target.
    stream->Close();
    if (result)
        *result = written;
    return bytes;
}

// The statements alone, one per line, without the header and with LF line ends.
QString Statements(const TreeControl& tree)
{
    QString text = QString::fromStdString(FromCodePage(Export(tree)));
    // The header is removed while the line ends are still CR LF, as the pattern holds them;
    // swapping this with the replacement below would leave the header in every result.
    text.remove("var PageID=-1;\r\nvar LastID=-1;\r\n");
    return text.replace("\r\n", "\n");
}

// Adds a root after the existing ones. Roots default to image 1 and children to image 3;
// statementKindComesFromStructureNotImages swaps the two to show that the script ignores them.
Node Root(TreeControl& tree, const std::string& text, const std::string& key, std::int32_t image = 1)
{
    return tree.Nodes().Add({}, {}, key, text, image, 2);
}

Node Child(TreeControl& tree, const Node& parent, const std::string& text, const std::string& key,
           std::int32_t image = 3)
{
    return tree.Nodes().Add(parent, RelationshipChild, key, text, image);
}

// The rows of fieldsCannotEndTheirStringEarly, defined after the test class: moc loses
// its way at a quote inside a raw string.
void AddFieldRows();
void AddBeyondCodePageRows();

// The three statements of fieldsCannotEndTheirStringEarly's outline, each field written so.
QString ThreeStatements(const QString& written)
{
    // One call of arg fills all nine places and does not look for markers in the text it inserts.
    // The parent numbers are fixed because the outline is a single chain: the root is statement 0,
    // the folder child statement 1.
    return QString("PageID = theMenu.addEntry(-1, \"Folder\", \"%1\", \"%1\", \"%1\");\n"
                   "LastID = theMenu.addChild(0, \"Folder\", \"%1\", \"%1\", \"%1\");\n"
                   "PageID = theMenu.addChild(1, \"Document\", \"%1\", \"%1\", \"%1\");\n")
        .arg(written);
}

// A root, a folder child and a document child, each with field as text, URL and message.
void AddThreeLevels(TreeControl& tree, const std::string& field);

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once per row.
class TestMenuScript : public QObject {
    Q_OBJECT
private slots:
    void workedExampleByteForByte()
    {
        // Covers the three kinds of statement at once: a root is an entry, a child with children
        // is a folder stored in LastID, and a child without any is a document stored in PageID.
        // The key "_ " gives an empty URL and an empty message.
        TreeControl tree;
        Node root = Root(tree, "New Node", "_ ");
        Node child = Child(tree, root, "New Node1", "file1.html_Message ", 1);
        Child(tree, child, "New Node2", "file2.html_Message ");
        QCOMPARE(Export(tree),
                 std::string("var PageID=-1;\r\n"
                             "var LastID=-1;\r\n"
                             "PageID = theMenu.addEntry(-1, \"Folder\", \"New Node\", \"\", \"\");\r\n"
                             "LastID = theMenu.addChild(0, \"Folder\", \"New Node1\", \"file1.html\", \"Message\");\r\n"
                             "PageID = theMenu.addChild(1, \"Document\", \"New Node2\", \"file2.html\", \"Message\");\r\n"));
    }

    void emptyTreeGivesTheHeaderOnly()
    {
        TreeControl tree;
        // Starts at a value other than success, so the check for 0 below proves that Export stored
        // a result.
        std::int32_t result = -1;
        QCOMPARE(Export(tree, &result), std::string("var PageID=-1;\r\nvar LastID=-1;\r\n"));
        QCOMPARE(result, 0);
    }

    void parentNumbersFollowTheStatements()
    {
        // Roots first, then their children: B1 names B by its place among the statements
        // (A A1 B), not by B's index.
        TreeControl tree;
        // Both roots are added before either child, so the order of adding (A B A1 B1) differs
        // from the walk's (A A1 B B1). B is statement 2 in the walk, counting from 0, and that is
        // the number B1 must give.
        Node a = Root(tree, "A", "a_");
        Node b = Root(tree, "B", "b_");
        Child(tree, a, "A1", "a1_");
        Child(tree, b, "B1", "b1_");
        QCOMPARE(Statements(tree),
                 QString("PageID = theMenu.addEntry(-1, \"Folder\", \"A\", \"a\", \"\");\n"
                         "PageID = theMenu.addChild(0, \"Document\", \"A1\", \"a1\", \"\");\n"
                         "PageID = theMenu.addEntry(-1, \"Folder\", \"B\", \"b\", \"\");\n"
                         "PageID = theMenu.addChild(2, \"Document\", \"B1\", \"b1\", \"\");\n"));
        // A removal takes its statements out of the count.
        Node c = Root(tree, "C", "c_");
        Child(tree, c, "C1", "c1_");
        // The walk is now A A1 B B1 C C1, which puts C at 4.
        QVERIFY(Statements(tree).contains("addChild(4, \"Document\", \"C1\""));
        // A1 goes with its parent, so two statements vanish: B drops from 2 to 0 and C from 4 to
        // 2.
        tree.Nodes().Remove(a.Index());
        QVERIFY(Statements(tree).contains("addChild(0, \"Document\", \"B1\""));
        QVERIFY(Statements(tree).contains("addChild(2, \"Document\", \"C1\""));
        // A moved node takes the last index but runs where it now stands, before C.
        tree.Nodes().Move(Root(tree, "D", "d_").Index(), b);
        QCOMPARE(IndexOrder(tree), std::string("B B1 C C1 D"));
        QCOMPARE(Statements(tree),
                 QString("PageID = theMenu.addEntry(-1, \"Folder\", \"B\", \"b\", \"\");\n"
                         "PageID = theMenu.addChild(0, \"Document\", \"B1\", \"b1\", \"\");\n"
                         "PageID = theMenu.addChild(0, \"Document\", \"D\", \"d\", \"\");\n"
                         "PageID = theMenu.addEntry(-1, \"Folder\", \"C\", \"c\", \"\");\n"
                         "PageID = theMenu.addChild(3, \"Document\", \"C1\", \"c1\", \"\");\n"));
    }

    void statementKindComesFromStructureNotImages()
    {
        // The images are the reverse of the helpers' defaults: the root and the folder have 3, the
        // leaf has 1. The kind must still follow from having a parent and having children.
        TreeControl tree;
        Node lonelyRoot = Root(tree, "Lonely", "l_", 3);
        Node folder = Child(tree, lonelyRoot, "Folder", "f_", 3);
        Child(tree, folder, "Page", "p_", 1);
        QCOMPARE(Statements(tree),
                 QString("PageID = theMenu.addEntry(-1, \"Folder\", \"Lonely\", \"l\", \"\");\n"
                         "LastID = theMenu.addChild(0, \"Folder\", \"Folder\", \"f\", \"\");\n"
                         "PageID = theMenu.addChild(1, \"Document\", \"Page\", \"p\", \"\");\n"));
    }

    void textsAndKeysAsTheyStand_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("statement");
        // The key is split at its first underscore into URL and message, and spaces are then
        // trimmed from both ends of each part. The rows below take the limits of this one by one.
        QTest::newRow("trailing spaces of a key") << "T" << "file1.html_Message  "
            << "PageID = theMenu.addEntry(-1, \"Folder\", \"T\", \"file1.html\", \"Message\");";
        QTest::newRow("spaces of url and message, not of text") << "  T  " << "  a.html _  Hi there  "
            << "PageID = theMenu.addEntry(-1, \"Folder\", \"  T  \", \"a.html\", \"Hi there\");";
        // Tabs are not trimmed. The last space goes, but the tabs around the URL and the message
        // stay and are written raw.
        QTest::newRow("only spaces go") << "T" << "\ta.html\t_\tm\t "
            << "PageID = theMenu.addEntry(-1, \"Folder\", \"T\", \"\ta.html\t\", \"\tm\t\");";
        // Only the first underscore splits, so the URL ends at "my" and the second underscore
        // belongs to the message.
        QTest::newRow("underscore in the url") << "T" << "my_page.html_Intro"
            << "PageID = theMenu.addEntry(-1, \"Folder\", \"T\", \"my\", \"page.html_Intro\");";
        // Without an underscore the whole key is the message, and the URL is empty.
        QTest::newRow("key without underscore") << "T" << "  whole key  "
            << "PageID = theMenu.addEntry(-1, \"Folder\", \"T\", \"\", \"whole key\");";
        QTest::newRow("keyless node") << "T" << ""
            << "PageID = theMenu.addEntry(-1, \"Folder\", \"T\", \"\", \"\");";
    }
    void textsAndKeysAsTheyStand()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        TreeControl tree;
        Root(tree, text.toStdString(), key.toStdString());
        // Drops the final line feed, so that the rows can hold the bare statement.
        QTEST(Statements(tree).chopped(1), "statement");
    }

    // Each field is the text, URL and message of a root, a folder child and a document
    // child. It is written as "written"; a browser runs the script, nothing but the
    // menu's calls runs, and every entry gets "shown" back, as MenuShownText tells it:
    // exactly the field, bar the author's escapes \\, \" and \'.
    void fieldsCannotEndTheirStringEarly_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("shown");
        AddFieldRows();
    }
    void fieldsCannotEndTheirStringEarly()
    {
        QFETCH(QString, field);
        QFETCH(QString, written);
        QFETCH(QString, shown);
        // Guards the table itself: only a backslash can make the shown text differ from the field,
        // so a row without one must expect its field unchanged.
        if (!field.contains('\\'))
            QCOMPARE(shown, field);
        const std::string text = field.toStdString();
        QCOMPARE(QString::fromStdString(MenuShownText(text)), shown);
        TreeControl tree;
        AddThreeLevels(tree, text);
        QCOMPARE(Statements(tree), ThreeStatements(written));

        // A script in strict mode reads the same strings, and refuses more escapes.
        const QByteArray script = QByteArray::fromStdString(Export(tree));
        // The directive counts only ahead of the first statement, so it is put before the header.
        // Strict mode refuses escapes such as \1 that ordinary scripts accept, so a backslash left
        // single would show up here.
        for (const QByteArray& prologue : {QByteArray(), QByteArray("'use strict';\r\n")}) {
            const MenuRun run = RunMenuScript(prologue + script);
            QVERIFY2(run.ran, qPrintable(prologue + run.problem));
            // The marker is not part of any field. The row holding evil(); as plain text therefore
            // does not trip this check.
            QVERIFY(!run.menu.contains("evil() ran"));
            // Each level is indented by two more spaces, as AppendMenu does. The field passes
            // through Shown because the recorder prints control characters as \xHH, and a raw CR
            // or LF would break the line-by-line form.
            QCOMPARE(run.menu, QString("%1|%1|%1\n  %1|%1|%1\n    %1|%1|%1\n").arg(Shown(shown)));
        }
    }

    void equalSiblingsAreAllWritten()
    {
        // The two X branches have the same texts, URLs and messages; only a trailing space,
        // trimmed on export, makes their keys differ. Five lines in all (R, X, Y, X, Y) show that
        // neither branch was merged or skipped.
        TreeControl tree;
        Node r = Root(tree, "R", "r_");
        Child(tree, Child(tree, r, "X", "x_"), "Y", "y_");
        Child(tree, Child(tree, r, "X", "x_ "), "Y", "y_ ");
        QCOMPARE(Statements(tree).count('\n'), 5);
        QCOMPARE(Statements(tree).count("\"Y\""), 2);
    }

    // Each field is the text, URL and message of a root, a folder child and a document
    // child, as in fieldsCannotEndTheirStringEarly. The default script writes it as
    // "codePage", in the code page's bytes, the UTF-8 script as "utf8Written"; either,
    // run in the encoding it is written in, gives every field back exactly, as
    // MenuShownText tells it.
    void charactersBeyondTheCodePageComeBack_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QString>("utf8Written");
        AddBeyondCodePageRows();
    }
    void charactersBeyondTheCodePageComeBack()
    {
        QFETCH(QString, field);
        QFETCH(QString, codePage);
        QFETCH(QString, utf8Written);
        const std::string text = field.toStdString();
        // Holds only for fields without the author's escapes \\, \" and \', which MenuShownText
        // would shorten. A row that uses one belongs in AddFieldRows, which has a column for the
        // shown text.
        QCOMPARE(QString::fromStdString(MenuShownText(text)), field);
        TreeControl tree;
        AddThreeLevels(tree, text);
        for (const MenuEncoding encoding : {MenuEncoding::CodePage, MenuEncoding::Utf8}) {
            const bool utf8 = encoding == MenuEncoding::Utf8;
            std::int32_t result = -1;
            const std::string bytes = Export(tree, &result, encoding);
            QCOMPARE(result, 0);
            // Both forms are brought to Unicode before comparing: the UTF-8 bytes are read
            // directly, the code page's go through FromCodePage first.
            const QString script = QString::fromStdString(utf8 ? bytes : FromCodePage(bytes));
            QCOMPARE(script, "var PageID=-1;\r\nvar LastID=-1;\r\n"
                                 + ThreeStatements(utf8 ? utf8Written : codePage).replace("\n", "\r\n"));
            // The bytes go to the recorder undecoded, with the encoding told apart by utf8, so a
            // script written in the wrong encoding would give back different characters.
            for (const QByteArray& prologue : {QByteArray(), QByteArray("'use strict';\r\n")}) {
                const MenuRun run = RunMenuScript(prologue + QByteArray::fromStdString(bytes), utf8);
                QVERIFY2(run.ran, qPrintable(prologue + run.problem));
                QCOMPARE(run.menu, QString("%1|%1|%1\n  %1|%1|%1\n    %1|%1|%1\n").arg(Shown(field)));
            }
        }
    }

    // A large outline's statements are made in batches and on several threads, and come
    // out in the walk's order all the same, their parents numbered across the batches;
    // the first line that cannot be written is the one told.
    void aLargeOutlineComesOutInTheWalksOrder()
    {
        constexpr int kRoots = 14'000; // 140,000 nodes: more than one batch, many threads
        TreeControl tree;
        std::string expected = "var PageID=-1;\r\nvar LastID=-1;\r\n";
        // Each root has nine children, so root r is statement r * 10, and its children name that
        // number. Nodes are added in the walk's order, which lets the expected script be built in
        // the same loop.
        for (int r = 0; r < kRoots; ++r) {
            const std::string n = std::to_string(r);
            const Node root = Root(tree, "R" + n, "u" + n + "_m" + n);
            expected += "PageID = theMenu.addEntry(-1, \"Folder\", \"R" + n + "\", \"u" + n + "\", \"m" + n + "\");\r\n";
            for (int c = 1; c < 10; ++c) {
                const std::string m = n + "." + std::to_string(c);
                Child(tree, root, "C" + m, "u" + m + "_m" + m);
                expected += "PageID = theMenu.addChild(" + std::to_string(r * 10) + ", \"Document\", \"C" + m +
                            "\", \"u" + m + "\", \"m" + m + "\");\r\n";
            }
        }
        std::int32_t result = -1;
        QCOMPARE(Export(tree, &result), expected);
        QCOMPARE(result, 0);

        // Both nodes now hold a byte that is not valid UTF-8. The one further on must not be
        // reported, even if the thread that meets it finishes first.
        tree.Nodes().Item(135'001).SetText("late \xff");
        tree.Nodes().Item(80'001).SetText("early \xff");
        for (const MenuEncoding encoding : {MenuEncoding::CodePage, MenuEncoding::Utf8}) {
            std::string target = "previous export";
            auto stream = MemoryWriter(target);
            FileError error;
            QVERIFY(WriteMenuScript(tree, *stream, &error, encoding) != 0);
            QCOMPARE(error.line, 80'003);
            QVERIFY(Fichiers::CloseTextStream(*stream) != 0);
            QCOMPARE(target, std::string("previous export"));
        }
    }

    // A field that is no UTF-8 cannot be written in either encoding.
    void aLineThatCannotBeWrittenFailsTheExport_data()
    {
        QTest::addColumn<MenuEncoding>("encoding");
        QTest::newRow("code page") << MenuEncoding::CodePage;
        QTest::newRow("UTF-8") << MenuEncoding::Utf8;
    }
    void aLineThatCannotBeWrittenFailsTheExport()
    {
        QFETCH(MenuEncoding, encoding);
        TreeControl tree;
        Root(tree, "A", "a_");
        Root(tree, "Broken \xff byte", "s_"); // a byte that starts no UTF-8 character
        Root(tree, "C", "c_");
        std::string target = "previous export";
        auto stream = MemoryWriter(target);
        FileError error;
        QVERIFY(WriteMenuScript(tree, *stream, &error, encoding) != 0);
        QCOMPARE(error.line, 4);
        QVERIFY(!error.description.empty());
        // The walk went on to the end, but the target keeps what it held.
        QVERIFY(Fichiers::CloseTextStream(*stream) != 0);
        QCOMPARE(target, std::string("previous export"));
    }
};

namespace {

// Builds one chain of three nodes. The keys differ by zero, one and two trailing spaces, which the
// export trims, so all three give the same URL and message. A field must hold no underscore, as
// the key would split there, and must not begin or end with a space, as the text would keep it
// while the URL and message lose it.
void AddThreeLevels(TreeControl& tree, const std::string& field)
{
    Node root = Root(tree, field, field + "_" + field);
    Child(tree, Child(tree, root, field, field + "_" + field + " "), field, field + "_" + field + "  ");
}

void AddBeyondCodePageRows()
{
    const auto row = [](const char* name, const char* field, const char* codePage, const char* utf8) {
        QTest::newRow(name) << QString::fromUtf8(field) << QString::fromUtf8(codePage) << QString::fromUtf8(utf8);
    };
    row("Cyrillic", "Главная", R"(\u0413\u043B\u0430\u0432\u043D\u0430\u044F)", "Главная");
    row("Hebrew", "ראשי", R"(\u05E8\u05D0\u05E9\u05D9)", "ראשי");
    row("Arabic", "الرئيسية", R"(\u0627\u0644\u0631\u0626\u064A\u0633\u064A\u0629)", "الرئيسية");
    row("Chinese", "首页", R"(\u9996\u9875)", "首页");
    row("Japanese", "ホーム", R"(\u30DB\u30FC\u30E0)", "ホーム");
    row("emoji beyond U+FFFF", "🏠 Home", R"(\uD83C\uDFE0 Home)", "🏠 Home");
    row("combining accent", "Cafe\u0301", R"(Cafe\u0301)", "Cafe\u0301");
    row("right to left inside left to right", "Home ראשי page", R"(Home \u05E8\u05D0\u05E9\u05D9 page)",
        "Home ראשי page");
    // The accented e and the euro sign exist in Windows-1252 and stay as they are; the arrow and
    // the Cyrillic letters do not and are escaped.
    row("beside the code page's own", "Caf\u00e9 \u20ac \u2192 Главная",
        "Caf\u00e9 \u20ac \\u2192 \\u0413\\u043B\\u0430\\u0432\\u043D\\u0430\\u044F",
        "Caf\u00e9 \u20ac \u2192 Главная");
    row("between quotes", R"("Ж")", R"(\"\u0416\")", R"(\"Ж\")");
    // The lone backslash is doubled before the letter's own escape follows, making three in a row.
    // With only two, the script would read a backslash and then the plain text u0416.
    row("after a lone backslash", R"(\Ж)", R"(\\\u0416)", R"(\\Ж)");
    // JavaScript before ECMAScript 2019 ended a string literal at either of these, as at a line
    // break. They are escaped in the UTF-8 script too, although UTF-8 can hold them.
    row("line and paragraph separators", "a\u2028b\u2029c", R"(a\u2028b\u2029c)", R"(a\u2028b\u2029c)");
    // The field's first part is a typed backslash and u0416, not the letter. It must come back as
    // those six characters, so its backslash is doubled, while the real letter beside it gets a
    // single one.
    row("an author's escape of the same character", R"(\u0416 Ж)", R"(\\u0416 \u0416)", R"(\\u0416 Ж)");
}

// Columns are the field, the form written between the quotes and the text the menu shows.
// Backslashes are read in pairs from the left: \\, \" and \' are kept as the author's escapes, and
// any other backslash is doubled to stand for itself.
void AddFieldRows()
{
    QTest::newRow("plain") << "Home" << "Home" << "Home";
    QTest::newRow("quotes") << R"(Say "hi")" << R"(Say \"hi\")" << R"(Say "hi")";
    QTest::newRow("only quotes") << R"("")" << R"(\"\")" << R"("")";
    QTest::newRow("script after a quote") << R"(x");evil();(")" << R"(x\");evil();(\")" << R"(x");evil();(")";
    QTest::newRow("escaped quote kept") << R"(\")" << R"(\")" << R"(")";
    // The two backslashes form a whole pair, so the quote after them is bare and gains one of its
    // own. In the next row the third backslash already escapes the quote, nothing is added, and
    // both rows give the same script.
    QTest::newRow("even run before a quote") << R"(a\\"b)" << R"(a\\\"b)" << R"(a\"b)";
    QTest::newRow("odd run before a quote") << R"(a\\\"b)" << R"(a\\\"b)" << R"(a\"b)";
    QTest::newRow("a letter between") << R"(\q")" << R"(\\q\")" << R"(\q")";
    QTest::newRow("lone backslash") << R"(\)" << R"(\\)" << R"(\)";
    // The first two backslashes are a pair and the third is alone at the end. Left single, it
    // would escape the closing quote and the string would run on.
    QTest::newRow("odd run at the end") << R"(a\\\)" << R"(a\\\\)" << R"(a\\)";
    QTest::newRow("only two backslashes") << R"(\\)" << R"(\\)" << R"(\)";
    QTest::newRow("escaped apostrophe kept") << R"(it\'s)" << R"(it\'s)" << "it's";
    QTest::newRow("apostrophe") << "it's" << "it's" << "it's";
    QTest::newRow("even run before an apostrophe") << R"(\\')" << R"(\\')" << R"(\')";
    QTest::newRow("four before a quote") << R"(\\\\")" << R"(\\\\\")" << R"(\\")";
    QTest::newRow("three before a letter") << R"(\\\q)" << R"(\\\\q)" << R"(\\q)";
    QTest::newRow("backslash before a letter") << R"(docs\index.html)" << R"(docs\\index.html)"
                                               << R"(docs\index.html)";
    QTest::newRow("windows path") << R"(C:\users\me)" << R"(C:\\users\\me)" << R"(C:\users\me)";
    QTest::newRow("hex escape cut short") << R"(\x4)" << R"(\\x4)" << R"(\x4)";
    QTest::newRow("unicode escape cut short") << R"(\u00)" << R"(\\u00)" << R"(\u00)";
    QTest::newRow("unicode escape unclosed") << R"(\u{41)" << R"(\\u{41)" << R"(\u{41)";
    // Even complete escapes are text to the menu: \x41 is shown as four characters, not as A.
    QTest::newRow("whole escapes") << R"(\x41\u0042\n\t)" << R"(\\x41\\u0042\\n\\t)" << R"(\x41\u0042\n\t)";
    QTest::newRow("octal and digits") << R"(\0\08\1\8\9)" << R"(\\0\\08\\1\\8\\9)" << R"(\0\08\1\8\9)";
    QTest::newRow("before a letter of the code page") << "\\\u00e9" << "\\\\\u00e9" << "\\\u00e9";
    QTest::newRow("before a slash and a space") << R"(a\/b\ c)" << R"(a\\/b\\ c)" << R"(a\/b\ c)";
    QTest::newRow("CR") << "a\rb" << R"(a\rb)" << "a\rb";
    // A backslash right before a raw line break would continue the line and lose both. The
    // backslash is doubled and the CR written as \r, so both come back.
    QTest::newRow("CR after an odd run") << "a\\\rb" << R"(a\\\rb)" << "a\\\rb";
    QTest::newRow("LF after an odd run") << "a\\\nb" << R"(a\\\nb)" << "a\\\nb";
    QTest::newRow("CR after an even run") << "a\\\\\rb" << R"(a\\\rb)" << "a\\\rb";
    QTest::newRow("LF") << "a\nb" << R"(a\nb)" << "a\nb";
    QTest::newRow("letters of the code page") << "Caf\u00e9 \u20ac5 \u2019\u0152" << "Caf\u00e9 \u20ac5 \u2019\u0152"
                                              << "Caf\u00e9 \u20ac5 \u2019\u0152";
}

} // namespace

QTEST_APPLESS_MAIN(TestMenuScript)
#include "test_menu_script.moc"
