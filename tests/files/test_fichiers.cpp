/*
 * Checks file dialogs and text streams as callers of Fichiers meet them: a returned number, 0 for
 * success, and the same number in a FileError. The dialog tests queue answers on a fake dialog,
 * call the functions and then read back the recorded showings, so both the results and what the
 * user would have seen are checked. The stream tests work on real files in a temporary folder that
 * goes away with each test. Output arguments start with marked values, which shows whether a call
 * clears, replaces or leaves them.
 */
#include "files/fichiers.h"
#include "platform/failures.h"
#include "support/failure_of.h"
#include "support/fakes.h"
#include "support/files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace ramure;
using namespace ramure::testing;

namespace {

// A toolkit whose program folder cannot be found when fail is set.
struct FolderToolkit : FakeToolkit {
    // Set after construction by the test that needs it; otherwise the base class answers.
    bool fail = false;
    std::string ProgramFolder() const override
    {
        // A plain std::runtime_error carries no failure code, so the caller has to give it a
        // number itself: UnexpectedFailure in the rows below.
        if (fail)
            throw std::runtime_error("no folder");
        return FakeToolkit::ProgramFolder();
    }
};

} // namespace

class TestFichiers : public QObject {
    Q_OBJECT
private slots:
    void buildFilter_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("filter");
        QTest::newRow("empty") << "" << "Tous les fichiers (*.*)|*.*";
        QTest::newRow("lower case") << "tv" << "Fichiers TV|*.TV";
        QTest::newRow("upper case") << "TV" << "Fichiers TV|*.TV";
        QTest::newRow("TXT") << "TXT" << "Fichiers TXT|*.TXT";
        QTest::newRow("two, in list order") << "tv txt" << "Fichiers TV|*.TV|Fichiers TXT|*.TXT";
        // The list is split at each single space and empty pieces are kept. "tv " gives "TV" and
        // "", and the empty piece becomes "Fichiers |*.".
        QTest::newRow("trailing space") << "tv " << "Fichiers TV|*.TV|Fichiers |*.";
        QTest::newRow("leading space") << " tv" << "Fichiers |*.|Fichiers TV|*.TV";
        QTest::newRow("double space") << "a  b" << "Fichiers A|*.A|Fichiers |*.|Fichiers B|*.B";
        // Upper case must work on letters, not bytes: the UTF-8 pair C3 A9 becomes C3 89, which a
        // conversion limited to ASCII would leave alone.
        QTest::newRow("accented letters") << "\xC3\xA9t\xC3\xA9" << "Fichiers \xC3\x89T\xC3\x89|*.\xC3\x89T\xC3\x89";
    }
    void buildFilter()
    {
        QFETCH(QString, list);
        QFETCH(QString, filter);
        QCOMPARE(QString::fromStdString(Fichiers::BuildFilter(list.toStdString())), filter);
    }

    // Three calls share one dialog, so whatever a call does not set is carried over from the call
    // before. The order save, open, save is what makes this visible.
    void dialogSettingsPersistOnTheOneDialog()
    {
        FakeDialog dialog;
        FolderToolkit toolkit;
        // Values that no call asks for. The first showing must have flags 4 and filter index 1,
        // which proves that both are set anew.
        dialog.Flags = 0x202;
        dialog.FilterIndex = 3;
        // One answer is used up by each showing, in this order.
        dialog.answers = {"/home/u/site.txt", "/opt/ramure/bin/menu.tv", "/home/u/menu.tv"};
        std::string path;
        std::string bare;
        // Starts as a failure so that the checks after the first call prove that success resets
        // the number and the description.
        FileError error{-1, "before", 3};

        QCOMPARE(Fichiers::AskSaveFile(dialog, "TXT", path, bare, "", error), 0);
        QCOMPARE(path, std::string("/home/u/site.txt"));
        QCOMPARE(bare, std::string("site.txt"));
        QCOMPARE(error.number, 0);
        QCOMPARE(error.description, std::string());
        QCOMPARE(Fichiers::AskOpenFile(dialog, toolkit, "tv", path, bare, "Pick", error), 0);
        QCOMPARE(path, std::string("/opt/ramure/bin/menu.tv"));
        QCOMPARE(bare, std::string("menu.tv"));
        QCOMPARE(Fichiers::AskSaveFile(dialog, "TV", path, bare, "", error), 0);

        // Must come before the indexing below: a failed QCOMPARE leaves the test, so showings[2]
        // is never read from a shorter list.
        QCOMPARE(dialog.showings.size(), std::size_t{3});
        const DialogShowing& first = dialog.showings[0];
        QVERIFY(first.save);
        QCOMPARE(first.flags, 4);
        QCOMPARE(first.filter, std::string("Fichiers TXT|*.TXT"));
        QCOMPARE(first.filterIndex, 1);
        QCOMPARE(first.initDir, std::string()); // no open dialog has set one yet
        QCOMPARE(first.title, std::string());
        const DialogShowing& second = dialog.showings[1];
        QVERIFY(!second.save);
        QCOMPARE(second.filter, std::string("Fichiers TV|*.TV"));
        QCOMPARE(second.initDir, std::string("/opt/ramure/bin"));
        QCOMPARE(second.title, std::string("Pick"));
        // The save dialog sets neither folder nor an empty title: it shows what the open left.
        const DialogShowing& third = dialog.showings[2];
        QCOMPARE(third.initDir, std::string("/opt/ramure/bin"));
        QCOMPARE(third.title, std::string("Pick"));
        QCOMPARE(third.flags, 4);
    }

    // No answer is queued, which stands for a cancelled dialog. The call returns 0 and empties
    // both outputs, so a caller tells a cancel from a choice by the empty path.
    void cancelIsNoFailure()
    {
        FakeDialog dialog;
        FolderToolkit toolkit;
        std::string path = "before";
        std::string bare = "kept?";
        FileError error{-1, "before", 3};
        QCOMPARE(Fichiers::AskOpenFile(dialog, toolkit, "tv", path, bare, "", error), 0);
        QCOMPARE(path, std::string());
        QCOMPARE(bare, std::string());
        QCOMPARE(error.number, 0);
    }

    void dialogFailureGivesItsNumber_data()
    {
        QTest::addColumn<bool>("dialogFails");
        QTest::addColumn<bool>("folderFails");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("showings");
        QTest::newRow("dialog") << true << false << Code(FailureCode::DialogFailed) << 1;
        // No showing is expected because the program folder is asked for before the dialog
        // appears; when that fails, the user sees nothing.
        QTest::newRow("program folder") << false << true << Code(FailureCode::UnexpectedFailure) << 0;
    }
    void dialogFailureGivesItsNumber()
    {
        QFETCH(bool, dialogFails);
        QFETCH(bool, folderFails);
        QFETCH(int, number);
        QFETCH(int, showings);
        FakeDialog dialog;
        FolderToolkit toolkit;
        dialog.fail = dialogFails;
        toolkit.fail = folderFails;
        // With an answer waiting, the empty path checked below can only come from the failure.
        dialog.answers = {"/x/y.tv"};
        std::string path = "before";
        std::string bare = "kept";
        FileError error;
        QCOMPARE(Fichiers::AskOpenFile(dialog, toolkit, "tv", path, bare, "", error), number);
        QCOMPARE(error.number, number);
        QVERIFY(!error.description.empty());
        QCOMPARE(path, std::string());
        // A failure empties path but leaves bare as it was, unlike a cancel, which empties both.
        QCOMPARE(bare, std::string("kept"));
        QCOMPARE(static_cast<int>(dialog.showings.size()), showings);
    }

    // A failed open or create sets no stream and leaves no file behind.
    void streamFailures_data()
    {
        QTest::addColumn<bool>("create");
        QTest::addColumn<QString>("path"); // relative to the temporary folder; "" stays empty
        QTest::addColumn<int>("number");
        QTest::newRow("open, empty path") << false << "" << Code(FailureCode::PathEmpty);
        QTest::newRow("open, missing file") << false << "missing.tv" << Code(FailureCode::FileNotFound);
        QTest::newRow("open, folder") << false << "sub" << Code(FailureCode::NotAFile);
        QTest::newRow("open, missing folder") << false << "nowhere/a.tv" << Code(FailureCode::FolderNotFound);
        QTest::newRow("create, empty path") << true << "" << Code(FailureCode::PathEmpty);
        QTest::newRow("create, folder") << true << "sub" << Code(FailureCode::NotAFile);
        QTest::newRow("create, missing folder") << true << "nowhere/a.tv" << Code(FailureCode::FolderNotFound);
    }
    void streamFailures()
    {
        QFETCH(bool, create);
        QFETCH(QString, path);
        QFETCH(int, number);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("sub");
        // Joining an empty name to the folder would give the folder's own path and test NotAFile
        // instead of PathEmpty.
        const std::string full = path.isEmpty() ? std::string() : dir.filePath(path).toStdString();

        // The caller already holds a stream. The raw pointer is kept to check that a failed call
        // neither replaces nor resets it.
        std::unique_ptr<TextStream> stream = MemoryReader("before");
        TextStream* before = stream.get();
        FileError error;
        const std::int32_t result = create ? Fichiers::CreateTextStream(full, stream, error)
                                           : Fichiers::OpenTextStream(full, stream, false, true, error);
        QCOMPARE(result, number);
        QCOMPARE(error.number, number);
        QVERIFY(!error.description.empty());
        QVERIFY(stream.get() == before);
        // Only the folder made above may be left, and it must still be empty: neither call may
        // create a file, nor the missing folder "nowhere".
        QCOMPARE(Entries(dir.path()), QStringList{"sub"});
        QCOMPARE(QDir(dir.filePath("sub")).isEmpty(), true);
    }

    void streamOperations()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.tv");
        WriteBytes(path, "old\r\n");

        // Read wins when both flags are set.
        std::unique_ptr<TextStream> stream;
        QCOMPARE(Fichiers::OpenTextStream(path.toStdString(), stream, true, true), 0);
        QCOMPARE(stream->Mode(), StreamMode::Read);
        // The line comes back without its CR LF.
        QCOMPARE(stream->ReadLine(), std::string("old"));
        QCOMPARE(Fichiers::CloseTextStream(*stream), 0);
        // Closing does not destroy the object, which the unique_ptr still owns, so a second close
        // is a valid call that reports StreamClosed.
        QCOMPARE(Fichiers::CloseTextStream(*stream), Code(FailureCode::StreamClosed));

        // A created stream replaces the existing file with an empty one at close.
        QCOMPARE(Fichiers::CreateTextStream(path.toStdString(), stream), 0);
        // Read while the new stream is still open: the old bytes stay on disk until the close
        // below puts the empty content in their place.
        QCOMPARE(ReadBytes(path), QByteArray("old\r\n"));
        QCOMPARE(Fichiers::CloseTextStream(*stream), 0);
        QCOMPARE(ReadBytes(path), QByteArray());
    }
};

// Runs without an application object, since the dialogs are fakes and nothing here needs an event
// loop.
QTEST_APPLESS_MAIN(TestFichiers)
#include "test_fichiers.moc"
