#include "export/menu_script.h"
#include "files/fichiers.h"
#include "platform/text_stream.h"
#include "support/tree_text.h"

#include <QtTest>

using namespace ramure;
using namespace ramure::testing;

namespace {

std::string Export(const TreeControl& tree, std::int32_t* result = nullptr)
{
    std::string bytes;
    auto stream = MemoryWriter(bytes);
    const std::int32_t written = WriteMenuScript(tree, *stream);
    stream->Close();
    if (result)
        *result = written;
    return bytes;
}

// The statements alone, one per line, without the header and with LF line ends.
QString Statements(const TreeControl& tree)
{
    QString text = QString::fromStdString(Export(tree));
    text.remove("var PageID=-1;\r\nvar LastID=-1;\r\n");
    return text.replace("\r\n", "\n");
}

Node Root(TreeControl& tree, const std::string& text, const std::string& key, std::int32_t image = 1)
{
    return tree.Nodes().Add({}, {}, key, text, image, 2);
}

Node Child(TreeControl& tree, const Node& parent, const std::string& text, const std::string& key,
           std::int32_t image = 3)
{
    return tree.Nodes().Add(parent, RelationshipChild, key, text, image);
}

} // namespace

class TestMenuScript : public QObject {
    Q_OBJECT
private slots:
    void workedExampleByteForByte()
    {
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
        std::int32_t result = -1;
        QCOMPARE(Export(tree, &result), std::string("var PageID=-1;\r\nvar LastID=-1;\r\n"));
        QCOMPARE(result, 0);
    }

    void parentNumbersFollowTheCollection()
    {
        // Roots first, then their children: statements in walk order, numbers by index.
        TreeControl tree;
        Node a = Root(tree, "A", "a_");
        Node b = Root(tree, "B", "b_");
        Child(tree, a, "A1", "a1_");
        Child(tree, b, "B1", "b1_");
        QCOMPARE(Statements(tree),
                 QString("PageID = theMenu.addEntry(-1, \"Folder\", \"A\", \"a\", \"\");\n"
                         "PageID = theMenu.addChild(0, \"Document\", \"A1\", \"a1\", \"\");\n"
                         "PageID = theMenu.addEntry(-1, \"Folder\", \"B\", \"b\", \"\");\n"
                         "PageID = theMenu.addChild(1, \"Document\", \"B1\", \"b1\", \"\");\n"));
        // A removal of a lower index lowers the later parents' numbers.
        Node c = Root(tree, "C", "c_");
        Child(tree, c, "C1", "c1_");
        QVERIFY(Statements(tree).contains("addChild(4, \"Document\", \"C1\""));
        tree.Nodes().Remove(a.Index());
        QVERIFY(Statements(tree).contains("addChild(0, \"Document\", \"B1\""));
        QVERIFY(Statements(tree).contains("addChild(2, \"Document\", \"C1\""));
    }

    void statementKindComesFromStructureNotImages()
    {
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
        QTest::newRow("trailing spaces of a key") << "T" << "file1.html_Message  "
            << "PageID = theMenu.addEntry(-1, \"Folder\", \"T\", \"file1.html\", \"Message\");";
        QTest::newRow("spaces of url and message, not of text") << "  T  " << "  a.html _  Hi there  "
            << "PageID = theMenu.addEntry(-1, \"Folder\", \"  T  \", \"a.html\", \"Hi there\");";
        QTest::newRow("only spaces go") << "T" << "\ta.html\t_\tm\t "
            << "PageID = theMenu.addEntry(-1, \"Folder\", \"T\", \"\ta.html\t\", \"\tm\t\");";
        QTest::newRow("underscore in the url") << "T" << "my_page.html_Intro"
            << "PageID = theMenu.addEntry(-1, \"Folder\", \"T\", \"my\", \"page.html_Intro\");";
        QTest::newRow("key without underscore") << "T" << "  whole key  "
            << "PageID = theMenu.addEntry(-1, \"Folder\", \"T\", \"\", \"whole key\");";
        QTest::newRow("quotes and backslashes unchanged") << "Say \"hi\"" << "c:\\x\\\"y\"_a\\b"
            << "PageID = theMenu.addEntry(-1, \"Folder\", \"Say \"hi\"\", \"c:\\x\\\"y\"\", \"a\\b\");";
        QTest::newRow("keyless node") << "T" << ""
            << "PageID = theMenu.addEntry(-1, \"Folder\", \"T\", \"\", \"\");";
    }
    void textsAndKeysAsTheyStand()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        TreeControl tree;
        Root(tree, text.toStdString(), key.toStdString());
        QTEST(Statements(tree).chopped(1), "statement");
    }

    void equalSiblingsAreAllWritten()
    {
        TreeControl tree;
        Node r = Root(tree, "R", "r_");
        Child(tree, Child(tree, r, "X", "x_"), "Y", "y_");
        Child(tree, Child(tree, r, "X", "x_ "), "Y", "y_ ");
        QCOMPARE(Statements(tree).count('\n'), 5);
        QCOMPARE(Statements(tree).count("\"Y\""), 2);
    }

    void aLineThatCannotBeWrittenFailsTheExport()
    {
        TreeControl tree;
        Root(tree, "A", "a_");
        Root(tree, "Snow \u2603", "s_"); // no byte for it in the file's code page
        Root(tree, "C", "c_");
        std::string target = "previous export";
        auto stream = MemoryWriter(target);
        FileError error;
        QVERIFY(WriteMenuScript(tree, *stream, &error) != 0);
        QCOMPARE(error.line, 4);
        QVERIFY(!error.description.empty());
        // The walk went on to the end, but the target keeps what it held.
        QVERIFY(Fichiers::CloseTextStream(*stream) != 0);
        QCOMPARE(target, std::string("previous export"));
    }
};

QTEST_APPLESS_MAIN(TestMenuScript)
#include "test_menu_script.moc"
