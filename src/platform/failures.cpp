/*
 * Turns failure codes into exceptions, and caught exceptions back into plain records. Fail throws
 * a Failure built from a code's fixed text, with a detail after it if the caller has one, which
 * Quote can prepare. CaughtFailure, called from a handler, reduces whatever was thrown to a
 * number, a description and a line. EscapeControlBytes stands apart from this path: nothing here
 * calls it, so a description travels with its raw bytes until code that shows it, such as the
 * failure box, escapes them.
 */
#include "platform/failures.h"

#include <new>

namespace ramure {

// Each result is a string literal, which lives as long as the program: a caller may keep the
// pointer and must not free it.
const char* DescribeFailure(FailureCode code)
{
    // Without a default label, a compiler that checks switches over enums can report a code added
    // without its text.
    switch (code) {
    case FailureCode::EmptyHandle: return "No node is given";
    case FailureCode::NodeRemoved: return "The node is no longer in the tree";
    case FailureCode::KeyInUse: return "Another node already has this key";
    case FailureCode::RelativeNotFound: return "No node has the relative key";
    case FailureCode::RelationshipNotSupported: return "This relationship is not supported";
    case FailureCode::KeyNotFound: return "No node has this key";
    case FailureCode::EmptyKey: return "An empty key names no node";
    case FailureCode::IndexOutOfRange: return "No node has this index";
    case FailureCode::RelativeNotInTree: return "The relative node belongs to another tree";
    case FailureCode::TreeTooLarge: return "The tree cannot hold more nodes";
    case FailureCode::MoveIntoOwnSubtree: return "A node cannot move below itself";
    case FailureCode::KeyRepeatedTooOften: return "Too many entries with the same URL and message";
    case FailureCode::PathEmpty: return "No file name is given";
    case FailureCode::FileNotFound: return "The file does not exist";
    case FailureCode::CannotOpen: return "The file cannot be opened";
    case FailureCode::CannotCreate: return "The file cannot be created";
    case FailureCode::CannotWrite: return "The file cannot be written";
    case FailureCode::CannotRead: return "The file cannot be read";
    case FailureCode::CannotClose: return "The file cannot be closed";
    case FailureCode::ReadPastEnd: return "Nothing is left to read";
    case FailureCode::StreamClosed: return "The file is already closed";
    case FailureCode::NotAFile: return "The path names a folder, not a file";
    case FailureCode::DialogFailed: return "The file dialog failed";
    case FailureCode::FolderNotFound: return "The folder does not exist";
    case FailureCode::WrongStreamMode: return "The file is not open for this";
    case FailureCode::TextNotInCodePage: return "The text holds a character the file cannot hold";
    case FailureCode::NotEnoughMemory: return "There is not enough memory";
    case FailureCode::UnexpectedFailure: return "An unexpected failure occurred";
    case FailureCode::TextNotUtf8: return "The text is not valid UTF-8";
    case FailureCode::LineTooFewFields: return "The line has fewer than five fields";
    case FailureCode::EmptyTreeFile: return "The file holds no line";
    case FailureCode::BadImageNumber: return "The image number is not a number";
    case FailureCode::UnknownParent: return "No earlier line has the parent key";
    case FailureCode::DuplicateKey: return "An earlier line already has this key";
    case FailureCode::ImageOutOfRange: return "The image number is out of range";
    case FailureCode::KeysMeetInFile:
        return "Two keys would be the same in the file, which writes every \"\\\" as \"/\"";
    case FailureCode::ListKeyInUse: return "The list already holds a record under this key";
    case FailureCode::ListPositionOutOfRange: return "The list has no record at this position";
    case FailureCode::ListKeyNotFound: return "The list has no record under this key";
    case FailureCode::KeyHasNoUrl: return "The key has no URL part";
    case FailureCode::NodeCountOverflow: return "The node counter cannot go higher";
    case FailureCode::MoveParentMissing: return "A moved node's parent would not exist";
    case FailureCode::MoveNodeNotInTree: return "The dragged node is not in this tree";
    case FailureCode::OutlineNotReadable: return "The file is not well-formed";
    case FailureCode::OutlineHoldsNoList: return "The file holds no list";
    case FailureCode::OutlineBadIndent: return "The line is indented deeper than one level below the line before";
    case FailureCode::OutlineBadField: return "A field has the wrong type";
    case FailureCode::OutlineElementNotFound: return "No element has this id";
    case FailureCode::OutlineTooDeep: return "The file nests deeper than a reader goes";
    }
    // Reached by a number cast to FailureCode that matches no enumerator, such as 6002, which the
    // enum skips.
    return "Unknown failure";
}

Failure::Failure(FailureCode code)
    : Failure(code, DescribeFailure(code))
{
}

Failure::Failure(FailureCode code, const std::string& description)
    : Failure(static_cast<std::int32_t>(code), description)
{
}

// The other two constructors end here, so number_ and the text are set in one place. The base
// class keeps its own copy of description, which may therefore be a temporary.
Failure::Failure(std::int32_t number, const std::string& description)
    : std::runtime_error(description), number_(number)
{
}

std::string EscapeControlBytes(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Gives 0 past the end of text, which fails every comparison below, so a sequence cut
        // short at the end is copied as it stands instead of being read beyond the view.
        const auto next = [&](std::size_t ahead) {
            return i + ahead < text.size() ? static_cast<unsigned char>(text[i + ahead]) : 0;
        };
        if (byte < 0x20 || byte == 0x7F) {
            escaped += "\\x";
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xF];
        } else if (byte == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) {
            // A C1 control: one character, written as its code point.
            escaped += "\\u00";
            escaped += kHex[next(1) >> 4];
            escaped += kHex[next(1) & 0xF];
            // Skips the second byte, already written as part of the escape; the loop's own ++i
            // passes the first.
            i += 1;
        } else if (byte == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) {
            // The line and paragraph separators, which end a line as LF does.
            escaped += next(2) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            escaped += text[i];
        }
    }
    return escaped;
}

std::string Quote(std::string_view text, std::size_t shown)
{
    if (text.size() <= shown)
        return "\"" + std::string(text) + "\"";
    // text is longer than shown here, so text[cut] is a valid byte: the first one left out. While
    // it is a UTF-8 continuation byte (10xxxxxx), the cut would split a character and moves back.
    // For the bytes 6E C3 A9 with shown 2, text[2] is A9, so cut drops to 1 and only "n" stays
    // before the dots.
    std::size_t cut = shown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return "\"" + std::string(text.substr(0, cut)) + "...\"";
}

void Fail(FailureCode code)
{
    throw Failure(code);
}

void Fail(FailureCode code, const std::string& detail)
{
    throw Failure(code, std::string(DescribeFailure(code)) + ": " + detail);
}

// Rethrows the current exception to sort it by type. With no exception being handled, the bare
// throw ends the program, hence the rule to call it only inside a catch.
FileError CaughtFailure(std::int32_t line) noexcept
{
    FileError error;
    error.line = line;
    try {
        // Two levels, because copying a description may itself throw: a handler's exception is not
        // caught by its sibling handlers, only by the outer try, and one that escaped this
        // noexcept function would end the program.
        try {
            throw;
        } catch (const Failure& failure) {
            // The number is set before the description, here and in the handlers below, so that it
            // survives if the text cannot be allocated.
            error.number = failure.Number();
            error.description = failure.Description();
        } catch (const std::bad_alloc&) {
            error.number = static_cast<std::int32_t>(FailureCode::NotEnoughMemory);
            error.description = DescribeFailure(FailureCode::NotEnoughMemory);
        } catch (...) {
            error.number = static_cast<std::int32_t>(FailureCode::UnexpectedFailure);
            error.description = DescribeFailure(FailureCode::UnexpectedFailure);
        }
    } catch (...) {
        // The description could not be built for want of memory; the number still tells.
        if (error.number == 0)
            error.number = static_cast<std::int32_t>(FailureCode::NotEnoughMemory);
    }
    return error;
}

} // namespace ramure
