// The window around the outline: it keeps its place, size and splitter across runs, its
// status bar names the node count and the selected node's path, View opens and shuts
// every node with the document following, and Help lists every key.

#include "editor/form1_fixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTextLayout>

using namespace ramure;
using namespace ramure::testing;

class TestForm1Window : public QObject {
    Q_OBJECT
private slots:
    void theWindowComesBackAsItWasLeft()
    {
        QSize left;
        QList<int> split;
        {
            Form1Fixture f;
            f.form->resize(f.form->size() + QSize(100, 30));
            f.Find<QSplitter>("Splitter")->setSizes({400, 380});
            QCoreApplication::processEvents();
            left = f.form->size();
            split = f.Find<QSplitter>("Splitter")->sizes();
            QVERIFY(f.form->close());
        }
        Form1Fixture again(true);
        QCOMPARE(again.form->size(), left);
        QCOMPARE(again.Find<QSplitter>("Splitter")->sizes(), split);
        // A first start, with no settings, has the controls' own size.
        Form1Fixture first;
        QCOMPARE(first.form->centralWidget()->size(), QSize(612, 479));
    }

    void theStatusBarNamesTheCountAndThePath()
    {
        Form1Fixture f;
        BuildTree(f.Tree(), "Home(About(Team) News)");
        QCOMPARE(f.Find<QLabel>("NodeCountLabel")->text(), QString("4 nodes"));
        f.form->TV->SetSelectedItem(f.NodeNamed("Team"));
        QCOMPARE(f.Find<QLabel>("NodePathLabel")->text(), QString("Home > About > Team"));
        QCOMPARE(f.Find<QLabel>("NodePathLabel")->textFormat(), Qt::PlainText);
        // Names in right-to-left scripts read right to left, each in its place on the path.
        f.NodeNamed("About").SetText("\u05D0\u05D5\u05D3\u05D5\u05EA!");
        f.NodeNamed("Team").SetText("\u05E6\u05D5\u05D5\u05EA!");
        const QString path = f.Find<QLabel>("NodePathLabel")->text();
        QTextLayout shown(path, f.form->font());
        QTextOption option;
        option.setTextDirection(f.form->layoutDirection());
        shown.setTextOption(option);
        shown.beginLayout();
        const QTextLine line = shown.createLine();
        shown.endLayout();
        // Where the cursor stands just inside a name, after its first letter or before its
        // closing mark: at the edges of a name the cursor stands with the text beside it.
        const auto x = [&](const char* piece, int offset) {
            return line.cursorToX(int(path.indexOf(QString::fromUtf8(piece)) + offset));
        };
        QVERIFY(x("Home", 1) < x("\u05D0", 1) && x("\u05D0", 1) < x("\u05E6", 1));
        QVERIFY(x("!", 0) < x("\u05D0", 1));
        f.NodeNamed("\u05D0\u05D5\u05D3\u05D5\u05EA!").SetText("About");
        f.form->TV->SetSelectedItem(f.NodeNamed("About"));
        QTest::keyClick(f.form->TV, Qt::Key_Delete);
        QCOMPARE(f.Find<QLabel>("NodeCountLabel")->text(), QString("2 nodes"));
        QCOMPARE(f.form->statusBar()->currentMessage(), QString("Deleted About and 1 node below it - Ctrl+Z to undo"));
        f.Action("MNeditUndo")->trigger();
        QCOMPARE(f.form->statusBar()->currentMessage(), QString("Undone: Delete of About"));
        QCOMPARE(f.Find<QLabel>("NodeCountLabel")->text(), QString("4 nodes"));
    }

    void viewOpensAndShutsEveryNode()
    {
        Form1Fixture f;
        BuildTree(f.Tree(), "R(A(A1(A11)) B) S(S1)");
        f.Action("MNviewExpandAll")->trigger();
        QCoreApplication::processEvents();
        for (const char* text : {"R", "A", "A1", "S"}) {
            QVERIFY2(f.NodeNamed(text).Expanded(), text);
            QVERIFY(f.form->TV->isExpanded(f.form->TV->Model().IndexOf(f.NodeNamed(text))));
        }
        f.Action("MNviewCollapseAll")->trigger();
        QCoreApplication::processEvents();
        for (const char* text : {"R", "A", "A1", "S"}) {
            QVERIFY2(!f.NodeNamed(text).Expanded(), text);
            QVERIFY(!f.form->TV->isExpanded(f.form->TV->Model().IndexOf(f.NodeNamed(text))));
        }
    }

    // Every key of every action of the window, in the menus or not, is in the Help box,
    // each entry named as it reads.
    void helpListsEveryKey()
    {
        Form1Fixture f;
        f.Action("MNhelpKeys")->trigger();
        QCOMPARE(f.toolkit.boxes.size(), std::size_t(1));
        const QString listed = QString::fromStdString(f.toolkit.boxes.front().text);
        for (QAction* action : f.form->findChildren<QAction*>())
            for (const QKeySequence& key : action->shortcuts())
                QVERIFY2(listed.contains(":  " + key.toString(QKeySequence::NativeText)) || listed.contains(", " + key.toString(QKeySequence::NativeText) + "\n"),
                         qPrintable(action->objectName() + " " + key.toString()));
        QVERIFY2(!listed.contains('&'), qPrintable(listed));
        QVERIFY(listed.contains("\nNode, Move Up:  Alt+Up\n"));
        QVERIFY(listed.contains("\nEdit, Redo:  Ctrl+Shift+Z, Ctrl+Y\n"));
        QVERIFY(listed.contains("\nFile, Quit:  Ctrl+Q\n"));
        QVERIFY(listed.contains("\nView, Preview in Browser:  F5\n"));
        QVERIFY(listed.contains("\nSave to the current file:  Ctrl+S\nClear the selection (in the tree):  Esc\n"));
        f.Action("MNhelpAbout")->trigger();
        QVERIFY(f.toolkit.boxes.back().text.starts_with("Ramure "));
    }
};

QTEST_MAIN(TestForm1Window)
#include "test_form1_window.moc"
