#pragma once
// Every failure the system raises: its number and its description.
// Numbers are grouped by the layer that raises them; 0 is never a failure.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ramure {

enum class FailureCode : std::int32_t {
    // Tree control
    EmptyHandle = 1001,
    NodeRemoved = 1002,
    KeyInUse = 1003,
    RelativeNotFound = 1004,
    RelationshipNotSupported = 1005,
    KeyNotFound = 1006,
    EmptyKey = 1007,
    IndexOutOfRange = 1008,
    RelativeNotInTree = 1009,
    TreeTooLarge = 1010,
    MoveIntoOwnSubtree = 1011,
    KeyRepeatedTooOften = 1012,

    // Text files and dialogs
    PathEmpty = 2001,
    FileNotFound = 2002,
    CannotOpen = 2003,
    CannotCreate = 2004,
    CannotWrite = 2005,
    CannotRead = 2006,
    CannotClose = 2007,
    ReadPastEnd = 2008,
    StreamClosed = 2009,
    NotAFile = 2010,
    DialogFailed = 2011,
    FolderNotFound = 2012,
    WrongStreamMode = 2013,
    TextNotInCodePage = 2014,
    NotEnoughMemory = 2015,
    UnexpectedFailure = 2016,
    TextNotUtf8 = 2017,

    // Tree file
    LineTooFewFields = 3001,
    EmptyTreeFile = 3002,
    BadImageNumber = 3003,
    UnknownParent = 3004,
    DuplicateKey = 3005,
    ImageOutOfRange = 3006,
    KeysMeetInFile = 3007,

    // Captured node list
    ListKeyInUse = 4001,
    ListPositionOutOfRange = 4002,
    ListKeyNotFound = 4003,

    // Editor
    KeyHasNoUrl = 5001,
    NodeCountOverflow = 5002,

    // Subtree move
    MoveParentMissing = 6001,
    MoveNodeNotInTree = 6003,

    // Other outline formats
    OutlineNotReadable = 7001,
    OutlineHoldsNoList = 7002,
    OutlineBadIndent = 7003,
    OutlineBadField = 7004,
    OutlineElementNotFound = 7005,
    OutlineTooDeep = 7006,
};

// The fixed description of a failure code, in English; "Unknown failure" for a number
// that is no code.
const char* DescribeFailure(FailureCode code);

// A failure as it travels: a number and the description the user may see.
class Failure : public std::runtime_error {
public:
    // With the code's fixed description, or with one of the raiser's own.
    explicit Failure(FailureCode code);
    Failure(FailureCode code, const std::string& description);
    // A number from outside the codes, as a caught failure of another kind gets.
    Failure(std::int32_t number, const std::string& description);

    std::int32_t Number() const noexcept { return number_; }
    std::string Description() const { return what(); }

private:
    std::int32_t number_;
};

// The text with every control byte (below 0x20, and 0x7F) written as \xNN, and every
// UTF-8 character that a terminal obeys or breaks a line at, the C1 controls (U+0080 to
// U+009F) and the line and paragraph separators (U+2028, U+2029), as \uNNNN, one escape
// per character; hex in lowercase. Every other byte stays as it is, bytes that are no UTF-8
// too. A description quotes file contents and names, and a terminal or a message box must
// show those, not obey them.
std::string EscapeControlBytes(std::string_view text);

// A failure of a file operation as a caller reports it: number and description,
// and the 1-based line of the file concerned (0 when no line is).
struct FileError {
    std::int32_t number = 0;
    std::string description;
    std::int32_t line = 0;
};

// The exception being handled, as a FileError: a Failure keeps its number and
// description; anything else gets a number of its own. Call only inside a catch.
FileError CaughtFailure(std::int32_t line = 0) noexcept;

// text between double quotes, as a failure's detail names a key, a field or a path. A text
// longer than shown bytes is cut there, never inside a UTF-8 character, and ends in "...".
std::string Quote(std::string_view text, std::size_t shown = std::string_view::npos);

// Throws the Failure of code with its fixed description; the second adds ": " and detail.
[[noreturn]] void Fail(FailureCode code);
[[noreturn]] void Fail(FailureCode code, const std::string& detail);

} // namespace ramure
