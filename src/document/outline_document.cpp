#include "document/outline_document.h"

#include "treefile/mod_tv.h"

namespace ramure {

bool OutlineDocument::Execute(std::unique_ptr<OutlineCommand> command, FileError* failure)
{
    return history_.Push(tree_, std::move(command), failure);
}

void OutlineDocument::New()
{
    tree_.Nodes().Clear();
    path_.clear();
    history_.Clear();
}

std::int32_t OutlineDocument::Load(const std::string& path, FileError& error)
{
    // Into a tree of its own: only a complete load replaces the outline, so a bad line
    // never leaves half a file where the author's outline was.
    TreeControl loaded;
    if (const std::int32_t number = MOD_tv::LoadTree(loaded, path, &error); number != 0)
        return number;
    tree_.SwapNodes(loaded);
    path_ = path;
    history_.Clear();
    return 0;
}

std::int32_t OutlineDocument::Save(const std::string& path, FileError& error)
{
    if (const std::int32_t number = MOD_tv::SaveTree(tree_, path, &error); number != 0)
        return number;
    path_ = path;
    history_.SetClean();
    return 0;
}

void OutlineDocument::Adopt(TreeControl& tree, const std::string& path)
{
    tree_.SwapNodes(tree);
    path_ = path;
    history_.Clear();
    history_.ForgetClean();
}

} // namespace ramure
