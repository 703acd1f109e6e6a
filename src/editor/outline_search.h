#pragma once
// Find and replace over the outline: which nodes hold a search in their text, URL or
// message (case-insensitive), what a filter on it shows, the next match in pre-order, and
// a replacement that changes many nodes as one undoable step, or none when keys would meet.

#include "outline/tree_control.h"

#include <QUndoCommand>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ramure {

// The parts of a node a search looks at. The URL and the message are the parts of the
// node's key (SplitKey): a key without "_" has no URL, and its message is the whole key.
struct SearchFields {
    bool texts = true;
    bool urls = true;
    bool messages = true;

    bool Any() const { return texts || urls || messages; }
    friend bool operator==(const SearchFields&, const SearchFields&) = default;
};

// A search text, prepared once for many nodes: it is contained in a text when the two are
// equal but for case (Unicode simple case folding); an empty search is contained nowhere.
class SearchText {
public:
    explicit SearchText(std::string_view search);

    bool IsEmpty() const { return search_.empty(); }
    // True when text (UTF-8) contains the search.
    bool FoundIn(std::string_view text) const;
    // True when one of fields of node contains the search; fails on a removed node.
    bool FoundIn(const Node& node, SearchFields fields) const;
    // text with every occurrence, from the left and none overlapping, replaced by
    // replacement as it is given.
    std::string ReplacedIn(std::string_view text, std::string_view replacement) const;

private:
    // The byte offset and length of the first occurrence at or after from; offset npos
    // when there is none.
    std::pair<std::size_t, std::size_t> Find(std::string_view text, std::size_t from) const;

    std::string search_;
    bool ascii_ = true;
    std::u32string folded_; // the search case-folded, when it is not ASCII
};

// What a filter on a search shows: the matches and their ancestors; every other row is
// hidden, and hiding the topmost of them hides the rest.
struct OutlineFilter {
    std::vector<Node> matches; // in pre-order
    std::vector<Node> hidden;  // the nodes not shown whose parent is shown, or roots; pre-order
    std::int32_t shown = 0;    // the matches and their ancestors
};

// The filter of search over the whole tree. An empty search shows every node; no fields,
// none.
OutlineFilter FilterOutline(const TreeControl& tree, const SearchText& search, SearchFields fields = {});

// The first node after after, in pre-order, that holds search, going on from the first
// root at the end; after itself when it is the only one. An empty after starts at the first
// root. Empty when no node holds it.
Node NextMatch(const TreeControl& tree, const Node& after, const SearchText& search, SearchFields fields = {});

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

// Where a replacement reaches: the subtrees of the given nodes (a node inside another's
// subtree counts once), or with none, the whole outline.
//
// Computes the replacement of search by replacement in fields of every node within tops.
// Fails with KeyInUse, changing nothing, when a new key would equal another node's key
// or meet it once saved (FileTwin) or be empty; its description names how many nodes
// would change and the first such key in pre-order with both nodes' texts.
ReplacementPlan PlanReplacement(const TreeControl& tree, const std::vector<Node>& tops, const SearchText& search,
                                std::string_view replacement, SearchFields fields);

// Applies plan to the tree and returns its undo step, to push on the stack: one step for
// every node changed, named "Replace of N nodes". A key may pass from one changed node to
// another: the keys are set in an order in which no two nodes ever hold the same one. Undo
// and redo put back the selection the replacement found, and do nothing but mark the step
// obsolete when the changed nodes no longer hold what the step left them.
std::unique_ptr<QUndoCommand> ApplyReplacement(TreeControl& tree, ReplacementPlan plan);

} // namespace ramure
