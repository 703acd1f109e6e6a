// The tree view on the deepest and the widest trees a file can hold: a chain of a million
// levels and a root with a million children. Every way of expanding stops at the deepest
// level the view shows and says so, and the view survives a delete and a relayout after.

#include "qt/image_list.h"
#include "qt/tree_view.h"

#include <QtTest>

#include <memory>

using namespace ramure;

namespace {

constexpr std::int32_t kMillion = 1'000'000;
// Four times as deep as Qt's own expanding could go on a main thread's 8 MiB of stack,
// and quicker to build where the deepest tree itself is not the point.
constexpr std::int32_t kDeep = 100'000;

// One root, "1", with a child on each level below it down to level levels, each named
// after its level; the node on level n has index n.
void BuildChain(TreeControl& tree, std::int32_t levels)
{
    const BulkChange bulk(tree);
    Node parent = tree.Nodes().Add({}, {}, {}, "1", 1, 2);
    for (std::int32_t level = 2; level <= levels; ++level)
        parent = tree.Nodes().Add(parent, RelationshipChild, {}, std::to_string(level), 3);
}

// One root, "1", with nodes - 1 leaves, each named after its index.
void BuildWide(TreeControl& tree, std::int32_t nodes)
{
    const BulkChange bulk(tree);
    const Node root = tree.Nodes().Add({}, {}, {}, "1", 1, 2);
    for (std::int32_t index = 2; index <= nodes; ++index)
        tree.Nodes().Add(root, RelationshipChild, {}, std::to_string(index), 3);
}

// "4 expanded (1-4)": the nodes the document has expanded, with their lowest and highest
// index, and "apart 2" when the view shows 2 nodes otherwise.
QString Expansion(TreeView& view)
{
    NodeCollection& nodes = view.Nodes();
    std::int32_t expanded = 0, lowest = 0, highest = 0, apart = 0;
    for (std::int32_t i = 1; i <= nodes.Count(); ++i) {
        const Node node = nodes.Item(i);
        if (node.Expanded()) {
            ++expanded;
            lowest = lowest ? lowest : i;
            highest = i;
        }
        if (view.isExpanded(view.Model().IndexOf(node)) != node.Expanded())
            ++apart;
    }
    QString out = QString("%1 expanded (%2-%3)").arg(expanded).arg(lowest).arg(highest);
    return apart ? out + QString(", apart %1").arg(apart) : out;
}

// Whether the node of index has a row laid out.
bool HasRow(TreeView& view, std::int32_t index)
{
    return view.visualRect(view.Model().IndexOf(view.Nodes().Item(index))).height() > 0;
}

} // namespace

class TestTreeViewDepth : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        images_ = std::make_unique<ImageList>(MakeNodeImages());
        document_ = std::make_unique<TreeControl>();
        view_ = std::make_unique<TreeView>(*document_, *images_);
        view_->resize(300, 600);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        stops_ = 0;
        connect(view_.get(), &TreeView::DepthLimitReached, this, [this] { ++stops_; });
    }
    void cleanup()
    {
        view_.reset();
        document_.reset();
    }

    // How a tree comes to be expanded:
    //   all      the view's expand-all
    //   *N       the "*" key on the node of index N
    //   down     the document expands every node, in index order
    //   up       the same from the last index to the first
    // A chain stops at the deepest level shown: level MaxLevels is shown, collapsed, and
    // the document holds what the view shows, whichever side expanded (selecting a node
    // opens its parents). Then a delete of the node of index deleted and a whole relayout
    // leave the rest as it was.
    void everyExpandStopsAtTheDeepestLevelShown_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("nodes");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("expansion");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<int>("deepestRow"); // the index of the last row laid out
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QString>("expansionAfter");
        QTest::addColumn<int>("deepestRowAfter");
        QTest::newRow("expand-all, a chain") << "chain" << kMillion << "all" << "999 expanded (1-999)" << true
                                             << 1000 << 500 << "499 expanded (1-499)" << 499;
        QTest::newRow("* on the root, a chain") << "chain" << kMillion << "*1" << "999 expanded (1-999)" << true
                                                << 1000 << 1000 << "999 expanded (1-999)" << 999;
        QTest::newRow("* below the root, a chain") << "chain" << kDeep << "*2" << "999 expanded (1-999)" << true
                                                   << 1000 << 2 << "1 expanded (1-1)" << 1;
        QTest::newRow("the document, top down, a chain") << "chain" << kDeep << "down" << "999 expanded (1-999)"
                                                         << true << 1000 << 999 << "998 expanded (1-998)" << 998;
        QTest::newRow("the document, bottom up, a chain") << "chain" << kDeep << "up" << "999 expanded (1-999)"
                                                          << true << 1000 << 1001 << "999 expanded (1-999)" << 1000;
        QTest::newRow("expand-all, a wide root") << "wide" << kMillion << "all" << "1 expanded (1-1)" << false
                                                 << kMillion << kMillion / 2 << "1 expanded (1-1)" << kMillion - 1;
        QTest::newRow("*, a wide root") << "wide" << kMillion << "*1" << "1 expanded (1-1)" << false << kMillion
                                        << 2 << "1 expanded (1-1)" << kMillion - 1;
    }
    void everyExpandStopsAtTheDeepestLevelShown()
    {
        QFETCH(QString, shape);
        QFETCH(int, nodes);
        QFETCH(QString, gesture);
        QFETCH(int, deleted);
        if (shape == "chain")
            BuildChain(view_->Document(), nodes);
        else
            BuildWide(view_->Document(), nodes);
        NodeCollection& all = view_->Nodes();

        if (gesture == "all") {
            view_->expandAll();
        } else if (gesture.startsWith('*')) {
            view_->SetSelectedItem(all.Item(gesture.mid(1).toInt()));
            QTest::keyClick(view_.get(), Qt::Key_Asterisk);
        } else if (gesture == "down") {
            for (std::int32_t i = 1; i <= all.Count(); ++i)
                all.Item(i).SetExpanded(true);
        } else {
            for (std::int32_t i = all.Count(); i >= 1; --i)
                all.Item(i).SetExpanded(true);
        }
        QCoreApplication::processEvents();
        QTEST(Expansion(*view_), "expansion");
        QTEST(stops_ > 0, "stopped");
        QFETCH(int, deepestRow);
        QVERIFY(HasRow(*view_, deepestRow));
        if (deepestRow < all.Count())
            QVERIFY(!HasRow(*view_, deepestRow + 1));

        all.Remove(deleted);
        QCoreApplication::processEvents();
        view_->doItemsLayout();
        QCoreApplication::processEvents();
        QTEST(Expansion(*view_), "expansionAfter");
        QFETCH(int, deepestRowAfter);
        QVERIFY(HasRow(*view_, deepestRowAfter));
        if (deepestRowAfter < all.Count())
            QVERIFY(!HasRow(*view_, deepestRowAfter + 1));
        all.Remove(1);
        QCOMPARE(all.Count(), 0);
    }

    // Qt's own expanding of the current row, by a key, opens a node on level MaxLevels
    // for one turn of the event loop at most: it shuts again, and the document never
    // hears of it.
    void theUsersExpandShutsAgainOnTheDeepestLevel_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Right") << int(Qt::Key_Right);
        QTest::newRow("Plus") << int(Qt::Key_Plus);
    }
    void theUsersExpandShutsAgainOnTheDeepestLevel()
    {
        QFETCH(int, key);
        BuildChain(view_->Document(), TreeView::MaxLevels + 2);
        view_->expandAll();
        stops_ = 0;
        const Node deepest = view_->Nodes().Item(TreeView::MaxLevels);
        view_->SetSelectedItem(deepest);
        QTest::keyClick(view_.get(), Qt::Key(key));
        QCoreApplication::processEvents();
        QVERIFY(!view_->isExpanded(view_->Model().IndexOf(deepest)));
        QCOMPARE(Expansion(*view_), QString("999 expanded (1-999)"));
        QCOMPARE(stops_, 1);
        QVERIFY(!HasRow(*view_, TreeView::MaxLevels + 1));
        // One level up, the same keys open as ever.
        view_->SetSelectedItem(view_->Nodes().Item(TreeView::MaxLevels - 1));
        QTest::keyClick(view_.get(), Qt::Key_Left);
        QTest::keyClick(view_.get(), Qt::Key(key));
        QCoreApplication::processEvents();
        QCOMPARE(Expansion(*view_), QString("999 expanded (1-999)"));
        QCOMPARE(stops_, 1);
    }

    // The document may select a node far below what the view shows: the view scrolls to
    // its ancestor on level MaxLevels, opening the levels above it, and stays whole
    // through a delete and a relayout.
    void aSelectionTooDeepShowsItsAncestor()
    {
        BuildChain(view_->Document(), kDeep);
        NodeCollection& nodes = view_->Nodes();
        view_->SetSelectedItem(nodes.Item(kDeep));
        QCoreApplication::processEvents();
        QCOMPARE(stops_, 1);
        // Indented past the column's width; the row is in sight all the same.
        const QRect shown = view_->visualRect(view_->Model().IndexOf(nodes.Item(TreeView::MaxLevels)));
        QVERIFY(shown.top() >= 0 && shown.bottom() < view_->viewport()->height());
        QVERIFY(!HasRow(*view_, TreeView::MaxLevels + 1));
        QVERIFY(view_->Model().NodeAt(view_->currentIndex()) == nodes.Item(kDeep));
        QCOMPARE(Expansion(*view_), QString("999 expanded (1-999)"));

        nodes.Remove(TreeView::MaxLevels + 1);
        view_->doItemsLayout();
        QCoreApplication::processEvents();
        QVERIFY(view_->SelectedItem().IsEmpty());
        QVERIFY(HasRow(*view_, TreeView::MaxLevels));
        QCOMPARE(nodes.Count(), TreeView::MaxLevels);
        QCOMPARE(Expansion(*view_), QString("999 expanded (1-999)"));
    }

private:
    std::unique_ptr<ImageList> images_;
    std::unique_ptr<TreeControl> document_; // outlives the view
    std::unique_ptr<TreeView> view_;
    int stops_ = 0;
};

QTEST_MAIN(TestTreeViewDepth)
#include "test_tree_view_depth.moc"
