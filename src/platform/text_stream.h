#pragma once
// Text streams: lines of UTF-8 text in the program, single-byte Windows-1252 with
// CR LF line ends outside (a reader also takes LF alone), or UTF-8 outside too where
// the stream is told so. A stream reads or writes
// large blocks, so a file of a million lines or a line of many megabytes is cheap.
//
// A stream that writes changes nothing outside until Close: a memory target is
// assigned at Close; a file is written as a new file in its target's folder, which
// Close flushes to disk and renames over the target. So the target holds its old
// bytes or all the new ones, whatever stops the program, a kill or a power cut
// included. A write that failed, or a stream dropped without Close, leaves the target
// as it was. Every failure is a Failure (platform/failures.h).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace ramure {

enum class StreamMode { Read, Write, Append };

// What a stream's bytes are outside: the code page (the default), or UTF-8.
enum class TextEncoding { CodePage, Utf8 };

class TextStream {
public:
    virtual ~TextStream() = default;
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;

    // Writes the text and CR LF. Fails on a character the code page lacks, and then
    // writes nothing of the line; after any failed write, Close keeps the old target.
    void WriteLine(std::string_view text);
    // Appends text and CR LF to bytes as WriteLine writes them in encoding, and fails as
    // it does, with bytes as they were. It touches no stream, so a writer's threads may
    // make their lines beforehand; WriteEncodedLines writes them.
    static void EncodeLine(std::string_view text, TextEncoding encoding, std::string& bytes);
    // Writes lines EncodeLine made in this stream's encoding, as WriteLine wrote each: the
    // blocks passed on end at the same lines. A failure sets failedLine, when given, to
    // the line of bytes (from 1) whose write failed, the line WriteLine would fail at.
    void WriteEncodedLines(std::string_view bytes, std::size_t* failedLine = nullptr);
    // The next line without its line end; fails when nothing is left to read.
    std::string ReadLine();
    // The same into line, reusing its storage: what a loop over a large file wants.
    void ReadLine(std::string& line);
    // True when nothing is left to read.
    bool AtEndOfStream();
    // For a reader: appends to bytes every byte not yet read, as the file holds it, line
    // ends and all, in any encoding. For a format read whole, one pass instead of a line
    // each.
    void ReadRemainingBytes(std::string& bytes);
    // For a writer: writes bytes as the lines they break into at each "\n", each ended by
    // CR LF, as WriteLine would write each of them in the code page; a line's bytes pass
    // unchanged, whatever their encoding. The last line, once bytes end without "\n",
    // goes on in the next call: FinishLine ends it.
    void WriteBytesAsLines(std::string_view bytes);
    // Ends with CR LF a line that WriteBytesAsLines left open; does nothing when none is.
    void FinishLine();
    // Appends the next most bytes to bytes as they stand outside, fewer only at the end:
    // no lines, no decoding, for a reader that splits the lines itself. Gives how many it
    // appended. A failure to read leaves in bytes all that came before it.
    std::size_t ReadSome(std::string& bytes, std::size_t most);
    // How many bytes are left to read, as far as the source knows; 0 when it cannot tell.
    std::size_t BytesLeft() noexcept { return blockEnd_ - blockStart_ + BytesLeftHint(); }
    // The encoding of the lines read or written from now on. A UTF-8 reader fails with
    // TextNotUtf8 on a line that is not UTF-8, once past that line; a UTF-8 writer
    // fails the same way on such a text and writes nothing of its line.
    void SetEncoding(TextEncoding encoding);
    TextEncoding Encoding() const noexcept { return encoding_; }
    // For a reader: passes over the UTF-8 byte-order mark (EF BB BF) when the unread
    // bytes start with it, and says whether they did. Meant for the start of a stream.
    bool SkipByteOrderMark();
    // For a writer: writes the byte-order mark, in any encoding.
    void WriteByteOrderMark();
    // Makes what was written final, or releases what was read. Fails a second time.
    void Close();

    // The mode the stream was opened in, and whether Close is still to come.
    StreamMode Mode() const noexcept { return mode_; }
    bool IsOpen() const noexcept { return open_; }

protected:
    explicit TextStream(StreamMode mode) : mode_(mode) {}

    // The byte source or target behind the stream. ReadBytes gives 0 at the end.
    virtual std::size_t ReadBytes(char* buffer, std::size_t size) = 0;
    // How many bytes ReadBytes has still to give, as far as the source knows: 0 when it
    // cannot tell. Only room is made from it.
    virtual std::size_t BytesLeftHint() noexcept { return 0; }
    virtual void WriteBytes(std::string_view bytes) = 0;
    // Makes the written bytes final (writer) or lets the source go (reader).
    virtual void Commit() = 0;
    // Drops everything written and lets the source or target go; never fails.
    virtual void Abandon() noexcept = 0;
    // For the destructor of every stream class: abandons a stream nobody closed.
    void AbandonIfOpen() noexcept;

private:
    void RequireOpen(StreamMode wanted) const;
    bool FillBuffer();
    void FlushBuffer();
    // Passes the bytes waiting on once they make a block.
    void WriteFullBlock();

    StreamMode mode_;
    TextEncoding encoding_ = TextEncoding::CodePage;
    bool open_ = true;
    bool writeFailed_ = false;
    std::unique_ptr<char[]> block_; // bytes read ahead
    std::size_t blockStart_ = 0;    // first unread byte of block_
    std::size_t blockEnd_ = 0;
    std::string pending_;           // a line that spans blocks, as bytes
    std::string output_;            // bytes not yet written
    bool lineOpen_ = false;         // WriteBytesAsLines ended in the middle of a line
};

// Opens the existing file at path (UTF-8). Write mode starts the file anew, append
// mode after its end; either way the file changes only at Close. Fails on an empty
// path, a missing file or folder, a folder, or a file that cannot be opened.
//
// A writer's new file has no name until Close where the file system allows it
// (O_TMPFILE), so a writer that is killed leaves nothing behind. Elsewhere it is the
// hidden ".NAME.<random>.tmp" beside the target, which a kill or a power cut before
// Close leaves (see RemoveTemporaryFilesOnSignals). The new file gets the mode of a
// plain new file (0666 less the umask), then the permissions of the file it replaces.
// Writing to a link replaces the file the link points to, not the link. Close
// succeeds once the rename has, even where the folder cannot be flushed to disk.
std::unique_ptr<TextStream> OpenTextFile(const std::string& path, StreamMode mode);
// A new, empty file at path, replacing any file there at Close.
std::unique_ptr<TextStream> CreateTextFile(const std::string& path);

// For a command-line program: from this call on, SIGINT and SIGTERM first remove the
// named temporary file of every writer still open, then end the process by the same
// signal, its default action. Installs the handlers of both signals in place of any
// other; a writer of an unnamed file needs none of this.
void RemoveTemporaryFilesOnSignals();

// For tests: true makes the writers opened from now on use a named temporary file, as
// on a file system without unnamed files; false, the default, uses unnamed files
// wherever they exist.
void UseNamedTemporaryFiles(bool named);

// Lines from bytes in memory.
std::unique_ptr<TextStream> MemoryReader(std::string bytes);
// Lines into target, which receives all the bytes at Close and nothing before.
std::unique_ptr<TextStream> MemoryWriter(std::string& target);

// The process's standard output and input, for the command line. Close flushes
// the output and leaves both open.
std::unique_ptr<TextStream> StandardOutput();
std::unique_ptr<TextStream> StandardInput();

} // namespace ramure
