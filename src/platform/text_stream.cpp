#include "platform/text_stream.h"

#include "platform/code_page.h"
#include "platform/failures.h"
#include "platform/utf8.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <system_error>
#include <utility>


namespace ramure {

namespace fs = std::filesystem;

namespace {

// Large enough that a block costs far more than the call that moves it.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;

// A temporary file's name keeps this much of its target's, so it stays a legal name.
constexpr std::size_t kTemporaryNameKeep = 180;

std::string Reason(int error) { return std::generic_category().message(error); }

// The code page's bytes in UTF-8, ASCII runs copied whole.
void AppendDecoded(std::string_view bytes, std::string& utf8) { AppendFromCodePage(bytes, utf8); }

// The same the other way; a UTF-8 sequence never holds an ASCII byte, so no run cuts one.
bool AppendEncoded(std::string_view utf8, std::string& bytes)
{
    bool complete = true;
    while (!utf8.empty()) {
        const std::size_t ascii = AsciiRun(utf8);
        bytes.append(utf8.data(), ascii);
        utf8.remove_prefix(ascii);
        std::size_t high = 0;
        while (high < utf8.size() && static_cast<unsigned char>(utf8[high]) >= 0x80)
            ++high;
        complete = AppendToCodePage(utf8.substr(0, high), bytes) && complete;
        utf8.remove_prefix(high);
    }
    return complete;
}

// A line of UTF-8 is taken as it is, once it is known to be UTF-8.
void AppendUtf8Line(std::string_view bytes, std::string& line)
{
    if (!IsUtf8(bytes))
        Fail(FailureCode::TextNotUtf8);
    line.append(bytes);
}

void AppendLine(std::string_view bytes, TextEncoding encoding, std::string& line)
{
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.remove_suffix(1);
    if (encoding == TextEncoding::Utf8)
        AppendUtf8Line(bytes, line);
    else
        AppendDecoded(bytes, line);
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

} // namespace

// ---- TextStream --------------------------------------------------------------

void TextStream::RequireOpen(StreamMode wanted) const
{
    if (!open_)
        Fail(FailureCode::StreamClosed);
    if ((wanted == StreamMode::Read) != (mode_ == StreamMode::Read))
        Fail(FailureCode::WrongStreamMode,
             mode_ == StreamMode::Read ? "it is open for reading" : "it is open for writing");
}

bool TextStream::FillBuffer()
{
    if (!block_)
        block_ = std::make_unique_for_overwrite<char[]>(kBlockSize);
    blockStart_ = 0;
    blockEnd_ = 0; // still empty if the read fails
    blockEnd_ = ReadBytes(block_.get(), kBlockSize);
    return blockEnd_ > 0;
}

bool TextStream::AtEndOfStream()
{
    RequireOpen(StreamMode::Read);
    return blockStart_ == blockEnd_ && !FillBuffer();
}

std::size_t TextStream::ReadSome(std::string& bytes, std::size_t most)
{
    RequireOpen(StreamMode::Read);
    const std::size_t start = bytes.size();
    const std::size_t buffered = std::min(blockEnd_ - blockStart_, most);
    // Straight into bytes, without the block between: all that is left at once, and a byte
    // more where the end is found, where the source tells its size; else a block at a time.
    const std::size_t hint = BytesLeftHint();
    if (hint > 0)
        bytes.reserve(start + std::min(most, buffered + hint + 1));
    if (buffered > 0)
        bytes.append(block_.get() + blockStart_, buffered);
    blockStart_ += buffered;
    const std::size_t step = hint > 0 ? hint + 1 : kBlockSize;
    while (bytes.size() - start < most) {
        const std::size_t before = bytes.size();
        // Where the size was told, into the room made for it: the byte more then finds the
        // end, where a whole step more would have grown the string, copying it, for nothing.
        const std::size_t wanted = hint > 0 ? std::min(step, std::max<std::size_t>(bytes.capacity() - before, 1)) : step;
        bytes.resize(before + std::min(most - (before - start), wanted));
        std::size_t count = 0;
        try {
            count = ReadBytes(bytes.data() + before, bytes.size() - before);
        } catch (...) {
            bytes.resize(before);
            throw;
        }
        bytes.resize(before + count);
        if (count == 0)
            break;
    }
    return bytes.size() - start;
}

std::string TextStream::ReadLine()
{
    std::string line;
    ReadLine(line);
    return line;
}

void TextStream::ReadLine(std::string& line)
{
    if (AtEndOfStream())
        Fail(FailureCode::ReadPastEnd);
    line.clear();
    pending_.clear();
    for (;;) {
        const char* begin = block_.get() + blockStart_;
        const std::size_t available = blockEnd_ - blockStart_;
        const auto* end = static_cast<const char*>(std::memchr(begin, '\n', available));
        if (end) {
            const auto length = static_cast<std::size_t>(end - begin);
            blockStart_ += length + 1;
            if (pending_.empty()) {
                AppendLine({begin, length}, encoding_, line);
            } else {
                pending_.append(begin, length);
                AppendLine(pending_, encoding_, line);
            }
            return;
        }
        // The line goes on in the next block, or ends with the stream.
        pending_.append(begin, available);
        blockStart_ = blockEnd_;
        if (!FillBuffer()) {
            if (encoding_ == TextEncoding::Utf8)
                AppendUtf8Line(pending_, line);
            else
                AppendDecoded(pending_, line);
            return;
        }
    }
}

void TextStream::EncodeLine(std::string_view text, TextEncoding encoding, std::string& bytes)
{
    if (encoding == TextEncoding::Utf8) {
        if (!IsUtf8(text))
            Fail(FailureCode::TextNotUtf8);
        bytes.append(text);
    } else if (const std::size_t before = bytes.size(); !AppendEncoded(text, bytes)) {
        bytes.resize(before);
        Fail(FailureCode::TextNotInCodePage);
    }
    bytes += "\r\n";
}

void TextStream::WriteFullBlock()
{
    if (output_.size() >= kBlockSize) {
        WriteBytes(output_);
        output_.clear();
    }
}

void TextStream::WriteEncodedLines(std::string_view bytes, std::size_t* failedLine)
{
    RequireOpen(StreamMode::Write);
    std::size_t at = 0;
    std::size_t end = 0;
    try {
        // A block is passed on at the end of the line that fills it, as WriteLine passes
        // it on, so a failure comes at the same line; a whole block of bytes goes on
        // without a copy.
        while (output_.size() + (bytes.size() - at) >= kBlockSize) {
            const std::size_t lineEnd = bytes.find('\n', at + (kBlockSize - output_.size()) - 1);
            end = lineEnd == std::string_view::npos ? bytes.size() : lineEnd + 1;
            if (output_.empty()) {
                WriteBytes(bytes.substr(at, end - at));
            } else {
                output_.append(bytes.substr(at, end - at));
                WriteBytes(output_);
                output_.clear();
            }
            at = end;
        }
        output_.append(bytes.substr(at));
    } catch (...) {
        writeFailed_ = true;
        if (failedLine)
            *failedLine = static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + end, '\n'));
        throw;
    }
}

void TextStream::WriteLine(std::string_view text)
{
    RequireOpen(StreamMode::Write);
    // Any failure here, lack of memory included, spoils the file: no half line is kept.
    try {
        EncodeLine(text, encoding_, output_);
        WriteFullBlock();
    } catch (...) {
        writeFailed_ = true;
        throw;
    }
}

void TextStream::ReadRemainingBytes(std::string& bytes)
{
    // Straight into bytes, whose room is made once where the source tells its size: block
    // after block, the string grew by doubling and copied itself each time (a file of
    // 72 MB read a third of its import's time that way).
    ReadSome(bytes, std::numeric_limits<std::size_t>::max() - bytes.size());
}

void TextStream::WriteBytesAsLines(std::string_view bytes)
{
    RequireOpen(StreamMode::Write);
    try {
        while (!bytes.empty()) {
            const std::size_t end = std::min(bytes.find('\n'), bytes.size());
            output_.append(bytes.data(), end);
            lineOpen_ = end == bytes.size();
            if (!lineOpen_) {
                output_ += "\r\n";
                bytes.remove_prefix(end + 1);
            } else {
                bytes = {};
            }
            WriteFullBlock();
        }
    } catch (...) {
        writeFailed_ = true;
        throw;
    }
}

void TextStream::FinishLine()
{
    if (lineOpen_)
        WriteBytesAsLines("\n");
}

void TextStream::SetEncoding(TextEncoding encoding)
{
    if (!open_)
        Fail(FailureCode::StreamClosed);
    encoding_ = encoding;
}

bool TextStream::SkipByteOrderMark()
{
    if (AtEndOfStream())
        return false;
    const std::string_view ahead(block_.get() + blockStart_, blockEnd_ - blockStart_);
    if (!ahead.starts_with(kByteOrderMark))
        return false;
    blockStart_ += kByteOrderMark.size();
    return true;
}

void TextStream::WriteByteOrderMark()
{
    RequireOpen(StreamMode::Write);
    output_.append(kByteOrderMark);
}

void TextStream::FlushBuffer()
{
    try {
        WriteBytes(output_);
    } catch (...) {
        writeFailed_ = true;
        throw;
    }
    output_.clear();
}

void TextStream::Close()
{
    if (!open_)
        Fail(FailureCode::StreamClosed);
    open_ = false;
    try {
        if (mode_ != StreamMode::Read) {
            if (writeFailed_)
                Fail(FailureCode::CannotWrite, "a line could not be written, so nothing is kept");
            if (!output_.empty())
                FlushBuffer();
        }
        Commit();
    } catch (...) {
        Abandon();
        throw;
    }
    block_.reset();
    std::string().swap(output_);
    std::string().swap(pending_);
}

void TextStream::AbandonIfOpen() noexcept
{
    if (!open_)
        return;
    open_ = false;
    Abandon();
}

// ---- Files -------------------------------------------------------------------

namespace {

// ---- Named temporary files that a signal removes

// A slot is free, being filled or emptied by its writer, or holds a name the handler
// may remove. The handler takes a named slot before it reads the name, so no writer
// refills it meanwhile.
enum SlotState : int { kSlotFree, kSlotBusy, kSlotNamed };

struct TemporarySlot {
    std::atomic<int> state{kSlotFree};
    char name[PATH_MAX]; // a longer path is refused by the kernel anyway
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");

// As many writers as one process keeps open at once; one beyond them is simply not covered.
constexpr std::size_t kTemporarySlots = 32;
TemporarySlot temporarySlots[kTemporarySlots];

std::atomic<bool> namedTemporariesOnly{false};

// Enters the name of a named temporary file; the slot, or -1 when none is free.
int HoldTemporaryName(const fs::path& path) noexcept
{
    const std::size_t length = std::strlen(path.c_str());
    if (length >= PATH_MAX)
        return -1;
    for (std::size_t i = 0; i < kTemporarySlots; ++i) {
        int expected = kSlotFree;
        if (temporarySlots[i].state.compare_exchange_strong(expected, kSlotBusy, std::memory_order_acquire)) {
            std::memcpy(temporarySlots[i].name, path.c_str(), length + 1);
            temporarySlots[i].state.store(kSlotNamed, std::memory_order_release);
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A slot the handler has taken stays taken: the process is ending.
void ReleaseTemporaryName(int slot) noexcept
{
    if (slot < 0)
        return;
    int expected = kSlotNamed;
    temporarySlots[slot].state.compare_exchange_strong(expected, kSlotFree, std::memory_order_release);
}

extern "C" void RemoveTemporaryFilesAndDie(int signal)
{
    for (TemporarySlot& slot : temporarySlots) {
        int expected = kSlotNamed;
        if (slot.state.compare_exchange_strong(expected, kSlotBusy, std::memory_order_acquire))
            ::unlink(slot.name);
    }
    // SA_RESETHAND restored the default action: the signal ends the process once this returns.
    ::raise(signal);
}

// Keeps SIGINT and SIGTERM back while a named file and its slot come into being
// together, so a signal never finds the file without the slot.
class SignalsHeld {
public:
    SignalsHeld() noexcept
    {
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGINT);
        sigaddset(&held, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};

// ---- Readers and writers

class FileReader final : public TextStream {
public:
    FileReader(std::FILE* file, fs::path path) : TextStream(StreamMode::Read), file_(file), path_(std::move(path)) {}
    ~FileReader() override { AbandonIfOpen(); }

protected:
    std::size_t ReadBytes(char* buffer, std::size_t size) override
    {
        const std::size_t count = std::fread(buffer, 1, size, file_);
        if (count < size && std::ferror(file_))
            Fail(FailureCode::CannotRead, Quote(path_.string()) + ": " + Reason(errno));
        return count;
    }
    std::size_t BytesLeftHint() noexcept override
    {
        struct stat status;
        const long at = std::ftell(file_);
        if (at < 0 || ::fstat(::fileno(file_), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < at)
            return 0;
        return static_cast<std::size_t>(status.st_size - at);
    }
    void WriteBytes(std::string_view) override {}

    void Commit() override
    {
        std::FILE* file = std::exchange(file_, nullptr);
        if (std::fclose(file) != 0)
            Fail(FailureCode::CannotClose, Quote(path_.string()) + ": " + Reason(errno));
    }

    void Abandon() noexcept override
    {
        if (file_)
            std::fclose(std::exchange(file_, nullptr));
    }

private:
    std::FILE* file_;
    fs::path path_;
};

// A name beside target that nobody is likely to use: ".NAME.<random>.tmp".
fs::path TemporaryNameBeside(const fs::path& target)
{
    static std::mt19937_64 random{std::random_device{}()};
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random()));
    return target.parent_path() / ("." + target.filename().string().substr(0, kTemporaryNameKeep) + suffix);
}

fs::path FolderOf(const fs::path& target)
{
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

bool WriteAll(int fd, std::string_view bytes) noexcept
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// An unnamed file is named at Close through /proc/self/fd, or without it by a process
// that may read any folder. Where /proc is missing, as in a bare chroot, only a file
// named from the start is sure to be kept.
bool CanNameLater(int fd) noexcept
{
    char proc[32];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    struct stat viaProc, direct;
    return ::stat(proc, &viaProc) == 0 && ::fstat(fd, &direct) == 0 && viaProc.st_ino == direct.st_ino
        && viaProc.st_dev == direct.st_dev;
}

// The rename is on disk once its folder is. A folder that cannot be synced (some file
// systems refuse it, a folder we may not read cannot be opened) holds the new name all
// the same, so the replace has happened.
void SyncFolder(const fs::path& folder) noexcept
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Writes a new file in target's folder and, at Close, puts it in target's place by a
// rename: anyone, a power cut included, sees the old file or the new one, whole. The
// new file has no name until Close where the file system allows it, so a process
// killed before leaves nothing; else it is a hidden file beside target.
class FileWriter final : public TextStream {
public:
    FileWriter(StreamMode mode, fs::path target) : TextStream(mode), target_(std::move(target)) {}
    ~FileWriter() override { AbandonIfOpen(); }

    // Mode 0666 less the umask, as a plain new file; Close gives it the old file's permissions.
    void CreateNewFile()
    {
        if (!namedTemporariesOnly.load(std::memory_order_relaxed)) {
            fd_ = ::open(FolderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            if (fd_ >= 0 && CanNameLater(fd_))
                return;
            // A file system or a kernel without unnamed files says so in one of these.
            if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                Fail(FailureCode::CannotCreate, Quote(target_.string()) + ": " + Reason(errno));
            if (fd_ >= 0)
                ::close(std::exchange(fd_, -1));
        }
        ClaimTemporaryName(FailureCode::CannotCreate, [this](const fs::path& candidate) {
            fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            return fd_ >= 0;
        });
    }

    // Appends what source holds, as the start of the new file.
    bool CopyFrom(std::FILE* source)
    {
        auto block = std::make_unique_for_overwrite<char[]>(kBlockSize);
        std::size_t count;
        while ((count = std::fread(block.get(), 1, kBlockSize, source)) > 0)
            if (!WriteAll(fd_, {block.get(), count}))
                return false;
        return !std::ferror(source);
    }

protected:
    std::size_t ReadBytes(char*, std::size_t) override { return 0; }

    void WriteBytes(std::string_view bytes) override
    {
        if (!WriteAll(fd_, bytes))
            Fail(FailureCode::CannotWrite, Quote(target_.string()) + ": " + Reason(errno));
    }

    void Commit() override
    {
        // A save keeps who may read the file.
        struct stat old;
        if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode))
            ::fchmod(fd_, old.st_mode & 07777);
        // On disk before any name points at it: a power cut then finds it whole or not at all.
        if (::fsync(fd_) != 0)
            Fail(FailureCode::CannotWrite, Quote(target_.string()) + ": " + Reason(errno));
        if (temporary_.empty())
            NameNewFile();
        // Linux lets the descriptor go even when close reports EINTR.
        if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR)
            Fail(FailureCode::CannotWrite, Quote(target_.string()) + ": " + Reason(errno));
        if (::rename(temporary_.c_str(), target_.c_str()) != 0)
            Fail(FailureCode::CannotWrite, Quote(target_.string()) + ": " + Reason(errno));
        // After the rename, so that no moment leaves the name out of the table.
        ReleaseTemporaryName(std::exchange(slot_, -1));
        temporary_.clear();
        SyncFolder(FolderOf(target_));
    }

    void Abandon() noexcept override
    {
        if (fd_ >= 0)
            ::close(std::exchange(fd_, -1));
        if (!temporary_.empty()) {
            ::unlink(temporary_.c_str());
            ReleaseTemporaryName(std::exchange(slot_, -1));
            temporary_.clear();
        }
    }

private:
    // Links the unnamed file under a temporary name, which the rename then moves.
    // AT_EMPTY_PATH needs the right to read any folder; /proc/self/fd serves everyone else.
    void NameNewFile()
    {
        char proc[32];
        std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd_);
        ClaimTemporaryName(FailureCode::CannotWrite, [this, &proc](const fs::path& candidate) {
            return ::linkat(fd_, "", AT_FDCWD, candidate.c_str(), AT_EMPTY_PATH) == 0
                || (errno != EEXIST && ::linkat(AT_FDCWD, proc, AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0);
        });
    }

    // Tries fresh hidden names beside the target until make(candidate) gives one the new
    // file; false with EEXIST means the name is taken, any other errno fails with code.
    // The name is held for the signal handlers before a signal can come in between.
    template <typename Make>
    void ClaimTemporaryName(FailureCode code, Make make)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const fs::path candidate = TemporaryNameBeside(target_);
            const SignalsHeld held;
            if (make(candidate)) {
                temporary_ = candidate;
                slot_ = HoldTemporaryName(temporary_);
                return;
            }
            if (errno != EEXIST)
                Fail(code, Quote(target_.string()) + ": " + Reason(errno));
        }
        Fail(code, Quote(target_.string()) + ": no free temporary name beside it");
    }

    fs::path target_;
    int fd_ = -1;
    fs::path temporary_; // the new file's name while it has one
    int slot_ = -1;      // its entry for the signal handler
};

// The file a writer replaces: the one a link points to, not the link.
fs::path WriteTarget(const fs::path& path)
{
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(path, error))) {
        fs::path resolved = fs::weakly_canonical(path, error);
        if (!error)
            return resolved;
    }
    return path;
}

void RequireFolderOf(const fs::path& path)
{
    const fs::path folder = path.parent_path();
    std::error_code error;
    if (!folder.empty() && !fs::is_directory(folder, error))
        Fail(FailureCode::FolderNotFound, Quote(folder.string()));
}

// A file that may not be written keeps what it holds, although the folder would let
// a file beside it be renamed over it. Opening it to append tells, and writes nothing.
void RequireWritable(const fs::path& target, FailureCode refused)
{
    std::error_code error;
    if (!fs::exists(target, error))
        return;
    std::FILE* probe = std::fopen(target.c_str(), "ab");
    if (!probe)
        Fail(refused, Quote(target.string()) + ": " + Reason(errno));
    std::fclose(probe);
}

// A writer of path. An append starts from a copy of what source holds, and closes
// source. A file that may not be written fails with refused.
std::unique_ptr<TextStream> Writer(const fs::path& path, StreamMode mode, std::FILE* source, FailureCode refused)
{
    std::unique_ptr<FileWriter> stream;
    try {
        const fs::path target = WriteTarget(path);
        RequireWritable(target, refused);
        stream = std::make_unique<FileWriter>(mode, target);
        stream->CreateNewFile();
    } catch (...) {
        if (source)
            std::fclose(source);
        throw;
    }
    if (source) {
        const bool copied = stream->CopyFrom(source);
        std::fclose(source);
        if (!copied)
            Fail(FailureCode::CannotOpen, Quote(path.string()) + ": its contents could not be copied");
    }
    return stream;
}

} // namespace

void RemoveTemporaryFilesOnSignals()
{
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryFilesAndDie;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void UseNamedTemporaryFiles(bool named)
{
    namedTemporariesOnly.store(named, std::memory_order_relaxed);
}

std::unique_ptr<TextStream> OpenTextFile(const std::string& pathText, StreamMode mode)
{
    if (pathText.empty())
        Fail(FailureCode::PathEmpty);
    const fs::path path(pathText);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        RequireFolderOf(path);
        Fail(FailureCode::FileNotFound, Quote(path.string()));
    }
    if (error)
        Fail(FailureCode::CannotOpen, Quote(path.string()) + ": " + error.message());
    if (fs::is_directory(status))
        Fail(FailureCode::NotAFile, Quote(path.string()));
    // Replacing a device or a pipe by a plain file would be no write at all.
    if (mode != StreamMode::Read && !fs::is_regular_file(status))
        Fail(FailureCode::CannotOpen, Quote(path.string()) + ": not a plain file");

    std::FILE* source = nullptr;
    if (mode != StreamMode::Write) {
        source = std::fopen(path.c_str(), "rb");
        if (!source)
            Fail(FailureCode::CannotOpen, Quote(path.string()) + ": " + Reason(errno));
    }
    if (mode == StreamMode::Read)
        return std::make_unique<FileReader>(source, path);
    return Writer(path, mode, source, FailureCode::CannotOpen);
}

std::unique_ptr<TextStream> CreateTextFile(const std::string& pathText)
{
    if (pathText.empty())
        Fail(FailureCode::PathEmpty);
    const fs::path path(pathText);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found)
        RequireFolderOf(path);
    else if (error)
        Fail(FailureCode::CannotCreate, Quote(path.string()) + ": " + error.message());
    else if (fs::is_directory(status))
        Fail(FailureCode::NotAFile, Quote(path.string()));
    else if (!fs::is_regular_file(status))
        Fail(FailureCode::CannotCreate, Quote(path.string()) + ": not a plain file");
    return Writer(path, StreamMode::Write, nullptr, FailureCode::CannotCreate);
}

// ---- Memory ------------------------------------------------------------------

namespace {

class MemoryTextStream final : public TextStream {
public:
    explicit MemoryTextStream(std::string bytes)
        : TextStream(StreamMode::Read), bytes_(std::move(bytes))
    {
    }
    explicit MemoryTextStream(std::string* target)
        : TextStream(StreamMode::Write), target_(target)
    {
    }
    ~MemoryTextStream() override { AbandonIfOpen(); }

protected:
    std::size_t ReadBytes(char* buffer, std::size_t size) override
    {
        const std::size_t count = std::min(size, bytes_.size() - offset_);
        std::memcpy(buffer, bytes_.data() + offset_, count);
        offset_ += count;
        return count;
    }
    void WriteBytes(std::string_view bytes) override { bytes_ += bytes; }
    std::size_t BytesLeftHint() noexcept override { return bytes_.size() - offset_; }
    void Commit() override
    {
        if (target_)
            *target_ = std::move(bytes_);
        bytes_.clear();
    }
    void Abandon() noexcept override { std::string().swap(bytes_); }

private:
    std::string bytes_;
    std::size_t offset_ = 0;
    std::string* target_ = nullptr;
};

// Standard input or output: never closed here, only flushed.
class StandardTextStream final : public TextStream {
public:
    StandardTextStream(std::FILE* file, StreamMode mode) : TextStream(mode), file_(file) {}
    ~StandardTextStream() override { AbandonIfOpen(); }

protected:
    std::size_t ReadBytes(char* buffer, std::size_t size) override
    {
        const std::size_t count = std::fread(buffer, 1, size, file_);
        if (count < size && std::ferror(file_))
            Fail(FailureCode::CannotRead, "standard input: " + Reason(errno));
        return count;
    }
    void WriteBytes(std::string_view bytes) override
    {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
            Fail(FailureCode::CannotWrite, "standard output: " + Reason(errno));
    }
    void Commit() override
    {
        if (Mode() != StreamMode::Read && std::fflush(file_) != 0)
            Fail(FailureCode::CannotWrite, "standard output: " + Reason(errno));
    }
    // What has reached the output already cannot be taken back.
    void Abandon() noexcept override {}

private:
    std::FILE* file_;
};

} // namespace

std::unique_ptr<TextStream> MemoryReader(std::string bytes)
{
    return std::make_unique<MemoryTextStream>(std::move(bytes));
}

std::unique_ptr<TextStream> MemoryWriter(std::string& target)
{
    return std::make_unique<MemoryTextStream>(&target);
}

std::unique_ptr<TextStream> StandardOutput()
{
    return std::make_unique<StandardTextStream>(stdout, StreamMode::Write);
}

std::unique_ptr<TextStream> StandardInput()
{
    return std::make_unique<StandardTextStream>(stdin, StreamMode::Read);
}

} // namespace ramure
