#pragma once
// A replacement that changes many nodes as one command: each node's text and key before
// and after, found again by its place in the pre-order walk.

#include "document/outline_command.h"
#include "outline/tree_control.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ramure {

// One node's change in a replacement.
struct NodeReplacement {
    Node node;
    std::string textBefore, textAfter;
    std::string keyBefore, keyAfter;
};

// Every change a replacement makes, in pre-order, ready to apply.
struct ReplacementPlan {
    std::vector<NodeReplacement> changes;
    std::vector<std::int32_t> positions; // each changed node's place in the pre-order walk, from 0
};

// Gives each node of nodes the key at its place in keys as if all at once: a key may pass
// from one of them to another, in a chain or a ring, but must not be held by any other
// node (KeyInUse, with the keys set so far kept).
void SetKeysAtOnce(const std::vector<Node>& nodes, const std::vector<std::string>& keys);

// The command of plan: one step for every node changed, named "Replace of N nodes". A
// key may pass from one changed node to another: the keys are set in an order in which no
// two nodes ever hold the same one. Its Redo and Undo fail, changing nothing, when the
// changed nodes do not hold what the other left them.
std::unique_ptr<OutlineCommand> ReplaceCommand(ReplacementPlan plan);

} // namespace ramure
