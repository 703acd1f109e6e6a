#pragma once
// The text a writer makes of an outline, whole in memory or passed on to a stream a block
// at a time: a writer of a million nodes then holds a block, not its whole output.

#include <string>
#include <string_view>

namespace ramure {

class TextStream;

class OutlineText {
public:
    // Keeps all the text, for Take.
    OutlineText() = default;
    // Passes the text on to stream as its lines (TextStream::WriteBytesAsLines).
    explicit OutlineText(TextStream& stream) : stream_(&stream) {}
    OutlineText(const OutlineText&) = delete;
    OutlineText& operator=(const OutlineText&) = delete;

    // Where the writer appends its text.
    std::string& Out() noexcept { return text_; }
    OutlineText& operator+=(std::string_view more)
    {
        text_ += more;
        return *this;
    }
    OutlineText& operator+=(char more)
    {
        text_ += more;
        return *this;
    }
    // Passes the text on once a block of it is waiting; for a writer to call after each item.
    void Pass()
    {
        if (stream_ && text_.size() >= kBlock)
            PassAll();
    }
    // Passes all the text on, and ends a last line that ends without "\n".
    void Finish();
    // All the text, for a text that keeps it.
    std::string Take() { return std::move(text_); }

private:
    static constexpr std::size_t kBlock = std::size_t{1} << 18;
    void PassAll();

    TextStream* stream_ = nullptr;
    std::string text_;
};

} // namespace ramure
