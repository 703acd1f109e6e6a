#pragma once
// MOD_DragDropTV: moves a node with its whole subtree to the end of another node's
// children, and captures a subtree into a CLS_Nodes list.
//
// The move relinks the nodes in place and captures nothing. The editor's clipboard
// captures: Copy with subtree takes the captured list, a copy apart from the tree, to
// the system clipboard.

#include "dragdrop/cls_nodes.h"
#include "outline/tree_control.h"
#include "platform/failures.h"

namespace ramure {

// Appends a record for dragged and, in pre-order, for every node below it, each under
// its node key, and returns true. Returns false, with the records met so far, when the
// walk reaches target (an empty target is never reached); on a failure (an empty or
// removed dragged, ListKeyInUse for a key the list already holds) returns false with
// error set, and the records added before it.
bool CaptureSubtree(const Node& dragged, const Node& target, CLS_Nodes& list, FileError& error);

// Makes dragged, with its subtree, the last child of target. Returns false when the move
// is refused (target is dragged or lies below it; error stays as it was) or fails (error
// tells why, and the tree is unchanged): an empty or removed node, or one of another
// tree (MoveNodeNotInTree for dragged, MoveParentMissing for target). The moved nodes
// are new nodes, as if removed and added again one by one: the same keys, texts
// and image numbers (0 for a selected image they had none of), the new indexes at the
// end in pre-order, collapsed; handles on the old nodes name removed nodes.
bool MoveNode(TreeControl& tree, const Node& dragged, const Node& target, FileError& error);

} // namespace ramure
