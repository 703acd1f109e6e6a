/*
 * Checks the text streams over files, memory and two small devices made here, down to the bytes
 * and folder entries they leave. Lines are UTF-8 inside the program; a stream turns them into the
 * code page or keeps UTF-8, and ends them with CR LF on writing. A writer gathers lines into
 * blocks and puts its result in place of the target only at Close, so many tests look at the
 * target before Close, after a failure and after a writer is dropped. Tests that change the umask,
 * the user or the kind of temporary file confine that change to a scope or undo it before their
 * checks.
 */
#include "platform/code_page.h"
#include "platform/failures.h"
#include "platform/text_stream.h"
#include "platform/utf8.h"
#include "support/unprivileged.h"
#include "support/failure_of.h"
#include "support/files.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <vector>

using namespace ramure;
using namespace ramure::testing;

namespace {

// Whether a file can be made without a name in folder, as a writer makes it where it can.
bool HasUnnamedFiles(const QString& folder)
{
    // O_TMPFILE asks for a file with no folder entry, so closing it leaves nothing to remove. A
    // refusal for whatever reason counts as no.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Makes the writers of its scope take a named temporary file, or an unnamed one.
class NewFilesNamed {
public:
    explicit NewFilesNamed(bool named) { UseNamedTemporaryFiles(named); }
    // The switch goes back to false and not to its earlier value, so one such scope must not be
    // opened inside another. Copies are forbidden because the end of a copy would reset the switch
    // too early.
    ~NewFilesNamed() { UseNamedTemporaryFiles(false); }
    NewFilesNamed(const NewFilesNamed&) = delete;
    NewFilesNamed& operator=(const NewFilesNamed&) = delete;
};

// Every line of a stream, joined by "|".
std::string AllLines(TextStream& stream)
{
    std::string all;
    // The bar goes before each line but the first, so two empty lines give "|", while a single
    // empty line gives the same "" as no line.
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
    // The call belongs in this destructor: once the base class's destructor runs, a virtual call
    // no longer reaches the Abandon of this class.
    ~FullStream() override { AbandonIfOpen(); }

protected:
    std::size_t ReadBytes(char*, std::size_t) override { return 0; }
    void WriteBytes(std::string_view) override { Fail(FailureCode::CannotWrite, "device full"); }
    void Commit() override { committed = true; }
    void Abandon() noexcept override { abandoned = true; }
};

// A writer that keeps each block passed on to it and fails the write of block failAt
// (counting from 1; 0 for none).
class BlockRecorder : public TextStream {
public:
    explicit BlockRecorder(std::size_t failAt = 0) : TextStream(StreamMode::Write), failAt_(failAt) {}
    ~BlockRecorder() override { AbandonIfOpen(); }
    std::vector<std::string> blocks;

protected:
    std::size_t ReadBytes(char*, std::size_t) override { return 0; }
    void WriteBytes(std::string_view bytes) override
    {
        // The block at hand has the number blocks.size() + 1, which is at least 1, so a failAt of
        // 0 matches none. Fail throws before the block is kept: with failAt 3, two blocks remain.
        if (blocks.size() + 1 == failAt_)
            Fail(FailureCode::CannotWrite, "device full");
        blocks.emplace_back(bytes);
    }
    void Commit() override {}
    void Abandon() noexcept override {}

private:
    std::size_t failAt_;
};

} // namespace

class TestTextStream : public QObject {
    Q_OBJECT
private slots:
    // Lines made beforehand and written a share at a time pass on the very blocks their
    // lines written one by one do, and a failed block fails at the same line.
    void encodedLinesGoOnInTheBlocksOfTheirLines()
    {
        // The fixed seed gives the same lines and shares on each run, so a failure can be
        // repeated.
        std::mt19937 random(3);
        std::vector<std::string> lines;
        for (std::size_t bytes = 0; bytes < (std::size_t{7} << 20);) {
            // Mostly short lines, and now and then one longer than a block.
            const std::size_t length = random() % 100 == 0 ? (std::size_t{3} << 19) + random() % 5000 : random() % 300;
            lines.push_back(std::string(length, static_cast<char>('a' + random() % 26)));
            // The 2 is for the CR LF that each line gets when it is written.
            bytes += length + 2;
        }
        for (const std::size_t failAt : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
            BlockRecorder oneByOne(failAt);
            // Counts lines from 1, so that 0 can mean that no write has failed; the loop stops at
            // the first failure.
            std::size_t failedLine = 0;
            for (std::size_t i = 0; i < lines.size() && failedLine == 0; ++i) {
                try {
                    oneByOne.WriteLine(lines[i]);
                } catch (const Failure&) {
                    failedLine = i + 1;
                }
            }

            BlockRecorder inShares(failAt);
            std::size_t written = 0;
            std::size_t sharedFailedLine = 0;
            while (written < lines.size() && sharedFailedLine == 0) {
                // A share has 1 to 5000 lines, cut to what is left, so its ends fall at places
                // that have nothing to do with the blocks.
                const std::size_t count = std::min<std::size_t>(1 + random() % 5000, lines.size() - written);
                std::string bytes;
                for (std::size_t i = written; i < written + count; ++i)
                    TextStream::EncodeLine(lines[i], TextEncoding::CodePage, bytes);
                std::size_t failedLine = 0;
                try {
                    // The position of the failed line comes back through the pointer, because the
                    // exception leaves the call without a result.
                    inShares.WriteEncodedLines(bytes, &failedLine);
                } catch (const Failure&) {
                    // That position counts from 1 within the share. If 4000 lines went before and
                    // the twelfth of this share fails, the line is 4012, so the sum must be taken
                    // before written moves on.
                    sharedFailedLine = written + failedLine;
                }
                written += count;
            }
            QCOMPARE(sharedFailedLine, failedLine);
            QVERIFY(inShares.blocks == oneByOne.blocks);
            // A failure must occur just when one was asked for; otherwise two runs without any
            // failure would agree and prove nothing.
            QCOMPARE(failedLine != 0, failAt != 0);
            // The run without failure must pass on at least three blocks, or the case that fails
            // at the third would not be reached.
            QVERIFY(failAt == 0 ? oneByOne.blocks.size() >= 3 : oneByOne.blocks.size() == failAt - 1);
        }
    }

    void readerSplitsLinesAtCrLfOrLf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("lines");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QByteArray("a|b");
        QTest::newRow("LF alone") << QByteArray("a\nb\n") << QByteArray("a|b");
        // An unended last line counts as a line, while a line end at the very end of the bytes
        // opens no further, empty one.
        QTest::newRow("no line end at the end") << QByteArray("a\r\nb") << QByteArray("a|b");
        QTest::newRow("empty lines") << QByteArray("\r\n\n") << QByteArray("|");
        // Only the single CR directly before the LF belongs to the line end; the CR before that
        // one is text.
        QTest::newRow("CR inside a line stays") << QByteArray("a\rb\r\r\n") << QByteArray("a\rb\r");
        QTest::newRow("NUL bytes are text") << QByteArray("\0\0\n\0", 4) << QByteArray("\0\0|\0", 4);
    }
    void readerSplitsLinesAtCrLfOrLf()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, lines);
        auto stream = MemoryReader(bytes.toStdString());
        QCOMPARE(QByteArray::fromStdString(AllLines(*stream)), lines);
        // Reading on after the last line is a failure and not an empty line, which a caller could
        // not tell from a real one. The stream is still open and can be closed.
        QCOMPARE(FailureOf([&] { stream->ReadLine(); }), Code(FailureCode::ReadPastEnd));
        stream->Close();
    }

    // Lines around the size of a read block, with CR and LF on either side of a block end.
    void linesLongerThanABlock_data()
    {
        QTest::addColumn<int>("length");
        // With a block of 1 << 20 bytes, a line two bytes shorter has its CR LF fill the block
        // exactly; one byte shorter, the CR ends the block and the LF starts the next; at the full
        // size both come in the next block. The last length spans twenty blocks.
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
        // CR and LF are left out because they take part in line ends; the other 254 byte values
        // must come through.
        for (int b = 0; b < 256; ++b)
            if (b != '\r' && b != '\n')
                bytes += static_cast<char>(b);
        WriteBytes(in, bytes + "\r\n");

        auto reader = OpenTextFile(in, StreamMode::Read);
        const std::string line = reader->ReadLine();
        reader->Close();
        // The reader has already turned the code page into UTF-8, so the line is compared with the
        // converted bytes and not with the raw ones.
        QVERIFY(line == FromCodePage(bytes));
        QVERIFY(line.find("\xE2\x82\xAC") != std::string::npos); // 0x80 is the euro sign

        auto writer = CreateTextFile(out);
        writer->WriteLine(line);
        writer->Close();
        QCOMPARE(ReadBytes(out), QByteArray::fromStdString(bytes + "\r\n"));
    }

    void writerReplacesTheFileOnlyAtClose_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("unnamed new file") << false;
        QTest::newRow("named new file") << true;
    }
    void writerReplacesTheFileOnlyAtClose()
    {
        QFETCH(bool, named);
        QTemporaryDir dir;
        if (!named && !HasUnnamedFiles(dir.path()))
            QSKIP("this file system has no unnamed files");
        const NewFilesNamed newFiles(named);
        const std::string path = dir.filePath("tree.tv").toStdString();
        WriteBytes(path, "old\r\n");

        // Dropped without Close: the old file stays and nothing is left beside it.
        CreateTextFile(path)->WriteLine("new");
        // The writer above was a temporary, gone at the end of its own statement, so its
        // destructor has already run here.
        QCOMPARE(ReadBytes(path), QByteArray("old\r\n"));
        QCOMPARE(Entries(dir.path()), QStringList{"tree.tv"});

        // A line the code page cannot hold spoils the whole write.
        auto failing = CreateTextFile(path);
        failing->WriteLine("first");
        // The character is 日. The line before it was accepted, so a Close that went through would
        // put a file with a missing line over the old one; it has to fail as well.
        QCOMPARE(FailureOf([&] { failing->WriteLine("\xE6\x97\xA5"); }), Code(FailureCode::TextNotInCodePage));
        QCOMPARE(FailureOf([&] { failing->Close(); }), Code(FailureCode::CannotWrite));
        QCOMPARE(ReadBytes(path), QByteArray("old\r\n"));
        QCOMPARE(Entries(dir.path()), QStringList{"tree.tv"});

        auto writer = CreateTextFile(path);
        writer->WriteLine("new");
        QCOMPARE(ReadBytes(path), QByteArray("old\r\n"));
        // An open writer's file has a hidden name only where it cannot go without one.
        const QStringList whileOpen = Entries(dir.path());
        // An unnamed file has no entry in the folder, so only the old file is listed; a named one
        // adds a second entry.
        QCOMPARE(whileOpen.size(), named ? 2 : 1);
        // The hidden name is the first entry because the dot sorts before the t of tree.tv.
        if (named)
            QVERIFY2(whileOpen[0].startsWith(".tree.tv.") && whileOpen[0].endsWith(".tmp"), qPrintable(whileOpen[0]));
        writer->Close();
        QCOMPARE(ReadBytes(path), QByteArray("new\r\n"));
        QCOMPARE(Entries(dir.path()), QStringList{"tree.tv"});
        QCOMPARE(FailureOf([&] { writer->Close(); }), Code(FailureCode::StreamClosed));
    }

    // A new file's mode is a plain new file's: 0666 less the umask.
    void aNewFileHasTheModeOfAPlainNewFile_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("mode");
        // Each mode is 0666 without the bits of the umask: 022 leaves 0644, 007 leaves 0660 and
        // 027 leaves 0640.
        QTest::newRow("unnamed new file, umask 022") << false << 022 << 0644;
        QTest::newRow("unnamed new file, umask 007") << false << 007 << 0660;
        QTest::newRow("named new file, umask 027") << true << 027 << 0640;
    }
    void aNewFileHasTheModeOfAPlainNewFile()
    {
        namespace fs = std::filesystem;
        QFETCH(bool, named);
        QFETCH(int, umask);
        QTemporaryDir dir;
        if (!named && !HasUnnamedFiles(dir.path()))
            QSKIP("this file system has no unnamed files");
        const NewFilesNamed newFiles(named);
        const std::string path = dir.filePath("new.tv").toStdString();
        // The umask belongs to the whole process. FailureOf turns an exception into a number, so
        // the line that restores the mask is reached, and the checks come after it because a
        // failed check returns from the function.
        const mode_t before = ::umask(static_cast<mode_t>(umask));
        const std::int32_t failure = FailureOf([&] {
            auto writer = CreateTextFile(path);
            writer->WriteLine("new");
            writer->Close();
        });
        ::umask(before);
        QCOMPARE(failure, 0);
        QTEST(static_cast<int>(fs::status(path).permissions()), "mode");
    }

    // A writer that may not read every folder names its unnamed file through /proc: the
    // kernel links a descriptor directly only for its opener, or for such a privileged one.
    void anUnprivilegedWriterReplacesAFileOfRoot_data()
    {
        QTest::addColumn<bool>("openedAsRoot");
        QTest::newRow("opened and closed as another user") << false;
        QTest::newRow("opened as root, closed as another user") << true;
    }
    void anUnprivilegedWriterReplacesAFileOfRoot()
    {
        namespace fs = std::filesystem;
        QFETCH(bool, openedAsRoot);
        QTemporaryDir dir(SharedTemporaryTemplate());
        const fs::path folder = dir.path().toStdString();
        const std::string path = (folder / "tree.tv").string();
        WriteBytes(path, "old\r\n");
        fs::permissions(path, fs::perms::all);
        // The other user needs write and search rights on the folder to put a new file into it.
        fs::permissions(folder, fs::perms::all);
        // The other user links a file of root's only when it may read and write it.
        const mode_t before = ::umask(0);
        // Declared outside both steps so that a writer opened before the change of user can be
        // closed after it.
        std::unique_ptr<TextStream> writer;
        std::int32_t failure = FailureOf([&] {
            if (openedAsRoot)
                writer = CreateTextFile(path);
        });
        // Both answers are kept for later: QSKIP returns at once, and the umask has to be restored
        // first.
        bool binds = false;
        // Asked with AT_EACCESS, and so for the effective user; without that flag the call would
        // answer for the real one.
        bool reaches = false;
        if (failure == 0) {
            WithoutPrivilege user;
            binds = user.Binds();
            // A folder above the temporary one may be closed to other users, as in a bare chroot.
            reaches = ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
            if (binds && reaches)
                failure = FailureOf([&] {
                    // In the first row nothing has been opened yet, so the other user does the
                    // opening too.
                    if (!writer)
                        writer = CreateTextFile(path);
                    writer->WriteLine("new");
                    writer->Close();
                });
        }
        ::umask(before);
        // Checked before the skips, so that a failure to open as root is reported even where the
        // rest cannot run.
        QCOMPARE(failure, 0);
        if (!binds)
            QSKIP("this process reads and writes every file and cannot give that up");
        if (!reaches)
            QSKIP("another user cannot reach the temporary folder");
        QCOMPARE(ReadBytes(path), QByteArray("new\r\n"));
        QCOMPARE(Entries(dir.path()), QStringList{"tree.tv"});
    }

    // A writer killed halfway leaves the old file whole and nothing beside it: its new
    // file has no name, or the handlers of RemoveTemporaryFilesOnSignals remove the name.
    void aKilledWriterLeavesTheOldFileAndNoTemporary_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<int>("signal");
        // SIGKILL cannot be handled, so no code could remove a name; it is paired with the unnamed
        // file, which the kernel frees along with the process.
        QTest::newRow("unnamed new file, SIGKILL") << false << SIGKILL;
        QTest::newRow("named new file, SIGTERM") << true << SIGTERM;
        QTest::newRow("named new file, SIGINT") << true << SIGINT;
    }
    void aKilledWriterLeavesTheOldFileAndNoTemporary()
    {
        QFETCH(bool, named);
        QFETCH(int, signal);
        QTemporaryDir dir;
        if (!named && !HasUnnamedFiles(dir.path()))
            QSKIP("this file system has no unnamed files");
        const std::string path = dir.filePath("tree.tv").toStdString();
        std::string old;
        for (int n = 0; n < 100000; ++n)
            old += "old line " + std::to_string(n) + "\r\n";
        WriteBytes(path, old);

        // The child sends one byte through this pipe once it is well into its writing, so the
        // parent need not guess how long to wait.
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        // The child must end inside this block, by a signal or by _exit. If it returned, it would
        // run the remaining tests a second time and its copy of dir would delete the folder that
        // the parent is using.
        if (child == 0) {
            ::close(ready[0]);
            ::alarm(60); // a child nobody kills ends all the same
            try {
                UseNamedTemporaryFiles(named);
                // The handlers are installed after the fork, so the test process keeps its own
                // handling of signals.
                if (named)
                    RemoveTemporaryFilesOnSignals();
                auto writer = CreateTextFile(path);
                const std::string line(1000, 'n');
                for (int n = 0; n < 64 * 1024; ++n) {
                    writer->WriteLine(line);
                    // Several blocks are in the new file by now, and more follow.
                    if (n == 8 * 1024 && ::write(ready[1], "w", 1) != 1)
                        ::_exit(3);
                }
                // Keeps the writer open and uncommitted if all lines are written before the signal
                // arrives.
                for (;;)
                    ::pause();
            } catch (...) {
                ::_exit(2);
            }
        }
        ::close(ready[1]);
        char written = 0;
        // The parent has closed its own writing end, so if the child dies early the read returns 0
        // instead of waiting for ever.
        const bool midWrite = ::read(ready[0], &written, 1) == 1;
        ::close(ready[0]);
        // Listed before the signal is sent, while the child still holds its new file.
        const QStringList whileWriting = Entries(dir.path());
        ::kill(child, signal);
        int status = 0;
        // The child is collected before midWrite is checked, so a failed check leaves no process
        // behind.
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(midWrite, "the writer ended before it had written");
        QCOMPARE(whileWriting.size(), named ? 2 : 1);
        QVERIFY(WIFSIGNALED(status));
        // The handlers must let the process die of the signal itself after they remove the name;
        // an ordinary exit would fail here.
        QCOMPARE(WTERMSIG(status), signal);
        QCOMPARE(ReadBytes(path), QByteArray::fromStdString(old));
        QCOMPARE(Entries(dir.path()), QStringList{"tree.tv"});
    }

    void deviceFailureAtCloseCommitsNothing()
    {
        FullStream stream;
        stream.WriteLine("buffered, so not yet failed");
        // The line is still in the buffer, so Close is the first to write bytes and the first to
        // meet the failure. The stream is alive when the flags are read below, so Close itself has
        // abandoned it.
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
        // 0640 is not the 0644 that a new file gets under the common umask 022, so the mode has to
        // be taken from the old file.
        fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        fs::create_symlink(real, link);

        auto writer = CreateTextFile(link);
        writer->WriteLine("new");
        writer->Close();
        // Renaming a new file over the link's own path would turn the link into a plain file and
        // leave real.tv with its old text.
        QVERIFY(fs::is_symlink(link));
        QCOMPARE(ReadBytes(real), QByteArray("new\r\n"));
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
        // -1 lies outside the StreamMode values used here and marks the rows that call
        // CreateTextFile.
        const int create = -1, write = int(StreamMode::Write), append = int(StreamMode::Append);
        QTest::newRow("create over it") << "open/locked.tv" << create << Code(FailureCode::CannotCreate);
        QTest::newRow("open to write") << "open/locked.tv" << write << Code(FailureCode::CannotOpen);
        QTest::newRow("open to append") << "open/locked.tv" << append << Code(FailureCode::CannotOpen);
        QTest::newRow("create through a link") << "open/link.tv" << create << Code(FailureCode::CannotCreate);
        QTest::newRow("create in a locked folder") << "closed/new.tv" << create << Code(FailureCode::CannotCreate);
        // free.tv itself may be written, yet opening it fails with CannotCreate, because the
        // replacement needs a new file in the locked folder.
        QTest::newRow("write in a locked folder") << "closed/free.tv" << write << Code(FailureCode::CannotCreate);
    }
    void aFileThatMayNotBeWrittenIsKept()
    {
        namespace fs = std::filesystem;
        QFETCH(QString, name);
        QFETCH(int, mode);
        QTemporaryDir dir(SharedTemporaryTemplate());
        const fs::path root = dir.path().toStdString();
        fs::create_directories(root / "open");
        fs::create_directories(root / "closed");
        WriteBytes(root / "open/locked.tv", "old\r\n");
        WriteBytes(root / "closed/free.tv", "old\r\n");
        fs::create_symlink(root / "open/locked.tv", root / "open/link.tv");
        // No one gets the write bit, while the folder around the file is open to all: only a check
        // of the file itself can refuse here.
        fs::permissions(root / "open/locked.tv", fs::perms::owner_read | fs::perms::others_read);
        fs::permissions(root / "closed/free.tv", fs::perms::all);
        fs::permissions(root / "open", fs::perms::all);
        // Others may enter and list this folder but add nothing to it.
        fs::permissions(root / "closed", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        if (!OpenToOthers(root))
            QSKIP("no temporary folder that another user can reach");

        const std::string path = (root / name.toStdString()).string();
        std::int32_t failure = 0;
        {
            // This block ends before the checks, so user is gone when the files are read back.
            WithoutPrivilege user;
            if (!user.Binds())
                QSKIP("this process reads and writes every file and cannot give that up");
            // The refusal may come at opening, writing or closing; all three are inside, and the
            // first failure is the one compared.
            failure = FailureOf([&] {
                auto stream = mode < 0 ? CreateTextFile(path) : OpenTextFile(path, StreamMode(mode));
                stream->WriteLine("new");
                stream->Close();
            });
        }
        QTEST(failure, "failure");
        QCOMPARE(ReadBytes(root / "open/locked.tv"), QByteArray("old\r\n"));
        QCOMPARE(ReadBytes(root / "closed/free.tv"), QByteArray("old\r\n"));
        QVERIFY(!fs::exists(root / "closed/new.tv"));
        // A new file could be made in this folder, so the listing also shows that the refused
        // writers left no temporary one.
        QCOMPARE(Entries(QString::fromStdString((root / "open").string())), (QStringList{"link.tv", "locked.tv"}));
    }

    void openModes()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("f.txt").toStdString();
        WriteBytes(path, "a\r\n");

        auto append = OpenTextFile(path, StreamMode::Append);
        append->WriteLine("b");
        append->Close();
        QCOMPARE(ReadBytes(path), QByteArray("a\r\nb\r\n"));

        auto write = OpenTextFile(path, StreamMode::Write);
        write->WriteLine("c");
        write->Close();
        QCOMPARE(ReadBytes(path), QByteArray("c\r\n"));

        auto read = OpenTextFile(path, StreamMode::Read);
        QCOMPARE(FailureOf([&] { read->WriteLine("x"); }), Code(FailureCode::WrongStreamMode));
        // The refused write has not harmed the reader, which still gives its line.
        QCOMPARE(AllLines(*read), std::string("c"));
        read->Close();
        QCOMPARE(FailureOf([&] { read->AtEndOfStream(); }), Code(FailureCode::StreamClosed));
        // The writer is a temporary that is dropped without Close, so the file at path is not
        // replaced.
        QCOMPARE(FailureOf([&] { CreateTextFile(path)->ReadLine(); }), Code(FailureCode::WrongStreamMode));
    }

    // A line the code page cannot hold, or that is not UTF-8, writes nothing and spoils the file.
    void writerRefusesTextTheCodePageCannotHold_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("outside the code page") << QByteArray("a\xE6\x97\xA5");
        QTest::newRow("cut sequence") << QByteArray("a\xC3");
        QTest::newRow("stray continuation") << QByteArray("\x80");
        // This and the next two rows spell a character in more bytes than it needs: C0 AF would be
        // a slash, E0 81 81 the letter A and F0 80 80 81 U+0001.
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF");
        QTest::newRow("overlong in three bytes") << QByteArray("\xE0\x81\x81");
        QTest::newRow("overlong in four bytes") << QByteArray("\xF0\x80\x80\x81");
        // These bytes would give U+D800, which UTF-8 excludes; those of the next row give
        // U+110000, one past the last code point.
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
        // The line "fine" was accepted, but one refused line is enough to make Close fail and
        // leave the target alone.
        QCOMPARE(FailureOf([&] { writer->Close(); }), Code(FailureCode::CannotWrite));
        QCOMPARE(target, std::string("kept"));
        std::string bytes;
        QVERIFY(!AppendToCodePage(text.toStdString(), bytes));
        QVERIFY(!CodePageHoldsText(text.toStdString()));

        // A UTF-8 writer takes the character beyond the code page and refuses the rest.
        const bool utf8 = QTest::currentDataTag() == QByteArray("outside the code page");
        QCOMPARE(IsUtf8(text.toStdString()), utf8);
        std::string utf8Target;
        auto utf8Writer = MemoryWriter(utf8Target);
        utf8Writer->SetEncoding(TextEncoding::Utf8);
        if (utf8) {
            utf8Writer->WriteLine(text.toStdString());
            utf8Writer->Close();
            QCOMPARE(utf8Target, text.toStdString() + "\r\n");
        } else {
            QCOMPARE(FailureOf([&] { utf8Writer->WriteLine(text.toStdString()); }), Code(FailureCode::TextNotUtf8));
        }
    }

    // A file that starts with the byte-order mark is UTF-8 once the reader is told so; a
    // line that is not UTF-8 fails alone, the lines after it still read.
    void utf8StreamsWithTheByteOrderMark()
    {
        const std::string cyrillic = "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xBD\xD0\xB0\xD1\x8F"; // Главная
        const std::string emoji = "\xF0\x9F\x8F\xA0";
        std::string target;
        auto writer = MemoryWriter(target);
        writer->SetEncoding(TextEncoding::Utf8);
        writer->WriteByteOrderMark();
        writer->WriteLine(cyrillic);
        writer->WriteLine(emoji + "\xC3\xA9");
        writer->Close();
        QCOMPARE(target, "\xEF\xBB\xBF" + cyrillic + "\r\n" + emoji + "\xC3\xA9\r\n");

        // E9 is a letter in the code page, but in UTF-8 it opens a sequence of three bytes, and
        // here a line end follows it.
        auto reader = MemoryReader(target + "bad \xE9\r\nlast");
        QVERIFY(reader->SkipByteOrderMark());
        // The first call has moved past the mark, so a second finds none. Skipping does not choose
        // the encoding; the next line does that.
        QVERIFY(!reader->SkipByteOrderMark());
        reader->SetEncoding(TextEncoding::Utf8);
        QCOMPARE(reader->ReadLine(), cyrillic);
        QCOMPARE(reader->ReadLine(), emoji + "\xC3\xA9");
        QCOMPARE(FailureOf([&] { reader->ReadLine(); }), Code(FailureCode::TextNotUtf8));
        // The bad line was used up by its failure, so reading goes on at the line after it.
        QCOMPARE(reader->ReadLine(), std::string("last"));

        // Without the mark, or not told, the reader keeps the code page: the mark reads
        // as the three characters it is there.
        auto plain = MemoryReader("\xEF\xBB\xBF" "a\xE9");
        // EF, BB and BF are read as ï, » and ¿, each of two bytes in UTF-8, and E9 becomes é.
        QCOMPARE(plain->ReadLine(), std::string("\xC3\xAF\xC2\xBB\xC2\xBF" "a\xC3\xA9"));
        auto empty = MemoryReader("");
        QVERIFY(!empty->SkipByteOrderMark());
        // Two of the mark's three bytes do not count as a mark.
        auto cut = MemoryReader("\xEF\xBB");
        QVERIFY(!cut->SkipByteOrderMark());
    }

    // A UTF-8 line longer than a block, its characters cut by the block's end, reads whole.
    void utf8LinesLongerThanABlock()
    {
        std::string line;
        while (line.size() < (std::size_t{3} << 20))
            line += "\xE9\xA6\x96" "a"; // 首a: the blocks cut it at every offset in turn
        auto reader = MemoryReader(line + "\n" + line);
        reader->SetEncoding(TextEncoding::Utf8);
        QVERIFY(reader->ReadLine() == line);
        QVERIFY(reader->ReadLine() == line);
        QVERIFY(reader->AtEndOfStream());
    }

    void codePointsOfUtf8()
    {
        const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
        std::u32string characters;
        // NextCharacter moves the position itself, by the length of what it read: here 0, 1, 3, 6
        // and 10, where the text ends.
        for (std::size_t at = 0; at < text.size();)
            characters += NextCharacter(text, at);
        QVERIFY(characters == U"a\u00E9\u20AC\U0001F600");
        std::string back;
        for (char32_t c : characters)
            AppendUtf8(c, back);
        QCOMPARE(back, text);
        QVERIFY(CodePageHoldsText("caf\xC3\xA9 \xE2\x82\xAC"));
        // The position is in bytes: three for abc and two for é put the bad byte at 5, though it
        // follows only four characters.
        QCOMPARE(Utf8ErrorAt("abc\xC3\xA9\xFF"), std::size_t{5});
    }

    void memoryWriterFillsItsTargetAtClose()
    {
        // The writer fills this very string at Close, so the string has to outlive it.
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
        // Each é shrinks from two bytes to one, and the empty line leaves just its CR LF.
        QCOMPARE(target, std::string("\xE9t\xE9\r\n\r\n"));
    }
};

QTEST_APPLESS_MAIN(TestTextStream)
#include "test_text_stream.moc"
