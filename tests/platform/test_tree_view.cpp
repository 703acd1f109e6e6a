// The tree view and its model over the document: expansion kept alike on both sides,
// whichever side starts it, and every node found again from its model index.

#include "platform/qt/image_list.h"
#include "platform/qt/tree_view.h"
#include "support/tree_text.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <memory>
#include <set>

using namespace ramure;
using namespace ramure::testing;

namespace {

// "R+ A-": each node with children, in pre-order, "+" when the document has it expanded.
// Appends word, after a space unless out is empty.
void AppendWord(std::string& out, const std::string& word)
{
    if (!out.empty())
        out += ' ';
    out += word;
}

std::string DocumentExpansion(TreeControl& tree)
{
    std::string out;
    for (std::int32_t i = 1; i <= tree.Nodes().Count(); ++i) {
        const Node node = tree.Nodes().Item(i);
        if (node.Children() > 0)
            AppendWord(out, node.Text() + (node.Expanded() ? "+" : "-"));
    }
    return out;
}

// The same as the view shows it.
std::string ViewExpansion(TreeView& view)
{
    std::string out;
    for (std::int32_t i = 1; i <= view.Nodes().Count(); ++i) {
        const Node node = view.Nodes().Item(i);
        if (node.Children() > 0)
            AppendWord(out, node.Text() + (view.isExpanded(view.Model().IndexOf(node)) ? "+" : "-"));
    }
    return out;
}

// Texts of the rows the view has laid out, top to bottom.
std::string RowsShown(TreeView& view)
{
    std::string out;
    for (QModelIndex row = view.model()->index(0, 0); row.isValid(); row = view.indexBelow(row))
        AppendWord(out, view.Model().NodeAt(row).Text());
    return out;
}

} // namespace

class TestTreeView : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        images_ = std::make_unique<ImageList>(MakeNodeImages());
        view_ = std::make_unique<TreeView>(*images_);
        tester_ = std::make_unique<QAbstractItemModelTester>(&view_->Model(),
                                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
        view_->resize(300, 600);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        BuildTree(view_->Document(), "R(A(A1 A2) B(B1(B11))) S(T)");
    }
    void cleanup()
    {
        tester_.reset();
        view_.reset();
    }

    void viewExpandAllAndCollapseAllReachTheDocument()
    {
        view_->expandAll();
        QCOMPARE(DocumentExpansion(view_->Document()), std::string("R+ A+ B+ B1+ S+"));
        QCOMPARE(RowsShown(*view_), std::string("R A A1 A2 B B1 B11 S T"));
        view_->collapseAll();
        QCOMPARE(DocumentExpansion(view_->Document()), std::string("R- A- B- B1- S-"));
        QCOMPARE(RowsShown(*view_), std::string("R S"));
    }

    void documentExpansionShowsInTheView_data()
    {
        QTest::addColumn<QString>("expand");   // texts set Expanded, in this order
        QTest::addColumn<QString>("collapse"); // then texts set collapsed
        QTest::addColumn<QString>("rows");     // rows the view shows after
        QTest::newRow("every node in pre-order") << "R A B B1 S" << "" << "R A A1 A2 B B1 B11 S T";
        QTest::newRow("deepest first") << "B1 B R" << "" << "R A B B1 B11 S";
        QTest::newRow("one collapsed again") << "R A B B1 S" << "B" << "R A A1 A2 B S T";
        QTest::newRow("all collapsed again") << "R A B B1 S" << "R A B B1 S" << "R S";
    }
    void documentExpansionShowsInTheView()
    {
        QFETCH(QString, expand);
        QFETCH(QString, collapse);
        QFETCH(QString, rows);
        auto node = [&](const QString& text) {
            for (std::int32_t i = 1; i <= view_->Nodes().Count(); ++i)
                if (view_->Nodes().Item(i).Text() == text.toStdString())
                    return view_->Nodes().Item(i);
            return Node();
        };
        for (const QString& text : expand.split(' ', Qt::SkipEmptyParts))
            node(text).SetExpanded(true);
        for (const QString& text : collapse.split(' ', Qt::SkipEmptyParts))
            node(text).SetExpanded(false);
        QCOMPARE(ViewExpansion(*view_), DocumentExpansion(view_->Document()));
        QCOMPARE(QString::fromStdString(RowsShown(*view_)), rows);
        // Once the events have run too.
        QCoreApplication::processEvents();
        QCOMPARE(QString::fromStdString(RowsShown(*view_)), rows);
        QCOMPARE(ViewExpansion(*view_), DocumentExpansion(view_->Document()));
    }

    // Slots freed by a removal come back with a new generation: their nodes must be
    // told apart from the ones that left, and found from their model index.
    void everyNodeIsFoundFromItsModelIndex()
    {
        NodeCollection& nodes = view_->Nodes();
        const Node root = nodes.Item(1);
        for (int i = 0; i < 300; ++i)
            nodes.Add(root, RelationshipChild, std::to_string(i).insert(0, 1, 'n') + '_', "n", 3);
        const Node gone = nodes.Item(nodes.Count());
        const QModelIndex goneIndex = view_->Model().IndexOf(gone);
        for (int i = 0; i < 100; ++i)
            nodes.Remove(nodes.Count());
        for (int i = 0; i < 100; ++i)
            nodes.Add(nodes.Item(2), RelationshipChild, std::to_string(i).insert(0, 1, 'm') + '_', "m", 3);

        QVERIFY(view_->Model().NodeAt(goneIndex).IsEmpty());
        std::set<quintptr> ids;
        for (std::int32_t i = 1; i <= nodes.Count(); ++i) {
            const Node node = nodes.Item(i);
            const QModelIndex index = view_->Model().IndexOf(node);
            QVERIFY(index.isValid());
            QVERIFY(view_->Model().NodeAt(index) == node);
            QVERIFY(ids.insert(index.internalId()).second);
        }
    }

private:
    std::unique_ptr<ImageList> images_;
    std::unique_ptr<TreeView> view_;
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

QTEST_MAIN(TestTreeView)
#include "test_tree_view.moc"
