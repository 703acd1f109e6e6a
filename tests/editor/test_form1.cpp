#include "editor/form1_fixture.h"
#include "platform/failures.h"
#include "qt/utf8_text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

using namespace ramure;
using namespace ramure::testing;

class TestForm1 : public QObject {
    Q_OBJECT
private slots:
    void windowHasItsControlsWhereTheyBelong_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        // Twips over 15: pixels at 96 dots per inch.
        QTest::newRow("TXTtext") << "TXTtext" << QRect(232, 28, 373, 21) << "New Node";
        QTest::newRow("TXTurl") << "TXTurl" << QRect(232, 72, 373, 21) << "";
        QTest::newRow("TXTmessage") << "TXTmessage" << QRect(232, 120, 373, 21) << "";
        QTest::newRow("BTadd") << "BTadd" << QRect(232, 148, 57, 37) << "ADD";
        QTest::newRow("BTupdate") << "BTupdate" << QRect(296, 148, 57, 37) << "UPdate";
        QTest::newRow("BTdelete") << "BTdelete" << QRect(360, 148, 57, 37) << "Delete";
        QTest::newRow("TV") << "TV" << QRect(4, 4, 221, 469) << "";
        QTest::newRow("Label3") << "Label3" << QRect(232, 12, 0, 0) << "Text :";
        QTest::newRow("Label1") << "Label1" << QRect(232, 56, 0, 0) << "URL :";
        QTest::newRow("Label2") << "Label2" << QRect(232, 104, 0, 0) << "Message :";
    }
    void windowHasItsControlsWhereTheyBelong()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        Form1Fixture f;
        auto* widget = f.form->findChild<QWidget*>(name);
        QVERIFY(widget);
        // Where the window's client area shows it, at the first start.
        QCOMPARE(widget->mapTo(f.form->centralWidget(), QPoint(0, 0)), geometry.topLeft());
        if (geometry.width() > 0)
            QCOMPARE(widget->size(), geometry.size());
        if (auto* box = qobject_cast<QLineEdit*>(widget))
            QCOMPARE(box->text(), caption);
        else if (auto* button = qobject_cast<QPushButton*>(widget))
            QCOMPARE(button->text(), caption);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            QCOMPARE(AsRead(label->text()), caption);
    }

    void windowFrameMenusAndFocus()
    {
        Form1Fixture f;
        // The title names the document, "[*]" standing for the modified marker.
        QCOMPARE(f.form->windowTitle(), QString("Untitled[*] - Ramure"));
        QVERIFY(!f.form->isWindowModified());
        QCOMPARE(f.form->centralWidget()->size(), QSize(612, 479));
        // The window grows: the tree takes the space, the panel of fields keeps its width.
        QVERIFY(f.form->minimumSize() != f.form->maximumSize());
        const int panelWidth = f.Find<QWidget>("FieldsPanel")->width();
        const int treeWidth = f.form->TV->width();
        f.form->resize(f.form->size() + QSize(300, 200));
        QCoreApplication::processEvents();
        QCOMPARE(f.Find<QWidget>("FieldsPanel")->width(), panelWidth);
        QCOMPARE(f.form->TV->width(), treeWidth + 300);
        QCOMPARE(f.form->TV->height(), 469 + 200);
        f.form->resize(f.form->size() - QSize(300, 200));
        QCoreApplication::processEvents();
        QCOMPARE(f.form->TV->property("Tag").toString(), QString("TV"));
        QVERIFY(!f.form->TimerOpenNode().isActive());
        QCOMPARE(f.form->TimerOpenNode().interval(), 1000);
        QCOMPARE(f.form->NodeCount(), 0);
        QCOMPARE(f.Tree().Nodes().Count(), 0);

        auto captions = [](QMenu* menu) {
            QStringList list;
            for (QAction* action : menu->actions())
                list << (action->isSeparator() ? "-" : AsRead(action->text())) + (action->shortcut().isEmpty() ? "" : "!");
            return list.join(",");
        };
        QCOMPARE(f.form->menuBar()->actions().size(), 5);
        QCOMPARE(AsRead(f.Find<QMenu>("MNfile")->title()), QString("File"));
        // The entries of old first, the new ones after them.
        QCOMPARE(captions(f.Find<QMenu>("MNfile")), QString("New!,Load!,Save,-,Save for Ovrel use,-,Save As...!,Open Recent,Import...,Site folder...,Export As...,-,Quit!"));
        QCOMPARE(AsRead(f.Find<QMenu>("MNedit")->title()), QString("Edit"));
        QCOMPARE(captions(f.Find<QMenu>("MNedit")), QString("Undo!,Redo!,-,Find...!,Find Next!,Replace...!,-,Copy with subtree!,Paste!"));
        QVERIFY(!f.Action("MNeditUndo")->isEnabled() && !f.Action("MNeditRedo")->isEnabled());
        QCOMPARE(AsRead(f.Find<QMenu>("MNnode")->title()), QString("Node"));
        QCOMPARE(captions(f.Find<QMenu>("MNnode")), QString("Add,Update,Delete,-,Copy,paste as child,Over write,-,Move Up!,Move Down!,Indent!,Outdent!,"
                                                             "Add Sibling!,Add Root!,Duplicate!,Rename!"));

        // Tab order from the text field through the tree to the last button.
        QStringList order;
        QWidget* widget = f.form->TXTtext;
        for (int i = 0; i < 7; ++i, widget = widget->nextInFocusChain()) {
            while (widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(f.form.get()))
                widget = widget->nextInFocusChain();
            order << widget->objectName();
        }
        QCOMPARE(order.join(","), QString("TXTtext,TXTurl,TXTmessage,BTadd,TV,BTupdate,BTdelete"));
        QApplication::setActiveWindow(f.form.get());
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        QCOMPARE(QApplication::focusWidget(), f.form->TXTtext);
    }

    void addMakesRootsThenChildrenOfTheSelection()
    {
        Form1Fixture f;
        f.ClickAdd();
        QCOMPARE(f.Detail().c_str(), "New Node[_  1/2]");
        QCOMPARE(f.FieldsShown(), QString("New Node1|file1.html|Message"));
        QCOMPARE(f.form->NodeCount(), 1);

        f.ClickNode(f.Tree().Nodes().Item(1));
        QCOMPARE(f.FieldsShown(), QString("New Node|| "));
        f.Fields("New Node1", "file1.html", "Message");
        f.ClickAdd();
        f.ClickAdd(); // the selection stays on the parent: a sibling
        QCOMPARE(f.Detail().c_str(),
                 "New Node[_  1/2](New Node1[file1.html_Message  3/-] New Node2[file2.html_Message  3/-])");
        // The parent stays closed, as it was.
        QVERIFY(!f.Tree().Nodes().Item(1).Expanded());
        QVERIFY(!f.form->TV->isExpanded(f.form->TV->Model().IndexOf(f.Tree().Nodes().Item(1))));
        QCOMPARE(f.FieldsShown(), QString("New Node3|file3.html|Message"));

        // A leaf that receives a child becomes a folder, still closed.
        f.NodeNamed("New Node").SetExpanded(true);
        f.ClickNode(f.NodeNamed("New Node2"));
        f.form->AddNode();
        QCOMPARE(f.NodeNamed("New Node2").Image(), 1);
        QCOMPARE(f.NodeNamed("New Node2").SelectedImage().value(), 2);
        QVERIFY(!f.NodeNamed("New Node2").Expanded());
        QCOMPARE(f.form->NodeCount(), 4);
        // An open parent stays open.
        f.ClickNode(f.NodeNamed("New Node"));
        f.Fields("New Node5", "file5.html", "Message");
        f.form->AddNode();
        QCOMPARE(f.NodeNamed("New Node").Children(), 3);
        QVERIFY(f.NodeNamed("New Node").Expanded());
        QCOMPARE(f.toolkit.beeps, 0);
    }

    void addWithATakenKeyBeepsAndKeepsTheFields()
    {
        Form1Fixture f;
        f.Fields("A", "a.html", "M");
        f.ClickAdd();
        f.Fields("B", "a.html", "M");
        f.ClickAdd();
        QCOMPARE(f.toolkit.beeps, 1);
        QCOMPARE(f.Tree().Nodes().Count(), 1);
        QCOMPARE(f.FieldsShown(), QString("B|a.html|M"));
        QCOMPARE(f.form->NodeCount(), 1);

        // The counter never goes past its largest value; the add itself stands.
        f.form->SetNodeCount(std::numeric_limits<std::int32_t>::max());
        f.Fields("C", "c.html", "M");
        f.form->AddNode();
        QCOMPARE(f.toolkit.beeps, 2);
        QCOMPARE(f.Tree().Nodes().Count(), 2);
        QCOMPARE(f.form->NodeCount(), std::numeric_limits<std::int32_t>::max());
    }

    void updateRewritesTheSelectedNode()
    {
        Form1Fixture f;
        Node root = f.AddRootAndSelect("Root", "r.html", "R");
        f.form->UpdateNode(); // the fields as the click filled them: its own key again
        QCOMPARE(f.toolkit.beeps, 0);
        QCOMPARE(root.Key().c_str(), "r.html_R ");

        f.Fields("Renamed", "x.html", "X");
        f.ClickUpdate();
        QCOMPARE(f.Detail().c_str(), "Renamed[x.html_X 3/2]"); // a leaf: page, selected image kept
        f.form->AddNode();
        f.Fields("Folder", "x.html", "X");
        f.ClickUpdate();
        QCOMPARE(root.Image(), 1);

        // A refused key leaves the new text with the old key and images.
        Node other = f.AddRootAndSelect("Other", "o.html", "O");
        f.Fields("Clash", "x.html", "X");
        f.ClickUpdate();
        QCOMPARE(f.toolkit.beeps, 1);
        QCOMPARE(other.Text().c_str(), "Clash");
        QCOMPARE(other.Key().c_str(), "o.html_O ");

        f.form->TV->SetSelectedItem(Node());
        f.ClickUpdate();
        QCOMPARE(f.toolkit.beeps, 2);
    }

    void deleteRemovesTheSelectedSubtree()
    {
        Form1Fixture f;
        QCOMPARE(f.toolkit.beeps, 0);
        f.ClickDelete(); // empty tree: nothing, silently
        BuildTree(f.Tree(), "R(A B(B1)) S");
        f.form->TV->SetSelectedItem(f.NodeNamed("B"));
        f.form->TV_KeyUp(KeyCode('A'), 0);
        QCOMPARE(f.Text().c_str(), "R(A B(B1)) S");
        f.form->TV_KeyUp(KeyCodeDelete, 7); // any shift state
        QCOMPARE(f.Text().c_str(), "R(A) S");
        QVERIFY(f.form->TV->SelectedItem().IsEmpty());
        f.ClickDelete(); // nothing selected now
        QCOMPARE(f.Text().c_str(), "R(A) S");

        // The Delete key deletes on the tree, and only edits a text box.
        f.form->TV->SetSelectedItem(f.NodeNamed("S"));
        f.form->TXTtext->setText("New Node");
        f.form->TXTtext->setFocus();
        QTest::keyClick(f.form->TXTtext, Qt::Key_Home);
        QTest::keyClick(f.form->TXTtext, Qt::Key_Delete);
        QCOMPARE(f.form->TXTtext->text(), QString("ew Node"));
        QCOMPARE(f.Text().c_str(), "R(A) S");
        f.form->TV->setFocus();
        QTest::keyClick(f.form->TV, Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(f.Text().c_str(), "R(A)");

        f.form->TV->SetSelectedItem(f.NodeNamed("R"));
        f.Action("MNnodeDelete")->trigger();
        QCOMPARE(f.Text().c_str(), "");
        QCOMPARE(f.toolkit.beeps, 0);
    }

    void newClearsTheTreeOnly()
    {
        Form1Fixture f;
        f.ClickAdd();
        f.form->CopyNode();
        f.Action("MNfileNew")->trigger();
        QCOMPARE(f.Tree().Nodes().Count(), 0);
        QCOMPARE(f.form->NodeCount(), 1);
        QCOMPARE(f.FieldsShown(), QString("New Node1|file1.html|Message"));
        f.ClickAdd();
        QCOMPARE(f.FieldsShown(), QString("New Node2|file2.html|Message"));
    }

    void releaseOverTheTreeFillsTheFields()
    {
        Form1Fixture f;
        f.Tree().Nodes().Add({}, {}, "a.html_Intro ", "A", 1, 2);
        f.Tree().Nodes().Add({}, {}, "no underscore ", "B", 1, 2);
        f.Tree().Nodes().Add({}, {}, "a_b.html_Intro", "C", 1, 2);
        Node a = f.NodeNamed("A"), b = f.NodeNamed("B"), c = f.NodeNamed("C");
        f.Fields("typed", "typed", "typed");

        // Nothing selected: a right click pops the menu up and selects nothing.
        f.ClickNode(a, Qt::RightButton);
        QVERIFY(f.form->TV->SelectedItem().IsEmpty());
        QCOMPARE(f.toolkit.popups, std::vector<std::string>{"MNnode"});
        QCOMPARE(f.FieldsShown(), QString("typed|typed|typed"));

        f.ClickNode(a);
        QVERIFY(f.form->TV->SelectedItem() == a);
        QCOMPARE(f.FieldsShown(), QString("A|a.html|Intro "));
        f.ClickNode(b);
        QCOMPARE(f.FieldsShown(), QString("B|a.html|no underscore "));
        f.ClickNode(c, Qt::RightButton);
        QVERIFY(f.form->TV->SelectedItem() == c);
        QCOMPARE(f.FieldsShown(), QString("C|a|b.html_Intro"));
        QCOMPARE(f.toolkit.popups.size(), std::size_t{2});
        f.ClickNode(a, Qt::MiddleButton);
        QCOMPARE(f.FieldsShown(), QString("A|a.html|Intro "));

        // Blank space keeps the selection, and the fields show it.
        f.Fields("typed", "typed", "typed");
        f.ClickBlank();
        QVERIFY(f.form->TV->SelectedItem() == a);
        QCOMPARE(f.FieldsShown(), QString("A|a.html|Intro "));

        // The keyboard moves the selection and the fields with it; Update then writes the
        // node's own values back, never another node's.
        f.Fields("Typed", "t.html", "T");
        f.form->TV->setFocus();
        QTest::keyClick(f.form->TV, Qt::Key_Down);
        QVERIFY(f.form->TV->SelectedItem() == b);
        QCOMPARE(f.FieldsShown(), QString("B|t.html|no underscore "));
        QTest::keyClick(f.form->TV, Qt::Key_Down);
        QCOMPARE(f.FieldsShown(), QString("C|a|b.html_Intro"));
        f.ClickUpdate();
        QCOMPARE(c.Key().c_str(), "a_b.html_Intro");
        QCOMPARE(f.toolkit.beeps, 0);
    }

    // Whatever moves the selection, the fields show the node selected now; with nothing
    // selected they keep what they hold.
    void fieldsFollowTheSelection_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("shown");
        QTest::newRow("down") << int(Qt::Key_Down) << "A" << "B|b.html|Bee";
        QTest::newRow("up") << int(Qt::Key_Up) << "B" << "A|a.html|Ay";
        QTest::newRow("home") << int(Qt::Key_Home) << "C" << "A|a.html|Ay";
        QTest::newRow("end") << int(Qt::Key_End) << "A" << "C|c.html|Sea ";
        QTest::newRow("page down") << int(Qt::Key_PageDown) << "A" << "C|c.html|Sea ";
        QTest::newRow("page up") << int(Qt::Key_PageUp) << "C" << "A|a.html|Ay";
    }
    void fieldsFollowTheSelection()
    {
        QFETCH(int, key);
        QFETCH(QString, from);
        Form1Fixture f;
        BuildTree(f.Tree(), "A[a.html_Ay] B[b.html_Bee] C[c.html_Sea ]");
        f.form->TV->setFocus();
        f.form->TV->SetSelectedItem(f.NodeNamed(from.toStdString()));
        f.Fields("typed", "typed", "typed");
        QTest::keyClick(f.form->TV, Qt::Key(key));
        QTEST(f.FieldsShown(), "shown");
        f.ClickUpdate(); // writes the node's own text and key back
        QCOMPARE(QString::fromStdString(f.Detail()).remove(QRegularExpression(" [0-9]/[0-9-]")),
                 QString("A[a.html_Ay] B[b.html_Bee] C[c.html_Sea ]"));
    }

    void fieldsFollowAPressAndKeepTheirTextWithNothingSelected()
    {
        Form1Fixture f;
        BuildTree(f.Tree(), "A[a.html_Ay] B[b.html_Bee]");
        // The press of a drag selects, whether or not a release follows on the tree.
        QTest::mousePress(f.form->TV->viewport(), Qt::LeftButton, {}, f.PointOf(f.NodeNamed("B")));
        QCOMPARE(f.FieldsShown(), QString("B|b.html|Bee"));
        QTest::mouseRelease(f.form->TV->viewport(), Qt::LeftButton, {}, f.PointOf(f.NodeNamed("B")));

        // Delete, New and Load leave nothing selected: the fields keep their text.
        f.Fields("typed", "typed", "typed");
        f.form->TV_KeyUp(KeyCodeDelete, 0);
        QCOMPARE(f.Text(), std::string("A"));
        QCOMPARE(f.FieldsShown(), QString("typed|typed|typed"));
        f.form->TV->SetSelectedItem(f.NodeNamed("A"));
        QCOMPARE(f.FieldsShown(), QString("A|a.html|Ay"));
        f.Fields("typed", "typed", "typed");
        f.form->NewTree();
        QVERIFY(f.form->TV->SelectedItem().IsEmpty());
        QCOMPARE(f.FieldsShown(), QString("typed|typed|typed"));
        f.ClickUpdate();
        QCOMPARE(f.toolkit.beeps, 1);
    }

    // A tree file writes every "\\" as "/": a key that would meet another that way is
    // refused with a beep, as a key in use is, by every command that gives a key.
    void keysThatWouldMeetInTheFileAreRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("tree");
        const QString before = "A[a/b_m  ] D[a/b_m   ] B[b_ ] C[a\\b_m ]";
        QTest::newRow("add") << "add" << "" << "a\\b" << "m " << before;
        QTest::newRow("add without a twin") << "add" << "" << "a\\c" << "m" << before + " N[a\\c_m ]";
        QTest::newRow("update") << "update" << "B" << "a\\b" << "m  " << before;
        QTest::newRow("update of the twin itself") << "update" << "C" << "a/b" << "m "
                                                    << "A[a/b_m  ] D[a/b_m   ] B[b_ ] C[a/b_m ]";
        QTest::newRow("paste") << "paste" << "B" << "" << "" << before;
        QTest::newRow("over write") << "over" << "B" << "" << "" << before;
    }
    void keysThatWouldMeetInTheFileAreRefused()
    {
        QFETCH(QString, command);
        QFETCH(QString, selected);
        QFETCH(QString, url);
        QFETCH(QString, message);
        QFETCH(QString, tree);
        Form1Fixture f;
        BuildTree(f.Tree(), "A[a/b_m  ] D[a/b_m   ] B[b_ ] C[a\\b_m ]");
        f.form->TV->SetSelectedItem(f.NodeNamed("C"));
        f.form->CopyNode(); // a key with a backslash, as a file written elsewhere holds
        f.form->TV->SetSelectedItem(f.NodeNamed(selected.toStdString()));
        f.Fields(command == "add" ? "N" : selected, url, message);
        if (command == "add")
            f.ClickAdd();
        else if (command == "update")
            f.ClickUpdate();
        else if (command == "paste")
            f.form->PasteAsChild();
        else
            f.form->OverWrite();
        const bool refused = tree == "A[a/b_m  ] D[a/b_m   ] B[b_ ] C[a\\b_m ]";
        QCOMPARE(f.toolkit.beeps, refused ? 1 : 0);
        QCOMPARE(QString::fromStdString(f.Detail()).remove(QRegularExpression(" [0-9]/[0-9-]")), tree);
    }

    // Every field takes any script, typed key by key or composed by an input method, and
    // what it takes reaches the node whole: the Text, URL and Message fields, a rename in
    // place, and the find bar's search and replacement.
    void fieldsTakeEveryScript_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Cyrillic") << QString::fromUtf8("Карта сайта");
        QTest::newRow("Hebrew") << QString::fromUtf8("צור קשר");
        QTest::newRow("Arabic") << QString::fromUtf8("اتصل بنا");
        QTest::newRow("Persian, with a zero-width non-joiner") << QString::fromUtf8("می\u200Cخواهم تماس بگیرم");
        QTest::newRow("Greek") << QString::fromUtf8("Αρχική σελίδα");
        QTest::newRow("Turkish") << QString::fromUtf8("İletişim ığüşöç IĞÜŞÖÇ");
        QTest::newRow("Polish") << QString::fromUtf8("Zażółć gęślą jaźń");
        QTest::newRow("Chinese") << QString::fromUtf8("网站地图 關於我們");
        QTest::newRow("Japanese") << QString::fromUtf8("お問い合わせ カタカナ 漢字");
        QTest::newRow("emoji beyond U+FFFF") << QString::fromUtf8("\U0001F600 \U0001F389 \U0001F44D\U0001F3FD");
        QTest::newRow("combining accents") << QString::fromUtf8("e\u0301te\u0301 n\u0303 a\u030A\u0323");
    }
    void fieldsTakeEveryScript()
    {
        QFETCH(QString, text);
        Form1Fixture f;
        f.form->TV->SetSelectedItem(Node());
        for (QLineEdit* box : {f.form->TXTtext, f.form->TXTurl, f.form->TXTmessage}) {
            box->clear();
            TypeKeys(box, text);
            QCOMPARE(box->text(), text);
            box->clear();
            Compose(box, text);
            QCOMPARE(box->text(), text);
        }
        f.ClickAdd();
        QCOMPARE(f.toolkit.beeps, 0);
        QCOMPARE(f.Tree().Nodes().Count(), 1);
        const Node node = f.Tree().Nodes().Item(1);
        QCOMPARE(FromUtf8(node.Text()), text);
        f.Fields("", "", "");
        f.ClickNode(node);
        // Add keeps keys apart with a space after the message.
        QCOMPARE(f.FieldsShown(), text + "|" + text + "|" + text + " ");

        QLineEdit* editor = StartRename(f);
        editor->selectAll();
        TypeKeys(editor, "1 " + text);
        QCOMPARE(editor->text(), "1 " + text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(FromUtf8(node.Text()), "1 " + text);

        f.Action("MNeditReplace")->trigger();
        auto* search = f.Find<QLineEdit>("FindSearch");
        auto* replacement = f.Find<QLineEdit>("FindReplace");
        search->clear();
        TypeKeys(search, text);
        QCOMPARE(search->text(), text);
        QCOMPARE(f.Find<QLabel>("FindStatus")->text(), QString("1 node found"));
        search->clear();
        QTest::keyClicks(search, "1 ");
        TypeKeys(replacement, text);
        QCOMPARE(replacement->text(), text);
        QTest::mouseClick(f.Button("FindReplaceAll"), Qt::LeftButton);
        QCOMPARE(FromUtf8(node.Text()), text + text);
        QCOMPARE(f.toolkit.beeps, 0);
    }

    // TAB, line breaks and the other controls are refused by every field, typed or
    // pasted: a paste that holds a line break leaves the field as it was, as a typed
    // Enter does, without a sound; the other controls are dropped from a paste.
    void fieldsRefuseWhatNoNodeHolds_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<bool>("breaksLine");
        QTest::newRow("TAB") << "\t" << false;
        QTest::newRow("CR") << "\r" << true;
        QTest::newRow("LF") << "\n" << true;
        QTest::newRow("CR LF") << "\r\n" << true;
        QTest::newRow("NEL U+0085") << QString(QChar(0x85)) << true;
        QTest::newRow("NUL U+0000") << QString(QChar(0)) << false;
    }
    void fieldsRefuseWhatNoNodeHolds()
    {
        QFETCH(QString, refused);
        QFETCH(bool, breaksLine);
        Form1Fixture f;
        f.AddRootAndSelect("A", "", "");
        const auto typeAndPaste = [&](QLineEdit* box) {
            box->setText(QString::fromUtf8("keep \u05E9"));
            TypeKeys(box, refused);
            QCOMPARE(box->text(), QString::fromUtf8("keep \u05E9"));
            QApplication::clipboard()->setText(QString::fromUtf8("x") + refused + QString::fromUtf8("\u4E2D"));
            box->paste();
            QCOMPARE(box->text(), QString::fromUtf8(breaksLine ? "keep \u05E9" : "keep \u05E9x\u4E2D"));
        };
        QLineEdit* rename = StartRename(f);
        typeAndPaste(rename);
        QTest::keyClick(rename, Qt::Key_Escape);
        f.Action("MNeditReplace")->trigger();
        for (QLineEdit* box : {f.form->TXTtext, f.form->TXTurl, f.form->TXTmessage, f.Find<QLineEdit>("FindSearch"),
                               f.Find<QLineEdit>("FindReplace")})
            typeAndPaste(box);
        for (QLineEdit* box : {f.form->TXTtext, f.form->TXTurl, f.form->TXTmessage}) {
            const QString before = box->text();
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(box->text(), before);
        }
        QCOMPARE(f.toolkit.beeps, 0);
        QCOMPARE(f.Text(), std::string("A"));
    }

    // A node's text from an older file may hold a line break or a control: the field and
    // the rename show it without them, and take edits as they take any other text.
    void fieldsShowATextWithoutWhatTheyRefuse()
    {
        Form1Fixture f;
        const Node node = f.AddRootAndSelect("A", "", "");
        node.SetText("A\rB\x01" "C");
        f.ClickNode(node);
        QCOMPARE(f.form->TXTtext->text(), QString("ABC"));
        TypeKeys(f.form->TXTtext, "D");
        QCOMPARE(f.form->TXTtext->text(), QString("ABCD"));
        QLineEdit* editor = StartRename(f);
        QCOMPARE(editor->text(), QString("ABC"));
        editor->end(false);
        TypeKeys(editor, "E");
        QCOMPARE(editor->text(), QString("ABCE"));
    }

    // A text that begins right to left reads right to left in every field, its closing
    // mark at its left, and starts at the field's right; one that begins left to right
    // starts at the left. The rename's line fits the row, its text where the row shows it.
    void fieldsShowRightToLeftTextsRightToLeft()
    {
        Form1Fixture f;
        f.AddRootAndSelect("A", "", "");
        f.Action("MNeditReplace")->trigger();
        QList<QLineEdit*> boxes = {f.form->TXTtext, f.form->TXTurl, f.form->TXTmessage,
                                   f.Find<QLineEdit>("FindSearch"), f.Find<QLineEdit>("FindReplace")};
        boxes << StartRename(f);
        // Where the cursor stands before character at, once the field has painted its text.
        const auto cursorX = [](QLineEdit* box, qsizetype at) {
            box->setCursorPosition(int(at));
            box->repaint();
            return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        };
        for (QLineEdit* box : boxes) {
            const bool rename = box == boxes.last();
            for (const QString& text : {QString::fromUtf8("צור קשר!"), QString::fromUtf8("اتصل بنا!")}) {
                box->setText(text);
                QVERIFY(cursorX(box, text.indexOf('!')) < cursorX(box, 1));
                if (!rename)
                    QVERIFY(cursorX(box, 0) > box->width() / 2);
            }
            box->setText("Contact!");
            QVERIFY(cursorX(box, 0) < box->width() / 2);
        }
    }

    void aLongPasteArrivesWhole()
    {
        Form1Fixture f;
        QLineEdit* box = f.form->TXTurl;
        QApplication::clipboard()->setText(QString(100000, 'w'));
        box->paste();
        QCOMPARE(box->text().size(), 100000);
    }

private:
    // Types text as a keyboard does, a key for each character (a pair of surrogates in one).
    static void TypeKeys(QWidget* widget, const QString& text)
    {
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, width), Qt::NoModifier);
            i += width;
        }
    }
    // Gives text as an input method commits it, as Chinese and Japanese are typed.
    static void Compose(QWidget* widget, const QString& text)
    {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(widget, &commit);
    }
    // F2 on the selected node: the line that edits its text in place.
    static QLineEdit* StartRename(Form1Fixture& f)
    {
        f.form->TV->setFocus();
        QTest::keyClick(f.form.get(), Qt::Key_F2);
        auto* editor = f.form->TV->viewport()->findChild<QLineEdit*>();
        if (!editor)
            qFatal("F2 started no rename");
        return editor;
    }
};

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
