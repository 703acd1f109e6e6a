#include "dragdrop/mod_dragdroptv.h"

#include "platform/failure_box.h"
#include "platform/failures.h"

#include <memory>
#include <variant>
#include <vector>

namespace ramure {

namespace {

std::shared_ptr<CLS_Nodes> movedNodes;

// For each record, the 0-based list position of its parent's record; -1 for the first.
// Re-creation goes by these rather than by the recorded Parent key, which is empty
// (and names no node) under a keyless node.
using ParentPositions = std::vector<std::int32_t>;

// Appends the record of node, under its node key, and gives it.
const CLS_Node& AddRecord(CLS_Nodes& list, const Node& node, std::string parentKey)
{
    return *list.AddUnderKey(node.Text(), node.Index(), node.Tag(), std::move(parentKey), node.Key(), node.Image(),
                             node.SelectedImage().value_or(0));
}

// The pre-order walk of the capture; failures pass to the caller. One handle a step: a
// node is its parent's last child exactly when it has no next sibling.
bool Walk(const Node& dragged, const Node& target, CLS_Nodes& list, ParentPositions* parents)
{
    const CLS_Node* record = &AddRecord(list, dragged, {});
    if (parents)
        parents->push_back(-1);

    // The records of the current node's ancestors, nearest last, and their positions.
    // A record stays where it is while the list lives, so its parent key is read there.
    std::vector<const CLS_Node*> ancestors;
    std::vector<std::int32_t> positions;
    Node current = dragged;
    for (;;) {
        if (Node child = current.Child(); !child.IsEmpty()) {
            ancestors.push_back(record);
            positions.push_back(list.Count() - 1);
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
                positions.pop_back();
            }
        }
        if (current == target)
            return false;
        record = &AddRecord(list, current, ancestors.back()->Key);
        if (parents)
            parents->push_back(positions.back());
    }
}

bool Capture(const Node& dragged, const Node& target, CLS_Nodes& list, Toolkit& toolkit,
             ParentPositions* parents)
{
    try {
        return Walk(dragged, target, list, parents);
    } catch (const Failure& failure) {
        ShowFailureBox(toolkit, failure);
        return false;
    }
}

// Adds the first record as the last child of top (the last root when top is empty), and
// every later record as the last child of its re-created parent. Records are in pre-order,
// so each parent exists before its children and siblings keep their order.
void Recreate(NodeCollection& nodes, const Node& top, const CLS_Node& first, const CLS_Nodes& rest,
              const ParentPositions& parents)
{
    std::vector<Node> created;
    created.reserve(parents.size());
    if (top.IsEmpty())
        created.push_back(nodes.Add({}, {}, first.Key, first.Text, first.Image, first.Selectedimage));
    else
        created.push_back(nodes.Add(top, RelationshipChild, first.Key, first.Text, first.Image,
                                    first.Selectedimage));
    for (const auto& record : rest) {
        const Node& parent = created[static_cast<std::size_t>(parents[created.size()])];
        created.push_back(nodes.Add(parent, RelationshipChild, record->Key, record->Text,
                                    record->Image, record->Selectedimage));
    }
}

// Undoes a re-creation that failed part way, then re-creates the subtree under its old
// parent. Every node added since the removal has an index above countAfterRemoval, and
// the highest index is always a leaf, so removing from the end takes them all one by one.
void PutBack(NodeCollection& nodes, std::int32_t countAfterRemoval, const Node& oldParent,
             const CLS_Node& first, const CLS_Nodes& rest, const ParentPositions& parents) noexcept
{
    try {
        while (nodes.Count() > countAfterRemoval)
            nodes.Remove(nodes.Count());
        Recreate(nodes, oldParent, first, rest, parents);
    } catch (...) {
        // The failure that stopped the move is the one reported.
    }
}

// Makes a new list MovedNodes and empties MovedNodes however the move ends. The scope
// holds the list too, so the move's list outlives any move run from the failure box.
struct MovedNodesScope {
    std::shared_ptr<CLS_Nodes> list = std::make_shared<CLS_Nodes>();
    MovedNodesScope() { movedNodes = list; }
    ~MovedNodesScope()
    {
        if (movedNodes == list)
            movedNodes.reset();
    }
    MovedNodesScope(const MovedNodesScope&) = delete;
    MovedNodesScope& operator=(const MovedNodesScope&) = delete;
};

} // namespace

const CLS_Nodes* MovedNodes() noexcept { return movedNodes.get(); }

bool CaptureSubtree(const Node& dragged, const Node& target, CLS_Nodes& list, Toolkit& toolkit)
{
    return Capture(dragged, target, list, toolkit, nullptr);
}

bool MoveNode(TreeControl& tree, const Node& dragged, const Node& target, Toolkit& toolkit)
{
    MovedNodesScope scope;
    CLS_Nodes& list = *scope.list;
    NodeCollection& nodes = tree.Nodes();
    try {
        if (dragged.Index() == target.Index())
            return false; // onto itself
        ParentPositions parents;
        if (!Capture(dragged, target, list, toolkit, &parents))
            return false; // onto a node of its own subtree, or the capture failed

        // Removal goes by index and re-creation needs the target: both must be this tree's.
        if (!(nodes.Item(dragged.Index()) == dragged))
            Fail(FailureCode::MoveNodeNotInTree);
        if (!(nodes.Item(target.Index()) == target))
            Fail(FailureCode::MoveParentMissing);

        const Node oldParent = dragged.Parent();
        nodes.Remove(dragged.Index());
        const std::int32_t countAfterRemoval = nodes.Count();

        const std::shared_ptr<CLS_Node> first = list.Item(1);
        list.Remove(1);
        try {
            Recreate(nodes, target, *first, list, parents);
        } catch (...) {
            PutBack(nodes, countAfterRemoval, oldParent, *first, list, parents);
            throw;
        }
    } catch (const Failure& failure) {
        ShowFailureBox(toolkit, failure);
        return false;
    }
    return true;
}

} // namespace ramure
