// File, Import... and File, Export As...: the dialogs they show, the files they write,
// and what they read back.

#include "editor/outline_file_transfer.h"

#include "support/fakes.h"
#include "support/files.h"
#include "support/tree_text.h"
#include "treefile/mod_tv.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ramure;
using namespace ramure::testing;

// Exports small trees to files and imports them again through OutlineFileTransfer, with a fake
// dialog in place of the real one. A test queues the file name and, where it matters, the filter
// the user would pick, then checks the returned path, the bytes on disk and what the dialog was
// asked to show. Return value 0 means no error, which includes a cancelled dialog. The tests share
// one temporary folder, so their file names must not clash.
class TestOutlineFileTransfer : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }

private slots:
    // When this fails QtTest skips the remaining tests, so none of them writes to a path outside a
    // valid folder.
    void initTestCase() { QVERIFY(dir.isValid()); }

    // Exported in each format and imported again, the outline keeps texts, keys and shape.
    void exportThenImport_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("opml") << "out.opml";
        QTest::newRow("json") << "out.json";
        QTest::newRow("html") << "out.html";
        QTest::newRow("txt") << "out.txt";
        QTest::newRow("md") << "out.md";
        QTest::newRow("hugo") << "out.toml";
        // This name also ends in .json, so the longer ending has to be told apart from the plain
        // JSON format in the row above.
        QTest::newRow("docusaurus") << "out.sidebars.json";
        QTest::newRow("tv") << "out.tv";
        QTest::newRow("no extension: the filter's") << "out";
    }
    void exportThenImport()
    {
        QFETCH(QString, name);
        TreeControl tree;
        // The quotes in A's key and the & in B's must survive the escaping rules of each format,
        // and each key ends in a space that has to come back too.
        BuildTree(tree, "R[r.html_Root ](A[a.html_\"A\" ] B[b&c.html_ ])");
        FakeToolkit toolkit;
        FakeDialog dialog;
        OutlineFileTransfer transfer(dialog, toolkit);
        dialog.answers = {dir.filePath(name).toStdString()};
        std::string path;
        FileError error;
        QCOMPARE(transfer.AskExport(tree, path, error), 0);
        QCOMPARE(dialog.showings.size(), std::size_t{1});
        QVERIFY(dialog.showings[0].save);
        QCOMPARE(dialog.showings[0].filter, std::string(OutlineFileTransfer::ExportFilter()));
        // The check uses the returned path and not the name typed, because for "out" the export
        // adds the extension of the filter.
        QVERIFY2(QFile::exists(QString::fromStdString(path)), path.c_str());

        // The import is given the path that the export reported, so it finds the file in the row
        // without an extension as well.
        dialog.answers = {path};
        Outline outline;
        std::string read;
        QCOMPARE(transfer.AskImport(outline, read, error), 0);
        QCOMPARE(read, path);
        // Showings pile up over both calls: index 0 is the export dialog, index 1 the import
        // dialog.
        QVERIFY(!dialog.showings[1].save);
        QCOMPARE(dialog.showings[1].initDir, toolkit.ProgramFolder());
        // Reading fills only an Outline; BuildOutline turns it into nodes of a second tree, so
        // nothing of the original can leak into the comparison.
        TreeControl back;
        BuildOutline(back, {}, outline);
        QCOMPARE(QString::fromStdString(TreeText(back)), QString("R(A B)"));
        // Items count from 1 in the order R, A, B, so 2 is A and 3 is B.
        QCOMPARE(back.Nodes().Item(2).Key(), std::string("a.html_\"A\" "));
        QCOMPARE(back.Nodes().Item(3).Key(), std::string("b&c.html_ "));
    }

    // The navigation's filter writes an .html file as the navigation, with or without the
    // extension typed; the HTML list's filter, and Export by name alone, the list.
    void exportNavigation()
    {
        TreeControl tree;
        BuildTree(tree, "R[r.html_Root ](A[a.html_ ])");
        FakeToolkit toolkit;
        FakeDialog dialog;
        OutlineFileTransfer transfer(dialog, toolkit);
        std::string path;
        FileError error;
        // Filter 8 selects the navigation and filter 3, further down, the list. Both write .html,
        // so the extension alone cannot decide the format.
        const int navFilter = 8;
        for (const char* name : {"nav.html", "nav"}) {
            dialog.answers = {Path(name)};
            dialog.filterAnswers = {navFilter};
            QCOMPARE(transfer.AskExport(tree, path, error), 0);
            // "nav" gains the extension, while "nav.html" must not end up as "nav.html.html".
            QCOMPARE(path, Path("nav.html"));
            QVERIFY(ReadBytes(Path("nav.html")).contains("<nav class=\"ramure-nav\" aria-label=\"Site\">"));
        }
        dialog.answers = {Path("list.html")};
        dialog.filterAnswers = {3};
        QCOMPARE(transfer.AskExport(tree, path, error), 0);
        QVERIFY(ReadBytes(Path("list.html")).startsWith("<!DOCTYPE html>"));
        // Export has no dialog and so no filter; for .html it falls back to the list.
        QCOMPARE(OutlineFileTransfer::Export(tree, Path("byname.html"), error), 0);
        QVERIFY(ReadBytes(Path("byname.html")).startsWith("<!DOCTYPE html>"));
    }

    // With no answer queued the fake dialog counts as cancelled. Both calls then return 0 and
    // leave the path empty, so a caller has to look at the path to tell a cancel from a finished
    // transfer.
    void cancelAndFailures()
    {
        TreeControl tree;
        BuildTree(tree, "R[r_ ]");
        FakeToolkit toolkit;
        FakeDialog dialog;
        OutlineFileTransfer transfer(dialog, toolkit);
        Outline outline;
        std::string path;
        FileError error;
        QCOMPARE(transfer.AskImport(outline, path, error), 0);
        QVERIFY(path.empty());
        QCOMPARE(transfer.AskExport(tree, path, error), 0);
        QVERIFY(path.empty());

        // The second line jumps from level 0 to level 2, so b has no parent. The error names that
        // line, and the outline stays empty although the first line could be read.
        WriteBytes(Path("bad.txt"), "a\n\t\tb\n");
        dialog.answers = {Path("bad.txt")};
        QCOMPARE(transfer.AskImport(outline, path, error), static_cast<std::int32_t>(FailureCode::OutlineBadIndent));
        QCOMPARE(error.line, 2);
        QVERIFY(outline.empty());

        // A failed export keeps the file that was there.
        WriteBytes(Path("kept.opml"), "kept");
        dialog.answers = {Path("missing/x.opml")};
        QVERIFY(transfer.AskExport(tree, path, error) != 0);
        QCOMPARE(ReadBytes(Path("kept.opml")), QByteArray("kept"));
    }
};

// Dialog and toolkit are fakes, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestOutlineFileTransfer)
#include "test_outline_file_transfer.moc"
