// The find bar over a real tree view, offscreen: typing filters the rows and only the
// rows, Next walks the matches, Replace All makes one step or refuses with its reason.

#include "document/outline_document.h"
#include "editor/find_bar.h"
#include "qt/image_list.h"
#include "qt/tree_view.h"
#include "platform/text_stream.h"
#include "support/tree_text.h"
#include "treefile/mod_tv.h"
#include "support/saved_tree.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace ramure;
using namespace ramure::testing;

namespace {

// Everything of the document a filter must leave: the file a save writes, the keys and
// images, the expanded nodes and the selection.
std::string Document(TreeControl& tree)
{
    // Open nodes are listed by text in index order, so a node that opens or closes during a test
    // changes the string even when the saved file stays the same.
    std::string opened;
    for (std::int32_t i = 1; i <= tree.Nodes().Count(); ++i)
        if (tree.Nodes().Item(i).Expanded())
            opened += tree.Nodes().Item(i).Text() + " ";
    const Node selected = tree.SelectedItem();
    return Saved(tree) + TreeDetail(tree) + "| open: " + opened + "| selected: "
        + (selected.IsEmpty() ? std::string("-") : selected.Text());
}

// Each bracket holds a node's key: the URL, an underscore, then the message. In
// "contact.html_Write to us " the last space belongs to the message and must survive a replace.
// The nodes without brackets in other shapes get a plain key instead.
const char* const kSite = "Home[index.html_Welcome ](News[news.html_Latest news ](Archive[old/news.html_Old news ]) "
                          "Contact[contact.html_Write to us ]) Shop[shop.html_Buy](Cart[cart.html_Your cart])";

// Members are destroyed in reverse order. The window goes first and deletes the view and the bar,
// its children, while the document and the images still exist. Moving the window above the
// document would break that.
struct Window {
    ImageList images = MakeNodeImages();
    OutlineDocument document; // outlives the view and the bar
    QWidget window;
    TreeView* view;
    FindBar* bar;

    explicit Window(const std::string& shape = kSite)
    {
        auto* layout = new QVBoxLayout(&window);
        view = new TreeView(document.Tree(), images, &window);
        bar = new FindBar(*view, document, &window);
        layout->addWidget(bar);
        layout->addWidget(view);
        window.resize(500, 400);
        // The tree is filled only now, so its nodes reach a view and a bar that are already
        // connected to the document.
        BuildTree(view->Document(), shape);
        window.show();
        // The tests ask for visibility and keyboard focus, which a widget has only once its window
        // is shown.
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the window was not exposed");
    }

    TreeControl& Tree() { return view->Document(); }
    // Gives the first node in index order that bears the text, or an empty node if there is none.
    // Tests that look nodes up after a replace therefore have to leave the texts they look for
    // unchanged.
    Node NodeNamed(const std::string& text)
    {
        for (std::int32_t i = 1; i <= Tree().Nodes().Count(); ++i)
            if (Tree().Nodes().Item(i).Text() == text)
                return Tree().Nodes().Item(i);
        return {};
    }
    // Clears the box, then sends one key per character, so the filter also passes through the
    // prefixes: "arch" filters on "a", "ar" and "arc" first. An empty search only clears.
    void Type(const QString& search)
    {
        bar->SearchBox->clear();
        QTest::keyClicks(bar->SearchBox, search);
    }
    // The rows the view shows once every node is open, hidden ones left out, in the
    // notation of TreeText.
    std::string Shown()
    {
        // Opening comes before reading, because the bar hides rows below a collapsed node only
        // when that node opens. It leaves the view's rows open, so tests about collapsed or
        // expanded nodes must not call this first.
        view->expandAll();
        return ShownBelow(QModelIndex());
    }
    // Goes depth first from parent, an invalid index standing for the top level. A hidden row is
    // skipped with all that is below it, so a match shows up here only if its ancestors are shown
    // too. For "arch", Archive gives "News(Archive)", Contact is left out, and the result is
    // "Home(News(Archive))".
    std::string ShownBelow(const QModelIndex& parent)
    {
        std::string out;
        QAbstractItemModel& model = view->Model();
        for (int row = 0; row < model.rowCount(parent); ++row) {
            if (view->isRowHidden(row, parent))
                continue;
            const QModelIndex index = model.index(row, 0, parent);
            out += (out.empty() ? "" : " ") + index.data().toString().toStdString();
            if (const std::string below = ShownBelow(index); !below.empty())
                out += "(" + below + ")";
        }
        return out;
    }
    std::string Selected()
    {
        const Node selected = view->SelectedItem();
        return selected.IsEmpty() ? std::string() : selected.Text();
    }
};

} // namespace

class TestFindBar : public QObject {
    Q_OBJECT
private slots:
    void typingFiltersTheRows_data();
    void typingFiltersTheRows();
    void filterLeavesTheDocumentAlone();
    void rowsHideAsTheirParentsOpen();
    void clearingOrClosingShowsEveryRow();
    void nextWalksTheMatchesAndOpensTheirAncestors();
    void checkedFieldsFilterInReplaceMode();
    void replaceAllIsOneStep();
    void replaceAllInTheSelectionOnly();
    void refusalIsSaidAndChangesNothing();
    void filterComesBackAfterALoad();
};

void TestFindBar::typingFiltersTheRows_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("shown");

    // Only Archive matches, whatever the case of the letters. Home and News are shown because they
    // lead to it.
    QTest::newRow("text, deep") << "ARCH" << "Home(News(Archive))";
    QTest::newRow("URL") << "cart.html" << "Shop(Cart)";
    QTest::newRow("message") << "write to" << "Home(Contact)";
    // All six rows remain, but News holds no "o" itself: it stays as the parent of Archive, whose
    // URL and message begin with "old".
    QTest::newRow("in several roots") << "o" << "Home(News(Archive) Contact) Shop(Cart)";
    QTest::newRow("nothing") << "zzz" << "";
    QTest::newRow("empty: everything") << "" << "Home(News(Archive) Contact) Shop(Cart)";
}

void TestFindBar::typingFiltersTheRows()
{
    QFETCH(QString, search);
    Window w;
    w.bar->ShowFind();
    QVERIFY(w.bar->isVisible());
    QVERIFY(w.bar->SearchBox->hasFocus());
    w.Type(search);
    QTEST(QString::fromStdString(w.Shown()), "shown");
}

void TestFindBar::filterLeavesTheDocumentAlone()
{
    Window w;
    w.NodeNamed("Home").SetExpanded(true);
    w.view->SetSelectedItem(w.NodeNamed("Contact"));
    // Taken with Home open and Contact selected, so both are part of the comparison. "arch" then
    // hides the selected row and "zzz" leaves no match at all, yet the selection has to stay on
    // Contact.
    const std::string before = Document(w.Tree());
    w.bar->ShowFind();
    for (const char* search : {"arch", "cart", "zzz", ""})
        w.Type(search);
    // Leaves a filter in force, so that Close has hidden rows to bring back.
    w.Type("news");
    w.bar->Close();
    QCOMPARE(Document(w.Tree()), before);
    QCOMPARE(w.document.History().Count(), 0);
}

void TestFindBar::rowsHideAsTheirParentsOpen()
{
    Window w;
    w.bar->ShowFind();
    w.Type("arch");
    const auto hidden = [&w](const char* text) {
        const QModelIndex index = w.view->Model().IndexOf(w.NodeNamed(text));
        return w.view->isRowHidden(index.row(), index.parent());
    };
    // A root at once; Contact, below the collapsed Home, once Home opens.
    QVERIFY(hidden("Shop"));
    // Contact does not match "arch", but its row is not marked hidden yet: with Home collapsed
    // nobody can see it.
    QVERIFY(!hidden("Contact"));
    w.view->expand(w.view->Model().IndexOf(w.NodeNamed("Home")));
    QVERIFY(w.NodeNamed("Home").Expanded());
    QVERIFY(hidden("Contact"));
    QVERIFY(!hidden("News"));
    // Below a node open already, at once.
    w.Type("news");
    // Clearing the box and typing "n" both bring Contact back, since its text holds an "n"; "ne"
    // hides it again.
    QVERIFY(hidden("Contact"));
    // A node added since shows, wherever it is.
    w.Tree().Nodes().Add(w.NodeNamed("Home"), RelationshipChild, "new_", "New", 3);
    // Neither the text "New" nor the key "new_" holds "news", so this row is shown without being a
    // match.
    QVERIFY(!hidden("New"));
    w.bar->Close();
    for (const char* text : {"Contact", "Shop", "New"})
        QVERIFY2(!hidden(text), text);
}

void TestFindBar::clearingOrClosingShowsEveryRow()
{
    const std::string all = "Home(News(Archive) Contact) Shop(Cart)";
    Window w;
    w.bar->ShowFind();
    w.Type("cart");
    QCOMPARE(w.Shown(), std::string("Shop(Cart)"));
    w.bar->SearchBox->clear();
    QCOMPARE(w.Shown(), all);

    w.Type("cart");
    // The status counts matches, not rows: Shop is shown as well, but only as the parent of Cart.
    QCOMPARE(w.bar->Status->text(), QString("1 node found"));
    QTest::keyClick(w.bar->SearchBox, Qt::Key_Escape);
    QVERIFY(!w.bar->isVisible());
    QVERIFY(!w.bar->IsOpen());
    QCOMPARE(w.Shown(), all);
    // Typing into a closed bar, as a test can, filters nothing.
    w.bar->SearchBox->setText("home");
    QCOMPARE(w.Shown(), all);
    // Opening again filters on the search kept.
    w.bar->ShowFind();
    // A match does not bring its children along: Home matches "home" and stands alone, with News
    // and Contact hidden.
    QCOMPARE(w.Shown(), std::string("Home"));
    // The kept search comes back selected, so typing replaces it.
    QCOMPARE(w.bar->SearchBox->selectedText(), QString("home"));
}

void TestFindBar::nextWalksTheMatchesAndOpensTheirAncestors()
{
    Window w;
    w.bar->ShowFind();
    w.Type("news");
    // News (text), Archive (URL old/news.html)
    QStringList visited;
    // Two nodes match, so the third press shows that the walk wraps round to the first.
    for (int press = 0; press < 3; ++press) {
        QTest::keyClick(w.bar->SearchBox, Qt::Key_Return);
        visited << QString::fromStdString(w.Selected());
    }
    QCOMPARE(visited, QStringList({"News", "Archive", "News"}));
    QVERIFY(w.NodeNamed("Home").Expanded());
    // Home was collapsed at the start, and a row below a collapsed parent has no valid rectangle.
    QVERIFY(w.view->visualRect(w.view->Model().IndexOf(w.NodeNamed("News"))).isValid());
    QVERIFY(w.bar->SearchBox->hasFocus());

    w.Type("nowhere");
    // Created after the typing, so the count covers FindNext alone.
    QSignalSpy said(w.bar, &FindBar::Said);
    w.bar->FindNext();
    QCOMPARE(said.count(), 1);
    QCOMPARE(said.at(0).at(0).toString(), QString("No node holds \"nowhere\""));
    QCOMPARE(w.Selected(), std::string("News"));
}

void TestFindBar::checkedFieldsFilterInReplaceMode()
{
    Window w;
    w.bar->ShowFind();
    w.Type("news");
    QCOMPARE(w.Shown(), std::string("Home(News(Archive))"));
    w.bar->ShowReplace();
    QVERIFY(w.bar->ReplacePart->isVisible());
    QVERIFY(w.bar->ReplaceBox->hasFocus());
    w.bar->TextsBox->setChecked(false);
    w.bar->MessagesBox->setChecked(false);
    // URLs only: news.html and old/news.html
    QCOMPARE(w.Shown(), std::string("Home(News(Archive))"));
    // For a moment no field is checked, a state the bar has to accept; the rows are read only
    // after the next line.
    w.bar->UrlsBox->setChecked(false);
    w.bar->MessagesBox->setChecked(true);
    // Messages only: "Latest news ", "Old news "
    QCOMPARE(w.Shown(), std::string("Home(News(Archive))"));
    w.Type("cart");
    // "Your cart" in the message
    QCOMPARE(w.Shown(), std::string("Shop(Cart)"));
    w.bar->TextsBox->setChecked(false);
    w.bar->MessagesBox->setChecked(false);
    // With no field checked nothing can match, so no row is shown.
    QCOMPARE(w.Shown(), std::string(""));
    // Find alone looks at all three again.
    w.bar->ShowFind();
    // The boxes are still unchecked here; find mode does not look at them.
    QCOMPARE(w.Shown(), std::string("Shop(Cart)"));
}

void TestFindBar::replaceAllIsOneStep()
{
    Window w;
    const std::string before = Document(w.Tree());
    QSignalSpy replaced(w.bar, &FindBar::Replaced);
    w.bar->ShowReplace();
    w.Type("news");
    QTest::keyClicks(w.bar->ReplaceBox, "press");
    QTest::mouseClick(w.bar->ReplaceAllButton, Qt::LeftButton);

    QCOMPARE(replaced.count(), 1);
    // Nodes are counted, not occurrences: "news" is replaced three times in News (text, URL and
    // message) and twice in Archive, which makes 2 nodes.
    QCOMPARE(replaced.at(0).at(0).toInt(), 2);
    QCOMPARE(w.document.History().Count(), 1);
    QCOMPARE(w.document.History().UndoText(), std::string("Replace of 2 nodes"));
    QCOMPARE(w.bar->Status->text(), QString("Replaced in 2 nodes - Ctrl+Z to undo"));
    // The replacement goes in as typed, so "News" becomes "press" in lower case. Keys follow the
    // new URL and message, and the double spaces come from messages that end in a space.
    QCOMPARE(QString::fromStdString(TreeDetail(w.Tree())),
             QString("Home[index.html_Welcome  1/2](press[press.html_Latest press  3/-](Archive[old/press.html_Old "
                     "press  3/-]) Contact[contact.html_Write to us  3/-]) Shop[shop.html_Buy 1/2](Cart[cart.html_Your "
                     "cart 3/-])"));
    const std::string after = Document(w.Tree());
    QVERIFY(w.document.Undo());
    QCOMPARE(Document(w.Tree()), before);
    QVERIFY(w.document.Redo());
    QCOMPARE(Document(w.Tree()), after);
}

void TestFindBar::replaceAllInTheSelectionOnly()
{
    Window w;
    w.bar->ShowReplace();
    w.Type(".html");
    w.bar->ReplaceBox->setText(".htm");
    w.bar->SelectionOnlyBox->setChecked(true);
    w.view->SetSelectedItem(Node());
    QSignalSpy said(w.bar, &FindBar::Said);
    w.bar->ReplaceAll();
    // An empty selection is not taken to mean the whole tree: the bar asks for one and adds no
    // undo step.
    QCOMPARE(said.last().at(0).toString(), QString("Select the nodes to replace in, or uncheck Selection only"));
    QCOMPARE(w.document.History().Count(), 0);

    w.view->SetSelectedItem(w.NodeNamed("News"));
    w.bar->ReplaceAll();
    QCOMPARE(w.document.History().Count(), 1);
    // Selecting News covers its subtree, so Archive changes too, while its sibling Contact and the
    // other root's Cart keep their keys.
    QCOMPARE(w.NodeNamed("News").Key(), std::string("news.htm_Latest news "));
    QCOMPARE(w.NodeNamed("Archive").Key(), std::string("old/news.htm_Old news "));
    QCOMPARE(w.NodeNamed("Contact").Key(), std::string("contact.html_Write to us "));
    QCOMPARE(w.NodeNamed("Cart").Key(), std::string("cart.html_Your cart"));
    QCOMPARE(w.Selected(), std::string("News"));

    // ".htm" no longer contains ".html", so a second run finds nothing and must not add an empty
    // step.
    w.bar->ReplaceAll();
    QCOMPARE(said.last().at(0).toString(), QString("Nothing to replace: no node holds \".html\" there"));
    QCOMPARE(w.document.History().Count(), 1);

    // The window may tell what is selected, several nodes at once.
    w.bar->SetSelectionSource([&w] { return std::vector<Node>{w.NodeNamed("Contact"), w.NodeNamed("Cart")}; });
    w.bar->ReplaceAll();
    // The nodes now come from the source, although News is still the one selected in the view.
    // Home, the parent of Contact, is not included.
    QCOMPARE(w.document.History().Count(), 2);
    QCOMPARE(w.NodeNamed("Contact").Key(), std::string("contact.htm_Write to us "));
    QCOMPARE(w.NodeNamed("Cart").Key(), std::string("cart.htm_Your cart"));
    QCOMPARE(w.NodeNamed("Home").Key(), std::string("index.html_Welcome "));
}

void TestFindBar::refusalIsSaidAndChangesNothing()
{
    // The messages are equal and only the URLs differ. Turning "basket.html" into "cart.html"
    // would give both nodes the key "cart.html_Your cart", and keys must be unique.
    Window w("Cart[cart.html_Your cart] Basket[basket.html_Your cart]");
    const std::string before = Document(w.Tree());
    QSignalSpy refused(w.bar, &FindBar::Refused);
    w.bar->ShowReplace();
    w.Type("basket");
    w.bar->ReplaceBox->setText("cart");
    w.bar->TextsBox->setChecked(false);
    w.bar->ReplaceAll();

    const QString reason = "Replace refused: 1 node would change, but \"Cart\" and \"Basket\" would both have the "
                           "key \"cart.html_Your cart\"";
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.at(0).at(0).toString(), reason);
    QCOMPARE(w.bar->Status->text(), reason);
    // The refusal comes before any change is made, so there is nothing to undo either.
    QCOMPARE(Document(w.Tree()), before);
    QCOMPARE(w.document.History().Count(), 0);
}

void TestFindBar::filterComesBackAfterALoad()
{
    Window w;
    w.bar->ShowFind();
    w.Type("cart");
    TreeControl loaded;
    BuildTree(loaded, "Cart2 Other(Cart3 Else)");
    w.Tree().SwapNodes(loaded);
    // The search typed before the swap applies to the new nodes: Cart2 and Cart3 match, Other
    // stays as the parent of Cart3, and Else is hidden.
    QCOMPARE(w.Shown(), std::string("Cart2 Other(Cart3)"));
    w.Tree().Nodes().Clear();
    QCOMPARE(w.Shown(), std::string(""));
    w.bar->SearchBox->clear();
    BuildTree(w.Tree(), "A B");
    QCOMPARE(w.Shown(), std::string("A B"));
}

QTEST_MAIN(TestFindBar)
#include "test_find_bar.moc"
