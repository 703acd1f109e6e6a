// The text stream reader on any bytes, arriving in pieces of any size, and the writer
// on any text: lines come out as the bytes hold them, every byte survives a read and a
// write, a line the code page cannot hold is refused, and a refused write keeps the target.
//
// The first input byte chooses the piece sizes and whether the rest is read as a file
// or written as program text.

#include "fuzz_checks.h"
#include "platform/code_page.h"
#include "platform/failures.h"
#include "platform/text_stream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace ramure;
using namespace ramure::fuzzing;

namespace {

// A source that hands its bytes over in pieces of the sizes given, in turn, as a slow
// device or a pipe does: lines then span the reads at every place.
class PieceReader final : public TextStream {
public:
    PieceReader(std::string bytes, std::vector<std::size_t> pieces)
        : TextStream(StreamMode::Read), bytes_(std::move(bytes)), pieces_(std::move(pieces))
    {
    }
    ~PieceReader() override { AbandonIfOpen(); }

protected:
    std::size_t ReadBytes(char* buffer, std::size_t size) override
    {
        const std::size_t piece = pieces_[turn_++ % pieces_.size()];
        const std::size_t count = std::min({size, piece, bytes_.size() - offset_});
        std::memcpy(buffer, bytes_.data() + offset_, count);
        offset_ += count;
        return count;
    }
    void WriteBytes(std::string_view) override { RAMURE_REQUIRE(!"a reader never writes"); }
    void Commit() override {}
    void Abandon() noexcept override {}

private:
    std::string bytes_;
    std::vector<std::size_t> pieces_;
    std::size_t offset_ = 0;
    std::size_t turn_ = 0;
};

// Piece sizes from the choice byte: 1 to 8 bytes, or whole blocks.
std::vector<std::size_t> Pieces(std::uint8_t choice)
{
    if ((choice & 0x0F) == 0)
        return {std::size_t{1} << 20};
    return {1u + (choice & 0x07u), 1u + ((choice >> 4) & 0x07u), 1u};
}

std::vector<std::string> ReadAll(TextStream& stream)
{
    std::vector<std::string> lines;
    std::string reused;
    bool alternate = false;
    while (!stream.AtEndOfStream()) {
        // Both forms of ReadLine read the same lines.
        if ((alternate = !alternate))
            lines.push_back(stream.ReadLine());
        else {
            stream.ReadLine(reused);
            lines.push_back(reused);
        }
    }
    bool pastEnd = false;
    try {
        stream.ReadLine();
    } catch (const Failure& failure) {
        pastEnd = failure.Number() == static_cast<std::int32_t>(FailureCode::ReadPastEnd);
    }
    RAMURE_REQUIRE(pastEnd);
    stream.Close();
    RAMURE_REQUIRE(!stream.IsOpen());
    return lines;
}

// Bytes read as a file: each line is the code page's reading of its bytes.
void ReadAsFile(std::uint8_t choice, const std::string& bytes)
{
    PieceReader reader(bytes, Pieces(choice));
    const std::vector<std::string> lines = ReadAll(reader);
    const std::vector<std::string_view> raw = RawLines(bytes);
    RAMURE_REQUIRE(lines.size() == raw.size());
    std::string back;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        back.clear();
        RAMURE_REQUIRE(AppendToCodePage(lines[i], back));
        RAMURE_REQUIRE(back == raw[i]);
    }
    auto whole = MemoryReader(bytes);
    RAMURE_REQUIRE(ReadAll(*whole) == lines);
}

// The character at the front of utf8, taken off it; false for anything that is not
// the shortest encoding of a Unicode scalar value.
bool TakeCharacter(std::string_view& utf8, char32_t& character)
{
    const auto lead = static_cast<unsigned char>(utf8[0]);
    std::size_t length = 1;
    char32_t least = 0;
    if (lead < 0x80) {
        character = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, least = 0x80, character = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, least = 0x800, character = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, least = 0x10000, character = lead & 0x07u;
    } else {
        return false;
    }
    if (utf8.size() < length)
        return false;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(utf8[k]);
        if ((next & 0xC0) != 0x80)
            return false;
        character = character << 6 | (next & 0x3Fu);
    }
    utf8.remove_prefix(length);
    return character >= least && character <= 0x10FFFF && (character < 0xD800 || character > 0xDFFF);
}

// The byte of each character the code page holds, built from its readings of the
// 256 bytes; a code page that maps two bytes to one character breaks here.
const std::map<char32_t, char>& ByteOfCharacter()
{
    static const std::map<char32_t, char> table = [] {
        std::map<char32_t, char> built;
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            const std::string decoded = FromCodePage(std::string_view(&c, 1));
            std::string_view rest = decoded;
            char32_t character;
            RAMURE_REQUIRE(TakeCharacter(rest, character) && rest.empty());
            RAMURE_REQUIRE(built.emplace(character, c).second);
        }
        return built;
    }();
    return table;
}

// The bytes the code page gives a line, or false when it has none for some character.
bool Encode(std::string_view utf8, std::string& bytes)
{
    const auto& table = ByteOfCharacter();
    while (!utf8.empty()) {
        char32_t character;
        if (!TakeCharacter(utf8, character))
            return false;
        const auto found = table.find(character);
        RAMURE_REQUIRE((found != table.end()) == CodePageHolds(character));
        if (found == table.end())
            return false;
        bytes += found->second;
    }
    return true;
}

// Bytes taken as program text, one line per LF, written to a memory target.
void WriteAsText(std::uint8_t choice, const std::string& text)
{
    std::vector<std::string_view> lines;
    for (std::string_view rest = text;;) {
        const std::size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }

    std::string target = "<kept>";
    auto writer = MemoryWriter(target);
    std::string expected;
    bool allWritten = true;
    for (std::string_view line : lines) {
        std::string bytes;
        const bool encodable = Encode(line, bytes);
        bool written = true;
        try {
            writer->WriteLine(line);
        } catch (const Failure& failure) {
            written = false;
            RAMURE_REQUIRE(failure.Number() == static_cast<std::int32_t>(FailureCode::TextNotInCodePage));
        }
        RAMURE_REQUIRE(written == encodable);
        allWritten = allWritten && written;
        expected += bytes + "\r\n";
    }

    bool closed = true;
    try {
        writer->Close();
    } catch (const Failure&) {
        closed = false;
    }
    RAMURE_REQUIRE(closed == allWritten);
    if (!allWritten) {
        RAMURE_REQUIRE(target == "<kept>");
        return;
    }
    RAMURE_REQUIRE(target == expected);
    PieceReader reader(target, Pieces(choice));
    const std::vector<std::string> back = ReadAll(reader);
    RAMURE_REQUIRE(back.size() == lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        RAMURE_REQUIRE(back[i] == lines[i]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (choice & 0x80)
        WriteAsText(choice, rest);
    else
        ReadAsFile(choice, rest);
    return 0;
}
