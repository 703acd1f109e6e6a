#include "export/menu_script.h"
#include "platform/code_page.h"
#include "platform/failures.h"
#include "platform/text_stream.h"
#include "platform/utf8.h"
#include "support/failure_of.h"
#include "support/files.h"
#include "support/recorder.h"
#include "support/tree_text.h"
#include "treefile/mod_tv.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>

using namespace ramure;
using namespace ramure::testing;

namespace {

// A source that gives its pieces one read at a time, then cannot read any more.
class SourceThatBreaks : public TextStream {
public:
    explicit SourceThatBreaks(QList<QByteArray> pieces) : TextStream(StreamMode::Read), pieces_(std::move(pieces)) {}
    ~SourceThatBreaks() override { AbandonIfOpen(); }

protected:
    std::size_t ReadBytes(char* buffer, std::size_t size) override
    {
        if (pieces_.isEmpty())
            Fail(FailureCode::CannotRead, "the disk is gone");
        const QByteArray piece = pieces_.takeFirst();
        const auto length = std::min(size, static_cast<std::size_t>(piece.size()));
        std::copy_n(piece.constData(), length, buffer);
        return length;
    }
    void WriteBytes(std::string_view) override {}
    void Commit() override {}
    void Abandon() noexcept override {}

private:
    QList<QByteArray> pieces_;
};

// A target that takes its first blocks and fails to write the third.
class TargetThatBreaks : public TextStream {
public:
    TargetThatBreaks() : TextStream(StreamMode::Write) {}
    ~TargetThatBreaks() override { AbandonIfOpen(); }

protected:
    std::size_t ReadBytes(char*, std::size_t) override { return 0; }
    void WriteBytes(std::string_view) override
    {
        if (++writes_ == 3)
            Fail(FailureCode::CannotWrite, "the disk is full");
    }
    void Commit() override {}
    void Abandon() noexcept override {}

private:
    int writes_ = 0;
};

// Index of a node, 0 for an empty one.
int IndexOf(const Node& node) { return node.IsEmpty() ? 0 : node.Index(); }

const QByteArray kMark = "\xEF\xBB\xBF";

// The bytes SaveTreeTo writes, or the failure's number.
QByteArray Saved(TreeControl& tree)
{
    std::string bytes;
    auto writer = MemoryWriter(bytes);
    FileError error;
    if (MOD_tv::SaveTreeTo(tree, *writer, &error) != 0)
        return "<failed: " + QByteArray::fromStdString(error.description) + ">";
    return QByteArray::fromStdString(bytes);
}

std::int32_t LoadBytes(TreeControl& tree, const QByteArray& bytes, FileError* error = nullptr)
{
    return MOD_tv::LoadTreeFrom(tree, *MemoryReader(bytes.toStdString()), error);
}

// The lines of a file as a load splits them, CR before LF dropped.
QList<QByteArray> LinesOf(QByteArray bytes)
{
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

// Every tree file that comes with the sources.
QStringList TreeFilesOfTheSources()
{
    QStringList files;
    for (const char* folder : {"examples", "tests", "fuzz/corpus"}) {
        QDirIterator it(QStringLiteral(RAMURE_SOURCE_DIR "/") + folder, {"*.tv"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    files.sort();
    return files;
}

// One thread, one run, one window: the load as it ran before it had threads.
const MOD_tv::LoadSharing kOneThread{1, SIZE_MAX, SIZE_MAX, SIZE_MAX};

// A random tree file: UTF-8 behind the mark or the code page, CR LF or LF, the last line
// with or without its end, deep or wide, and where fault is not "none" one bad line
// (first, middle or last) of that kind.
std::string RandomTreeFile(std::mt19937& random, bool utf8, bool crlf, bool lastEnds, int lines, double deep,
                           const std::string& fault, int faultAt)
{
    const auto pick = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
    const std::vector<std::string> letters =
        utf8 ? std::vector<std::string>{"a", "Z", " ", "/", "\\", "\xC3\xA9", "\xE2\x82\xAC", "\xCE\xA9", "\xF0\x9F\x8C\xB3"}
             : std::vector<std::string>{"a", "Z", " ", "/", "\\", "\xE9", "\x80", "\x81", "\xFF"};
    const auto word = [&] {
        std::string text;
        for (int n = pick(12); n-- > 0;)
            text += letters[static_cast<std::size_t>(pick(static_cast<int>(letters.size())))];
        return text;
    };
    std::vector<std::string> keys;
    std::vector<int> parents; // the parent line of each line, -1 for a root
    std::string file = utf8 ? "\xEF\xBB\xBF" : "";
    for (int line = 0; line < lines; ++line) {
        int parent = -1;
        if (line > 0) {
            const int way = pick(10);
            if (way < 10 * deep)
                parent = line - 1; // a child of the line before
            else if (way < 9)
                parent = parents.back() >= 0 && pick(2) == 0 ? parents.back() : pick(line); // a sibling, or anywhere
        }
        parents.push_back(parent);
        keys.push_back(word() + "_" + std::to_string(line));
        std::string parentKey = parent < 0 ? (pick(4) == 0 ? "0" : "") : keys[static_cast<std::size_t>(parent)];
        std::string key = keys.back();
        std::string image = std::to_string(pick(2000) - 1000);
        std::string selected = pick(3) == 0 ? "" : std::to_string(pick(50));
        std::string text = word();
        if (line == faultAt) {
            if (fault == "image")
                image = "1x";
            else if (fault == "fields")
                selected = "", image = "", key += "\t";
            else if (fault == "parent")
                parentKey = "no such parent";
            else if (fault == "duplicate" && line > 0)
                key = keys[static_cast<std::size_t>(pick(line))];
            else if (fault == "not UTF-8")
                text += "\xC0\xAF";
            else if (fault == "blank")
                text.clear(), parentKey.clear(), key.clear(), image.clear(), selected.clear();
        }
        std::string row = text + "\t" + parentKey + "\t" + key + "\t" + image + "\t" + selected;
        if (fault == "blank" && line == faultAt)
            row.clear();
        file += row;
        // A blank last line is a line only with its end.
        if (line + 1 < lines || lastEnds || row.empty())
            file += crlf ? "\r\n" : "\n";
    }
    return file;
}

// What a load of bytes gives, as one text: the result, the failure and its line, the
// texts by index, the depth, and the bytes a save writes.
std::string LoadOutcome(const std::string& bytes)
{
    TreeControl tree;
    FileError error;
    const std::int32_t number = MOD_tv::LoadTreeFrom(tree, *MemoryReader(bytes), &error);
    std::string outcome = std::to_string(number) + " at line " + std::to_string(error.line) + ": "
                        + error.description + "\n";
    std::int32_t deepest = 0;
    std::int32_t level = 1;
    for (Node node = tree.Nodes().First(); !node.IsEmpty();) {
        deepest = std::max(deepest, level);
        std::int32_t step = 0;
        node = NextInPreOrder(node, step);
        level += step;
    }
    outcome += "depth " + std::to_string(tree.Nodes().Depth()) + " walked " + std::to_string(deepest) + "\n";
    for (std::int32_t i = 1; i <= tree.Nodes().Count(); ++i)
        outcome += tree.Nodes().Item(i).Text() + "\n";
    return outcome + Saved(tree).toStdString();
}

} // namespace

class TestModTv : public QObject {
    Q_OBJECT
private slots:
    // Run with RAMURE_TEST_LOAD_THREADS set, every load of these tests takes a line a run
    // and a few lines a window on that many threads: the tests then hold the load on
    // several threads to what it does on one.
    void initTestCase()
    {
        if (const char* threads = std::getenv("RAMURE_TEST_LOAD_THREADS"))
            MOD_tv::SetLoadSharing({static_cast<unsigned>(std::atoi(threads)), 1, 1, 64});
    }
    void cleanupTestCase() { MOD_tv::SetLoadSharing({}); }

    // ---- NextNode ---------------------------------------------------------------

    void nextNodeStep_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("from");    // index of the node passed in
        QTest::addColumn<int>("result");  // index of the node given, 0 for the end
        QTest::addColumn<int>("current"); // index left in the argument, 0 for empty
        QTest::addColumn<int>("depth");   // the counter after the step, from 0
        QTest::newRow("lone root ends") << "R" << 1 << 0 << 0 << -1;
        QTest::newRow("R to A") << "R(A B(B1))" << 1 << 2 << 1 << 1;
        QTest::newRow("A to B") << "R(A B(B1))" << 2 << 3 << 2 << 0;
        QTest::newRow("B to B1") << "R(A B(B1))" << 3 << 4 << 3 << 1;
        QTest::newRow("B1 to the end") << "R(A B(B1))" << 4 << 0 << 0 << -3;
        QTest::newRow("B1 to R2") << "R(A B(B1)) R2" << 4 << 5 << 1 << -2;
        // Equal texts: a first child is not its last sibling because it reads the same.
        QTest::newRow("equal texts") << "X(X X(X)) X" << 2 << 3 << 2 << 0;
        QTest::newRow("equal texts, climb") << "X(X X(X)) X" << 4 << 5 << 1 << -2;
    }
    void nextNodeStep()
    {
        QFETCH(QString, shape);
        QFETCH(int, from);
        QFETCH(int, result);
        QFETCH(int, current);
        QFETCH(int, depth);
        TreeControl tree;
        BuildNumbered(tree, shape.toStdString());
        Node node = tree.Nodes().Item(from);
        std::int32_t counter = 0;
        const Node next = MOD_tv::NextNode(node, counter);
        QCOMPARE(IndexOf(next), result);
        QCOMPARE(IndexOf(node), current);
        QCOMPARE(counter, depth);
    }

    void wholeWalkVisitsEveryNodeOnceAndChangesNothing()
    {
        TreeControl tree;
        BuildNumbered(tree, "X(X(X) X(X X)) X(X) X");
        const std::string before = TreeDetail(tree);
        Recorder recorder;
        tree.AddObserver(&recorder);

        QString visited;
        for (Node node = tree.Nodes().Item(1); !node.IsEmpty();) {
            visited += QString::number(node.Index()) + " ";
            std::int32_t depth = 0;
            node = MOD_tv::NextNode(node, depth);
        }
        QCOMPARE(visited, QString("1 2 3 4 5 6 7 8 9 "));
        QCOMPARE(TreeDetail(tree), before);
        QCOMPARE(recorder.events, QStringList());
        QVERIFY(tree.SelectedItem().IsEmpty());
        for (std::int32_t i = 1; i <= tree.Nodes().Count(); ++i)
            QVERIFY(!tree.Nodes().Item(i).Expanded());
        tree.RemoveObserver(&recorder);
    }

    void nextNodeEndsTheWalkOnAFailure()
    {
        TreeControl tree;
        BuildTree(tree, "R(A) S");
        Node removed = tree.Nodes().Item(2);
        tree.Nodes().Remove(2);
        std::int32_t depth = 0;
        QVERIFY(MOD_tv::NextNode(removed, depth).IsEmpty());
        Node empty;
        QVERIFY(MOD_tv::NextNode(empty, depth).IsEmpty());
    }

    // ---- SaveTree ---------------------------------------------------------------

    void saveWritesOneLinePerNodeInPreOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("tree.tv");
        TreeControl tree;
        BuildTree(tree, "R(A B(B1)) R2");
        Node odd = tree.Nodes().Add({}, {}, "c:\\x_m\\", "T\\x", 0, -7);
        tree.Nodes().Add(odd, RelationshipChild, "c_", "C", 3);

        QCOMPARE(MOD_tv::SaveTree(tree, path.toStdString()), 0);
        QCOMPARE(ReadBytes(path), QByteArray("R\t\tR_\t1\t2\r\n"
                                             "A\tR_\tA_\t3\t\r\n"
                                             "B\tR_\tB_\t3\t\r\n"
                                             "B1\tB_\tB1_\t3\t\r\n"
                                             "R2\t\tR2_\t1\t2\r\n"
                                             "T/x\t\tc:/x_m/\t0\t-7\r\n"
                                             "C\tc:/x_m/\tc_\t3\t\r\n"));
    }

    void saveThenLoadGivesBackTheTree()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("tree.tv");
        TreeControl tree;
        BuildNumbered(tree, "X(X(X) X) Y(Z) X");
        tree.Nodes().Item(1).SetExpanded(true);
        QCOMPARE(MOD_tv::SaveTree(tree, path.toStdString()), 0);

        TreeControl loaded;
        QCOMPARE(MOD_tv::LoadTree(loaded, path.toStdString()), 0);
        // A page saved without a selected image comes back with its image as selected image.
        QCOMPARE(TreeDetail(loaded), std::string("X[k1_ 1/2](X[k2_ 3/3](X[k3_ 3/3]) X[k4_ 3/3]) "
                                                 "Y[k5_ 1/2](Z[k6_ 3/3]) X[k7_ 1/2]"));
        QCOMPARE(IndexOrder(loaded), IndexOrder(tree));
        QVERIFY(!loaded.Nodes().Item(1).Expanded());
    }

    // Every byte a field can hold comes back unchanged from a load and a save.
    void everyByteSurvivesLoadAndSave()
    {
        QTemporaryDir dir;
        std::string bytes;
        for (int b = 1; b < 256; ++b)
            if (b != '\t' && b != '\r' && b != '\n' && b != '\\')
                bytes += static_cast<char>(b);
        const std::string file = "T" + bytes + "\t\tk" + bytes + "_\t1\t2\r\n"
                               + "c" + bytes + "\tk" + bytes + "_\tc" + bytes + "_\t3\t3\r\n";
        WriteBytes(dir.filePath("in.tv"), file);

        TreeControl tree;
        QCOMPARE(MOD_tv::LoadTree(tree, dir.filePath("in.tv").toStdString()), 0);
        QCOMPARE(tree.Nodes().Count(), 2);
        QVERIFY(tree.Nodes().Item(2).Text() == FromCodePage("c" + bytes));
        QCOMPARE(MOD_tv::SaveTree(tree, dir.filePath("out.tv").toStdString()), 0);
        QCOMPARE(ReadBytes(dir.filePath("out.tv")), QByteArray::fromStdString(file));
    }

    // The file writes every "\\" as "/", so keys that differ only there would meet in it and
    // the file would not load again: the save refuses them, naming both lines.
    void keysThatMeetInTheFileAreNotSaved_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("detail");
        QTest::newRow("backslash first") << "A[a\\b_] B[a/b_]" << 2 << "\"a/b_\" here and \"a\\b_\" at line 1";
        QTest::newRow("slash first") << "A[a/b_] B[a\\b_]" << 2 << "\"a\\b_\" here and \"a/b_\" at line 1";
        QTest::newRow("both backslashes, deep") << "R(A[\\x\\_] S(B[/x\\_]))" << 4 << "at line 2";
        QTest::newRow("in the message") << "A[u_m\\ ] B(C[u_m/ ])" << 3 << "at line 1";
    }
    void keysThatMeetInTheFileAreNotSaved()
    {
        QFETCH(QString, shape);
        QTemporaryDir dir;
        const QString path = dir.filePath("tree.tv");
        WriteBytes(path, "old\r\n");
        TreeControl tree;
        BuildTree(tree, shape.toStdString());

        FileError error;
        QCOMPARE(MOD_tv::SaveTree(tree, path.toStdString(), &error), Code(FailureCode::KeysMeetInFile));
        QTEST(int(error.line), "line");
        QFETCH(QString, detail);
        QVERIFY2(QString::fromStdString(error.description).contains(detail), error.description.c_str());
        QCOMPARE(ReadBytes(path), QByteArray("old\r\n"));
        QCOMPARE(Entries(dir.path()), QStringList{"tree.tv"});
    }

    void aBackslashAloneStillSavesAsASlash()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("tree.tv");
        TreeControl tree;
        BuildTree(tree, "A[a\\b_] B[a\\c_]");
        QCOMPARE(MOD_tv::SaveTree(tree, path.toStdString()), 0);
        QCOMPARE(ReadBytes(path), QByteArray("A\t\ta/b_\t1\t2\r\nB\t\ta/c_\t1\t2\r\n"));
    }

    // A node's index tells when it was added; the file and the script follow the outline.
    // A large tree's lines are made on several threads, a batch of the walk at a time: the
    // bytes are those of the tree's lines one after another, and a key that meets another
    // in the file still stops the save at its own line, past the first batch.
    void aLargeTreeSavesItsLinesInOrder()
    {
        TreeControl tree;
        NodeCollection& nodes = tree.Nodes();
        std::vector<Node> path{nodes.Add({}, {}, "root_", "Caf\xC3\xA9", 1, 2)};
        std::mt19937 random(7);
        constexpr int kNodes = 150000; // more than a batch of the walk
        for (int i = 1; i < kNodes; ++i) {
            const auto deeper = static_cast<std::size_t>(random() % 3);
            if (deeper == 0 && path.size() > 1)
                path.pop_back();
            const std::string key = (i % 997 == 0 ? "c:\\page" : "page") + std::to_string(i) + "_";
            const Node added = i % 50000 == 0
                                   ? nodes.Add({}, {}, key, "Top " + std::to_string(i), 1, 2)
                                   : nodes.Add(path.back(), RelationshipChild, key, "Item " + std::to_string(i),
                                               static_cast<std::int32_t>(i % 4),
                                               i % 3 == 0 ? std::optional<std::int32_t>(-i) : std::nullopt);
            if (deeper != 1 || added.Parent().IsEmpty())
                path = {added};
            else
                path.push_back(added);
        }
        // Each node's line by its handle, in pre-order, and the line at which a target
        // that breaks fails when they are written one by one.
        std::string expected;
        TargetThatBreaks lineByLine;
        std::int32_t failingLine = 0;
        std::int32_t depth = 0;
        for (Node node = nodes.First(); !node.IsEmpty(); node = MOD_tv::NextNode(node, depth)) {
            std::string line = std::string(node.TextView()) + "\t"
                               + (node.Parent().IsEmpty() ? std::string() : std::string(node.Parent().KeyView()))
                               + "\t" + std::string(node.KeyView()) + "\t" + std::to_string(node.Image()) + "\t"
                               + (node.SelectedImage() ? std::to_string(*node.SelectedImage()) : std::string());
            std::replace(line.begin(), line.end(), '\\', '/');
            TextStream::EncodeLine(line, TextEncoding::CodePage, expected);
            if (failingLine <= 0) {
                --failingLine;
                try {
                    lineByLine.WriteLine(line);
                } catch (const Failure&) {
                    failingLine = -failingLine;
                }
            }
        }
        QCOMPARE(Saved(tree), QByteArray::fromStdString(expected));
        QVERIFY(failingLine > 0);
        {
            TargetThatBreaks target;
            FileError error;
            QCOMPARE(MOD_tv::SaveTreeTo(tree, target, &error), Code(FailureCode::CannotWrite));
            QCOMPARE(error.line, failingLine);
        }

        // "c:\page139580_" meets "c:/page139580_" in the file: the later line is refused.
        nodes.Add({}, {}, "c:/page139580_", "Twin", 1, 2);
        FileError error;
        std::string bytes;
        auto writer = MemoryWriter(bytes);
        QCOMPARE(MOD_tv::SaveTreeTo(tree, *writer, &error), Code(FailureCode::KeysMeetInFile));
        QCOMPARE(error.line, kNodes + 1);
        QVERIFY2(QString::fromStdString(error.description).contains("at line "), error.description.c_str());
    }

    void aSaveAndAnExportStartAtTheFirstRootWhateverTheIndexes()
    {
        QTemporaryDir dir;
        TreeControl tree;
        BuildTree(tree, "R S(T)");
        tree.Nodes().Move(tree.Nodes().Item("S_").Index(), Node(), 0);
        QCOMPARE(QString::fromStdString(IndexOrder(tree)), QString("R S T"));
        const QString path = dir.filePath("tree.tv");
        QCOMPARE(MOD_tv::SaveTree(tree, path.toStdString()), 0);
        QCOMPARE(ReadBytes(path), QByteArray("S\t\tS_\t1\t2\r\nT\tS_\tT_\t3\t0\r\nR\t\tR_\t1\t2\r\n"));
        std::string script;
        auto writer = MemoryWriter(script);
        QCOMPARE(WriteMenuScript(tree, *writer), 0);
        writer->Close();
        QCOMPARE(QByteArray::fromStdString(script).count("theMenu.add"), 3);
    }

    // A file written elsewhere may leave a key empty; the check for keys that meet reads it
    // like any other.
    void anEmptyKeySavesAsItLoaded()
    {
        QTemporaryDir dir;
        const std::string file = "A\t\t\t1\t2\r\nB\t\ta\\_\t1\t2\r\n";
        WriteBytes(dir.filePath("in.tv"), file);
        TreeControl tree;
        QCOMPARE(MOD_tv::LoadTree(tree, dir.filePath("in.tv").toStdString()), 0);
        QCOMPARE(MOD_tv::SaveTree(tree, dir.filePath("out.tv").toStdString()), 0);
        QCOMPARE(ReadBytes(dir.filePath("out.tv")), QByteArray("A\t\t\t1\t2\r\nB\t\ta/_\t1\t2\r\n"));
    }

    // Deeper than the walk keeps keys or parents for, so every way to a parent is taken.
    void deepChainSavesAndLoadsAgain()
    {
        QTemporaryDir dir;
        const std::string first = dir.filePath("first.tv").toStdString();
        const std::string second = dir.filePath("second.tv").toStdString();
        TreeControl tree;
        Node last = tree.Nodes().Add({}, {}, "k0_", "N0", 1, 2);
        for (int i = 1; i < 5000; ++i)
            last = tree.Nodes().Add(last, RelationshipChild, "k" + std::to_string(i) + "_", "N" + std::to_string(i), 1, 2);
        tree.Nodes().Add({}, {}, "r_", "R", 1, 2);
        tree.Nodes().Add(tree.Nodes().Item(3), RelationshipChild, "side_", "Side", 3, 3);
        QCOMPARE(MOD_tv::SaveTree(tree, first), 0);

        TreeControl loaded;
        QCOMPARE(MOD_tv::LoadTree(loaded, first), 0);
        QCOMPARE(MOD_tv::SaveTree(loaded, second), 0);
        QCOMPARE(ReadBytes(second), ReadBytes(first));
        QCOMPARE(loaded.Nodes().Count(), 5002);
        QCOMPARE(loaded.Nodes().Item("k4999_").Parent().Key(), std::string("k4998_"));
        QCOMPARE(loaded.Nodes().Item("side_").Parent().Key(), std::string("k2_"));
        const QByteArray bytes = ReadBytes(first);
        QVERIFY(bytes.contains("N4999\tk4998_\tk4999_\t1\t2\r\n"));
        QVERIFY(bytes.contains("Side\tk2_\tside_\t3\t3\r\n"));
    }

    void saveOfAnEmptyTreeGivesAnEmptyFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("tree.tv");
        WriteBytes(path, "old\r\n");
        TreeControl tree;
        QCOMPARE(MOD_tv::SaveTree(tree, path.toStdString()), 0);
        QCOMPARE(ReadBytes(path), QByteArray());
    }

    void failedSaveKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("tree.tv");
        WriteBytes(path, "old\r\n");
        TreeControl tree;
        BuildTree(tree, "R(A)");
        tree.Nodes().Item(2).SetText("\xE6\x97"); // a cut character, no file holds it

        FileError error;
        QCOMPARE(MOD_tv::SaveTree(tree, path.toStdString(), &error), Code(FailureCode::TextNotUtf8));
        QCOMPARE(error.number, Code(FailureCode::TextNotUtf8));
        QCOMPARE(error.line, 2);
        QVERIFY(!QString::fromStdString(error.description).contains("Line"));
        QCOMPARE(ReadBytes(path), QByteArray("old\r\n"));
        QCOMPARE(Entries(dir.path()), QStringList{"tree.tv"});

        // A file that cannot be created is reported as such, with nothing written.
        QCOMPARE(MOD_tv::SaveTree(tree, dir.filePath("none/tree.tv").toStdString(), &error),
                 Code(FailureCode::FolderNotFound));
        QCOMPARE(error.line, 0);
        QCOMPARE(MOD_tv::SaveTree(tree, "", &error), Code(FailureCode::PathEmpty));
        QCOMPARE(Entries(dir.path()), QStringList{"tree.tv"});
    }


    // ---- Encodings ----------------------------------------------------------------

    // An outline with a character beyond the code page is saved as UTF-8 behind the mark,
    // in the same lines; it loads to the same outline and saves to the same bytes again.
    void unicodeOutlineRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("text"); // UTF-8
        QTest::newRow("Polish") << QByteArray("Zażółć gęślą jaźń");
        QTest::newRow("Czech") << QByteArray("Příliš žluťoučký kůň úpěl ďábelské ódy");
        QTest::newRow("Turkish") << QByteArray("İstanbul, Iğdır, şişli çörek");
        QTest::newRow("Greek") << QByteArray("Ελληνικά: Αρχική σελίδα");
        QTest::newRow("Russian") << QByteArray("Съешь же ещё этих мягких булок");
        QTest::newRow("Bulgarian") << QByteArray("Щастие, юнак, ъгъл");
        QTest::newRow("Hebrew") << QByteArray("עמוד הבית");
        QTest::newRow("Arabic") << QByteArray("الصفحة الرئيسية");
        QTest::newRow("Persian") << QByteArray("صفحه اصلی گچ پژ");
        QTest::newRow("Chinese") << QByteArray("首页 产品与服务");
        QTest::newRow("Japanese") << QByteArray("ホームページ、日本語のメニュー");
        QTest::newRow("emoji above U+FFFF") << QByteArray("\xF0\x9F\x8D\x95 Pizza \xF0\x9F\x8E\x89");
        QTest::newRow("combining accents") << QByteArray("Cafe\xCC\x81 a\xCC\x8A\xCC\x81");
        QTest::newRow("beside code page characters") << QByteArray("Café € “Ω”");
    }
    void unicodeOutlineRoundTrip()
    {
        QFETCH(QByteArray, text);
        const std::string t = text.toStdString();
        // The text in the node's text, its URL and its message, with a "\\" the file writes as "/".
        const std::string rootKey = "/" + t + "/index.html_" + t + " ";
        const std::string childKey = "page.html?q=" + t + "_Open " + t + "\\x ";
        TreeControl tree;
        const Node root = tree.Nodes().Add({}, {}, rootKey, t, 1, 2);
        tree.Nodes().Add(root, RelationshipChild, childKey, t + "\\", 3, 3);
        tree.Nodes().Add({}, {}, "plain_", "Plain", 1, 2);

        QTemporaryDir dir;
        const std::string path = dir.filePath("unicode.tv").toStdString();
        QCOMPARE(MOD_tv::SaveTree(tree, path), 0);
        const QByteArray bytes = ReadBytes(path);
        const QByteArray childKeyInFile = QByteArray::fromStdString(childKey).replace('\\', '/');
        QCOMPARE(bytes, kMark + text + "\t\t" + QByteArray::fromStdString(rootKey) + "\t1\t2\r\n"
                            + text + "/\t" + QByteArray::fromStdString(rootKey) + "\t" + childKeyInFile + "\t3\t3\r\n"
                            + "Plain\t\tplain_\t1\t2\r\n");

        QCOMPARE(Saved(tree), bytes); // the same on a stream
        TreeControl loaded;
        QCOMPARE(MOD_tv::LoadTree(loaded, path), 0);
        QCOMPARE(loaded.Nodes().Count(), 3);
        QVERIFY(loaded.Nodes().Item(1).Text() == t);
        QVERIFY(loaded.Nodes().Item(1).Key() == rootKey);
        QVERIFY(loaded.Nodes().Item(2).Text() == t + "/");
        QVERIFY(loaded.Nodes().Item(2).Parent() == loaded.Nodes().Item(1));
        QVERIFY(!loaded.Nodes().Item(childKeyInFile.toStdString()).IsEmpty());
        const std::string again = dir.filePath("again.tv").toStdString();
        QCOMPARE(MOD_tv::SaveTree(loaded, again), 0);
        QCOMPARE(ReadBytes(again), bytes);
    }

    // The save of a file writes the code page until a line needs more, and then starts the
    // file over in UTF-8, past a megabyte already written too; the old file stays until then
    // and nothing is left beside it.
    void aLateCharacterBeyondTheCodePageStartsTheFileOver_data()
    {
        QTest::addColumn<QByteArray>("late"); // the last node's text
        QTest::newRow("beyond the code page") << QByteArray("\xCE\xA9");
        QTest::newRow("not UTF-8") << QByteArray("\xCE");
    }
    void aLateCharacterBeyondTheCodePageStartsTheFileOver()
    {
        QFETCH(QByteArray, late);
        QTemporaryDir dir;
        const QString path = dir.filePath("tree.tv");
        WriteBytes(path, "old\r\n");
        TreeControl tree;
        const Node root = tree.Nodes().Add({}, {}, "r_", "Caf\xC3\xA9", 1, 2);
        for (int i = 0; i < 40000; ++i)
            tree.Nodes().Add(root, RelationshipChild, "page" + std::to_string(i) + ".html_Open this page ",
                             "Page " + std::to_string(i), 3, 3);
        tree.Nodes().Add({}, {}, "last_", late.toStdString(), 1, 2);

        FileError error;
        const std::int32_t result = MOD_tv::SaveTree(tree, path.toStdString(), &error);
        QCOMPARE(Entries(dir.path()), QStringList{"tree.tv"});
        if (IsUtf8(late.toStdString())) {
            QCOMPARE(result, 0);
            const QByteArray bytes = ReadBytes(path);
            QVERIFY(bytes.size() > (1 << 20));
            QVERIFY(bytes.startsWith(kMark + "Caf\xC3\xA9\t\tr_\t1\t2\r\n"));
            QCOMPARE(bytes, Saved(tree));
        } else {
            QCOMPARE(result, Code(FailureCode::TextNotUtf8));
            QCOMPARE(error.line, 40002);
            QCOMPARE(ReadBytes(path), QByteArray("old\r\n"));
        }
    }

    // An outline the code page holds is stored in it, with no mark, as every file was; once
    // a character beyond it is gone again, so is the mark.
    void codePageOutlineKeepsItsBytes()
    {
        TreeControl tree;
        const Node root = tree.Nodes().Add({}, {}, "caf\xC3\xA9.html_Men\xC3\xBA \xE2\x82\xAC ", "Caf\xC3\xA9 \xE2\x82\xAC", 1, 2);
        const Node child = tree.Nodes().Add(root, RelationshipChild, "q.html_\xE2\x80\x9Cok\xE2\x80\x9D ",
                                            "\xE2\x80\x9CQuoted\xE2\x80\x9D \xE2\x80\x94 \xC3\xBF", 3, 3);
        const QByteArray cp1252 = "Caf\xE9 \x80\t\tcaf\xE9.html_Men\xFA \x80 \t1\t2\r\n"
                                  "\x93Quoted\x94 \x97 \xFF\tcaf\xE9.html_Men\xFA \x80 \tq.html_\x93ok\x94 \t3\t3\r\n";
        QCOMPARE(Saved(tree), cp1252);

        child.SetText("\xCE\xA9"); // Omega
        QVERIFY(Saved(tree).startsWith(kMark + "Caf\xC3\xA9 \xE2\x82\xAC\t"));
        child.SetText("\xE2\x80\x9CQuoted\xE2\x80\x9D \xE2\x80\x94 \xC3\xBF");
        QCOMPARE(Saved(tree), cp1252);
    }

    // The mark's three characters in the code page, "ï»¿", at the start of the first text
    // would be written as the mark itself: such an outline is saved as UTF-8 and loads back.
    // Anywhere else they are plain code page characters.
    void markLookalikeAtTheStartIsSavedAsUtf8()
    {
        TreeControl tree;
        tree.Nodes().Add({}, {}, "r_", "\xC3\xAF\xC2\xBB\xC2\xBFStart", 1, 2);
        tree.Nodes().Add({}, {}, "s_", "\xC3\xAF\xC2\xBB\xC2\xBF", 1, 2);
        const QByteArray bytes = Saved(tree);
        QCOMPARE(bytes, kMark + "\xC3\xAF\xC2\xBB\xC2\xBFStart\t\tr_\t1\t2\r\n\xC3\xAF\xC2\xBB\xC2\xBF\t\ts_\t1\t2\r\n");
        TreeControl loaded;
        QCOMPARE(LoadBytes(loaded, bytes), 0);
        QCOMPARE(TreeDetail(loaded), TreeDetail(tree));

        tree.Nodes().Item(1).SetText("Start");
        QCOMPARE(Saved(tree), QByteArray("Start\t\tr_\t1\t2\r\n\xEF\xBB\xBF\t\ts_\t1\t2\r\n"));
    }

    // Keys are compared as stored: "é" as one character and "e" with a combining accent are
    // two keys, and a child finds the parent whose key has its very bytes.
    void keysCompareAsStored()
    {
        const QByteArray composed = "caf\xC3\xA9_", decomposed = "cafe\xCC\x81_";
        const QByteArray file = kMark + "One\t\t" + composed + "\t1\t2\r\n" + "Two\t\t" + decomposed + "\t1\t2\r\n"
                              + "Child\t" + decomposed + "\tchild_\t3\t3\r\n";
        TreeControl tree;
        QCOMPARE(LoadBytes(tree, file), 0);
        QCOMPARE(TreeText(tree), std::string("One Two(Child)"));
        QVERIFY(tree.Nodes().Item(composed.toStdString()).Text() == "One");
        QVERIFY(tree.Nodes().Item(decomposed.toStdString()).Text() == "Two");
        QCOMPARE(Saved(tree), file);
    }

    // Every tree file that comes with the sources loads and saves as it did: a file without
    // the mark in the code page again, without a mark; each text and key with the bytes of
    // its line (a "\\" as "/"); and a second save gives the same bytes. Files made to fail
    // are those that do not load, or do not save for keys that meet in the file.
    void treeFilesOfTheSourcesSaveAsBefore()
    {
        const QStringList files = TreeFilesOfTheSources();
        QVERIFY(files.size() >= 2);
        int loadedFiles = 0;
        for (const QString& file : files) {
            const QByteArray input = ReadBytes(file);
            TreeControl tree;
            if (LoadBytes(tree, input) != 0)
                continue;
            ++loadedFiles;
            const QByteArray saved = Saved(tree);
            // Keys that meet once "\\" is written as "/" keep a file from being saved, as ever.
            if (saved.startsWith("<failed: " + QByteArray(DescribeFailure(FailureCode::KeysMeetInFile))))
                continue;
            if (!input.startsWith(kMark))
                QVERIFY2(!saved.startsWith(kMark), qPrintable(file));
            // Node k came from line k; the saved lines are in pre-order.
            const auto withoutMark = [](const QByteArray& bytes) {
                return bytes.startsWith(kMark) ? bytes.mid(kMark.size()) : bytes;
            };
            const QList<QByteArray> in = LinesOf(withoutMark(input)), out = LinesOf(withoutMark(saved));
            QVERIFY2(out.size() == tree.Nodes().Count(), qPrintable(file));
            std::int32_t lineNumber = 0;
            for (Node node = tree.Nodes().First(); !node.IsEmpty(); ++lineNumber) {
                const QList<QByteArray> from = QByteArray(in[node.Index() - 1]).replace('\\', '/').split('\t');
                const QList<QByteArray> to = out[lineNumber].split('\t');
                QVERIFY2(from[0] == to[0] && from[2] == to[2], qPrintable(file + ": " + to[0]));
                std::int32_t depth = 0;
                node = NextInPreOrder(node, depth);
            }
            TreeControl again;
            QCOMPARE(LoadBytes(again, saved), 0);
            QVERIFY2(Saved(again) == saved, qPrintable(file));
        }
        QVERIFY(loadedFiles >= 2);
    }

    // ---- LoadTree ---------------------------------------------------------------

    void load_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("tree");   // TreeDetail after the load
        QTest::addColumn<int>("line");       // line named by the failure
        QTest::addColumn<QString>("detail"); // part of its description

        const QByteArray r = "R\t\tr_\t1\t2\r\n";
        QTest::newRow("root and page") << r + "A\tr_\ta_\t3\t\r\n" << 0 << "R[r_ 1/2](A[a_ 3/3])" << 0 << "";
        QTest::newRow("LF line ends, none at the end")
            << QByteArray("R\t\tr_\t1\t2\nA\tr_\ta_\t3\t4") << 0 << "R[r_ 1/2](A[a_ 3/4])" << 0 << "";
        QTest::newRow("parent 0 makes a root") << r + "S\t0\ts_\t1\t2\r\n" << 0 << "R[r_ 1/2] S[s_ 1/2]" << 0 << "";
        // Parents named out of pre-order still find their node.
        QTest::newRow("back up to the root") << r + "A\tr_\ta_\t3\t\r\nB\ta_\tb_\t3\t\r\nC\tr_\tc_\t3\t\r\n" << 0
                                             << "R[r_ 1/2](A[a_ 3/3](B[b_ 3/3]) C[c_ 3/3])" << 0 << "";
        QTest::newRow("child of a node left behind")
            << r + "A\tr_\ta_\t3\t\r\nC\tr_\tc_\t3\t\r\nB\ta_\tb_\t3\t\r\nD\tc_\td_\t3\t\r\n" << 0
            << "R[r_ 1/2](A[a_ 3/3](B[b_ 3/3]) C[c_ 3/3](D[d_ 3/3]))" << 0 << "";
        QTest::newRow("child of an earlier root") << r + "S\t\ts_\t1\t2\r\nA\tr_\ta_\t3\t\r\n" << 0
                                                  << "R[r_ 1/2](A[a_ 3/3]) S[s_ 1/2]" << 0 << "";
        QTest::newRow("signs and limits") << QByteArray("R\t\tr_\t-2147483648\t+2147483647\r\n") << 0
                                          << "R[r_ -2147483648/2147483647]" << 0 << "";

        const int fields = Code(FailureCode::LineTooFewFields);
        QTest::newRow("empty file") << QByteArray() << Code(FailureCode::EmptyTreeFile) << "" << 0 << "no line";
        QTest::newRow("blank line stops the load")
            << r + "\r\nS\t\ts_\t1\t2\r\n" << fields << "R[r_ 1/2]" << 2 << "blank";
        QTest::newRow("three TABs") << QByteArray("R\t\tr_\t1\r\n") << fields << "" << 1 << "3 TABs";
        QTest::newRow("truncated line") << r + "A\tr_\ta" << fields << "R[r_ 1/2]" << 2 << "2 TABs";
        QTest::newRow("NUL bytes") << QByteArray(64, '\0') << fields << "" << 1 << "0 TABs";

        const int bad = Code(FailureCode::BadImageNumber);
        QTest::newRow("image not a number") << r + "S\t\ts_\tx\t2\r\n" << bad << "R[r_ 1/2]" << 2 << "\"x\"";
        QTest::newRow("empty image") << QByteArray("R\t\tr_\t\t2") << bad << "" << 1 << "image \"\"";
        QTest::newRow("space before image") << QByteArray("R\t\tr_\t 1\t2") << bad << "" << 1 << "\" 1\"";
        QTest::newRow("TAB in selected image")
            << QByteArray("R\t\tr_\t1\t2\t3") << bad << "" << 1 << "selected image \"2\t3\"";
        // Only a line end takes a CR along: a CR that ends the file is part of the last field.
        QTest::newRow("CR without LF at the end") << r + "S\t\ts_\t1\t2\r" << bad << "R[r_ 1/2]" << 2 << "selected image";
        QTest::newRow("sign alone") << QByteArray("R\t\tr_\t-\t2") << bad << "" << 1 << "\"-\"";
        const int range = Code(FailureCode::ImageOutOfRange);
        QTest::newRow("image above range") << QByteArray("R\t\tr_\t2147483648\t2") << range << "" << 1 << "2147483648";
        QTest::newRow("selected image below range")
            << QByteArray("R\t\tr_\t1\t-2147483649") << range << "" << 1 << "-2147483649";
        QTest::newRow("huge image") << QByteArray("R\t\tr_\t1\t99999999999999999999999") << range << "" << 1 << "";

        QTest::newRow("duplicate key") << r + "S\t\tr_\t1\t2\r\n" << Code(FailureCode::DuplicateKey) << "R[r_ 1/2]"
                                       << 2 << "\"r_\"";
        QTest::newRow("first line is a child") << QByteArray("A\tr_\ta_\t3\t\r\n") << Code(FailureCode::UnknownParent)
                                               << "" << 1 << "\"r_\"";
        // A file that starts with the mark is UTF-8; the mark is no part of the first text.
        const QByteArray mark = "\xEF\xBB\xBF";
        QTest::newRow("mark, then UTF-8") << mark + "\xCE\xA9\t\t\xCF\x89_\t1\t2\r\n" << 0
                                          << "\u03A9[\u03C9_ 1/2]" << 0 << "";
        QTest::newRow("mark alone") << mark << Code(FailureCode::EmptyTreeFile) << "" << 0 << "no line";
        QTest::newRow("mark and CR LF") << mark + "\r\n" << fields << "" << 1 << "blank";
        QTest::newRow("two bytes of the mark are code page text")
            << QByteArray("\xEF\xBB\t\tr_\t1\t2\r\n") << 0 << "\u00EF\u00BB[r_ 1/2]" << 0 << "";
        const int notUtf8 = Code(FailureCode::TextNotUtf8);
        const QString why = "so every line must be UTF-8";
        QTest::newRow("not UTF-8: overlong") << mark + "\xC0\xAF\t\tr_\t1\t2\r\n" << notUtf8 << "" << 1 << why;
        QTest::newRow("not UTF-8: cut sequence")
            << mark + r + "A\xE2\x82\tr_\ta_\t3\t\r\n" << notUtf8 << "R[r_ 1/2]" << 2 << why;
        QTest::newRow("not UTF-8: surrogate")
            << mark + r + "A\tr_\ta_\t3\t\r\n\xED\xA0\x80\tr_\tb_\t3\t\r\n" << notUtf8
            << "R[r_ 1/2](A[a_ 3/3])" << 3 << why;
        QTest::newRow("not UTF-8: lone 0xE9 in a key, last line")
            << mark + r + "Caf\t\tcaf\xE9_\t1\t2" << notUtf8 << "R[r_ 1/2]" << 2 << why;
        QTest::newRow("parent only added later")
            << r + "A\tq_ \ta_\t3\t\r\nQ\t\tq_ \t1\t2\r\n" << Code(FailureCode::UnknownParent) << "R[r_ 1/2]" << 2
            << "\"q_ \"";
    }
    // A read that fails is told at the line where it happens; a fault in an earlier
    // line is told first.
    void loadOfASourceThatBreaks_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("line");
        const QByteArray r = "R\t\tr_\t1\t2\r\n";
        const int cannotRead = Code(FailureCode::CannotRead);
        QTest::newRow("after the first line") << QList<QByteArray>{r} << cannotRead << 1;
        QTest::newRow("after the second line") << QList<QByteArray>{r, "A\tr_\ta_\t3\t\r\n"} << cannotRead << 2;
        QTest::newRow("inside the second line") << QList<QByteArray>{r + "A\tr_"} << cannotRead << 2;
        QTest::newRow("inside the third line")
            << QList<QByteArray>{r + "A\tr_\ta_\t3\t\r\nB\tr_"} << cannotRead << 3;
        QTest::newRow("after a duplicate key")
            << QList<QByteArray>{r + "S\t\tr_\t1\t2\r\n"} << Code(FailureCode::DuplicateKey) << 2;
        QTest::newRow("after a bad image number")
            << QList<QByteArray>{"R\t\tr_\tx\t2\r\nA\tr_"} << Code(FailureCode::BadImageNumber) << 1;
    }
    void loadOfASourceThatBreaks()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(int, number);
        QFETCH(int, line);
        TreeControl tree;
        SourceThatBreaks source(pieces);
        FileError error;
        QCOMPARE(MOD_tv::LoadTreeFrom(tree, source, &error), number);
        QCOMPARE(error.line, line);
    }

    void load()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, number);
        QFETCH(QString, tree);
        QFETCH(int, line);
        QFETCH(QString, detail);
        QTemporaryDir dir;
        const QString path = dir.filePath("tree.tv");
        WriteBytes(path, file);
        TreeControl loaded;
        BuildTree(loaded, "Old");

        FileError error;
        QCOMPARE(MOD_tv::LoadTree(loaded, path.toStdString(), &error), number);
        QCOMPARE(QString::fromStdString(TreeDetail(loaded)), tree);
        QCOMPARE(error.number, number);
        QCOMPARE(error.line, line);
        const QString description = QString::fromStdString(error.description);
        // The line travels beside the description, which does not repeat it.
        QVERIFY2(!description.contains("Line"), qPrintable(description));
        QVERIFY2(description.contains(detail), qPrintable(description));
        QCOMPARE(number == 0, description.isEmpty());
    }

    void loadThatCannotOpenLeavesTheTree_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        QTest::newRow("cancelled dialog") << "" << Code(FailureCode::PathEmpty);
        QTest::newRow("missing file") << "missing.tv" << Code(FailureCode::FileNotFound);
        QTest::newRow("folder") << "." << Code(FailureCode::NotAFile);
    }
    void loadThatCannotOpenLeavesTheTree()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        QTemporaryDir dir;
        const std::string path = name.isEmpty() ? std::string() : dir.filePath(name).toStdString();
        TreeControl tree;
        BuildTree(tree, "R(A) S");
        Recorder recorder;
        tree.AddObserver(&recorder);
        QCOMPARE(MOD_tv::LoadTree(tree, path), number);
        QCOMPARE(TreeText(tree), std::string("R(A) S"));
        QCOMPARE(recorder.events, QStringList());
        QCOMPARE(Entries(dir.path()), QStringList());
        tree.RemoveObserver(&recorder);
    }

    void loadResetsTheViewOnce()
    {
        TreeControl tree;
        BuildTree(tree, "Old(O)");
        Recorder recorder;
        tree.AddObserver(&recorder);
        auto stream = MemoryReader("R\t\tr_\t1\t2\r\nA\tr_\ta_\t3\t\r\nB\tr_\tb_\t3\t\r\n");
        QCOMPARE(MOD_tv::LoadTreeFrom(tree, *stream), 0);
        QCOMPARE(recorder.events, (QStringList{"bulk{", "}bulk"}));
        QVERIFY(!stream->IsOpen());
        tree.RemoveObserver(&recorder);
    }

    void longLines_data()
    {
        QTest::addColumn<bool>("withFields");
        QTest::newRow("20 MB text") << true;
        QTest::newRow("20 MB without a TAB") << false;
    }
    void longLines()
    {
        QFETCH(bool, withFields);
        QTemporaryDir dir;
        const QString path = dir.filePath("tree.tv");
        const std::string text(20u << 20, '\xE9');
        WriteBytes(path, withFields ? text + "\t\tr_\t1\t2\r\n" : text);
        TreeControl tree;
        FileError error;
        const std::int32_t result = MOD_tv::LoadTree(tree, path.toStdString(), &error);
        if (withFields) {
            QCOMPARE(result, 0);
            QVERIFY(tree.Nodes().Item(1).Text() == FromCodePage(text));
        } else {
            QCOMPARE(result, Code(FailureCode::LineTooFewFields));
            QVERIFY(error.description.size() < 200);
        }
    }

    // A load on several threads, in runs and windows of any size, gives the tree, the
    // failure, its line and its description that the load on one thread gives.
    void loadOnThreadsMatchesTheLoadOnOne_data()
    {
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<bool>("crlf");
        QTest::addColumn<bool>("lastEnds");
        QTest::addColumn<double>("deep"); // the share of lines that are a child of the line before
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("where");
        QTest::newRow("code page, CR LF, wide") << false << true << true << 0.1 << "none" << "";
        QTest::newRow("code page, LF, deep, last line open") << false << false << false << 1.0 << "none" << "";
        QTest::newRow("UTF-8, CR LF, mixed") << true << true << true << 0.5 << "none" << "";
        QTest::newRow("UTF-8, LF, last line open") << true << false << false << 0.3 << "none" << "";
        for (const char* fault : {"image", "fields", "parent", "duplicate", "blank"})
            for (const char* where : {"first", "middle", "last"})
                if (QString(fault) != "duplicate" || QString(where) != "first") // the first key is free
                    QTest::addRow("code page, %s at the %s line", fault, where)
                        << false << true << (QString(where) != "last") << 0.5 << fault << where;
        for (const char* where : {"first", "middle", "last"})
            QTest::addRow("UTF-8, not UTF-8 at the %s line", where) << true << false << true << 0.5 << "not UTF-8" << where;
    }
    void loadOnThreadsMatchesTheLoadOnOne()
    {
        QFETCH(bool, utf8);
        QFETCH(bool, crlf);
        QFETCH(bool, lastEnds);
        QFETCH(double, deep);
        QFETCH(QString, fault);
        QFETCH(QString, where);
        std::mt19937 random(static_cast<unsigned>(qHash(QTest::currentDataTag())));
        for (int round = 0; round < 20; ++round) {
            const int lines = 2 + std::uniform_int_distribution<int>(0, 300)(random);
            const int faultAt = where == "first" ? 0 : where == "middle" ? lines / 2 : lines - 1;
            const std::string file = RandomTreeFile(random, utf8, crlf, lastEnds, lines, deep, fault.toStdString(), faultAt);
            MOD_tv::SetLoadSharing(kOneThread);
            const std::string alone = LoadOutcome(file);
            const auto size = [&](int most) { return static_cast<std::size_t>(std::uniform_int_distribution<int>(1, most)(random)); };
            MOD_tv::SetLoadSharing({4, 1, size(200), size(400)});
            const std::string shared = LoadOutcome(file);
            MOD_tv::SetLoadSharing({});
            QCOMPARE(QString::fromStdString(shared), QString::fromStdString(alone));
            QCOMPARE(alone.starts_with("0 at line 0"), fault == "none");
        }
        initTestCase();
    }

    // Cut or spoilt anywhere, a file gives a tree-file failure or a tree, never a crash.
    void damagedFilesFailCleanly()
    {
        const std::string good = "R\t\tr_\t1\t2\r\nA\tr_\ta_\t3\t\r\nB\tr_\tb_\t-3\t30\r\nS\t0\ts_\t1\t2\r\n";
        const std::set<std::int32_t> expected = {
            0, Code(FailureCode::EmptyTreeFile), Code(FailureCode::LineTooFewFields),
            Code(FailureCode::BadImageNumber), Code(FailureCode::UnknownParent), Code(FailureCode::DuplicateKey)};
        std::vector<std::string> damaged;
        for (std::size_t cut = 0; cut <= good.size(); ++cut)
            damaged.push_back(good.substr(0, cut));
        for (std::size_t at = 0; at < good.size(); ++at)
            for (char c : {'\t', '\n', '\0', 'r', '_', '\xFF'})
                damaged.push_back(good.substr(0, at) + c + good.substr(at + 1));
        for (const std::string& bytes : damaged) {
            TreeControl tree;
            FileError error;
            auto stream = MemoryReader(bytes);
            const std::int32_t result = MOD_tv::LoadTreeFrom(tree, *stream, &error);
            QVERIFY2(expected.count(result) == 1, error.description.c_str());
            QVERIFY(tree.Nodes().Count() <= 4);
            QCOMPARE(error.line > 0, result != 0 && result != Code(FailureCode::EmptyTreeFile));
        }
    }
};

QTEST_APPLESS_MAIN(TestModTv)
#include "test_mod_tv.moc"
