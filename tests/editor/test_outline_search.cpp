// Find and replace over the outline: what a search shows, where Next goes, what a
// replacement makes of texts and keys or why it refuses, and its undo and redo giving
// back the very file a save writes.

#include "document/outline_document.h"
#include "editor/outline_search.h"
#include "platform/failures.h"
#include "platform/text_stream.h"
#include "support/tree_text.h"
#include "treefile/mod_tv.h"
#include "support/saved_tree.h"

#include <QtTest>

using namespace ramure;
using namespace ramure::testing;

namespace {

// "tum": texts, URLs, messages; any other letters are left out.
SearchFields FieldsOf(const QString& letters)
{
    // The order is that of the SearchFields members: texts, URLs, messages. "um" gives false,
    // true, true.
    return {letters.contains('t'), letters.contains('u'), letters.contains('m')};
}

// Searches by text and returns the first hit, so a test can address a node reliably only if its
// text occurs once in the tree.
Node NodeNamed(const TreeControl& tree, const std::string& text)
{
    // Items are numbered from 1 up to and including Count().
    for (std::int32_t i = 1; i <= tree.Nodes().Count(); ++i)
        if (tree.Nodes().Item(i).Text() == text)
            return tree.Nodes().Item(i);
    // An empty Node stands for not found.
    return {};
}

// The nodes named by "A,B", in that order.
std::vector<Node> NodesNamed(const TreeControl& tree, const QString& names)
{
    std::vector<Node> nodes;
    // Skipping empty parts turns "" into an empty list, which PlanReplacement takes as the whole
    // tree. Without it the list would hold one empty Node.
    for (const QString& name : names.split(',', Qt::SkipEmptyParts))
        nodes.push_back(NodeNamed(tree, name.toStdString()));
    return nodes;
}

// The tree as a filter shows it, in the notation of TreeText.
void AppendShown(std::string& out, Node node, const std::vector<Node>& hidden)
{
    // Turns false only once something is written, so a hidden first sibling does not leave a
    // leading space.
    bool first = true;
    for (; !node.IsEmpty(); node = node.Next()) {
        // Skipping a node skips its whole subtree, so the filter need not list the descendants of
        // a hidden node.
        if (std::find(hidden.begin(), hidden.end(), node) != hidden.end())
            continue;
        out += (first ? "" : " ") + node.Text();
        first = false;
        if (node.Children() > 0) {
            // The children are collected apart first, so that a node whose children are all hidden
            // shows as "A" and not as "A()".
            std::string below;
            AppendShown(below, node.Child(), hidden);
            if (!below.empty())
                out += "(" + below + ")";
        }
    }
}

std::string Shown(const TreeControl& tree, const OutlineFilter& filter)
{
    std::string out;
    AppendShown(out, tree.Nodes().First(), filter.hidden);
    return out;
}

// Keeps the order of the vector, so a comparison checks the order of the matches as well as their
// number.
std::string Texts(const std::vector<Node>& nodes)
{
    std::string out;
    for (const Node& node : nodes)
        out += (out.empty() ? "" : " ") + node.Text();
    return out;
}

// The keys given in brackets, else the text and "_".
const char* const kSite = "Home[index.html_Welcome ](News[news.html_Latest news ](Archive[old/news.html_Old news ]) "
                          "Contact[contact.html_Write to us ]) Actualit\u00e9s[fr/actu.html_Nouvelles ]";

} // namespace

// Each test pairs a table of rows with one body. A row gives a tree in the short notation, the
// search and the letters of the fields; the body builds a fresh tree or document, runs one
// operation and compares strings. Nothing is shared between rows. The tests climb from filtering
// and Next, through planning a replacement and its refusals, to key exchange and undo.
class TestOutlineSearch : public QObject {
    Q_OBJECT
private slots:
    void filterShowsMatchesAndTheirAncestors_data();
    void filterShowsMatchesAndTheirAncestors();
    void nextMatchGoesOnInPreOrderAndRound_data();
    void nextMatchGoesOnInPreOrderAndRound();
    void replacementChangesTextsAndKeys_data();
    void replacementChangesTextsAndKeys();
    void refusedReplacementChangesNothing_data();
    void refusedReplacementChangesNothing();
    void keysPassBetweenNodesInChainsAndRings_data();
    void keysPassBetweenNodesInChainsAndRings();
    void undoAndRedoGiveBackTheSavedBytes_data();
    void undoAndRedoGiveBackTheSavedBytes();
    void undoOfAnOutlineChangedSinceDoesNothing();
};

void TestOutlineSearch::filterShowsMatchesAndTheirAncestors_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("matches");

    // B, D and S drop out, while R and A stay only as the way to C. Matches lists C alone, since
    // ancestors are shown without being matches.
    QTest::newRow("deep match shows its ancestors only") << "R(A(B C) D) S" << "c" << "tum" << "R(A(C))" << "C";
    // A matches but its children do not, so they are hidden; a match does not pull its subtree
    // into view.
    QTest::newRow("a match's subtree stays hidden") << "R(A(B C) D) S" << "a" << "tum" << "R(A)" << "A";
    QTest::newRow("ancestor and descendant both match") << "Ab(Ac(Ad)) X" << "a" << "tum" << "Ab(Ac(Ad))"
                                                        << "Ab Ac Ad";
    QTest::newRow("case does not matter") << "HOME(news) Contact" << "NeWs" << "t" << "HOME(news)" << "news";
    QTest::newRow("accented capitals fold") << "Actualit\u00e9s T\u00e9l\u00e9" << "ACTUALIT\u00c9" << "t"
                                            << "Actualit\u00e9s" << "Actualit\u00e9s";
    QTest::newRow("no match shows nothing") << "R(A) S" << "zzz" << "tum" << "" << "";
    // An empty search hides nothing, yet it reports no matches either.
    QTest::newRow("empty search shows all") << "R(A) S" << "" << "tum" << "R(A) S" << "";
    QTest::newRow("URL") << QString(kSite) << "old/" << "tum" << "Home(News(Archive))" << "Archive";
    QTest::newRow("URL not looked at") << QString(kSite) << "old/" << "tm" << "" << "";
    QTest::newRow("message") << QString(kSite) << "write" << "m" << "Home(Contact)" << "Contact";
    QTest::newRow("message not looked at") << QString(kSite) << "write" << "tu" << "" << "";
    QTest::newRow("text not looked at") << QString(kSite) << "archive" << "um" << "" << "";
    // The key a_b.html_Hi is the URL "a" and the message "b.html_Hi", so a search of URLs for
    // b.html finds only B.
    QTest::newRow("a key splits at its first _") << "A[a_b.html_Hi] B[b.html_Hi]" << "b.html" << "u" << "B" << "B";
    QTest::newRow("the rest of the key is the message")
        << "A[a_b.html_Hi] B[b.html_Hi]" << "b.html" << "m" << "A" << "A";
    // Without an underscore the URL counts as empty and the whole key as message, which the next
    // row confirms.
    QTest::newRow("a key without _ is all message") << "A[plain] B[x_y]" << "plain" << "u" << "" << "";
    QTest::newRow("a key without _ matched as message") << "A[plain] B[x_y]" << "plain" << "m" << "A" << "A";
    QTest::newRow("trailing spaces are in the message") << "A[a_Hi ] B[b_Hi]" << "hi " << "m" << "A" << "A";
    // The key does contain "html_H", but the fields are searched one by one and the underscore
    // belongs to neither.
    QTest::newRow("no match across URL and message") << "A[a.html_Hi]" << "html_h" << "tum" << "" << "";
}

void TestOutlineSearch::filterShowsMatchesAndTheirAncestors()
{
    QFETCH(QString, shape);
    QFETCH(QString, search);
    QFETCH(QString, fields);
    TreeControl tree;
    BuildTree(tree, shape.toStdString());
    // Filtering must only report what to hide; the final comparison with this copy shows that the
    // tree itself was not touched.
    const std::string before = TreeDetail(tree);

    const OutlineFilter filter = FilterOutline(tree, SearchText(search.toStdString()), FieldsOf(fields));
    QTEST(QString::fromStdString(Shown(tree, filter)), "shown");
    QTEST(QString::fromStdString(Texts(filter.matches)), "matches");
    // Counts the visible nodes independently of the filter: a node is visible if neither it nor an
    // ancestor is in hidden. For R(A(B C) D) S and "c" that leaves R, A and C, so 3.
    std::int32_t shown = 0;
    for (std::int32_t i = 1; i <= tree.Nodes().Count(); ++i) {
        bool hidden = false;
        // The walk starts at the node itself, so a directly hidden node is caught as well as one
        // below it.
        for (Node up = tree.Nodes().Item(i); !up.IsEmpty(); up = up.Parent())
            hidden |= std::find(filter.hidden.begin(), filter.hidden.end(), up) != filter.hidden.end();
        shown += hidden ? 0 : 1;
    }
    QCOMPARE(filter.shown, shown);
    QCOMPARE(TreeDetail(tree), before);
}

void TestOutlineSearch::nextMatchGoesOnInPreOrderAndRound_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("next");

    // R(Ra(Rb) X(Ya)) Sa
    QTest::newRow("from nothing: the first") << "a" << "" << "Ra";
    // The order walked is R, Ra, Rb, X, Ya, Sa. The search starts behind R although R matches too,
    // so repeated calls move on.
    QTest::newRow("down into the children") << "r" << "R" << "Ra";
    QTest::newRow("down again") << "r" << "Ra" << "Rb";
    QTest::newRow("over a non-match") << "y" << "Ra" << "Ya";
    QTest::newRow("up and on to a root") << "a" << "Ya" << "Sa";
    QTest::newRow("round from the end") << "a" << "Sa" << "Ra";
    // X, Ya and Sa hold no r, so the search passes the end and starts again at the first root.
    QTest::newRow("round to the first root") << "r" << "Rb" << "R";
    // The starting node is looked at last, after a full round, so a single match is found again
    // instead of giving nothing.
    QTest::newRow("the only match is itself") << "x" << "X" << "X";
    QTest::newRow("from a non-match") << "s" << "X" << "Sa";
    QTest::newRow("none") << "q" << "R" << "";
}

void TestOutlineSearch::nextMatchGoesOnInPreOrderAndRound()
{
    QFETCH(QString, search);
    QFETCH(QString, after);
    TreeControl tree;
    BuildNumbered(tree, "R(Ra(Rb) X(Ya)) Sa");
    // An empty Node as the start means that there is no current node, and the search begins at the
    // first root.
    const Node from = after.isEmpty() ? Node() : NodeNamed(tree, after.toStdString());
    const Node next = NextMatch(tree, from, SearchText(search.toStdString()), FieldsOf("t"));
    QTEST(QString::fromStdString(next.IsEmpty() ? std::string() : next.Text()), "next");
}

void TestOutlineSearch::replacementChangesTextsAndKeys_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("changed");

    QTest::newRow("texts everywhere, case aside")
        << "News(Old-news) NEWSletter" << "news" << "Info" << "t" << ""
        << "Info[News_ 1/2](Old-Info[Old-news_ 3/-]) Infoletter[NEWSletter_ 1/2]" << 3;
    // The first two letters become "a" and the third is left over, giving "aa". The result is not
    // scanned again, or it would shrink to "a".
    QTest::newRow("every occurrence, none twice")
        << "aaa[k_]" << "aa" << "a" << "t" << "" << "aa[k_ 1/2]" << 1;
    // Only the old text is searched. Looking again at what was put in would find "a" there without
    // end.
    QTest::newRow("replacement holding the search")
        << "ab[k_]" << "a" << "aa" << "t" << "" << "aab[k_ 1/2]" << 1;
    QTest::newRow("to nothing") << "Page-1[k_]" << "-1" << "" << "t" << "" << "Page[k_ 1/2]" << 1;
    QTest::newRow("URLs only") << "A[old/a.html_old ] B[x_y]" << "OLD" << "new" << "u" << ""
                               << "A[new/a.html_old  1/2] B[x_y 1/2]" << 1;
    QTest::newRow("messages keep their trailing spaces")
        << "A[a.html_Old text  ]" << "old" << "New" << "m" << "" << "A[a.html_New text   1/2]" << 1;
    QTest::newRow("all three fields")
        << "Old[old.html_old]" << "old" << "new" << "tum" << "" << "new[new.html_new 1/2]" << 1;
    // A's key is all message, so a replacement in URLs passes it by; in B only the part before the
    // underscore changes.
    QTest::newRow("key without _: the message only")
        << "A[old] B[old_old]" << "old" << "new" << "u" << "" << "A[old 1/2] B[new_old 1/2]" << 1;
    QTest::newRow("key without _ replaced as message")
        << "A[old]" << "old" << "new" << "m" << "" << "A[new 1/2]" << 1;
    // A bare underscore would move the split: a_b_m reads as URL "a" and message "b_m". Stored as
    // %5F it stays inside the URL.
    QTest::newRow("a _ put into a URL is escaped in the key")
        << "A[a-b_m]" << "-" << "_" << "u" << "" << "A[a%5Fb_m 1/2]" << 1;
    // The search sees a%5Fb as a_b, and the new underscore is escaped again on the way back. B
    // does not match, so its escaped key stays as it is.
    QTest::newRow("a URL with an escaped _ is replaced as the author sees it")
        << "A[a%5Fb_m] B[a%5Fc_n]" << "a_b" << "x_y" << "u" << "" << "A[x%5Fy_m 1/2] B[a%5Fc_n 1/2]" << 1;
    QTest::newRow("selection: its subtree only")
        << "x(x1(x2)) y(x3)" << "x" << "z" << "t" << "x1" << "x(z1(z2)) y(x3)" << 2;
    // x1 and x2 lie inside x, which is listed last. Each node must still be changed once, giving 3
    // and not 6.
    QTest::newRow("selection: nested nodes count once")
        << "x(x1(x2)) y(x3)" << "x" << "z" << "t" << "x1,x2,x" << "z(z1(z2)) y(x3)" << 3;
    QTest::newRow("selection: two subtrees")
        << "x(x1) y(x2) x3" << "x" << "z" << "t" << "x1,x3" << "x(z1) y(x2) z3" << 2;
    QTest::newRow("no match changes nothing") << "A B" << "q" << "r" << "tum" << "" << "A[A_ 1/2] B[B_ 1/2]" << 0;
    QTest::newRow("no field changes nothing") << "A" << "A" << "r" << "" << "" << "A[A_ 1/2]" << 0;
    // "a" finds "A", but the result equals the old text, so the node does not count as changed.
    QTest::newRow("the same text again is no change") << "A" << "a" << "A" << "t" << "" << "A[A_ 1/2]" << 0;
    // A's new key is the one B still holds. Conflicts must therefore be judged on the final keys,
    // and assigning in tree order would collide.
    QTest::newRow("a key passes to the next node")
        << "A[a_] B[aa_] C[aaaa_]" << "a" << "aa" << "u" << ""
        << "A[aa_ 1/2] B[aaaa_ 1/2] C[aaaaaaaa_ 1/2]" << 3;
    // The same chain turned round: here going from first to last would work and the reverse would
    // not, so the two rows together rule out relying on either direction.
    QTest::newRow("a key passes back to an earlier node")
        << "C[aaaa_] B[aa_] A[a_]" << "a" << "aa" << "u" << ""
        << "C[aaaaaaaa_ 1/2] B[aaaa_ 1/2] A[aa_ 1/2]" << 3;
    // After the change the keys are b_m with no, one and two trailing spaces. Trimming them before
    // the comparison would report a false conflict.
    QTest::newRow("keys that differ by trailing spaces stay apart")
        << "A[a_m] B[a_m ] C[a_m  ]" << "a" << "b" << "u" << "" << "A[b_m 1/2] B[b_m  1/2] C[b_m   1/2]" << 3;
}

void TestOutlineSearch::replacementChangesTextsAndKeys()
{
    QFETCH(QString, shape);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(QString, fields);
    QFETCH(QString, scope);
    OutlineDocument document;
    TreeControl& tree = document.Tree();
    BuildTree(tree, shape.toStdString());

    ReplacementPlan plan = PlanReplacement(tree, NodesNamed(tree, scope), SearchText(search.toStdString()),
                                           replacement.toStdString(), FieldsOf(fields));
    QFETCH(int, changed);
    // The plan is read here because the next step moves it into the command; after that its
    // changes may no longer be relied on.
    QCOMPARE(static_cast<int>(plan.changes.size()), changed);
    std::unique_ptr<OutlineCommand> command = ReplaceCommand(std::move(plan));
    QCOMPARE(QString::fromStdString(command->Text()),
             QString("Replace of %1 node%2").arg(changed).arg(changed == 1 ? "" : "s"));
    // A replacement that changes nothing leaves no step.
    QCOMPARE(document.Execute(std::move(command)), changed > 0);
    QCOMPARE(document.History().Count(), changed > 0 ? 1 : 0);
    // Keys and images where the row gives them, else the texts alone.
    QFETCH(QString, after);
    // A bracket in the expected string selects the detailed form. Roots show images 1/2 there even
    // without children.
    QCOMPARE(QString::fromStdString(after.contains('[') ? TreeDetail(tree) : TreeText(tree)), after);
}

void TestOutlineSearch::refusedReplacementChangesNothing_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("onto a key left alone")
        << "X[x.html_M] Y[y.html_M]" << "x" << "y" << "u" << "X"
        << "Replace refused: 1 node would change, but \"X\" and \"Y\" would both have the key \"y.html_M\"";
    // The text is replaced as well, but the refusal names the node "X", its text before the
    // change, which is the one still on screen.
    QTest::newRow("onto the key of a later node outside the selection")
        << "R(X[x_]) Y[y_]" << "x" << "y" << "tu" << "R"
        << "Replace refused: 1 node would change, but \"X\" and \"Y\" would both have the key \"y_\"";
    // The message names the two nodes in tree order, whichever of them would change: here the
    // untouched Y comes first.
    QTest::newRow("onto the key of an earlier node")
        << "Y[y_] X[x_] Z[z_]" << "x" << "y" << "u" << ""
        << "Replace refused: 1 node would change, but \"Y\" and \"X\" would both have the key \"y_\"";
    // Neither new key exists beforehand. The clash appears only when the changed keys are compared
    // with each other.
    QTest::newRow("two changed keys become one")
        << "P[Page_] Q[page_] R[r_]" << "page" << "p" << "u" << ""
        << "Replace refused: 2 nodes would change, but \"P\" and \"Q\" would both have the key \"p_\"";
    // D's b2_ would turn into b1_, which B holds one level down under A. Keys must be unique over
    // the whole tree, not just among siblings.
    QTest::newRow("the first conflict in pre-order")
        << "A(B[b1_] C[c_]) D[b2_] E[c2_]" << "2" << "1" << "u" << ""
        << "Replace refused: 2 nodes would change, but \"B\" and \"D\" would both have the key \"b1_\"";
    // The two keys differ in memory but would be the same once written to a tree file, so such a
    // pair is refused as well.
    QTest::newRow("keys that meet in a tree file")
        << "A[a\\b_] B[x/b_]" << "a" << "x" << "u" << ""
        << "Replace refused: 1 node would change, but the keys \"x\\b_\" of \"A\" and \"x/b_\" of \"B\" would be "
           "the same in a tree file";
    // The key has no underscore, so the message is all of it, and replacing that with nothing
    // would leave an empty key.
    QTest::newRow("no key left") << "A[abc] B[b_]" << "abc" << "" << "m" << ""
                                 << "Replace refused: 1 node would change, but \"A\" would have no key left";
}

void TestOutlineSearch::refusedReplacementChangesNothing()
{
    QFETCH(QString, shape);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(QString, fields);
    QFETCH(QString, scope);
    TreeControl tree;
    BuildTree(tree, shape.toStdString());
    const std::string before = TreeDetail(tree);
    try {
        PlanReplacement(tree, NodesNamed(tree, scope), SearchText(search.toStdString()), replacement.toStdString(),
                        FieldsOf(fields));
        // Reached only if nothing was thrown; QFAIL then ends the test here.
        QFAIL("the replacement was not refused");
    } catch (const Failure& failure) {
        // The refusals share this one number, even the one for an empty key, so only the
        // description tells them apart.
        QCOMPARE(failure.Number(), static_cast<std::int32_t>(FailureCode::KeyInUse));
        QTEST(QString::fromStdString(failure.Description()), "refusal");
    }
    QCOMPARE(TreeDetail(tree), before);
}

// The keys are listed in the order of the roots: the first goes to the first node, and so on.
void TestOutlineSearch::keysPassBetweenNodesInChainsAndRings_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("after");

    // Whichever node is set first, its new key is still held by the other, so no order of direct
    // assignments can work.
    QTest::newRow("swap") << "A[a_] B[b_]" << "b_ a_" << "A[b_] B[a_]";
    QTest::newRow("ring of three") << "A[a_] B[b_] C[c_]" << "b_ c_ a_" << "A[b_] B[c_] C[a_]";
    // Only C's new key is free at the start, so a direct assignment would have to run from the
    // end; the next row needs the opposite direction.
    QTest::newRow("chain forwards") << "A[a_] B[b_] C[c_]" << "b_ c_ d_" << "A[b_] B[c_] C[d_]";
    QTest::newRow("chain backwards") << "A[a_] B[b_] C[c_]" << "z_ a_ b_" << "A[z_] B[a_] C[b_]";
    QTest::newRow("a ring beside a node that keeps its key")
        << "A[a_] B[b_] C[c_]" << "b_ a_ c_" << "A[b_] B[a_] C[c_]";
}

void TestOutlineSearch::keysPassBetweenNodesInChainsAndRings()
{
    QFETCH(QString, shape);
    QFETCH(QString, keys);
    TreeControl tree;
    BuildTree(tree, shape.toStdString());
    std::vector<Node> nodes;
    // RootAt counts from 0, unlike Item, which counts from 1.
    for (std::int32_t row = 0; row < tree.Nodes().RootCount(); ++row)
        nodes.push_back(tree.Nodes().RootAt(row));
    std::vector<std::string> wanted;
    for (const QString& key : keys.split(' '))
        wanted.push_back(key.toStdString());

    // The two lists go together by position, so they must have the same length.
    SetKeysAtOnce(nodes, wanted);
    std::string after;
    for (const Node& node : nodes)
        after += (after.empty() ? "" : " ") + node.Text() + "[" + node.Key() + "]";
    QTEST(QString::fromStdString(after), "after");
    // Looks each node up by its new key, because the collection's index has to follow the swap:
    // after the first row, Item("b_") must give A.
    for (const Node& node : nodes)
        QCOMPARE(tree.Nodes().Item(node.Key()), node);
}

void TestOutlineSearch::undoAndRedoGiveBackTheSavedBytes_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("scope");

    QTest::newRow("texts") << "news" << "Infos" << "t" << "";
    // The scope reaches Archive below News too, so old/news.html changes along with news.html.
    QTest::newRow("URLs in a subtree") << "news" << "press" << "u" << "News";
    QTest::newRow("everything, accents included") << "\u00e9" << "e" << "tum" << "";
    // "a_", "aa_", "aaaa_": every key passes to the next node, and back on undo.
    QTest::newRow("keys in a chain") << "a" << "aa" << "u" << "Chain";
}

void TestOutlineSearch::undoAndRedoGiveBackTheSavedBytes()
{
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(QString, fields);
    QFETCH(QString, scope);
    OutlineDocument document;
    TreeControl& tree = document.Tree();
    BuildTree(tree, std::string(kSite) + " Chain(A[a_] B[aa_] C[aaaa_] \u00c9t\u00e9[\u00e9t\u00e9.html_\u00c9t\u00e9])");
    // An expanded node and a selection are set so that the rounds below can show that undo keeps
    // or restores both.
    NodeNamed(tree, "News").SetExpanded(true);
    tree.SetSelectedItem(NodeNamed(tree, "Contact"));
    // The saved file and the detail string are joined, so a difference in either one fails the
    // comparison.
    const std::string before = Saved(tree) + TreeDetail(tree);

    ReplacementPlan plan = PlanReplacement(tree, NodesNamed(tree, scope), SearchText(search.toStdString()),
                                           replacement.toStdString(), FieldsOf(fields));
    // An empty plan would make the later comparisons pass without testing anything.
    QVERIFY(!plan.changes.empty());
    QVERIFY(document.Execute(ReplaceCommand(std::move(plan))));
    const std::string after = Saved(tree) + TreeDetail(tree);
    QVERIFY(after != before);
    QCOMPARE(document.History().Count(), 1);

    // The second round shows that a redo leaves the tree in a state from which the same step can
    // be undone again.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(document.Undo());
        QCOMPARE(Saved(tree) + TreeDetail(tree), before);
        QCOMPARE(tree.SelectedItem(), NodeNamed(tree, "Contact"));
        QVERIFY(NodeNamed(tree, "News").Expanded());
        QVERIFY(document.Redo());
        QCOMPARE(Saved(tree) + TreeDetail(tree), after);
    }
}

void TestOutlineSearch::undoOfAnOutlineChangedSinceDoesNothing()
{
    OutlineDocument document;
    TreeControl& tree = document.Tree();
    BuildTree(tree, "Old1 Old2 Other");
    // The empty scope means the whole tree. Old1 and Old2 become New1 and New2, so the step covers
    // two nodes, of which only one is altered next.
    QVERIFY(document.Execute(ReplaceCommand(PlanReplacement(tree, {}, SearchText("old"), "New", FieldsOf("t")))));
    // Outside any step, as no command does: the step no longer finds what it left.
    NodeNamed(tree, "New2").SetText("Changed");
    const std::string changed = TreeDetail(tree);
    // The step expects to find "New2" and meets "Changed", so it refuses as a whole: New1 is not
    // set back either, as the unchanged detail shows.
    QVERIFY(!document.Undo());
    QCOMPARE(TreeDetail(tree), changed);
    // A step that can no longer be undone is dropped from the history, so it does not stay there
    // to fail again.
    QCOMPARE(document.History().Count(), 0);
}

// The tests work on trees and documents without a window, so no GUI application is created.
QTEST_GUILESS_MAIN(TestOutlineSearch)
#include "test_outline_search.moc"
