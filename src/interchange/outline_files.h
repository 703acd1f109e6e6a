#pragma once
// Outline files of every format, the tree file's included: how File, Import... and File,
// Export As... and ramure-cli's convert read and write them. A tree file goes to and from
// the tree by MOD_tv; the other formats through their readers and writers.

#include "interchange/outline_formats.h"
#include "interchange/outline_items.h"
#include "outline/tree_control.h"
#include "platform/failures.h"

#include <cstdint>
#include <string>

namespace ramure {

class TextStream;

// Reads stream, in format, into tree in place of its nodes, and closes it when it succeeds.
// A tree file loads as MOD_tv::LoadTreeFrom loads it, keys and images included; another
// format is read as ReadOutlineFrom reads it (options.lossy replacing what a tree file
// cannot hold, each change told in report) and its items added as BuildOutline adds them;
// one that holds no entry fails with OutlineHoldsNoList and leaves tree as it was.
// Gives 0, or the number of the failure, which error tells with the line it names; tree
// then holds what the load left, so a load that must not spoil a tree takes a tree of its
// own.
std::int32_t LoadOutlineFrom(TreeControl& tree, TextStream& stream, OutlineFormat format,
                             const ReadOptions& options, FileError& error, OutlineReport* report = nullptr);
// The same on the file at path, which a failure to open leaves tree as it was.
std::int32_t LoadOutline(TreeControl& tree, const std::string& path, OutlineFormat format,
                         const ReadOptions& options, FileError& error, OutlineReport* report = nullptr);

// The outline of the file at path, in format, for adding to another tree: a tree file is
// loaded into a tree of its own, as LoadOutline loads it, and its nodes taken with their
// keys and images; another format is read as ReadOutlineFrom reads it, and fails with
// OutlineHoldsNoList when it holds no entry. Gives 0, or the number of the failure, which
// error tells; outline is then empty.
std::int32_t ReadOutlineFile(const std::string& path, OutlineFormat format, const ReadOptions& options,
                             Outline& outline, FileError& error, OutlineReport* report = nullptr);

// Writes tree in format to stream and closes it, which makes a created file final: a tree
// file as MOD_tv::SaveTreeTo saves it, another format as WriteOutlineTo writes the tree's
// outline. Gives 0, or the number of the failure, which error tells; the stream then stays
// open, and dropping it keeps the file that was there.
std::int32_t SaveOutlineTo(TreeControl& tree, TextStream& stream, OutlineFormat format, FileError& error);
// The same into the file at path, created, or replaced only once all is written.
std::int32_t SaveOutline(TreeControl& tree, const std::string& path, OutlineFormat format, FileError& error);

} // namespace ramure
