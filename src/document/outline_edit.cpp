/*
 * Makes edits on the tree and, once one has succeeded, logs a closure that takes it back. The
 * closures hold paths and copied values, no Node handles, and look their nodes up when they run.
 * What an edit overwrites or destroys is therefore read before it, while paths are read after it,
 * when they describe the tree its reverse will meet. FitImagesToShape and SetExpanded do their
 * work through Change, which compares values before and after.
 */
#include "document/outline_edit.h"

#include "dragdrop/mod_dragdroptv.h"
#include "interchange/outline_items.h"
#include "platform/failures.h"

namespace ramure {

namespace {

// The last step of a path is the node's row, so {2, 0} gives {2}. The path must not be empty.
NodePath ParentPath(NodePath path)
{
    path.pop_back();
    return path;
}

// The reverse of an addition: the subtree at path goes.
std::function<void(TreeControl&)> RemoveAt(NodePath path)
{
    return [path = std::move(path)](TreeControl& tree) { tree.Nodes().Remove(NodeAt(tree, path).Index()); };
}

} // namespace

void ChangeLog::Reverse(TreeControl& tree) const
{
    for (auto reverse = reverses_.rbegin(); reverse != reverses_.rend(); ++reverse)
        (*reverse)(tree);
}

Node OutlineEdit::Insert(const Node& parent, std::int32_t row, std::string_view key, std::string_view text,
                         std::optional<std::int32_t> image, std::optional<std::int32_t> selectedImage)
{
    // A failure here leaves before the log is touched, so no reverse is kept for a node that was
    // never added.
    const Node added = Nodes().Insert(parent, row, key, text, image, selectedImage);
    log_.Add(RemoveAt(PathOf(added)));
    return added;
}

Node OutlineEdit::Add(const Node& parent, std::string_view key, std::string_view text,
                      std::optional<std::int32_t> image, std::optional<std::int32_t> selectedImage)
{
    const Node added = parent.IsEmpty() ? Nodes().Add({}, {}, key, text, image, selectedImage)
                                        : Nodes().Add(parent, RelationshipChild, key, text, image, selectedImage);
    log_.Add(RemoveAt(PathOf(added)));
    return added;
}

Node OutlineEdit::InsertCopy(const Node& parent, std::int32_t row, const SubtreeCopy& subtree,
                             const std::function<std::string(const std::string& key)>& keyOf)
{
    const Node top = InsertSubtree(tree_, parent, row, subtree, keyOf);
    // One entry for the top is enough: removing it takes the copied nodes below along.
    log_.Add(RemoveAt(PathOf(top)));
    return top;
}

std::vector<Node> OutlineEdit::AddOutline(const Node& parent, const Outline& outline)
{
    std::vector<Node> tops = BuildOutline(tree_, parent, outline);
    // Tops logged at rows 3 and 4 are removed as 4, then 3; the other way round, removing 3 would
    // shift the second to row 3 and its path would miss it.
    for (const Node& top : tops)
        log_.Add(RemoveAt(PathOf(top)));
    return tops;
}

void OutlineEdit::Remove(const Node& node)
{
    // Path and copy must be taken before the removal, after which node names nothing to read them
    // from.
    NodePath path = PathOf(node);
    SubtreeCopy subtree = CopySubtree(node);
    Nodes().Remove(node.Index());
    log_.Add([path = std::move(path), subtree = std::move(subtree)](TreeControl& tree) {
        // Keys go back unchanged, and the last step of the path is the row to return to.
        InsertSubtree(tree, NodeAt(tree, ParentPath(path)), path.back(), subtree,
                      [](const std::string& key) { return key; });
    });
}

namespace {

// The reverse of a move: the subtree now at to goes back to row among the children of the
// node at fromParent, and its nodes get back what the move changed of them.
std::function<void(TreeControl&)> MoveBack(NodePath to, NodePath fromParent, std::int32_t row,
                                           std::vector<MovedNode> before)
{
    return [=](TreeControl& tree) {
        GiveBack(tree.Nodes().Move(NodeAt(tree, to).Index(), NodeAt(tree, fromParent), row), before);
    };
}

} // namespace

Node OutlineEdit::Move(const Node& node, const Node& parent, std::optional<std::int32_t> row, bool keepState)
{
    std::vector<MovedNode> before = MovedNodesOf(node);
    const std::int32_t fromRow = node.Row();
    const Node oldParent = node.Parent();
    const Node moved = Nodes().Move(node.Index(), parent, row);
    if (keepState)
        GiveBack(moved, before);
    // The old parent's path is read after the move, which may have shifted it: a child of root 2
    // moved to root row 0 leaves its parent at {3}, where the reverse must look.
    log_.Add(MoveBack(PathOf(moved), PathOf(oldParent), fromRow, std::move(before)));
    return moved;
}

Node OutlineEdit::MoveOnto(const Node& dragged, const Node& target)
{
    std::vector<MovedNode> before = MovedNodesOf(dragged);
    const std::int32_t fromRow = dragged.Row();
    const Node oldParent = dragged.Parent();
    FileError error;
    if (!MoveNode(tree_, dragged, target, error)) {
        // Without an error number the move was merely refused: the caller gets an empty node and
        // nothing is logged.
        if (error.number != 0)
            throw Failure(error.number, error.description);
        return {};
    }
    // The target is no node of the moved subtree: its handle still names it.
    const Node moved = target.ChildAt(target.Children() - 1);
    log_.Add(MoveBack(PathOf(moved), PathOf(oldParent), fromRow, std::move(before)));
    return moved;
}

void OutlineEdit::Change(const Node& node, const std::function<void(const Node&)>& change)
{
    const NodeValues before = ValuesOf(node);
    // Runs on success and on failure alike: if change sets the text and then has its key refused,
    // the new text stays and its reverse is logged before the failure goes on.
    const auto logIfChanged = [&] {
        if (ValuesOf(node) != before)
            log_.Add([path = PathOf(node), before](TreeControl& tree) { ApplyValues(NodeAt(tree, path), before); });
    };
    try {
        change(node);
    } catch (const Failure&) {
        logIfChanged();
        throw;
    }
    logIfChanged();
}

void OutlineEdit::FitImagesToShape(const Node& node)
{
    if (node.IsEmpty())
        return;
    // A root counts as a folder even with no children. Only the main image is compared, so a page
    // picture that turns into a folder has its selected image replaced too, whatever it was.
    const bool folder = node.Parent().IsEmpty() || node.Children() > 0;
    if (folder && node.Image() == PageImage)
        Change(node, [](const Node& at) {
            at.SetImage(FolderImage);
            at.SetSelectedImage(FolderSelectedImage);
        });
    else if (!folder && node.Image() == FolderImage)
        Change(node, [](const Node& at) {
            at.SetImage(PageImage);
            at.SetSelectedImage(std::nullopt);
        });
}

void OutlineEdit::SetExpanded(const Node& node, bool expanded)
{
    if (node.Expanded() != expanded)
        Change(node, [expanded](const Node& at) { at.SetExpanded(expanded); });
}

} // namespace ramure
