#include "document/outline_replacement.h"

#include "platform/failures.h"

#include <string>
#include <unordered_map>
#include <utility>

namespace ramure {

namespace {

std::string NodesWord(std::size_t count) { return std::to_string(count) + (count == 1 ? " node" : " nodes"); }

// Moves every node of nodes from the key from[i], which it holds, to to[i]. A node whose
// new key another one still holds waits for that one; in a ring of such nodes one steps
// aside first, to a key nobody has.
void MoveKeys(const std::vector<Node>& nodes, const std::vector<std::string_view>& from,
              const std::vector<std::string_view>& to)
{
    enum : char { Waiting, Busy, Done };
    std::vector<char> state(nodes.size(), Done);
    // Most keys are free at once; the few held still by another of the nodes wait.
    std::vector<std::size_t> held;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (from[i] == to[i])
            continue;
        try {
            nodes[i].SetKey(to[i]);
        } catch (const Failure&) {
            held.push_back(i);
            state[i] = Waiting;
        }
    }
    if (held.empty())
        return;
    std::unordered_map<std::string_view, std::size_t> holderOf;
    for (std::size_t i : held)
        if (!from[i].empty())
            holderOf.emplace(from[i], i);
    std::vector<char> aside(nodes.size(), 0);
    std::vector<std::size_t> chain;
    for (std::size_t start : held) {
        if (state[start] != Waiting)
            continue;
        state[start] = Busy;
        chain.push_back(start);
        while (!chain.empty()) {
            const std::size_t i = chain.back();
            if (const auto holder = holderOf.find(to[i]); holder != holderOf.end() && holder->second != i) {
                const std::size_t j = holder->second;
                if (state[j] == Waiting) {
                    state[j] = Busy;
                    chain.push_back(j);
                    continue;
                }
                if (state[j] == Busy && !aside[j]) {
                    for (std::uint32_t n = 0;; ++n) {
                        try {
                            nodes[j].SetKey("\x01 replacing " + std::to_string(n));
                            break;
                        } catch (const Failure&) {
                        }
                    }
                    aside[j] = 1;
                }
            }
            nodes[i].SetKey(to[i]);
            state[i] = Done;
            chain.pop_back();
        }
    }
}

// A side of a change: its text and key.
using Side = std::pair<std::string_view, std::string_view>;
Side SideBefore(const NodeReplacement& change) { return {change.textBefore, change.keyBefore}; }
Side SideAfter(const NodeReplacement& change) { return {change.textAfter, change.keyAfter}; }
using SideOf = Side (*)(const NodeReplacement&);

// Gives each node of nodes, which holds the side now of its change, the side then.
void Change(const std::vector<Node>& nodes, const std::vector<NodeReplacement>& changes, SideOf now, SideOf then)
{
    std::vector<std::string_view> from, to;
    from.reserve(changes.size());
    to.reserve(changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const Side held = now(changes[i]), wanted = then(changes[i]);
        if (held.first != wanted.first)
            nodes[i].SetText(wanted.first);
        from.push_back(held.second);
        to.push_back(wanted.second);
    }
    MoveKeys(nodes, from, to);
}

class ReplaceStep final : public OutlineCommand {
public:
    explicit ReplaceStep(ReplacementPlan plan) : OutlineCommand("Replace of " + NodesWord(plan.changes.size()))
    {
        positions_ = std::move(plan.positions);
        changes_ = std::move(plan.changes);
        for (NodeReplacement& change : changes_)
            change.node = Node();
    }

    void Redo(TreeControl& tree) override
    {
        Run(tree, SideBefore, SideAfter);
        changed_ = !changes_.empty();
    }
    void Undo(TreeControl& tree) override { Run(tree, SideAfter, SideBefore); }
    bool Changed() const override { return changed_; }

private:
    // Finds the changed nodes again by their places in the walk and, once each holds the
    // side now of its change, gives them the side then.
    void Run(TreeControl& tree, SideOf now, SideOf then)
    {
        std::vector<Node> nodes;
        nodes.reserve(changes_.size());
        std::int32_t depth = 0;
        std::int32_t position = 0;
        for (Node node = tree.Nodes().First(); !node.IsEmpty() && nodes.size() < positions_.size();
             node = NextInPreOrder(node, depth), ++position)
            if (positions_[nodes.size()] == position)
                nodes.push_back(node);
        if (nodes.size() != changes_.size())
            Fail(FailureCode::IndexOutOfRange);
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (Side(nodes[i].TextView(), nodes[i].KeyView()) != now(changes_[i]))
                Fail(FailureCode::KeyNotFound);
        Change(nodes, changes_, now, then);
    }

    std::vector<std::int32_t> positions_;
    std::vector<NodeReplacement> changes_;
    bool changed_ = false;
};

} // namespace

void SetKeysAtOnce(const std::vector<Node>& nodes, const std::vector<std::string>& keys)
{
    std::vector<std::string> held;
    held.reserve(nodes.size());
    for (const Node& node : nodes)
        held.push_back(node.Key());
    MoveKeys(nodes, std::vector<std::string_view>(held.begin(), held.end()),
             std::vector<std::string_view>(keys.begin(), keys.end()));
}

std::unique_ptr<OutlineCommand> ReplaceCommand(ReplacementPlan plan)
{
    return std::make_unique<ReplaceStep>(std::move(plan));
}

} // namespace ramure
