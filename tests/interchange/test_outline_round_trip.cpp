// Trees written in each format and read back give the same tree file: through OPML and
// our JSON because they keep keys and images; through the others because a read node
// gets the key and images that Add gives, which the example site and the random outlines
// were made with.

#include "interchange/outline_formats.h"
#include "interchange/outline_items.h"
#include "outline/tree_control.h"
#include "treefile/mod_tv.h"

#include "interchange/outline_samples.h"
#include "support/tree_text.h"

#include <QtTest>

using namespace ramure;
using namespace ramure::testing;

Q_DECLARE_METATYPE(ramure::OutlineFormat)

namespace {

const std::string kSite = RAMURE_SOURCE_DIR "/examples/site.tv";

// The tree file of tree after a trip through format.
std::string ThroughFormat(TreeControl& tree, OutlineFormat format)
{
    const std::string written = WriteOutline(format, CollectOutline(tree));
    Outline read;
    FileError error;
    if (ReadOutline(format, written, {}, read, &error) != 0)
        return "<read failed at line " + std::to_string(error.line) + ": " + error.description + ">\n" + written;
    TreeControl back;
    BuildOutline(back, {}, read);
    return TreeFileBytes(back);
}

// The tree file without its image columns: the texts, parent keys and keys.
std::string WithoutImages(const std::string& file)
{
    std::string kept;
    for (std::size_t start = 0; start < file.size();) {
        const std::size_t end = std::min(file.find("\r\n", start), file.size());
        const std::string_view line = std::string_view(file).substr(start, end - start);
        // The third TAB ends the key.
        std::size_t cut = std::string_view::npos;
        for (std::size_t from = 0, tabs = 0; tabs < 3 && (cut = line.find('\t', from)) != std::string_view::npos; ++tabs)
            from = cut + 1;
        kept += std::string(line.substr(0, cut)) + "\n";
        start = end + 2;
    }
    return kept;
}

bool KeepsImages(OutlineFormat format) { return format == OutlineFormat::Opml || format == OutlineFormat::Json; }

void AddFormats()
{
    QTest::addColumn<OutlineFormat>("format");
    const std::pair<const char*, OutlineFormat> formats[] = {
        {"opml", OutlineFormat::Opml},       {"json", OutlineFormat::Json}, {"json-tree", OutlineFormat::JsonTree},
        {"html", OutlineFormat::Html},       {"txt", OutlineFormat::Text},  {"md", OutlineFormat::Markdown}};
    for (const auto& [name, format] : formats)
        QTest::newRow(name) << format;
}

} // namespace

class TestOutlineRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void exampleSite_data() { AddFormats(); }
    void exampleSite()
    {
        QFETCH(OutlineFormat, format);
        TreeControl tree;
        QCOMPARE(MOD_tv::LoadTree(tree, kSite), 0);
        // The example's pages carry a selected image, which Add does not give.
        const std::string before = TreeFileBytes(tree);
        const std::string after = ThroughFormat(tree, format);
        if (KeepsImages(format))
            QCOMPARE(QString::fromLatin1(after), QString::fromLatin1(before));
        else
            QCOMPARE(QString::fromLatin1(WithoutImages(after)), QString::fromLatin1(WithoutImages(before)));
    }

    void randomOutlines_data() { AddFormats(); }
    void randomOutlines()
    {
        QFETCH(OutlineFormat, format);
        for (unsigned seed : {1u, 2u, 3u}) {
            TreeControl tree;
            BuildRandomOutline(tree, seed, 300);
            const std::string before = TreeFileBytes(tree);
            QCOMPARE(QString::fromLatin1(ThroughFormat(tree, format)), QString::fromLatin1(before));
        }
    }

    // Texts with spaces at their ends, or of other white space alone, below another node:
    // every format writes a file that it reads back to as many nodes at the same depths
    // (found by the fuzz target: indented text took a text's leading space for indentation,
    // and a line of form feeds for a blank one).
    void textsWithSpacesAtTheirEnds_data() { AddFormats(); }
    void textsWithSpacesAtTheirEnds()
    {
        QFETCH(OutlineFormat, format);
        TreeControl tree;
        const Node root = tree.Nodes().Add({}, {}, "a_", "Home", 1, 2);
        tree.Nodes().Add(root, RelationshipChild, "b_", " News", 3);
        tree.Nodes().Add(root, RelationshipChild, "c_", "  Tips ", 3);
        tree.Nodes().Add(root, RelationshipChild, "d_", "\f\f", 3);
        const std::string written = WriteOutline(format, CollectOutline(tree));
        Outline read;
        FileError error;
        QCOMPARE(ReadOutline(format, written, {}, read, &error), 0);
        QCOMPARE(read.size(), std::size_t(4));
        QCOMPARE(read[1].depth, 1);
        QCOMPARE(read[2].depth, 1);
        QCOMPARE(read[3].depth, 1);
    }

    // Keys and images that no rule could rebuild come back from the formats that keep them.
    void exactKeysAndImages_data()
    {
        QTest::addColumn<OutlineFormat>("format");
        QTest::newRow("opml") << OutlineFormat::Opml;
        QTest::newRow("json") << OutlineFormat::Json;
    }
    void exactKeysAndImages()
    {
        QFETCH(OutlineFormat, format);
        TreeControl tree;
        BuildTree(tree, "R[a.html_Intro    ](A[no underscore] B[back\\slash_x](C[_]))");
        tree.Nodes().Item(2).SetImage(7);
        tree.Nodes().Item(3).SetSelectedImage(0);
        const std::string before = TreeFileBytes(tree);
        QCOMPARE(QString::fromLatin1(ThroughFormat(tree, format)), QString::fromLatin1(before));
    }

    // A subtree taken from a tree and built under another node keeps its shape; its keys,
    // already taken in that tree, get one more space each, as a paste gives.
    void subtreeIntoSameTree()
    {
        TreeControl tree;
        BuildTree(tree, "R[r_ ](A[a_ ](A1[a1_ ]) B[b_ ])");
        const Outline copied = CollectSubtree(tree.Nodes().Item(2));
        BuildOutline(tree, tree.Nodes().Item(4), copied);
        QCOMPARE(TreeDetail(tree),
                 std::string("R[r_  1/2](A[a_  3/-](A1[a1_  3/-]) B[b_  3/-](A[a_   3/-](A1[a1_   3/-])))"));
    }
};

QTEST_GUILESS_MAIN(TestOutlineRoundTrip)
#include "test_outline_round_trip.moc"
