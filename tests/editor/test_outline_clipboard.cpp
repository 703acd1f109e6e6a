// Copy with subtree and Paste through the system clipboard: between two editor windows
// whole, and from what a text editor or a browser puts there.

#include "editor/outline_clipboard.h"

#include "form1_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

using namespace ramure;
using namespace ramure::testing;

// Runs copy and paste of an outline subtree against the real system clipboard, with form fixtures
// as the windows. A test either copies from a filled window or sets a QMimeData by hand, then
// pastes and compares the whole tree as one string from Detail(). That string writes a node as
// Text[key image/selected image] with its children in parentheses. A key is the URL, an
// underscore, the message and here one trailing space, which explains the double space before the
// images. The clipboard is shared by the whole process, so init() empties it before a test fills
// it.
class TestOutlineClipboard : public QObject {
    Q_OBJECT

private:
    // Builds R(A(A1) B) in window with the window's own Add, as a user does.
    static void AddNodes(Form1Fixture& window)
    {
        // The &, <, > and the quotes below are there because the HTML form must escape them; the
        // last argument ends up as the message part of the key.
        window.Fields("R", "r.html", "Root & <all>");
        window.ClickAdd();
        window.form->TV->SetSelectedItem(window.NodeNamed("R"));
        window.Fields("A", "a.html", "\"Caf\u00e9\"");
        window.ClickAdd();
        // No new selection is made before B: it becomes a sibling of A only because R still acts
        // as the parent after A was added.
        window.Fields("B", "b.html", "");
        window.ClickAdd();
        window.form->TV->SetSelectedItem(window.NodeNamed("A"));
        window.Fields("A1", "a1.html", "x");
        window.ClickAdd();
    }

private slots:
    // QtTest calls this before each test function and each data row, so a paste cannot find what
    // an earlier one left.
    void init() { QGuiApplication::clipboard()->clear(); }

    // The subtree copied in one window comes whole into the other: texts, keys and images.
    void betweenTwoWindows()
    {
        Form1Fixture first;
        Form1Fixture second;
        AddNodes(first);
        QCOMPARE(QString::fromStdString(first.Detail()),
                 QString("R[r.html_Root & <all>  1/2](A[a.html_\"Caf\u00e9\"  1/2](A1[a1.html_x  3/-]) B[b.html_  3/-])"));
        OutlineClipboard clipboard;
        // Only A is copied, so neither R nor B may turn up in the second window.
        QVERIFY(clipboard.CopySubtree(first.NodeNamed("A"), first.toolkit));
        QVERIFY(clipboard.CanPaste());

        // An empty parent node pastes at root level. The returned vector holds only the top nodes,
        // so A1 is not counted.
        const std::vector<Node> roots = clipboard.Paste(second.Tree(), {});
        QCOMPARE(roots.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(second.Detail()),
                 QString("A[a.html_\"Caf\u00e9\"  1/2](A1[a1.html_x  3/-])"));
        // Pasted again below itself, the taken keys get one more space each.
        FileError error;
        // The parent is itself part of the first paste, whose keys are now taken: "a1.html_x "
        // becomes "a1.html_x  ", seen as three spaces before 3/-. A1 keeps its 3/- image although
        // it now has a child.
        clipboard.Paste(second.Tree(), second.NodeNamed("A1"), &error);
        QCOMPARE(error.number, 0);
        QCOMPARE(QString::fromStdString(second.Detail()),
                 QString("A[a.html_\"Caf\u00e9\"  1/2](A1[a1.html_x  3/-](A[a.html_\"Caf\u00e9\"   1/2](A1[a1.html_x   3/-])))"));
        QCOMPARE(first.toolkit.beeps + second.toolkit.beeps, 0);
    }

    // What other programs read: indented text and an HTML list.
    void otherFormsOnTheClipboard()
    {
        Form1Fixture window;
        AddNodes(window);
        OutlineClipboard clipboard;
        QVERIFY(clipboard.CopySubtree(window.NodeNamed("R"), window.toolkit));
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime->hasFormat(kOutlineMimeType));
        // One TAB per level and " | " between text, URL and message. B has no message, so its line
        // ends after the URL without a dangling separator.
        QCOMPARE(mime->text(), QString("R | r.html | Root & <all>\n\tA | a.html | \"Caf\u00e9\"\n\t\tA1 | a1.html | x\n"
                                       "\tB | b.html\n"));
        QVERIFY2(mime->html().contains("<li><a dir=\"auto\" href=\"a.html\" title=\"&quot;Caf\u00e9&quot;\">A</a>"),
                 qPrintable(mime->html()));
    }

    // Texts in any script go through the clipboard both ways, in each of its three forms.
    void unicodeBetweenTwoWindows()
    {
        Form1Fixture first;
        Form1Fixture second;
        // These nodes bypass the form, so the test supplies what the form would: the trailing
        // space in each key, images 1/2 for the parent and 3 for the leaves.
        NodeCollection& nodes = first.Tree().Nodes();
        const Node top = nodes.Add({}, {}, "\u0433\u043b\u0430\u0432\u043d\u0430\u044f.html_\u041f\u0440\u0438\u0432\u0435\u0442 ",
                                   "\u0413\u043b\u0430\u0432\u043d\u0430\u044f", 1, 2);
        nodes.Add(top, RelationshipChild, "he.html_\u05e9\u05dc\u05d5\u05dd ", "\u05d3\u05e3 \u05d4\u05d1\u05d9\u05ea", 3);
        // Covers characters beyond 16 bits, an emoji with a skin tone modifier and an e followed
        // by a combining accent. The accent must come back as two code points, so nothing on the
        // way may normalise the text.
        nodes.Add(top, RelationshipChild, "\U0001F680.html_\U0001F44D\U0001F3FD ", "\U0001F600 Cafe\u0301", 3);
        const std::string detail = first.Detail();
        OutlineClipboard clipboard;
        QVERIFY(clipboard.CopySubtree(top, first.toolkit));
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY2(mime->text().contains("\t\U0001F600 Cafe\u0301 | \U0001F680.html | \U0001F44D\U0001F3FD\n"),
                 qPrintable(mime->text()));
        QVERIFY2(mime->html().contains("<a dir=\"auto\" href=\"he.html\" title=\"\u05e9\u05dc\u05d5\u05dd\">"
                                       "\u05d3\u05e3 \u05d4\u05d1\u05d9\u05ea</a>"),
                 qPrintable(mime->html()));
        FileError error;
        // Top is the only root of the first tree, so the copied subtree must give the same detail
        // string as that whole tree.
        QCOMPARE(clipboard.Paste(second.Tree(), {}, &error).size(), std::size_t{1});
        QCOMPARE(error.number, 0);
        QCOMPARE(QString::fromStdString(second.Detail()), QString::fromStdString(detail));

        // The plain text and HTML forms alone, as another program reads them, give the same
        // texts, URLs and messages. Their bytes are taken first: setting the clipboard frees
        // the mime data it held.
        const std::pair<QString, QByteArray> forms[] = {{"text/html", mime->data("text/html")},
                                                        {"text/plain", mime->data("text/plain")}};
        for (const auto& [form, data] : forms) {
            // No delete is needed: the clipboard takes ownership of the object in setMimeData.
            auto* only = new QMimeData;
            only->setData(form, data);
            QGuiApplication::clipboard()->setMimeData(only);
            // A fresh tree for each form keeps the keys free; in a shared one the second paste
            // would get an extra space in its keys and no longer match.
            TreeControl tree;
            QCOMPARE(clipboard.Paste(tree, {}, &error).size(), std::size_t{1});
            QCOMPARE(error.number, 0);
            // The text lines carry no images, yet the detail compares them. It matches because a
            // pasted node with children gets 1/2 and a leaf 3/-, just as the source was built.
            QCOMPARE(QString::fromStdString(TreeDetail(tree)), QString::fromStdString(detail));
        }
    }

    void pasteFromOtherPrograms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("tree");
        // Four spaces make a level here. Missing parts stay empty, so News gets the key
        // "news.html_ " and About, with neither URL nor message, gets "_ ".
        QTest::newRow("text editor: indented lines")
            << "Home | index.html | Welcome\n    News | news.html\n    About\n" << QString()
            << "P[p_  3/-](Home[index.html_Welcome  1/2](News[news.html_  3/-] About[_  3/-]))";
        // The two forms disagree on purpose: the plain text has no indentation and would paste two
        // top nodes, while the list nests News under Home and carries the URLs.
        QTest::newRow("browser: the list as HTML, before its plain text")
            << "Home\nNews"
            << "<meta charset='utf-8'><ul style=\"color: red\"><li><a href=\"https://example.org/\">Home</a>"
               "<ul><li><a href=\"news.html\" title=\"What is new\">News</a></li></ul></li></ul>"
            << "P[p_  3/-](Home[https://example.org/_  1/2](News[news.html_What is new  3/-]))";
        // Two spaces are a level as well. The empty field between the bars holds the place of the
        // URL, so the last text becomes the message and the key starts with the underscore.
        QTest::newRow("text editor: Russian, Bulgarian and Greek lines")
            << "\u0413\u043b\u0430\u0432\u043d\u0430\u044f | \u043d\u043e\u0432\u043e\u0441\u0442\u0438.html\n"
               "  \u041d\u0430\u0447\u0430\u043b\u043e | | \u0429\u0430\u0441\u0442\u043b\u0438\u0432\u0430\n"
               "  \u0391\u03c1\u03c7\u03b9\u03ba\u03ae\n"
            << QString()
            << "P[p_  3/-](\u0413\u043b\u0430\u0432\u043d\u0430\u044f[\u043d\u043e\u0432\u043e\u0441\u0442\u0438.html_  1/2]"
               "(\u041d\u0430\u0447\u0430\u043b\u043e[_\u0429\u0430\u0441\u0442\u043b\u0438\u0432\u0430  3/-] "
               "\u0391\u03c1\u03c7\u03b9\u03ba\u03ae[_  3/-]))";
        // The inner list items are never closed and one emoji is a numeric character reference;
        // both must be read as a browser would. The URLs stay relative, as written.
        QTest::newRow("browser: Hebrew, Arabic and emoji as HTML")
            << "\u05d3\u05e3 \u05d4\u05d1\u05d9\u05ea"
            << "<meta charset='utf-8'><ul dir=\"rtl\"><li><a href=\"/he/\" title=\"\u05e9\u05dc\u05d5\u05dd\">"
               "\u05d3\u05e3 \u05d4\u05d1\u05d9\u05ea</a><ul><li><a href=\"/ar/\">\u0627\u0644\u0635\u0641\u062d\u0629</a>"
               "<li>\U0001F600 &#x1F3E0;</ul></ul>"
            << "P[p_  3/-](\u05d3\u05e3 \u05d4\u05d1\u05d9\u05ea[/he/_\u05e9\u05dc\u05d5\u05dd  1/2]"
               "(\u0627\u0644\u0635\u0641\u062d\u0629[/ar/_  3/-] \U0001F600 \U0001F3E0[_  3/-]))";
    }
    void pasteFromOtherPrograms()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QFETCH(QString, tree);
        Form1Fixture window;
        // P is the parent for the paste. It was added directly with image 3, and the expected
        // strings show that the paste leaves that image alone.
        window.Tree().Nodes().Add({}, {}, "p_ ", "P", 3);
        auto* mime = new QMimeData;
        mime->setText(text);
        // A row without HTML must leave the format off the clipboard altogether, so that the plain
        // text is what gets read.
        if (!html.isEmpty())
            mime->setHtml(html);
        QGuiApplication::clipboard()->setMimeData(mime);
        OutlineClipboard clipboard;
        FileError error;
        QCOMPARE(clipboard.Paste(window.Tree(), window.NodeNamed("P"), &error).size(), std::size_t{1});
        QCOMPARE(error.number, 0);
        QCOMPARE(QString::fromStdString(window.Detail()), tree);
    }

    // Our own type wins over the others; a clipboard that holds none of them pastes nothing.
    void oursFirstAndNothingToPaste()
    {
        Form1Fixture window;
        auto* mime = new QMimeData;
        // Each form holds a different text, so the pasted node tells which of them was read.
        mime->setText("Plain");
        mime->setHtml("<ul><li>Html</li></ul>");
        mime->setData(kOutlineMimeType, "[{\"text\": \"Ours\", \"key\": \"o_ \", \"image\": 1, \"selectedImage\": 2}]");
        QGuiApplication::clipboard()->setMimeData(mime);
        OutlineClipboard clipboard;
        // Ours is a leaf but shows 1/2, the images given in the JSON, and not the 3/- a leaf gets
        // from plain text or HTML.
        clipboard.Paste(window.Tree(), {});
        QCOMPARE(QString::fromStdString(window.Detail()), QString("Ours[o_  1/2]"));

        auto* image = new QMimeData;
        image->setData("image/png", "\x89PNG");
        QGuiApplication::clipboard()->setMimeData(image);
        QVERIFY(!clipboard.CanPaste());
        FileError error;
        // CanPaste() is only a question; Paste called regardless must report the failure through
        // error and leave the earlier node as it was.
        QVERIFY(clipboard.Paste(window.Tree(), {}, &error).empty());
        QCOMPARE(error.number, static_cast<std::int32_t>(FailureCode::OutlineHoldsNoList));
        QCOMPARE(QString::fromStdString(window.Detail()), QString("Ours[o_  1/2]"));
    }

    // A page in another charset, as a browser may put it there, is read in that charset.
    void pasteHtmlOfAnotherCharset()
    {
        Form1Fixture window;
        // The page goes in as raw bytes through setData. setHtml takes a QString, which is already
        // decoded and would leave no charset to honour.
        auto* mime = new QMimeData;
        // "<li>Главная" in windows-1251.
        mime->setData("text/html", "<meta charset=\"windows-1251\"><ul><li>\xc3\xeb\xe0\xe2\xed\xe0\xff</ul>");
        QGuiApplication::clipboard()->setMimeData(mime);
        OutlineClipboard clipboard;
        FileError error;
        QCOMPARE(clipboard.Paste(window.Tree(), {}, &error).size(), std::size_t{1});
        QCOMPARE(error.number, 0);
        // Seven bytes give seven letters. Read as UTF-8 they would fail at once, since 0xc3 needs
        // a continuation byte and 0xeb is not one.
        QCOMPARE(QString::fromStdString(window.Text()), QString("\u0413\u043b\u0430\u0432\u043d\u0430\u044f"));
    }

    // A text the tree file cannot hold (a TAB inside it) is refused, and nothing is added;
    // lossy replaces it. Any other character stays.
    void refusedText()
    {
        Form1Fixture window;
        // The TAB stands between two words, so it is part of the text and not indentation. The
        // arrow in the same line is allowed.
        QGuiApplication::clipboard()->setText("Fine\n\u2192 Arrow\there\n");
        OutlineClipboard clipboard;
        FileError error;
        QVERIFY(clipboard.Paste(window.Tree(), {}, &error).empty());
        QCOMPARE(error.number, static_cast<std::int32_t>(FailureCode::TextNotInCodePage));
        // Lines count from 1. The first line was fine by itself, but the count of 0 below shows
        // that it is not added either.
        QCOMPARE(error.line, 2);
        QCOMPARE(window.Tree().Nodes().Count(), 0);
        OutlineReport report;
        // With lossy set the TAB becomes a space and both lines are pasted; the report gets one
        // entry for the one text that was altered.
        QCOMPARE(clipboard.Paste(window.Tree(), {}, &error, true, &report).size(), std::size_t{2});
        QCOMPARE(report.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(window.Text()), QString("Fine \u2192 Arrow here"));
    }
};

// The clipboard belongs to QGuiApplication, so the guiless main, which creates only a
// QCoreApplication, would not do here.
QTEST_MAIN(TestOutlineClipboard)
#include "test_outline_clipboard.moc"
