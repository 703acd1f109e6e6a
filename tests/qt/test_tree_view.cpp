// The tree view and its model over the document: expansion kept alike on both sides,
// whichever side starts it, and every node found again from its model index.

#include "qt/image_list.h"
#include "qt/tree_view.h"
#include "support/tree_text.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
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

// The node of a text, or an empty handle.
Node NodeNamed(TreeControl& tree, const std::string& text)
{
    for (std::int32_t i = 1; i <= tree.Nodes().Count(); ++i)
        if (tree.Nodes().Item(i).Text() == text)
            return tree.Nodes().Item(i);
    return Node();
}

// Every node, leaves too, whose expanded state the view and the document see apart.
std::string ExpansionApart(TreeView& view)
{
    std::string out;
    for (std::int32_t i = 1; i <= view.Nodes().Count(); ++i) {
        const Node node = view.Nodes().Item(i);
        if (view.isExpanded(view.Model().IndexOf(node)) != node.Expanded())
            AppendWord(out, node.Text());
    }
    return out;
}

// Texts of the nodes hit row by row from the top, as a click finds them, until a row
// hits nothing: the layout's places, not its order of rows.
std::string RowsHit(TreeView& view)
{
    const int height = view.visualRect(view.model()->index(0, 0)).height();
    std::string out;
    if (height <= 0)
        return out;
    const int x = view.viewport()->width() / 2;
    for (int y = height / 2; y < view.viewport()->height(); y += height) {
        const Node node = view.HitTest(x, y);
        if (node.IsEmpty())
            break;
        AppendWord(out, node.Text());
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
        document_ = std::make_unique<TreeControl>();
        view_ = std::make_unique<TreeView>(*document_, *images_);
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
        document_.reset();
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

    // The view's expand-all keeps and tells only the nodes that have children: a leaf is
    // left as it was, collapsed in both, or expanded in both when the document had it so.
    void expandAllExpandsTheNodesWithChildrenOnly()
    {
        TreeControl& tree = view_->Document();
        NodeNamed(tree, "A2").SetExpanded(true); // as the drag's hover opens a leaf
        QSignalSpy spy(view_.get(), &QTreeView::expanded);
        view_->expandAll();
        std::set<std::string> told;
        for (const QList<QVariant>& signal : spy)
            told.insert(view_->Model().NodeAt(signal.at(0).value<QModelIndex>()).Text());
        QCOMPARE(told, (std::set<std::string>{"R", "A", "B", "B1", "S"}));
        QCOMPARE(DocumentExpansion(tree), std::string("R+ A+ B+ B1+ S+"));
        QCOMPARE(ExpansionApart(*view_), std::string());
        QVERIFY(!NodeNamed(tree, "A1").Expanded());
        QVERIFY(NodeNamed(tree, "A2").Expanded());
        QCOMPARE(RowsHit(*view_), std::string("R A A1 A2 B B1 B11 S T"));
    }

    // What follows an expand-all on leaves it left alone, step by step:
    //   all, none   the view's expand-all, collapse-all
    //   +X, -X      the document expands, collapses X (the drag's hover opens a node)
    //   *X          the "*" key on X, which expands its subtree as expand-all does
    //   X/N         a new node N added as X's last child (Add as child, paste)
    //   X>Y         X's subtree moved onto Y (a drop)
    void leavesAfterExpandAllFollowTheDocument_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("rows");
        QTest::newRow("a leaf gains a child") << "all A1/N" << "R A A1 A2 B B1 B11 S T";
        QTest::newRow("a leaf gains a child, then opens") << "all A1/N +A1" << "R A A1 N A2 B B1 B11 S T";
        QTest::newRow("a leaf opens, then gains a child") << "all +A1 A1/N" << "R A A1 N A2 B B1 B11 S T";
        QTest::newRow("a drop onto a leaf") << "all B1>T" << "R A A1 A2 B S T";
        QTest::newRow("a drop onto a leaf the hover opened") << "all +T B1>T" << "R A A1 A2 B S T B1";
        QTest::newRow("a leaf opened before expand-all gains a child") << "+A2 all A2/N" << "R A A1 A2 N B B1 B11 S T";
        QTest::newRow("expand-all again") << "all A1/N all" << "R A A1 N A2 B B1 B11 S T";
        QTest::newRow("collapse-all, then a child") << "all none A1/N +R +A" << "R A A1 A2 B S";
        QTest::newRow("the * key after expand-all") << "all -A *A A1/N" << "R A A1 A2 B B1 B11 S T";
        QTest::newRow("the * key, then a leaf opens") << "*R A1/N +A1" << "R A A1 N A2 B B1 B11 S";
    }
    void leavesAfterExpandAllFollowTheDocument()
    {
        QFETCH(QString, steps);
        QFETCH(QString, rows);
        TreeControl& tree = view_->Document();
        auto node = [&](const QString& text) {
            const Node found = NodeNamed(tree, text.toStdString());
            if (found.IsEmpty())
                qFatal("no node %s", qPrintable(text));
            return found;
        };
        for (const QString& step : steps.split(' ')) {
            if (step == "all") {
                view_->expandAll();
            } else if (step == "none") {
                view_->collapseAll();
            } else if (step.startsWith('+') || step.startsWith('-')) {
                node(step.mid(1)).SetExpanded(step.startsWith('+'));
            } else if (step.startsWith('*')) {
                view_->SetSelectedItem(node(step.mid(1)));
                QTest::keyClick(view_.get(), Qt::Key_Asterisk);
            } else if (step.contains('/')) {
                const std::string added = step.section('/', 1).toStdString();
                tree.Nodes().Add(node(step.section('/', 0, 0)), RelationshipChild, added + "_", added, 3);
            } else {
                tree.Nodes().Move(node(step.section('>', 0, 0)).Index(), node(step.section('>', 1)));
            }
            QCOMPARE(QString::fromStdString(ExpansionApart(*view_)), QString());
        }
        QCoreApplication::processEvents();
        QCOMPARE(QString::fromStdString(ExpansionApart(*view_)), QString());
        QCOMPARE(QString::fromStdString(RowsShown(*view_)), rows);
        QCOMPARE(QString::fromStdString(RowsHit(*view_)), rows);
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

    // A node's text is shown as its characters in its tool tip: markup is neither obeyed
    // nor dropped, spaces stay, and a long text wraps within the screen, a long word too
    // (at zero-width spaces, which show nothing).
    void toolTipsShowTheTextAsItsCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a picture") << R"(<img src="/home/me/photo.png">)";
        QTest::newRow("markup and entities") << "<b>bold</b> &amp; <a href='x'>link</a> \" <p>";
        QTest::newRow("runs of spaces") << "  two  spaces  ";
        QTest::newRow("a long text") << QString("menu entry ").repeated(400).trimmed();
        QTest::newRow("a long word") << QString(3000, 'w');
        QTest::newRow("a long word of pairs and accents")
            << QString::fromUtf8("\U0001F600e\u0301xyz").repeated(300);
    }
    void toolTipsShowTheTextAsItsCharacters()
    {
        QFETCH(QString, text);
        const Node node = NodeNamed(view_->Document(), "A");
        node.SetText(text.toStdString());
        const QModelIndex index = view_->Model().IndexOf(node);
        const QString tip = view_->Model().data(index, Qt::ToolTipRole).toString();
        QVERIFY(Qt::mightBeRichText(tip));
        QTextDocument shown;
        shown.setHtml(tip);
        QCOMPARE(shown.toPlainText().remove(QChar(0x200B)), text);
        // No break between the halves of a character, nor before its accent.
        for (qsizetype i = tip.indexOf(QChar(0x200B)); i >= 0; i = tip.indexOf(QChar(0x200B), i + 1))
            QVERIFY(!tip[i + 1].isLowSurrogate() && !tip[i + 1].isMark());
        QVERIFY(!shown.toHtml().contains("<img"));

        // As the pointer resting on the row shows it.
        view_->expandAll();
        const QPoint at = view_->visualRect(index).center();
        QHelpEvent rest(QEvent::ToolTip, at, view_->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view_->viewport(), &rest);
        QLabel* label = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "qtooltip_label" && widget->isVisible())
                label = qobject_cast<QLabel*>(widget);
        QVERIFY(label);
        QCOMPARE(label->text(), tip);
        QVERIFY(label->wordWrap());
        QVERIFY(label->width() <= label->screen()->availableGeometry().width());
        QToolTip::hideText();
    }

    // A text that begins in a right-to-left script reads right to left in its row and in
    // its tool tip, its closing mark at its left, though the view runs left to right; a
    // text that begins left to right is shown as it is.
    void rightToLeftTextsReadRightToLeft_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("Hebrew") << QString::fromUtf8("צור קשר!") << true;
        QTest::newRow("Arabic") << QString::fromUtf8("اتصل بنا!") << true;
        QTest::newRow("Persian") << QString::fromUtf8("تماس با ما!") << true;
        QTest::newRow("Latin with Hebrew after it") << QString::fromUtf8("Contact צור!") << false;
    }
    void rightToLeftTextsReadRightToLeft()
    {
        QFETCH(QString, text);
        QFETCH(bool, rightToLeft);
        QCOMPARE(view_->layoutDirection(), Qt::LeftToRight);
        const Node node = NodeNamed(view_->Document(), "A");
        node.SetText(text.toStdString());
        const QModelIndex index = view_->Model().IndexOf(node);

        // The row as the style lays it out: in the view's direction, the text the delegate gives.
        auto* delegate = qobject_cast<QStyledItemDelegate*>(view_->itemDelegate());
        QVERIFY(delegate);
        const QString shown = delegate->displayText(index.data(), QLocale());
        if (!rightToLeft)
            QCOMPARE(shown, text);
        QTextLayout row(shown, view_->font());
        QTextOption option;
        option.setTextDirection(view_->layoutDirection());
        row.setTextOption(option);
        row.beginLayout();
        const QTextLine line = row.createLine();
        row.endLayout();
        const qsizetype start = shown.indexOf(text);
        const qsizetype mark = start + text.indexOf('!');
        // The first letter's leading edge stands right of the mark in a text read right to left.
        QCOMPARE(line.cursorToX(int(start + 1)) > line.cursorToX(int(mark)), rightToLeft);

        // The tool tip as the pointer resting on the row shows it.
        view_->expandAll();
        const QPoint at = view_->visualRect(index).center();
        QHelpEvent rest(QEvent::ToolTip, at, view_->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view_->viewport(), &rest);
        QTextDocument* tip = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "qtooltip_label" && widget->isVisible())
                tip = widget->findChild<QTextDocument*>();
        QVERIFY(tip);
        const QTextBlock block = tip->firstBlock();
        QCOMPARE(block.textDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        const QTextLine tipLine = block.layout()->lineAt(0);
        QCOMPARE(tipLine.cursorToX(1) > tipLine.cursorToX(int(text.indexOf('!'))), rightToLeft);
        QToolTip::hideText();
    }

    void aNodeWithoutTextHasNoToolTip()
    {
        const Node node = NodeNamed(view_->Document(), "R");
        node.SetText("");
        const QPoint at = view_->visualRect(view_->Model().IndexOf(node)).center();
        QHelpEvent rest(QEvent::ToolTip, at, view_->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view_->viewport(), &rest);
        QVERIFY(!QToolTip::isVisible());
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
    std::unique_ptr<TreeControl> document_; // outlives the view
    std::unique_ptr<TreeView> view_;
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

QTEST_MAIN(TestTreeView)
#include "test_tree_view.moc"
