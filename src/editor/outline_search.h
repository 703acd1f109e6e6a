#pragma once
// Find and replace over the outline: which nodes hold a search in their text, URL or
// message (case-insensitive), what a filter on it shows, the next match in pre-order, and
// a replacement that changes many nodes as one undoable step, or none when keys would meet.

#include "document/outline_replacement.h"
#include "outline/tree_control.h"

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

// Where a replacement reaches: the subtrees of the given nodes (a node inside another's
// subtree counts once), or with none, the whole outline.
//
// Computes the replacement of search by replacement in fields of every node within tops.
// Fails with KeyInUse, changing nothing, when a new key would equal another node's key
// or meet it once saved (FileTwin) or be empty; its description names how many nodes
// would change and the first such key in pre-order with both nodes' texts.
ReplacementPlan PlanReplacement(const TreeControl& tree, const std::vector<Node>& tops, const SearchText& search,
                                std::string_view replacement, SearchFields fields);

} // namespace ramure
