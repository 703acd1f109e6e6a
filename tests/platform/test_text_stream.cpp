#include "platform/code_page.h"
#include "platform/failures.h"
#include "platform/text_stream.h"
#include "support/unprivileged.h"
#include "support/failure_of.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

using namespace ramure;
using namespace ramure::testing;
using namespace ramure::testing;

namespace {


std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The names in a folder, so a test sees a temporary file left behind.
QStringList Entries(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Every line of a stream, joined by "|".
std::string AllLines(TextStream& stream)
{
    std::string all;
    for (int n = 0; !stream.AtEndOfStream(); ++n)
        all += (n ? "|" : "") + stream.ReadLine();
    return all;
}

// A device that is full: every write of bytes fails, as on a full disk.
class FullStream : public TextStream {
public:
    bool committed = false;
    bool abandoned = false;
    FullStream() : TextStream(StreamMode::Write) {}
    ~FullStream() override { AbandonIfOpen(); }

protected:
    std::size_t ReadBytes(char*, std::size_t) override { return 0; }
    void WriteBytes(std::string_view) override { Fail(FailureCode::CannotWrite, "device full"); }
    void Commit() override { committed = true; }
    void Abandon() noexcept override { abandoned = true; }
};

} // namespace

class TestTextStream : public QObject {
    Q_OBJECT
private slots:
    void readerSplitsLinesAtCrLfOrLf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("lines");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QByteArray("a|b");
        QTest::newRow("LF alone") << QByteArray("a\nb\n") << QByteArray("a|b");
        QTest::newRow("no line end at the end") << QByteArray("a\r\nb") << QByteArray("a|b");
        QTest::newRow("empty lines") << QByteArray("\r\n\n") << QByteArray("|");
        QTest::newRow("CR inside a line stays") << QByteArray("a\rb\r\r\n") << QByteArray("a\rb\r");
        QTest::newRow("NUL bytes are text") << QByteArray("\0\0\n\0", 4) << QByteArray("\0\0|\0", 4);
    }
    void readerSplitsLinesAtCrLfOrLf()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, lines);
        auto stream = MemoryReader(bytes.toStdString());
        QCOMPARE(QByteArray::fromStdString(AllLines(*stream)), lines);
        QCOMPARE(FailureOf([&] { stream->ReadLine(); }), Code(FailureCode::ReadPastEnd));
        stream->Close();
    }

    // Lines around the size of a read block, with CR and LF on either side of a block end.
    void linesLongerThanABlock_data()
    {
        QTest::addColumn<int>("length");
        for (int length : {(1 << 20) - 2, (1 << 20) - 1, 1 << 20, (1 << 20) + 1, 20 << 20})
            QTest::newRow(QByteArray::number(length)) << length;
    }
    void linesLongerThanABlock()
    {
        QFETCH(int, length);
        const std::string first(static_cast<std::size_t>(length), 'x');
        auto stream = MemoryReader(first + "\r\nend\r\n");
        QVERIFY(stream->ReadLine() == first);
        QVERIFY(stream->ReadLine() == "end");
        QVERIFY(stream->AtEndOfStream());
    }

    void everyByteSurvivesAFileReadAndWrite()
    {
        QTemporaryDir dir;
        const std::string in = dir.filePath("in.txt").toStdString();
        const std::string out = dir.filePath("out.txt").toStdString();
        std::string bytes;
        for (int b = 0; b < 256; ++b)
            if (b != '\r' && b != '\n')
                bytes += static_cast<char>(b);
        WriteBytes(in, bytes + "\r\n");

        auto reader = OpenTextFile(in, StreamMode::Read);
        const std::string line = reader->ReadLine();
        reader->Close();
        QVERIFY(line == FromCodePage(bytes));
        QVERIFY(line.find("\xE2\x82\xAC") != std::string::npos); // 0x80 is the euro sign

        auto writer = CreateTextFile(out);
        writer->WriteLine(line);
        writer->Close();
        QVERIFY(ReadBytes(out) == bytes + "\r\n");
    }

    void writerReplacesTheFileOnlyAtClose()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("tree.tv").toStdString();
        WriteBytes(path, "old\r\n");

        // Dropped without Close: the old file stays and nothing is left beside it.
        CreateTextFile(path)->WriteLine("new");
        QVERIFY(ReadBytes(path) == "old\r\n");
        QCOMPARE(Entries(dir), QStringList{"tree.tv"});

        // A line the code page cannot hold spoils the whole write.
        auto failing = CreateTextFile(path);
        failing->WriteLine("first");
        QCOMPARE(FailureOf([&] { failing->WriteLine("\xE6\x97\xA5"); }), Code(FailureCode::TextNotInCodePage));
        QCOMPARE(FailureOf([&] { failing->Close(); }), Code(FailureCode::CannotWrite));
        QVERIFY(ReadBytes(path) == "old\r\n");
        QCOMPARE(Entries(dir), QStringList{"tree.tv"});

        auto writer = CreateTextFile(path);
        writer->WriteLine("new");
        QVERIFY(ReadBytes(path) == "old\r\n");
        writer->Close();
        QVERIFY(ReadBytes(path) == "new\r\n");
        QCOMPARE(Entries(dir), QStringList{"tree.tv"});
        QCOMPARE(FailureOf([&] { writer->Close(); }), Code(FailureCode::StreamClosed));
    }

    void deviceFailureAtCloseCommitsNothing()
    {
        FullStream stream;
        stream.WriteLine("buffered, so not yet failed");
        QCOMPARE(FailureOf([&] { stream.Close(); }), Code(FailureCode::CannotWrite));
        QVERIFY(!stream.committed);
        QVERIFY(stream.abandoned);
    }

    void writerKeepsTheFileBehindALinkAndItsPermissions()
    {
        namespace fs = std::filesystem;
        QTemporaryDir dir;
        const fs::path real = dir.filePath("real.tv").toStdString();
        const fs::path link = dir.filePath("link.tv").toStdString();
        WriteBytes(real, "old\r\n");
        fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        fs::create_symlink(real, link);

        auto writer = CreateTextFile(link);
        writer->WriteLine("new");
        writer->Close();
        QVERIFY(fs::is_symlink(link));
        QVERIFY(ReadBytes(real) == "new\r\n");
        QCOMPARE(fs::status(real).permissions(),
                 fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }

    // A file its owner may not write stays as it is, though its folder would let a file
    // beside it be renamed over it; so does a folder that may not be written.
    void aFileThatMayNotBeWrittenIsKept_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode"); // -1: CreateTextFile, else the StreamMode of OpenTextFile
        QTest::addColumn<int>("failure");
        const int create = -1, write = int(StreamMode::Write), append = int(StreamMode::Append);
        QTest::newRow("create over it") << "open/locked.tv" << create << Code(FailureCode::CannotCreate);
        QTest::newRow("open to write") << "open/locked.tv" << write << Code(FailureCode::CannotOpen);
        QTest::newRow("open to append") << "open/locked.tv" << append << Code(FailureCode::CannotOpen);
        QTest::newRow("create through a link") << "open/link.tv" << create << Code(FailureCode::CannotCreate);
        QTest::newRow("create in a locked folder") << "closed/new.tv" << create << Code(FailureCode::CannotCreate);
        QTest::newRow("write in a locked folder") << "closed/free.tv" << write << Code(FailureCode::CannotCreate);
    }
    void aFileThatMayNotBeWrittenIsKept()
    {
        namespace fs = std::filesystem;
        QFETCH(QString, name);
        QFETCH(int, mode);
        QTemporaryDir dir;
        const fs::path root = dir.path().toStdString();
        fs::create_directories(root / "open");
        fs::create_directories(root / "closed");
        WriteBytes(root / "open/locked.tv", "old\r\n");
        WriteBytes(root / "closed/free.tv", "old\r\n");
        fs::create_symlink(root / "open/locked.tv", root / "open/link.tv");
        fs::permissions(root / "open/locked.tv", fs::perms::owner_read | fs::perms::others_read);
        fs::permissions(root / "closed/free.tv", fs::perms::all);
        fs::permissions(root / "open", fs::perms::all);
        fs::permissions(root / "closed", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        OpenToOthers(root);

        const std::string path = (root / name.toStdString()).string();
        std::int32_t failure = 0;
        {
            WithoutPrivilege user;
            if (!user.Binds())
                QSKIP("this process reads and writes every file and cannot give that up");
            failure = FailureOf([&] {
                auto stream = mode < 0 ? CreateTextFile(path) : OpenTextFile(path, StreamMode(mode));
                stream->WriteLine("new");
                stream->Close();
            });
        }
        QTEST(failure, "failure");
        QVERIFY(ReadBytes((root / "open/locked.tv").string()) == "old\r\n");
        QVERIFY(ReadBytes((root / "closed/free.tv").string()) == "old\r\n");
        QVERIFY(!fs::exists(root / "closed/new.tv"));
        QCOMPARE(QDir((root / "open").c_str()).entryList(QDir::Files | QDir::Hidden).join(","), QString("link.tv,locked.tv"));
    }

    void openModes()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("f.txt").toStdString();
        WriteBytes(path, "a\r\n");

        auto append = OpenTextFile(path, StreamMode::Append);
        append->WriteLine("b");
        append->Close();
        QVERIFY(ReadBytes(path) == "a\r\nb\r\n");

        auto write = OpenTextFile(path, StreamMode::Write);
        write->WriteLine("c");
        write->Close();
        QVERIFY(ReadBytes(path) == "c\r\n");

        auto read = OpenTextFile(path, StreamMode::Read);
        QCOMPARE(FailureOf([&] { read->WriteLine("x"); }), Code(FailureCode::WrongStreamMode));
        QCOMPARE(AllLines(*read), std::string("c"));
        read->Close();
        QCOMPARE(FailureOf([&] { read->AtEndOfStream(); }), Code(FailureCode::StreamClosed));
        QCOMPARE(FailureOf([&] { CreateTextFile(path)->ReadLine(); }), Code(FailureCode::WrongStreamMode));
    }

    // A line the code page cannot hold, or that is not UTF-8, writes nothing and spoils the file.
    void writerRefusesTextTheCodePageCannotHold_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("outside the code page") << QByteArray("a\xE6\x97\xA5");
        QTest::newRow("cut sequence") << QByteArray("a\xC3");
        QTest::newRow("stray continuation") << QByteArray("\x80");
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF");
        QTest::newRow("overlong in three bytes") << QByteArray("\xE0\x81\x81");
        QTest::newRow("overlong in four bytes") << QByteArray("\xF0\x80\x80\x81");
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80");
        QTest::newRow("beyond Unicode") << QByteArray("\xF4\x90\x80\x80");
    }
    void writerRefusesTextTheCodePageCannotHold()
    {
        QFETCH(QByteArray, text);
        std::string target = "kept";
        auto writer = MemoryWriter(target);
        writer->WriteLine("fine");
        QCOMPARE(FailureOf([&] { writer->WriteLine(text.toStdString()); }), Code(FailureCode::TextNotInCodePage));
        QCOMPARE(FailureOf([&] { writer->Close(); }), Code(FailureCode::CannotWrite));
        QCOMPARE(target, std::string("kept"));
        std::string bytes;
        QVERIFY(!AppendToCodePage(text.toStdString(), bytes));
    }

    void memoryWriterFillsItsTargetAtClose()
    {
        std::string target = "untouched";
        {
            auto dropped = MemoryWriter(target);
            dropped->WriteLine("lost");
        }
        QCOMPARE(target, std::string("untouched"));
        auto writer = MemoryWriter(target);
        writer->WriteLine("\xC3\xA9t\xC3\xA9"); // "été"
        writer->WriteLine("");
        writer->Close();
        QCOMPARE(target, std::string("\xE9t\xE9\r\n\r\n"));
    }
};

QTEST_APPLESS_MAIN(TestTextStream)
#include "test_text_stream.moc"
