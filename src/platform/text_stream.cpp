#include "platform/text_stream.h"

#include "platform/code_page.h"
#include "platform/failures.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ramure {

namespace fs = std::filesystem;

namespace {

// Large enough that a block costs far more than the call that moves it.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;

// A temporary file's name keeps this much of its target's, so it stays a legal name.
constexpr std::size_t kTemporaryNameKeep = 180;

// Appended piece by piece: GCC 12 at -O3 warns wrongly about "\"" + std::string.
std::string Quote(const fs::path& path)
{
    std::string quoted = path.string();
    quoted.insert(quoted.begin(), '"');
    quoted += '"';
    return quoted;
}

std::string Reason(int error) { return std::generic_category().message(error); }

// Length of the leading run of ASCII bytes, sixteen at a time where SSE2 is (always
// on x86-64), else eight.
std::size_t AsciiRun(std::string_view text) noexcept
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::size_t i = 0;
#ifdef __SSE2__
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        if (const int high = _mm_movemask_epi8(block))
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(high)));
    }
#endif
    for (std::uint64_t word; i + 8 <= text.size(); i += 8) {
        std::memcpy(&word, text.data() + i, 8);
        if (word & kHighBits)
            break;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}

// ASCII is the same in the code page and in UTF-8: copy its runs whole, so mostly
// ASCII text converts at the speed of a copy.
void AppendDecoded(std::string_view bytes, std::string& utf8)
{
    while (!bytes.empty()) {
        const std::size_t ascii = AsciiRun(bytes);
        utf8.append(bytes.data(), ascii);
        bytes.remove_prefix(ascii);
        std::size_t high = 0;
        while (high < bytes.size() && static_cast<unsigned char>(bytes[high]) >= 0x80)
            ++high;
        AppendFromCodePage(bytes.substr(0, high), utf8);
        bytes.remove_prefix(high);
    }
}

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

void AppendLine(std::string_view bytes, std::string& line)
{
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.remove_suffix(1);
    AppendDecoded(bytes, line);
}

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
                AppendLine({begin, length}, line);
            } else {
                pending_.append(begin, length);
                AppendLine(pending_, line);
            }
            return;
        }
        // The line goes on in the next block, or ends with the stream.
        pending_.append(begin, available);
        blockStart_ = blockEnd_;
        if (!FillBuffer()) {
            AppendDecoded(pending_, line);
            return;
        }
    }
}

void TextStream::WriteLine(std::string_view text)
{
    RequireOpen(StreamMode::Write);
    // Any failure here, lack of memory included, spoils the file: no half line is kept.
    try {
        const std::size_t before = output_.size();
        if (!AppendEncoded(text, output_)) {
            output_.resize(before);
            Fail(FailureCode::TextNotInCodePage);
        }
        output_ += "\r\n";
        if (output_.size() >= kBlockSize) {
            WriteBytes(output_);
            output_.clear();
        }
    } catch (...) {
        writeFailed_ = true;
        throw;
    }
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

class FileTextStream final : public TextStream {
public:
    // A reader of path, or a writer of temporary that becomes target at Close.
    FileTextStream(std::FILE* file, StreamMode mode, fs::path target, fs::path temporary)
        : TextStream(mode), file_(file), target_(std::move(target)), temporary_(std::move(temporary))
    {
    }
    ~FileTextStream() override { AbandonIfOpen(); }

protected:
    std::size_t ReadBytes(char* buffer, std::size_t size) override
    {
        const std::size_t count = std::fread(buffer, 1, size, file_);
        if (count < size && std::ferror(file_))
            Fail(FailureCode::CannotRead, Quote(target_) + ": " + Reason(errno));
        return count;
    }

    void WriteBytes(std::string_view bytes) override
    {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
            Fail(FailureCode::CannotWrite, Quote(target_) + ": " + Reason(errno));
    }

    void Commit() override
    {
        std::FILE* file = file_;
        file_ = nullptr;
        if (std::fclose(file) != 0) {
            const int error = errno;
            Fail(Mode() == StreamMode::Read ? FailureCode::CannotClose : FailureCode::CannotWrite,
                 Quote(target_) + ": " + Reason(error));
        }
        if (Mode() == StreamMode::Read)
            return;
        std::error_code ignored;
        // A save keeps who may read the file.
        const fs::file_status old = fs::status(target_, ignored);
        if (fs::is_regular_file(old))
            fs::permissions(temporary_, old.permissions(), ignored);
        std::error_code renamed;
        fs::rename(temporary_, target_, renamed);
        if (renamed)
            Fail(FailureCode::CannotWrite, Quote(target_) + ": " + renamed.message());
        temporary_.clear();
    }

    void Abandon() noexcept override
    {
        if (file_)
            std::fclose(file_);
        file_ = nullptr;
        if (!temporary_.empty()) {
            std::error_code ignored;
            fs::remove(temporary_, ignored);
            temporary_.clear();
        }
    }

private:
    std::FILE* file_;
    fs::path target_;
    fs::path temporary_;
};

// Opens a new file beside target under a name nobody else uses.
std::FILE* CreateTemporary(const fs::path& target, fs::path& temporary)
{
    static std::mt19937_64 random{std::random_device{}()};
    std::string name = target.filename().string().substr(0, kTemporaryNameKeep);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random()));
        temporary = target.parent_path() / ("." + name + suffix);
        if (std::FILE* file = std::fopen(temporary.c_str(), "wbx"))
            return file;
        if (errno != EEXIST)
            Fail(FailureCode::CannotCreate, Quote(target) + ": " + Reason(errno));
    }
    Fail(FailureCode::CannotCreate, Quote(target) + ": no free temporary name beside it");
}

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
        Fail(FailureCode::FolderNotFound, Quote(folder));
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
        Fail(refused, Quote(target) + ": " + Reason(errno));
    std::fclose(probe);
}

// A writer of path: written beside it, so the file changes only at Close. An
// append starts from a copy of what source holds, and closes source. A file that
// may not be written fails with refused.
std::unique_ptr<TextStream> Writer(const fs::path& path, StreamMode mode, std::FILE* source, FailureCode refused)
{
    const fs::path target = WriteTarget(path);
    fs::path temporary;
    std::FILE* file = nullptr;
    try {
        RequireWritable(target, refused);
        file = CreateTemporary(target, temporary);
    } catch (...) {
        if (source)
            std::fclose(source);
        throw;
    }
    auto stream = std::make_unique<FileTextStream>(file, mode, target, temporary);
    if (source) {
        auto block = std::make_unique_for_overwrite<char[]>(kBlockSize);
        bool copied = true;
        std::size_t count;
        while (copied && (count = std::fread(block.get(), 1, kBlockSize, source)) > 0)
            copied = std::fwrite(block.get(), 1, count, file) == count;
        copied = copied && !std::ferror(source);
        std::fclose(source);
        if (!copied)
            Fail(FailureCode::CannotOpen, Quote(path) + ": its contents could not be copied");
    }
    return stream;
}

} // namespace

std::unique_ptr<TextStream> OpenTextFile(const std::string& pathText, StreamMode mode)
{
    if (pathText.empty())
        Fail(FailureCode::PathEmpty);
    const fs::path path(pathText);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        RequireFolderOf(path);
        Fail(FailureCode::FileNotFound, Quote(path));
    }
    if (error)
        Fail(FailureCode::CannotOpen, Quote(path) + ": " + error.message());
    if (fs::is_directory(status))
        Fail(FailureCode::NotAFile, Quote(path));
    // Replacing a device or a pipe by a plain file would be no write at all.
    if (mode != StreamMode::Read && !fs::is_regular_file(status))
        Fail(FailureCode::CannotOpen, Quote(path) + ": not a plain file");

    std::FILE* source = nullptr;
    if (mode != StreamMode::Write) {
        source = std::fopen(path.c_str(), "rb");
        if (!source)
            Fail(FailureCode::CannotOpen, Quote(path) + ": " + Reason(errno));
    }
    if (mode == StreamMode::Read)
        return std::make_unique<FileTextStream>(source, mode, path, fs::path());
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
        Fail(FailureCode::CannotCreate, Quote(path) + ": " + error.message());
    else if (fs::is_directory(status))
        Fail(FailureCode::NotAFile, Quote(path));
    else if (!fs::is_regular_file(status))
        Fail(FailureCode::CannotCreate, Quote(path) + ": not a plain file");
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
