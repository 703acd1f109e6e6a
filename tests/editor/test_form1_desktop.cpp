// The window as a desktop sees it: files dropped from a file manager, File, Quit, and
// what a screen reader reads of every control that takes the focus.

#include "editor/find_bar.h"
#include "editor/form1_fixture.h"
#include "support/files.h"

#include <QAccessible>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

using namespace ramure;
using namespace ramure::testing;

namespace {

// Drops files on target as a file manager does, offering a copy or a move; true when the
// drop was taken, as a copy.
bool DropFiles(QWidget* target, const QStringList& paths, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    mime.setUrls(urls);
    const QPoint at = target->rect().center();
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, &mime, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, offered, &mime, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents();
    return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

} // namespace

class TestForm1Desktop : public QObject {
    Q_OBJECT
private slots:
    // A tree file opens wherever it is dropped, asking first about unsaved changes; with
    // Ctrl, or for another format, it is imported under the selected node; files the
    // window does not read are refused.
    void droppedFilesOpenOrImport()
    {
        const QTemporaryDir folder;
        const QString site = folder.filePath("site.tv");
        {
            Form1Fixture saved;
            BuildTree(saved.Tree(), "Home(About) News");
            QVERIFY(saved.form->SaveDocumentTo(site.toStdString()));
        }
        const QString list = folder.filePath("list.md");
        WriteBytes(list, "- [Shop](shop.html)\n");
        WriteBytes(folder.filePath("notes.pdf"), "%PDF");

        Form1Fixture f;
        f.Fields("Old", "old.html", "");
        f.form->AddNode();
        QVERIFY(!DropFiles(f.form->TV->viewport(), {folder.filePath("notes.pdf")}));
        QVERIFY(!DropFiles(f.form->TXTtext, {folder.filePath("notes.pdf")}));
        QCOMPARE(f.Text(), std::string("Old"));

        f.toolkit.unsavedAnswers = {UnsavedChoice::Cancel};
        QVERIFY(DropFiles(f.form->TV->viewport(), {site, list}));
        QCOMPARE(f.toolkit.unsavedQuestions.size(), std::size_t(1));
        QCOMPARE(f.Text(), std::string("Old"));
        QVERIFY(DropFiles(f.form->TXTurl, {site}));
        QCOMPARE(f.Text(), std::string("Home(About) News"));
        QCOMPARE(QString::fromStdString(f.form->Document().Path()), site);

        f.form->TV->SetSelectedItem(f.NodeNamed("News"));
        QVERIFY(DropFiles(f.form->centralWidget(), {site}, Qt::ControlModifier));
        QCOMPARE(f.Text(), std::string("Home(About) News(Home(About) News)"));
        QVERIFY(DropFiles(f.form.get(), {list}));
        QCOMPARE(f.Text(), std::string("Home(About) News(Home(About) News Shop)"));
        QCOMPARE(QString::fromStdString(f.form->Document().Path()), site);
        f.Action("MNeditUndo")->trigger();
        QCOMPARE(f.Text(), std::string("Home(About) News(Home(About) News)"));

        // A file that fails to read shows the box Import shows, and adds nothing.
        WriteBytes(list, "- [Shop](shop.html)\n\xff\n");
        QVERIFY(DropFiles(f.form.get(), {list}));
        QCOMPARE(f.toolkit.boxes.size(), std::size_t(1));
        QCOMPARE(f.Text(), std::string("Home(About) News(Home(About) News)"));
    }

    // File, Quit closes the window once unsaved changes are saved or set aside.
    void quitAsksAboutUnsavedChanges()
    {
        Form1Fixture f;
        QAction* quit = f.Action("MNfileQuit");
        QCOMPARE(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QCOMPARE(f.Find<QMenu>("MNfile")->actions().last(), quit);
        f.form->AddNode();
        f.toolkit.unsavedAnswers = {UnsavedChoice::Cancel};
        quit->trigger();
        QVERIFY(f.form->isVisible());
        f.toolkit.unsavedAnswers = {UnsavedChoice::Discard};
        quit->trigger();
        QVERIFY(!f.form->isVisible());
        QCOMPARE(f.toolkit.unsavedQuestions.size(), std::size_t(2));
    }

    // Every control that takes the focus, with the role and the name a screen reader
    // gives it; the tree's header has a name, not Qt's "1".
    void everyFocusableControlHasAName()
    {
        Form1Fixture f;
        QStringList controls;
        for (QWidget* widget : f.form->findChildren<QWidget*>()) {
            if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(f.form.get()))
                continue;
            QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(control, qPrintable(widget->objectName()));
            QVERIFY2(!control->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
            controls << widget->objectName() + " " + QString::number(control->role(), 16) + " "
                            + control->text(QAccessible::Name)
                            + (control->text(QAccessible::Description).isEmpty() ? "" : " +");
        }
        controls.sort();
        QCOMPARE(controls.join('\n'), QString("BTadd 2b Add +\nBTdelete 2b Delete +\nBTupdate 2b Update +\n"
                                              "TV 23 Outline +\nTXTmessage 2a Message +\nTXTtext 2a Text +\n"
                                              "TXTurl 2a URL +"));
        // The find bar and the problems panel, once open, name theirs too.
        f.form->Find().ShowReplace();
        f.Find<QWidget>("ProblemsDock")->show();
        QStringList unnamed;
        for (QWidget* widget : f.form->findChildren<QWidget*>())
            if (widget->focusPolicy() != Qt::NoFocus && widget->isVisibleTo(f.form.get())
                && !(qobject_cast<QLabel*>(widget) && qobject_cast<QLabel*>(widget)->text().isEmpty()))
                if (QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
                    !control || control->text(QAccessible::Name).isEmpty())
                    unnamed << widget->objectName() + " " + widget->metaObject()->className();
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        QCOMPARE(f.form->TV->model()->headerData(0, Qt::Horizontal).toString(), QString("Outline"));
        QCOMPARE(f.Find<QWidget>("FieldsPanel")->accessibleName(), QString("Node fields"));
    }
};

QTEST_MAIN(TestForm1Desktop)
#include "test_form1_desktop.moc"
