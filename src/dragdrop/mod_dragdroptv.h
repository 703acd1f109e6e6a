#pragma once
// MOD_DragDropTV: moves a node with its whole subtree to the end of another node's
// children, by capture into a CLS_Nodes list, removal and re-creation.

#include "dragdrop/cls_nodes.h"
#include "platform/toolkit.h"
#include "platform/tree_control.h"

namespace ramure {

// Appends a record for dragged and, in pre-order, for every node below it, each under
// its node key. Returns false, with the records met so far, when the walk reaches
// target; on a failure shows the failure box and returns false.
bool CaptureSubtree(const Node& dragged, const Node& target, CLS_Nodes& list, Toolkit& toolkit);

// Makes dragged, with its subtree, the last child of target. Returns false when the move
// is refused (target is dragged or lies below it; nothing is shown) or fails (the failure
// box is shown). Both nodes must be in tree, else nothing is removed; a move whose
// re-creation fails part way puts the subtree back as the last child of its old parent,
// or as the last root.
bool MoveNode(TreeControl& tree, const Node& dragged, const Node& target, Toolkit& toolkit);

// The captured list of the move in progress; null between moves.
const CLS_Nodes* MovedNodes() noexcept;

} // namespace ramure
