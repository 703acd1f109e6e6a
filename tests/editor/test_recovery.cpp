// Recovery copies: written after a pause in the editing, removed once the outline is saved
// or the editor ends normally, one per running editor, and offered at the next start, newest
// first, only when the editor that wrote them is gone.

#include "document/outline_commands.h"
#include "document/outline_document.h"
#include "editor/recovery.h"
#include "outline/tree_control.h"
#include "platform/text_stream.h"
#include "support/files.h"
#include "support/tree_text.h"
#include "treefile/mod_tv.h"

#include <QApplication>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <optional>

using namespace ramure;
using namespace ramure::testing;
using namespace std::chrono_literals;

namespace {

constexpr auto Pause = 100ms;
constexpr auto Limit = 400ms;
constexpr int Patience = 10000; // ms to wait for what must come

// What a window holds that its keeper follows: the document, as loaded from path ("" for
// an untitled one) and unchanged since.
struct Editor {
    OutlineDocument document;
    RecoveryKeeper keeper{document};
    QSignalSpy written{&keeper, &RecoveryKeeper::CopyWritten};
    QSignalSpy removed{&keeper, &RecoveryKeeper::CopyRemoved};

    explicit Editor(const std::string& shape = "", const std::string& path = "")
    {
        keeper.SetPauses(Pause, Limit);
        TreeControl loaded;
        BuildTree(loaded, shape);
        document.Adopt(loaded, path);
        document.History().SetClean();
    }
    TreeControl& Tree() { return document.Tree(); }
    // One unsaved change: a new root named text.
    void Change(const std::string& text)
    {
        QVERIFY(document.Execute(AddCommand(Node(), text + "_", text)));
    }
};

// The document path and the tree a copy's bytes load to, keys and images included.
QString Held(const std::string& documentPath, std::string bytes)
{
    TreeControl tree;
    if (!bytes.empty()) {
        FileError error;
        if (MOD_tv::LoadTreeFrom(tree, *MemoryReader(std::move(bytes)), &error) != 0)
            return QString("<not loaded: %1>").arg(QString::fromStdString(error.description));
    }
    return QString::fromStdString(documentPath + " | " + TreeDetail(tree));
}
QString Held(const RecoveredCopy& copy) { return Held(copy.documentPath, copy.bytes); }
QString Held(Editor& editor)
{
    std::string bytes;
    if (MOD_tv::SaveTreeTo(editor.Tree(), *MemoryWriter(bytes)) != 0)
        return "<not saved>";
    return Held(editor.document.Path(), bytes);
}
QString CopyHeld(const QString& path)
{
    const std::optional<RecoveredCopy> copy = RecoveryKeeper::ReadCopy(path);
    return copy ? Held(*copy) : QString("<no copy>");
}

QString InFolder(const QString& name) { return RecoveryKeeper::Folder() + '/' + name; }

// A lock as an editor that died leaves it: its process number is one no process can have.
void WriteDeadLock(const QString& path)
{
    WriteBytes(path, "1073741823\ntest_recovery\n" + QSysInfo::machineHostName().toUtf8() + '\n');
}

void SetWritten(const QString& path, const QDateTime& when)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// A copy of the editor's own, made to look left behind under name.tv with the lock given:
// "none", "dead" (its editor died), "held" (by an editor still running, here held) or "held
// long" (the same, locked an hour ago).
void Orphan(const Editor& editor, const QString& name, const QString& lock, std::optional<QLockFile>& held)
{
    QVERIFY(QFile::copy(editor.keeper.CopyPath(), InFolder(name + ".tv")));
    if (lock == "dead") {
        WriteDeadLock(InFolder(name + ".lock"));
    } else if (lock.startsWith("held")) {
        held.emplace(InFolder(name + ".lock"));
        QVERIFY(held->tryLock(0));
        if (lock == "held long")
            SetWritten(InFolder(name + ".lock"), QDateTime::currentDateTime().addSecs(-3600));
    }
}

QStringList CopiesFound()
{
    QStringList names;
    for (const RecoveredCopy& copy : RecoveryKeeper::FindAbandonedCopies())
        names << QFileInfo(copy.path).fileName();
    return names;
}

// Acts on the message box once it is shown, from inside its event loop.
void WhenBoxShown(std::function<void(QMessageBox&)> act)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(*box);
        }
    });
    poll->start(10);
}

// The recovery folder made impossible to write, for any user, root too: a file where the
// folder goes. Whatever was there, a held lock included, is gone.
void BlockFolder()
{
    QDir(RecoveryKeeper::Folder()).removeRecursively();
    QVERIFY(QDir().mkpath(QFileInfo(RecoveryKeeper::Folder()).path()));
    WriteBytes(RecoveryKeeper::Folder(), "not a folder");
}
void UnblockFolder()
{
    if (QFileInfo(RecoveryKeeper::Folder()).isFile())
        QVERIFY(QFile::remove(RecoveryKeeper::Folder()));
}

// The editor a child process runs, then killed by the test: its tree and document.
const std::string ChildShape = "Accueil(Été Prix€(Tarifs)) Contact";
const std::string ChildDocument = "/srv/Menus été/100% site\tbis.tv";

// The child: changes its outline, says "written" once the copy is on disk, then waits.
int RunChildEditor()
{
    Editor editor(ChildShape, ChildDocument);
    QObject::connect(&editor.keeper, &RecoveryKeeper::CopyWritten, [] {
        std::puts("written");
        std::fflush(stdout);
    });
    editor.document.History().ForgetClean(); // unsaved, the outline as it is
    return QCoreApplication::exec();
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        UnblockFolder();
        QDir(RecoveryKeeper::Folder()).removeRecursively();
    }

    // A copy that cannot be written says so once, by the folder or by the disk, and again
    // only once a write has gone to disk between.
    void aCopyNotWrittenIsToldOncePerFailure()
    {
        Editor editor("Home", "/srv/menus/site.tv");
        QSignalSpy notWritten(&editor.keeper, &RecoveryKeeper::CopyNotWritten);
        const auto write = [&](const std::string& change) {
            editor.Change(change);
            editor.keeper.WriteNow();
            QCoreApplication::processEvents(); // what the disk thread said, told here
        };
        BlockFolder();
        write("A");
        write("B");
        QCOMPARE(notWritten.size(), 1);
        QVERIFY2(notWritten[0][0].toString().contains(RecoveryKeeper::Folder()), qPrintable(notWritten[0][0].toString()));
        QVERIFY(editor.written.isEmpty());

        UnblockFolder();
        write("C");
        QCOMPARE(editor.written.size(), 1);
        QCOMPARE(notWritten.size(), 1);

        // The lock held already, the write itself fails, on the disk thread.
        BlockFolder();
        write("D");
        write("E");
        QCOMPARE(notWritten.size(), 2);
        QVERIFY2(notWritten[1][0].toString().contains(editor.keeper.CopyPath()), qPrintable(notWritten[1][0].toString()));
        QCOMPARE(editor.written.size(), 1);
        UnblockFolder();
    }

    void copyIsWrittenAfterThePause()
    {
        Editor editor("Home(News)", "/srv/menus/site.tv");
        QCOMPARE(Entries(RecoveryKeeper::Folder()), QStringList()); // a clean outline has no copy
        QElapsedTimer sinceChange;
        editor.Change("Shop");
        sinceChange.start();
        QCoreApplication::processEvents();
        QVERIFY(!QFile::exists(editor.keeper.CopyPath()));
        QVERIFY(editor.written.wait(Patience));
        QVERIFY2(sinceChange.elapsed() >= Pause.count() * 9 / 10, // a coarse timer may be 5 % early
                 qPrintable(QString::number(sinceChange.elapsed())));
        QCOMPARE(CopyHeld(editor.keeper.CopyPath()), Held(editor));
        QCOMPARE(CopyHeld(editor.keeper.CopyPath()), "/srv/menus/site.tv | Home[Home_ 1/2](News[News_ 3/3]) Shop[Shop_ 1/2]");
    }

    // Changes coming faster than the pause are copied all the same, by the limit; and the
    // copy follows them to the last one.
    void steadyEditingIsCopiedByTheLimit()
    {
        Editor editor;
        editor.keeper.SetPauses(1000ms, 300ms);
        QElapsedTimer editing;
        editing.start();
        int changes = 0;
        while (editor.written.isEmpty() && editing.elapsed() < 5000) {
            editor.Change("N" + std::to_string(++changes));
            QTest::qWait(20);
        }
        QVERIFY2(!editor.written.isEmpty(), "nothing written while the editing went on");
        editor.Change("Last");
        QVERIFY(editor.written.wait(Patience));
        QCOMPARE(CopyHeld(editor.keeper.CopyPath()), Held(editor));
    }

    void copyIsRemovedOnceClean_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("undone") << "undo";
        QTest::newRow("saved") << "setClean";
        QTest::newRow("loaded or emptied") << "clear";
    }
    void copyIsRemovedOnceClean()
    {
        QFETCH(QString, how);
        Editor editor("Home");
        editor.Change("Shop");
        QVERIFY(editor.written.wait(Patience));
        QVERIFY(QFile::exists(editor.keeper.CopyPath()));
        if (how == "undo")
            QVERIFY(editor.document.Undo());
        else if (how == "setClean")
            editor.document.History().SetClean();
        else
            editor.document.New();
        QVERIFY(editor.removed.wait(Patience));
        QVERIFY(!QFile::exists(editor.keeper.CopyPath()));
        // And the next change is kept again.
        editor.Change("Blog");
        QVERIFY(editor.written.wait(Patience));
        QCOMPARE(CopyHeld(editor.keeper.CopyPath()), Held(editor));
    }

    void cleanAgainBeforeThePauseWritesNothing()
    {
        Editor editor("Home");
        editor.Change("Shop");
        QVERIFY(editor.document.Undo());
        QTest::qWait(int(Limit.count()) * 2);
        QCOMPARE(editor.written.count(), 0);
        QVERIFY(!QFile::exists(editor.keeper.CopyPath()));
    }

    // The window closes normally: neither the copy nor its lock stays, even with a write under way.
    void normalEndLeavesNothing_data()
    {
        QTest::addColumn<bool>("waitForCopy");
        QTest::newRow("copy on disk") << true;
        QTest::newRow("write under way") << false;
    }
    void normalEndLeavesNothing()
    {
        QFETCH(bool, waitForCopy);
        auto editor = std::make_unique<Editor>("Home");
        editor->Change("Shop");
        if (waitForCopy) {
            QVERIFY(editor->written.wait(Patience));
        } else {
            editor->keeper.SetPauses(0ms, 0ms);
            editor->Change("Blog");
            QCoreApplication::processEvents(); // the timer hands the copy to the disk thread
        }
        QVERIFY(!Entries(RecoveryKeeper::Folder()).isEmpty()); // the lock at least
        editor.reset();
        QCOMPARE(Entries(RecoveryKeeper::Folder()), QStringList());
    }

    // A session that ends without asking: the copy stays, and the next start offers it.
    void leftCopyIsOfferedAtTheNextStart()
    {
        auto ending = std::make_unique<Editor>("Home(News)", "/srv/site.tv");
        ending->Change("Shop");
        ending->keeper.LeaveCopy();
        const QString left = Held(*ending);
        ending.reset();
        const std::vector<RecoveredCopy> copies = RecoveryKeeper::FindAbandonedCopies();
        QCOMPARE(copies.size(), std::size_t(1));
        QCOMPARE(Held(copies[0]), left);
    }

    // An outline beyond the code page, under a document name beyond it, is copied as the
    // header and a tree file of its own, mark and all, and restored to the very outline.
    void unicodeOutlineIsRecoveredExactly()
    {
        const std::string shape = "\u0413\u043b\u0430\u0432\u043d\u0430\u044f(\u9996\u9875 \u00c9t\u00e9) "
                                  "\u0395\u03bb\u03bb\u03ac\u03b4\u03b1(\U0001F355) Cafe\u0301";
        const std::string documentPath = "/srv/\u041c\u0435\u043d\u044e/\u83dc\u5355 \u05e9.tv";
        auto ending = std::make_unique<Editor>(shape, documentPath);
        ending->Change("\u05e9\u05dc\u05d5\u05dd");
        ending->keeper.LeaveCopy();
        std::string tree;
        QCOMPARE(MOD_tv::SaveTreeTo(ending->Tree(), *MemoryWriter(tree)), 0);
        QVERIFY(tree.starts_with("\xEF\xBB\xBF"));
        const QByteArray copy = ReadBytes(ending->keeper.CopyPath());
        ending.reset();
        QCOMPARE(copy, "Ramure recovery copy\t" + QByteArray::fromStdString(documentPath).toPercentEncoding() + "\r\n"
                           + QByteArray::fromStdString(tree));

        Editor starting;
        const std::optional<std::string> document =
            starting.keeper.OfferAbandonedCopies([](const RecoveredCopy&) { return RecoveryAnswer::Restore; });
        QCOMPARE(QString::fromStdString(document.value_or("<none>")), QString::fromStdString(documentPath));
        QCOMPARE(Held(starting), Held(documentPath, tree));
        QCOMPARE(TreeText(starting.Tree()), shape + " \u05e9\u05dc\u05d5\u05dd");
    }

    void twoEditorsKeepCopiesOfTheirOwn()
    {
        auto first = std::make_unique<Editor>("One", "/srv/one.tv");
        Editor second("Two(Deux)", "/srv/two.tv");
        first->Change("Uno");
        second.Change("Dos");
        QVERIFY(first->written.wait(Patience));
        QVERIFY(second.written.count() > 0 || second.written.wait(Patience));
        QVERIFY(first->keeper.CopyPath() != second.keeper.CopyPath());
        QCOMPARE(CopyHeld(first->keeper.CopyPath()), Held(*first));
        QCOMPARE(CopyHeld(second.keeper.CopyPath()), Held(second));
        QCOMPARE(CopiesFound(), QStringList()); // both editors run
        const QString firstCopy = first->keeper.CopyPath();
        first.reset();
        QVERIFY(!QFile::exists(firstCopy));
        QCOMPARE(CopyHeld(second.keeper.CopyPath()), Held(second));
    }

    void onlyCopiesOfDeadEditorsAreFound_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::addColumn<bool>("found");
        QTest::newRow("no lock") << "none" << true;
        QTest::newRow("lock of a dead editor") << "dead" << true;
        QTest::newRow("lock of a running editor") << "held" << false;
        QTest::newRow("lock of an editor running for an hour") << "held long" << false;
    }
    void onlyCopiesOfDeadEditorsAreFound()
    {
        QFETCH(QString, lock);
        QFETCH(bool, found);
        Editor running("Home(News)", "/srv/site.tv");
        running.Change("Shop");
        QVERIFY(running.written.wait(Patience));
        std::optional<QLockFile> held;
        Orphan(running, "orphan", lock, held);
        {
            const std::vector<RecoveredCopy> copies = RecoveryKeeper::FindAbandonedCopies();
            QCOMPARE(copies.size(), std::size_t(found ? 1 : 0));
            if (found) {
                QCOMPARE(copies[0].path, InFolder("orphan.tv"));
                QCOMPARE(Held(copies[0]), Held(running));
                // Taken while found: another editor starting now does not offer it too.
                QCOMPARE(CopiesFound(), QStringList());
            }
        }
        // A copy found and not acted on stays for a later start.
        QCOMPARE(CopiesFound(), found ? QStringList{"orphan.tv"} : QStringList());
        QCOMPARE(CopyHeld(InFolder("orphan.tv")), Held(running));
    }

    void loneLocksOfDeadEditorsAreCleared()
    {
        QVERIFY(QDir().mkpath(RecoveryKeeper::Folder()));
        WriteDeadLock(InFolder("dead.lock"));
        QLockFile live(InFolder("live.lock"));
        QVERIFY(live.tryLock(0));
        QCOMPARE(CopiesFound(), QStringList());
        QCOMPARE(Entries(RecoveryKeeper::Folder()), QStringList{"live.lock"});
    }

    // Two editors died; the newer copy is offered first, and the offers stop at a restore.
    void copiesAreOfferedNewestFirst_data()
    {
        QTest::addColumn<QString>("answers"); // R for Restore, D for Discard
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("restored"); // the document path given back, "-" for none
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QStringList>("left"); // copies found afterwards
        QTest::newRow("newer restored") << "R" << "new.tv" << "/srv/new.tv" << "New Added" << QStringList{"old.tv"};
        QTest::newRow("newer discarded, older restored")
            << "DR" << "new.tv old.tv" << "/srv/old.tv" << "Old(Child) Added" << QStringList();
        QTest::newRow("both discarded") << "DD" << "new.tv old.tv" << "-" << "Mine" << QStringList();
    }
    void copiesAreOfferedNewestFirst()
    {
        QFETCH(QString, answers);
        QFETCH(QString, asked);
        QFETCH(QString, restored);
        QFETCH(QString, tree);
        QFETCH(QStringList, left);
        std::optional<QLockFile> none;
        {
            Editor older("Old(Child)", "/srv/old.tv");
            Editor newer("New", "/srv/new.tv");
            older.Change("Added");
            newer.Change("Added");
            QVERIFY(older.written.wait(Patience));
            QVERIFY(newer.written.count() > 0 || newer.written.wait(Patience));
            Orphan(older, "old", "dead", none);
            Orphan(newer, "new", "none", none);
        }
        SetWritten(InFolder("old.tv"), QDateTime::currentDateTime().addSecs(-3600));
        SetWritten(InFolder("new.tv"), QDateTime::currentDateTime().addSecs(-60));

        Editor starting("Mine");
        QStringList questions;
        const std::optional<std::string> document = starting.keeper.OfferAbandonedCopies([&](const RecoveredCopy& copy) {
            questions << QFileInfo(QString::fromStdString(copy.documentPath)).fileName();
            return answers[questions.size() - 1] == 'R' ? RecoveryAnswer::Restore : RecoveryAnswer::Discard;
        });
        QCOMPARE(questions.join(' '), asked);
        QCOMPARE(document ? QString::fromStdString(*document) : QString("-"), restored);
        QCOMPARE(QString::fromStdString(TreeText(starting.Tree())), tree);
        QCOMPARE(starting.document.History().IsClean(), !document);
        QCOMPARE(starting.document.History().Count(), 0); // nothing to undo into the outline replaced
        QCOMPARE(CopiesFound(), left);
        if (!document)
            return;
        // The restored copy is now the starting editor's own, until the outline is saved.
        QCOMPARE(starting.document.Path(), *document);
        QCOMPARE(CopyHeld(starting.keeper.CopyPath()), Held(starting));
        starting.document.History().SetClean();
        QVERIFY(starting.removed.wait(Patience));
        QVERIFY(!QFile::exists(starting.keeper.CopyPath()));
    }

    // A real editor process, killed: its copy is not offered while it runs, and afterwards
    // loads to its very outline and document name.
    void copyOfAKilledEditorIsRestored()
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--child-editor"});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        while (!said.contains("written") && child.waitForReadyRead(Patience * 3))
            said += child.readAllStandardOutput();
        QVERIFY2(said.contains("written"), child.readAllStandardError().constData());
        QCOMPARE(CopiesFound(), QStringList());

        child.kill(); // SIGKILL: no destructor runs
        QVERIFY(child.waitForFinished());
        Editor starting;
        int questions = 0;
        const std::optional<std::string> document = starting.keeper.OfferAbandonedCopies([&](const RecoveredCopy&) {
            ++questions;
            return RecoveryAnswer::Restore;
        });
        QCOMPARE(questions, 1);
        QCOMPARE(QString::fromStdString(document.value_or("<none>")), QString::fromStdString(ChildDocument));
        Editor expected(ChildShape, ChildDocument);
        QCOMPARE(starting.document.Path(), *document);
        QCOMPARE(Held(starting), Held(expected));
        QVERIFY(!starting.document.History().IsClean());
        QCOMPARE(CopiesFound(), QStringList());
        // The keeper goes on keeping it, under the name restored.
        QVERIFY(starting.written.wait(Patience));
        QCOMPARE(CopyHeld(starting.keeper.CopyPath()), Held(expected));
    }

    void askToRestore_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("restore");
        QTest::newRow("Enter takes the default") << "/srv/menus/site.tv" << "enter" << true;
        QTest::newRow("Restore clicked") << "/srv/menus/site.tv" << "restore" << true;
        QTest::newRow("Discard clicked") << "" << "discard" << false;
        QTest::newRow("Escape does not answer") << "/srv/menus/site.tv" << "escape, discard" << false;
    }
    void askToRestore()
    {
        QFETCH(QString, document);
        QFETCH(QString, gesture);
        QFETCH(bool, restore);
        RecoveredCopy copy;
        copy.documentPath = document.toStdString();
        copy.written = QDateTime::currentDateTime();
        QString shown, defaultButton;
        QStringList buttons;
        bool outlivedEscape = true;
        WhenBoxShown([&](QMessageBox& box) {
            shown = box.text();
            for (QAbstractButton* button : box.buttons())
                buttons << (button == box.button(QMessageBox::Discard) ? QString("Discard") : button->text());
            buttons.sort();
            defaultButton = box.defaultButton() ? box.defaultButton()->text() : QString();
            if (gesture.startsWith("escape")) {
                QTest::keyClick(&box, Qt::Key_Escape);
                outlivedEscape = box.isVisible();
            }
            if (gesture == "enter")
                QTest::keyClick(&box, Qt::Key_Return);
            else if (gesture == "restore")
                box.defaultButton()->click();
            else if (box.isVisible())
                box.button(QMessageBox::Discard)->click();
        });
        QWidget parent;
        const RecoveryAnswer answer = AskToRestore(&parent, copy);
        QCOMPARE(answer == RecoveryAnswer::Restore, restore);
        QCOMPARE(buttons, (QStringList{"&Restore", "Discard"}));
        QCOMPARE(defaultButton, "&Restore");
        QVERIFY(outlivedEscape);
        QVERIFY2(shown.contains(document.isEmpty() ? "\u201CUntitled\u201D" : "\u201Csite.tv\u201D"), qPrintable(shown));
    }
};

int main(int argc, char** argv)
{
    const bool child = argc > 1 && std::strcmp(argv[1], "--child-editor") == 0;
    // The copies go below a home of the run's own, which its child editors share.
    std::optional<QTemporaryDir> home;
    if (!child) {
        home.emplace();
        qputenv("HOME", home->path().toLocal8Bit());
    }
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (child)
        return RunChildEditor();
    TestRecovery test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_recovery.moc"
