#include "document/outline_document.h"

#include "treefile/mod_tv.h"

#include <system_error>

namespace ramure {

bool OutlineDocument::Execute(std::unique_ptr<OutlineCommand> command, FileError* failure)
{
    return history_.Push(tree_, std::move(command), failure);
}

void OutlineDocument::New()
{
    tree_.Nodes().Clear();
    path_.clear();
    stamp_.reset();
    history_.Clear();
}

std::int32_t OutlineDocument::Load(const std::string& path, FileError& error)
{
    // Into a tree of its own: only a complete load replaces the outline, so a bad line
    // never leaves half a file where the author's outline was.
    TreeControl loaded;
    // Taken before the read: a write that comes during it makes the file differ, never
    // the outline unknowingly older than the file.
    std::optional<FileStamp> stamp = StampOf(path);
    if (const std::int32_t number = MOD_tv::LoadTree(loaded, path, &error); number != 0)
        return number;
    tree_.SwapNodes(loaded);
    path_ = path;
    stamp_ = stamp;
    history_.Clear();
    return 0;
}

std::int32_t OutlineDocument::Save(const std::string& path, FileError& error)
{
    if (const std::int32_t number = MOD_tv::SaveTree(tree_, path, &error); number != 0)
        return number;
    path_ = path;
    stamp_ = StampOf(path);
    history_.SetClean();
    return 0;
}

void OutlineDocument::Adopt(TreeControl& tree, const std::string& path)
{
    tree_.SwapNodes(tree);
    path_ = path;
    stamp_ = StampOf(path);
    history_.Clear();
    history_.ForgetClean();
}

bool OutlineDocument::FileChangedOnDisk(const std::string& path) const
{
    if (path_.empty())
        return false;
    std::error_code failure;
    // The same file under another spelling ("./site.tv") is the document's file too.
    if (path != path_ && !std::filesystem::equivalent(path, path_, failure))
        return false;
    // A file there now where none was when the document last saw it is another's, too.
    const std::optional<FileStamp> now = StampOf(path_);
    return now && now != stamp_;
}

std::optional<OutlineDocument::FileStamp> OutlineDocument::StampOf(const std::string& path)
{
    std::error_code failure;
    FileStamp stamp;
    stamp.size = std::filesystem::file_size(path, failure);
    if (failure)
        return std::nullopt;
    stamp.written = std::filesystem::last_write_time(path, failure);
    if (failure)
        return std::nullopt;
    return stamp;
}

} // namespace ramure
