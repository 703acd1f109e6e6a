#include "files/fichiers.h"
#include "platform/failures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

using namespace ramure;

namespace {

std::int32_t Code(FailureCode code) { return static_cast<std::int32_t>(code); }

std::string ReadBytes(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the dialog held at a showing.
struct Showing {
    bool open = false;
    std::int32_t flags = 0;
    std::string filter;
    std::string initDir;
    std::string title;
    std::int32_t filterIndex = 0;
};

// Records each showing and answers with the next path; an empty one cancels.
class RecordingDialog : public CommonDialog {
public:
    std::vector<std::string> answers;
    std::vector<Showing> showings;
    bool fail = false;

    void ShowOpen() override { Show(true); }
    void ShowSave() override { Show(false); }

private:
    void Show(bool open)
    {
        showings.push_back({open, Flags, Filter, InitDir, DialogTitle, FilterIndex});
        if (fail)
            Fail(FailureCode::DialogFailed);
        const std::string answer = showings.size() <= answers.size() ? answers[showings.size() - 1] : "";
        FileName = answer;
        FileTitle = answer.substr(answer.find_last_of('/') + 1);
    }
};

class FolderToolkit : public Toolkit {
public:
    bool fail = false;
    void Beep() override {}
    void ShowMessageBox(const std::string&, std::int32_t, const std::string&) override {}
    void SetMousePointer(std::int32_t) override {}
    void DoEvents() override {}
    std::string ProgramFolder() const override
    {
        if (fail)
            throw std::runtime_error("no folder");
        return "/opt/ramure/bin";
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
        QTest::newRow("trailing space") << "tv " << "Fichiers TV|*.TV|Fichiers |*.";
        QTest::newRow("leading space") << " tv" << "Fichiers |*.|Fichiers TV|*.TV";
        QTest::newRow("double space") << "a  b" << "Fichiers A|*.A|Fichiers |*.|Fichiers B|*.B";
        QTest::newRow("accented letters") << "\xC3\xA9t\xC3\xA9" << "Fichiers \xC3\x89T\xC3\x89|*.\xC3\x89T\xC3\x89";
    }
    void buildFilter()
    {
        QFETCH(QString, list);
        QFETCH(QString, filter);
        QCOMPARE(QString::fromStdString(Fichiers::BuildFilter(list.toStdString())), filter);
    }

    void dialogSettingsPersistOnTheOneDialog()
    {
        RecordingDialog dialog;
        FolderToolkit toolkit;
        dialog.Flags = 0x202;
        dialog.FilterIndex = 3;
        dialog.answers = {"/home/u/site.txt", "/opt/ramure/bin/menu.tv", "/home/u/menu.tv"};
        std::string bare;
        std::int32_t error = -1;

        QCOMPARE(Fichiers::AskSaveFile(dialog, "TXT", bare, "", error), std::string("/home/u/site.txt"));
        QCOMPARE(bare, std::string("site.txt"));
        QCOMPARE(error, 0);
        QCOMPARE(Fichiers::AskOpenFile(dialog, toolkit, "tv", bare, "Pick", error),
                 std::string("/opt/ramure/bin/menu.tv"));
        QCOMPARE(bare, std::string("menu.tv"));
        Fichiers::AskSaveFile(dialog, "TV", bare, "", error);

        QCOMPARE(dialog.showings.size(), std::size_t{3});
        const Showing& first = dialog.showings[0];
        QVERIFY(!first.open);
        QCOMPARE(first.flags, 4);
        QCOMPARE(first.filter, std::string("Fichiers TXT|*.TXT"));
        QCOMPARE(first.filterIndex, 1);
        QCOMPARE(first.initDir, std::string()); // no open dialog has set one yet
        QCOMPARE(first.title, std::string());
        const Showing& second = dialog.showings[1];
        QVERIFY(second.open);
        QCOMPARE(second.filter, std::string("Fichiers TV|*.TV"));
        QCOMPARE(second.initDir, std::string("/opt/ramure/bin"));
        QCOMPARE(second.title, std::string("Pick"));
        // The save dialog sets neither folder nor an empty title: it shows what the open left.
        const Showing& third = dialog.showings[2];
        QCOMPARE(third.initDir, std::string("/opt/ramure/bin"));
        QCOMPARE(third.title, std::string("Pick"));
        QCOMPARE(third.flags, 4);
    }

    void cancelIsNoFailure()
    {
        RecordingDialog dialog;
        FolderToolkit toolkit;
        std::string bare = "kept?";
        std::int32_t error = -1;
        QCOMPARE(Fichiers::AskOpenFile(dialog, toolkit, "tv", bare, "", error), std::string());
        QCOMPARE(bare, std::string());
        QCOMPARE(error, 0);
    }

    void dialogFailureGivesItsNumber_data()
    {
        QTest::addColumn<bool>("dialogFails");
        QTest::addColumn<bool>("folderFails");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("showings");
        QTest::newRow("dialog") << true << false << Code(FailureCode::DialogFailed) << 1;
        QTest::newRow("program folder") << false << true << Code(FailureCode::UnexpectedFailure) << 0;
    }
    void dialogFailureGivesItsNumber()
    {
        QFETCH(bool, dialogFails);
        QFETCH(bool, folderFails);
        QFETCH(int, number);
        QFETCH(int, showings);
        RecordingDialog dialog;
        FolderToolkit toolkit;
        dialog.fail = dialogFails;
        toolkit.fail = folderFails;
        dialog.answers = {"/x/y.tv"};
        std::string bare = "kept";
        std::int32_t error = 0;
        QCOMPARE(Fichiers::AskOpenFile(dialog, toolkit, "tv", bare, "", error), std::string());
        QCOMPARE(error, number);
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
        const std::string full = path.isEmpty() ? std::string() : dir.filePath(path).toStdString();

        std::unique_ptr<TextStream> stream = MemoryReader("before");
        TextStream* before = stream.get();
        FileError error;
        const std::int32_t result = create ? Fichiers::CreateTextStream(full, stream, error)
                                           : Fichiers::OpenTextStream(full, stream, false, true, error);
        QCOMPARE(result, number);
        QCOMPARE(error.number, number);
        QVERIFY(!error.description.empty());
        QVERIFY(stream.get() == before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"sub"});
        QCOMPARE(QDir(dir.filePath("sub")).isEmpty(), true);
    }

    void streamOperations()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.tv");
        std::ofstream(path.toStdString(), std::ios::binary) << "old\r\n";

        // Read wins when both flags are set.
        std::unique_ptr<TextStream> stream;
        QCOMPARE(Fichiers::OpenTextStream(path.toStdString(), stream, true, true), 0);
        QCOMPARE(stream->Mode(), StreamMode::Read);
        QCOMPARE(stream->ReadLine(), std::string("old"));
        QCOMPARE(Fichiers::CloseTextStream(*stream), 0);
        QCOMPARE(Fichiers::CloseTextStream(*stream), Code(FailureCode::StreamClosed));

        // A created stream replaces the existing file with an empty one at close.
        QCOMPARE(Fichiers::CreateTextStream(path.toStdString(), stream), 0);
        QCOMPARE(ReadBytes(path), std::string("old\r\n"));
        QCOMPARE(Fichiers::CloseTextStream(*stream), 0);
        QCOMPARE(ReadBytes(path), std::string());
    }
};

QTEST_APPLESS_MAIN(TestFichiers)
#include "test_fichiers.moc"
