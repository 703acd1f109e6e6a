/*
 * Moves trees and outlines between memory and files, with two routes. The tree file goes straight
 * between stream and tree through MOD_tv, while the other formats pass through an Outline, which
 * is read whole before a tree is touched and collected whole before a stream is written. The
 * functions that take a path open or create a stream and then work on that. Exceptions from
 * building or collecting are turned into the caller's error, whose number is also the result.
 */
#include "interchange/outline_files.h"

#include "files/fichiers.h"
#include "platform/text_stream.h"
#include "treefile/mod_tv.h"

#include <memory>

namespace ramure {

namespace {

// A file of another format may hold no entry at all (an OPML body, a JSON array or a text
// left empty): that is a failure, as the tree file it would become is one that nothing loads.
std::int32_t RefuseEmpty(const Outline& outline, FileError& error)
{
    // With entries present, error is left alone and its number returned, so this must follow a
    // read that has set error to zero.
    if (outline.empty())
        error = {static_cast<std::int32_t>(FailureCode::OutlineHoldsNoList),
                 std::string(DescribeFailure(FailureCode::OutlineHoldsNoList)) + ": it holds no outline entries", 0};
    return error.number;
}

} // namespace

std::int32_t LoadOutlineFrom(TreeControl& tree, TextStream& stream, OutlineFormat format,
                             const ReadOptions& options, FileError& error, OutlineReport* report)
{
    if (format == OutlineFormat::TreeFile)
        return MOD_tv::LoadTreeFrom(tree, stream, &error);
    Outline outline;
    // A failed read keeps its own error, because the check for entries, which would overwrite it,
    // runs only after a success. Both stand before the clearing below.
    if (ReadOutlineFrom(stream, format, options, outline, &error, report) != 0 || RefuseEmpty(outline, error) != 0)
        return error.number;
    try {
        BulkChange bulk(tree);
        // From here the old nodes are gone, so a failure while building leaves a partial tree.
        tree.Nodes().Clear();
        BuildOutline(tree, {}, outline);
    } catch (const OutlineFailure& failure) {
        // Caught apart from the rest so that the line it names reaches error.
        error = {failure.Number(), failure.Description(), failure.Line()};
    } catch (...) {
        error = CaughtFailure();
    }
    return error.number;
}

std::int32_t LoadOutline(TreeControl& tree, const std::string& path, OutlineFormat format,
                         const ReadOptions& options, FileError& error, OutlineReport* report)
{
    std::unique_ptr<TextStream> stream;
    if (Fichiers::OpenTextStream(path, stream, true, false, error) != 0)
        return error.number;
    return LoadOutlineFrom(tree, *stream, format, options, error, report);
}

std::int32_t ReadOutlineFile(const std::string& path, OutlineFormat format, const ReadOptions& options,
                             Outline& outline, FileError& error, OutlineReport* report)
{
    // Emptied before the file is opened, so a failed open does not leave the caller with earlier
    // entries.
    outline.clear();
    std::unique_ptr<TextStream> stream;
    if (Fichiers::OpenTextStream(path, stream, true, false, error) != 0)
        return error.number;
    if (format != OutlineFormat::TreeFile) {
        if (ReadOutlineFrom(*stream, format, options, outline, &error, report) == 0 && RefuseEmpty(outline, error) != 0)
            outline.clear();
        return error.number;
    }
    // MOD_tv loads into a tree, not an Outline, so a local one stands between.
    TreeControl tree;
    if (MOD_tv::LoadTreeFrom(tree, *stream, &error) != 0)
        return error.number;
    try {
        outline = CollectOutline(tree);
    } catch (...) {
        error = CaughtFailure();
    }
    return error.number;
}

std::int32_t SaveOutlineTo(TreeControl& tree, TextStream& stream, OutlineFormat format, FileError& error)
{
    if (format == OutlineFormat::TreeFile)
        return MOD_tv::SaveTreeTo(tree, stream, &error);
    Outline outline;
    try {
        // Collected before anything is written, and only with the parts the format can hold.
        outline = CollectOutline(tree, PartsWritten(format));
    } catch (...) {
        error = CaughtFailure();
        return error.number;
    }
    return WriteOutlineTo(outline, format, stream, &error);
}

std::int32_t SaveOutline(TreeControl& tree, const std::string& path, OutlineFormat format, FileError& error)
{
    std::unique_ptr<TextStream> stream;
    if (Fichiers::CreateTextStream(path, stream, error) != 0)
        return error.number;
    return SaveOutlineTo(tree, *stream, format, error);
}

} // namespace ramure
