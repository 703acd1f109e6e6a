// Outline files of every format, the tree file's included: what File, Import... and File,
// Export As... and ramure-cli's convert write to a file and read back from it.

#include "interchange/outline_files.h"

#include "interchange/outline_samples.h"
#include "support/failure_of.h"
#include "support/files.h"
#include "support/tree_text.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ramure;
using namespace ramure::testing;

Q_DECLARE_METATYPE(ramure::OutlineFormat)

namespace {

// A target whose bytes cannot be written: the disk is full.
class FullDisk : public TextStream {
public:
    FullDisk() : TextStream(StreamMode::Write) {}
    ~FullDisk() override { AbandonIfOpen(); }
    bool committed = false;

protected:
    std::size_t ReadBytes(char*, std::size_t) override { return 0; }
    void WriteBytes(std::string_view) override { Fail(FailureCode::CannotWrite, "the disk is full"); }
    void Commit() override { committed = true; }
    void Abandon() noexcept override {}
};

void AddFormats()
{
    QTest::addColumn<OutlineFormat>("format");
    QTest::addColumn<QString>("extension");
    QTest::newRow("tv") << OutlineFormat::TreeFile << "tv";
    QTest::newRow("opml") << OutlineFormat::Opml << "opml";
    QTest::newRow("json") << OutlineFormat::Json << "json";
    QTest::newRow("json-tree") << OutlineFormat::JsonTree << "json";
    QTest::newRow("html") << OutlineFormat::Html << "html";
    QTest::newRow("txt") << OutlineFormat::Text << "txt";
    QTest::newRow("md") << OutlineFormat::Markdown << "md";
}

// A tree whose keys and images no rule of Add would give. Each node has a selected image,
// as every node of a loaded tree file has.
void BuildSample(TreeControl& tree)
{
    BuildTree(tree, "R[r.html_Root ](A[a.html_\"A\" ] B[b&c.html_  ](C[_]))");
    tree.Nodes().Item(2).SetImage(7);
    tree.Nodes().Item(2).SetSelectedImage(5);
    tree.Nodes().Item(3).SetSelectedImage(3);
    tree.Nodes().Item(4).SetSelectedImage(0);
}

} // namespace

class TestOutlineFiles : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // The file holds what the format's writer writes, with CR LF line ends; loaded into a
    // tree it replaces the tree's nodes, whole from the formats that keep keys and images;
    // and the outline an import reads of it builds the very tree the load gives.
    void saveThenLoad_data() { AddFormats(); }
    void saveThenLoad()
    {
        QFETCH(OutlineFormat, format);
        QFETCH(QString, extension);
        QTemporaryDir folder;
        const std::string path = folder.filePath("out." + extension).toStdString();
        TreeControl tree;
        BuildSample(tree);
        FileError error{-1, "before", 9};
        QCOMPARE(SaveOutline(tree, path, format, error), 0);
        QCOMPARE(error.number, 0);
        QCOMPARE(Entries(folder.path()), QStringList{"out." + extension});
        std::string expected = format == OutlineFormat::TreeFile ? TreeFileBytes(tree)
                                                                 : WriteOutline(format, CollectOutline(tree));
        if (format != OutlineFormat::TreeFile)
            for (std::size_t at = 0; (at = expected.find('\n', at)) != std::string::npos; at += 2)
                expected.insert(at, 1, '\r');
        QCOMPARE(ReadBytes(path), QByteArray::fromStdString(expected));

        TreeControl loaded;
        BuildTree(loaded, "Old");
        QCOMPARE(LoadOutline(loaded, path, format, {}, error), 0);
        if (format == OutlineFormat::TreeFile || format == OutlineFormat::Opml || format == OutlineFormat::Json)
            QCOMPARE(QString::fromStdString(TreeDetail(loaded)), QString::fromStdString(TreeDetail(tree)));
        else
            QCOMPARE(QString::fromStdString(TreeText(loaded)), QString("R(A B(C))"));

        Outline outline;
        QCOMPARE(ReadOutlineFile(path, format, {}, outline, error), 0);
        TreeControl built;
        BuildOutline(built, {}, outline);
        QCOMPARE(QString::fromStdString(TreeDetail(built)), QString::fromStdString(TreeDetail(loaded)));
    }

    // A writer closes its stream once all is written, which makes the file final; a
    // stream that fails at its close is told as the save's failure, and nothing is kept.
    void everyFormatClosesItsStream_data() { AddFormats(); }
    void everyFormatClosesItsStream()
    {
        QFETCH(OutlineFormat, format);
        TreeControl tree;
        BuildSample(tree);
        std::string bytes;
        const auto writer = MemoryWriter(bytes);
        FileError error;
        QCOMPARE(SaveOutlineTo(tree, *writer, format, error), 0);
        QVERIFY(!writer->IsOpen());
        QVERIFY(!bytes.empty());

        FullDisk disk;
        QCOMPARE(SaveOutlineTo(tree, disk, format, error), Code(FailureCode::CannotWrite));
        QCOMPARE(error.number, Code(FailureCode::CannotWrite));
        QVERIFY2(error.description.find("the disk is full") != std::string::npos, error.description.c_str());
        QVERIFY(!disk.committed);
    }

    // Failures name their line; a file that does not open leaves the tree as it was. The
    // import's read of the file fails alike, with an empty outline.
    void loadFailures_data()
    {
        QTest::addColumn<OutlineFormat>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // empty: no such file
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("line");
        QTest::newRow("missing file") << OutlineFormat::Opml << "missing.opml" << QByteArray()
                                      << Code(FailureCode::FileNotFound) << 0;
        QTest::newRow("tree file, unknown parent") << OutlineFormat::TreeFile << "bad.tv"
                                                   << QByteArray("R\t\tr_\t1\t2\r\nA\tx_\ta_\t3\t\r\n")
                                                   << Code(FailureCode::UnknownParent) << 2;
        QTest::newRow("indented text, too deep") << OutlineFormat::Text << "bad.txt" << QByteArray("a\n\t\tb\n")
                                                 << Code(FailureCode::OutlineBadIndent) << 2;
        QTest::newRow("Markdown, not UTF-8") << OutlineFormat::Markdown << "bad.md"
                                             << QByteArray("- \xce\xa9\n- caf\xe9\n")
                                             << Code(FailureCode::TextNotUtf8) << 2;
        QTest::newRow("indented text, a TAB in a text") << OutlineFormat::Text << "tab.txt"
                                                        << QByteArray("\xce\xa9\nx\ty\n")
                                                        << Code(FailureCode::TextNotInCodePage) << 2;
    }
    void loadFailures()
    {
        QFETCH(OutlineFormat, format);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, number);
        QFETCH(int, line);
        const std::string path = dir.filePath(name).toStdString();
        if (!bytes.isEmpty())
            WriteBytes(path, bytes);
        TreeControl tree;
        BuildTree(tree, "Old");
        FileError error;
        OutlineReport report;
        QCOMPARE(LoadOutline(tree, path, format, {}, error, &report), number);
        QCOMPARE(error.number, number);
        QCOMPARE(error.line, line);
        QVERIFY(report.empty());
        if (bytes.isEmpty())
            QCOMPARE(QString::fromStdString(TreeText(tree)), QString("Old"));

        Outline outline(1);
        QCOMPARE(ReadOutlineFile(path, format, {}, outline, error, &report), number);
        QCOMPARE(error.line, line);
        QVERIFY(outline.empty());
    }

    // A lossy load replaces what a tree file cannot hold and tells each change.
    void lossyLoadTellsWhatItReplaced()
    {
        const std::string path = dir.filePath("lossy.md").toStdString();
        WriteBytes(path, "- a\n- \xce\xa9\tx\n");
        TreeControl tree;
        ReadOptions options;
        options.lossy = true;
        FileError error;
        OutlineReport report;
        QCOMPARE(LoadOutline(tree, path, OutlineFormat::Markdown, options, error, &report), 0);
        QCOMPARE(QString::fromStdString(TreeText(tree)), QString("a \u03a9 x"));
        QCOMPARE(report.size(), std::size_t{1});
        QVERIFY2(report[0].starts_with("2: replaced"), report[0].c_str());
    }
};

QTEST_GUILESS_MAIN(TestOutlineFiles)
#include "test_outline_files.moc"
