#include "dragdrop/mod_dragdroptv.h"

#include "platform/failure_box.h"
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

// The pre-order walk of the capture; failures pass to the caller. One handle a step: a
// node is its parent's last child exactly when it has no next sibling.
bool Walk(const Node& dragged, const Node& target, CLS_Nodes& list)
{
    const CLS_Node* record = &AddRecord(list, dragged, {});

    // The records of the current node's ancestors, nearest last. A record stays where it
    // is while the list lives, so its parent key is read there.
    std::vector<const CLS_Node*> ancestors;
    Node current = dragged;
    for (;;) {
        if (Node child = current.Child(); !child.IsEmpty()) {
            ancestors.push_back(record);
            current = std::move(child);
        } else {
            if (current == dragged)
                return true; // a lone node
            for (;;) {
                if (Node next = current.Next(); !next.IsEmpty()) {
                    current = std::move(next);
                    break;
                }
                current = current.Parent();
                if (current == dragged)
                    return true; // the whole subtree is visited
                ancestors.pop_back();
            }
        }
        if (current == target)
            return false;
        record = &AddRecord(list, current, ancestors.back()->Key);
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

bool CaptureSubtree(const Node& dragged, const Node& target, CLS_Nodes& list, Toolkit& toolkit)
{
    try {
        return Walk(dragged, target, list);
    } catch (const Failure& failure) {
        ShowFailureBox(toolkit, failure);
        return false;
    }
}

bool MoveNode(TreeControl& tree, const Node& dragged, const Node& target, Toolkit& toolkit)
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
    } catch (const Failure& failure) {
        ShowFailureBox(toolkit, failure);
        return false;
    }
    return true;
}

} // namespace ramure
