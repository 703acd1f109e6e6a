/*
 * Turns an English failure description into the window's language while leaving its detail alone.
 * FailureText asks DescribeFailure for the fixed text of the number, checks that the description
 * begins with it, and joins the translation to whatever follows. The table above it only marks
 * those texts for translation; the lookup itself doesn't read it, and
 * TranslatableFailureDescriptions hands it out. Both sides use the context "Failure", which has to
 * stay the same in the two places for a translation to be found.
 */
#include "qt/failure_text.h"

#include "platform/failures.h"
#include "qt/utf8_text.h"

#include <QCoreApplication>

namespace ramure {

namespace {

// DescribeFailure's texts, for lupdate to find; a test holds the list to DescribeFailure.
constexpr const char* kDescriptions[] = {
    QT_TRANSLATE_NOOP("Failure", "No node is given"),
    QT_TRANSLATE_NOOP("Failure", "The node is no longer in the tree"),
    QT_TRANSLATE_NOOP("Failure", "Another node already has this key"),
    QT_TRANSLATE_NOOP("Failure", "No node has the relative key"),
    QT_TRANSLATE_NOOP("Failure", "This relationship is not supported"),
    QT_TRANSLATE_NOOP("Failure", "No node has this key"),
    QT_TRANSLATE_NOOP("Failure", "An empty key names no node"),
    QT_TRANSLATE_NOOP("Failure", "No node has this index"),
    QT_TRANSLATE_NOOP("Failure", "The relative node belongs to another tree"),
    QT_TRANSLATE_NOOP("Failure", "The tree cannot hold more nodes"),
    QT_TRANSLATE_NOOP("Failure", "A node cannot move below itself"),
    QT_TRANSLATE_NOOP("Failure", "Too many entries with the same URL and message"),
    QT_TRANSLATE_NOOP("Failure", "No file name is given"),
    QT_TRANSLATE_NOOP("Failure", "The file does not exist"),
    QT_TRANSLATE_NOOP("Failure", "The file cannot be opened"),
    QT_TRANSLATE_NOOP("Failure", "The file cannot be created"),
    QT_TRANSLATE_NOOP("Failure", "The file cannot be written"),
    QT_TRANSLATE_NOOP("Failure", "The file cannot be read"),
    QT_TRANSLATE_NOOP("Failure", "The file cannot be closed"),
    QT_TRANSLATE_NOOP("Failure", "Nothing is left to read"),
    QT_TRANSLATE_NOOP("Failure", "The file is already closed"),
    QT_TRANSLATE_NOOP("Failure", "The path names a folder, not a file"),
    QT_TRANSLATE_NOOP("Failure", "The file dialog failed"),
    QT_TRANSLATE_NOOP("Failure", "The folder does not exist"),
    QT_TRANSLATE_NOOP("Failure", "The file is not open for this"),
    QT_TRANSLATE_NOOP("Failure", "The text holds a character the file cannot hold"),
    QT_TRANSLATE_NOOP("Failure", "There is not enough memory"),
    QT_TRANSLATE_NOOP("Failure", "An unexpected failure occurred"),
    QT_TRANSLATE_NOOP("Failure", "The text is not valid UTF-8"),
    QT_TRANSLATE_NOOP("Failure", "The line has fewer than five fields"),
    QT_TRANSLATE_NOOP("Failure", "The file holds no line"),
    QT_TRANSLATE_NOOP("Failure", "The image number is not a number"),
    QT_TRANSLATE_NOOP("Failure", "No earlier line has the parent key"),
    QT_TRANSLATE_NOOP("Failure", "An earlier line already has this key"),
    QT_TRANSLATE_NOOP("Failure", "The image number is out of range"),
    QT_TRANSLATE_NOOP("Failure", "Two keys would be the same in the file, which writes every \"\\\" as \"/\""),
    QT_TRANSLATE_NOOP("Failure", "The list already holds a record under this key"),
    QT_TRANSLATE_NOOP("Failure", "The list has no record at this position"),
    QT_TRANSLATE_NOOP("Failure", "The list has no record under this key"),
    QT_TRANSLATE_NOOP("Failure", "The key has no URL part"),
    QT_TRANSLATE_NOOP("Failure", "The node counter cannot go higher"),
    QT_TRANSLATE_NOOP("Failure", "A moved node's parent would not exist"),
    QT_TRANSLATE_NOOP("Failure", "The dragged node is not in this tree"),
    QT_TRANSLATE_NOOP("Failure", "The file is not well-formed"),
    QT_TRANSLATE_NOOP("Failure", "The file holds no list"),
    QT_TRANSLATE_NOOP("Failure", "The line is indented deeper than one level below the line before"),
    QT_TRANSLATE_NOOP("Failure", "A field has the wrong type"),
    QT_TRANSLATE_NOOP("Failure", "No element has this id"),
    QT_TRANSLATE_NOOP("Failure", "The file nests deeper than a reader goes"),    QT_TRANSLATE_NOOP("Failure", "Unknown failure"),
};

} // namespace

// With the fixed text "The file does not exist" and the description "The file does not exist:
// a.tv", the rest is ": a.tv", and the result is the translated sentence followed by that same
// rest.
QString FailureText(std::int32_t number, const std::string& description)
{
    // The number is cast without a range check, so the text for an unlisted number is whatever
    // DescribeFailure gives.
    const char* fixed = DescribeFailure(static_cast<FailureCode>(number));
    const std::string_view given = description, start = fixed;
    // A matching start is not enough: the description must end there or go on with ": ". Otherwise
    // a longer sentence that merely begins with the same words would come out half translated.
    if (!given.starts_with(start) || (given.size() > start.size() && !given.substr(start.size()).starts_with(": ")))
        return FromUtf8(description);
    // Qt gives the source text back when it finds no translation, so the failure then shows in
    // English and not as a blank.
    return QCoreApplication::translate("Failure", fixed) + FromUtf8(given.substr(start.size()));
}

// The span views a constant array that lasts as long as the program, so callers may keep it.
std::span<const char* const> TranslatableFailureDescriptions() { return kDescriptions; }

} // namespace ramure
