// Trees written in each format and read back give the same tree file: through OPML and
// our JSON because they keep keys and images; through the others because a read node
// gets the key and images that Add gives, which the example site, the random outlines and
// the outlines in other languages were made with. Those last ones are compared as trees,
// texts, keys and images.

#include "interchange/outline_formats.h"
#include "interchange/outline_items.h"
#include "outline/node_key.h"
#include "outline/tree_control.h"
#include "platform/utf8.h"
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

// A text, a URL and a message in one script or language, each as an author writes them.
struct Sample {
    const char* name;
    const char* text;
    const char* url;
    const char* message;
};

// Letters beyond the code page, both directions of writing, characters above U+FFFF and
// combining accents (escaped, as they show nothing of their own).
const Sample kSamples[] = {
    {"Polish", "Zażółć gęślą jaźń", "https://pl.example/źdźbło.html", "Łódź i Gdańsk"},
    {"Czech", "Příliš žluťoučký kůň", "kůň.html", "úpěl ďábelské ódy"},
    {"Turkish", "İstanbul ılık şöğüç", "https://tr.example/İzmir.html", "Çok güzel, ığdır"},
    {"Greek", "Αρχική σελίδα", "https://el.example/σελίδα.html", "Καλώς ήρθατε στο ΩΜΕΓΑ"},
    {"Russian", "Главная", "https://ru.example/новости.html", "Съешь же ещё этих мягких французских булок"},
    {"Bulgarian", "Начало", "https://bg.example/щъркел.html", "Жълтата дюля беше щастлива, ѝ"},
    {"Hebrew", "דף הבית", "https://he.example/עמוד.html", "ברוכים הבאים (welcome) 2024"},
    {"Arabic", "الصفحة الرئيسية", "https://ar.example/صفحة.html", "مرحبا بكم ١٢٣"},
    {"Persian", "صفحه\u200cی اصلی", "فارسی.html", "خوش آمدید، گچپژ"},
    {"Chinese", "首页 新闻中心", "https://zh.example/新闻.html", "欢迎光临本站"},
    {"Japanese", "ホーム 日本語のページ", "ページ.html", "ようこそ。「案内」をどうぞ"},
    {"emoji above U+FFFF", "\U0001F600 Home \U0001F3E0", "https://example.org/\U0001F680.html",
     "\U0001D11E music \U0001F44D\U0001F3FD \U0001F468\u200d\U0001F469\u200d\U0001F467"},
    {"combining accents", "Cafe\u0301 n\u0303o \u1e9b\u0323", "re\u0301sume\u0301.html",
     "\u0301 first, a\u0308\u0304 then"},
};

// A root, a folder below it and a page below that, each with the sample's fields (and a
// Latin word beside them), made as Add makes nodes: so every format gives them back.
void BuildSampleTree(TreeControl& tree, const Sample& sample)
{
    const std::string text = sample.text;
    const std::string url = sample.url;
    const std::string message = sample.message;
    const Node root = tree.Nodes().Add({}, {}, EncodeKey(url, message, 1), text, 1, 2);
    const Node folder = tree.Nodes().Add(root, RelationshipChild, EncodeKey("x/" + url, "Menu " + message, 1),
                                         "Menu: " + text, 1, 2);
    tree.Nodes().Add(folder, RelationshipChild, EncodeKey(url + "#" + text, "", 1), text + " (page)", 3);
    tree.Nodes().Add({}, {}, EncodeKey("about.html", message + " & <more>", 1), "About " + text, 1, 2);
}

bool KeepsImages(OutlineFormat format) { return format == OutlineFormat::Opml || format == OutlineFormat::Json; }

void AddFormats()
{
    QTest::addColumn<OutlineFormat>("format");
    const std::pair<const char*, OutlineFormat> formats[] = {
        {"opml", OutlineFormat::Opml},       {"json", OutlineFormat::Json}, {"json-tree", OutlineFormat::JsonTree},
        {"html", OutlineFormat::Html},       {"txt", OutlineFormat::Text},  {"md", OutlineFormat::Markdown},
        {"jekyll", OutlineFormat::Jekyll},   {"hugo", OutlineFormat::Hugo},       {"hugo-yaml", OutlineFormat::HugoYaml},
        {"docusaurus", OutlineFormat::Docusaurus}};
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

    // Texts in any language come back from every format as they went, from a tree file
    // through the format to a tree file of the same bytes; a format writes the outline it
    // read back to the same bytes.
    void languages_data()
    {
        QTest::addColumn<OutlineFormat>("format");
        QTest::addColumn<int>("sample");
        const std::pair<const char*, OutlineFormat> formats[] = {
            {"opml", OutlineFormat::Opml}, {"json", OutlineFormat::Json}, {"json-tree", OutlineFormat::JsonTree},
            {"html", OutlineFormat::Html}, {"txt", OutlineFormat::Text},  {"md", OutlineFormat::Markdown},
            {"jekyll", OutlineFormat::Jekyll},
            {"hugo", OutlineFormat::Hugo}, {"hugo-yaml", OutlineFormat::HugoYaml},
            {"docusaurus", OutlineFormat::Docusaurus}};
        for (const auto& [name, format] : formats)
            for (int sample = 0; sample < static_cast<int>(std::size(kSamples)); ++sample)
                QTest::addRow("%s: %s", name, kSamples[sample].name) << format << sample;
    }
    void languages()
    {
        QFETCH(OutlineFormat, format);
        QFETCH(int, sample);
        TreeControl built;
        BuildSampleTree(built, kSamples[sample]);
        const std::string stored = TreeFileBytes(built);
        QVERIFY2(stored.starts_with("\xEF\xBB\xBF") && IsUtf8(stored), stored.c_str());
        TreeControl tree;
        FileError loadError;
        QVERIFY2(MOD_tv::LoadTreeFrom(tree, *MemoryReader(stored), &loadError) == 0, loadError.description.c_str());

        const std::string written = WriteOutline(format, CollectOutline(tree));
        QVERIFY(IsUtf8(written));
        Outline read;
        FileError error;
        QVERIFY2(ReadOutline(format, written, {}, read, &error) == 0,
                 (std::to_string(error.line) + ": " + error.description + "\n" + written).c_str());
        TreeControl back;
        BuildOutline(back, {}, read);
        // The load gives a page without a selected image its image, which OPML and JSON
        // keep; the others give what Add gives, as the sample was made.
        TreeControl& expected = KeepsImages(format) ? tree : built;
        QCOMPARE(QString::fromStdString(TreeDetail(back)), QString::fromStdString(TreeDetail(expected)));
        QCOMPARE(QString::fromStdString(WriteOutline(format, CollectOutline(back))), QString::fromStdString(written));
        QVERIFY(TreeFileBytes(back) == TreeFileBytes(expected));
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
