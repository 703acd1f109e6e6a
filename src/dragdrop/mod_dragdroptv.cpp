#include "dragdrop/mod_dragdroptv.h"

#include "platform/failures.h"

#include <vector>

namespace ramure {

namespace {

// Appends the record of node, under its node key, and gives it.
const CLS_Node& AddRecord(CLS_Nodes& list, const Node& node, std::string parentKey)
{
    return *list.AddUnderKey(node.Text(), node.Index(), node.Tag(), std::move(parentKey), node.Key(), node.Image(),
                             node.SelectedImage().value_or(0));
}

// The pre-order walk of the capture, false when it meets target; failures pass to the
// caller. The walk leaves the subtree when its depth comes back to that of dragged.
bool Walk(const Node& dragged, const Node& target, CLS_Nodes& list)
{
    // The records of the nodes on the walk's path, by depth below dragged. A record stays
    // where it is while the list lives, so its parent key is read there.
    std::vector<const CLS_Node*> path{&AddRecord(list, dragged, {})};
    std::int32_t depth = 0;
    for (Node current = dragged;;) {
        current = NextInPreOrder(current, depth);
        if (current.IsEmpty() || depth <= 0)
            return true;
        if (current == target)
            return false;
        path.resize(static_cast<std::size_t>(depth));
        path.push_back(&AddRecord(list, current, path.back()->Key));
    }
}

// True when node lies below top.
bool LiesBelow(const Node& node, const Node& top)
{
    for (Node above = node.Parent(); !above.IsEmpty(); above = above.Parent())
        if (above == top)
            return true;
    return false;
}

} // namespace

bool CaptureSubtree(const Node& dragged, const Node& target, CLS_Nodes& list, FileError& error)
{
    try {
        return Walk(dragged, target, list);
    } catch (...) {
        error = CaughtFailure();
        return false;
    }
}

bool MoveNode(TreeControl& tree, const Node& dragged, const Node& target, FileError& error)
{
    NodeCollection& nodes = tree.Nodes();
    try {
        if (dragged.Index() == target.Index())
            return false; // onto itself
        if (LiesBelow(target, dragged))
            return false; // onto a node of its own subtree

        // The move goes by index and needs the target: both must be this tree's.
        if (!(nodes.Item(dragged.Index()) == dragged))
            Fail(FailureCode::MoveNodeNotInTree);
        if (!(nodes.Item(target.Index()) == target))
            Fail(FailureCode::MoveParentMissing);
        nodes.Move(dragged.Index(), target);
    } catch (...) {
        error = CaughtFailure();
        return false;
    }
    return true;
}

} // namespace ramure
