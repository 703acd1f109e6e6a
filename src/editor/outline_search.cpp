/*
 * Searches the text and key of outline nodes and works out filters, the next match and
 * replacements from the result. SearchText prepares the search once, and its matching and
 * replacing all go through Find. FilterOutline and PlanReplacement visit the nodes with WalkTree,
 * whose pre-order position identifies a node in their tables. PlanReplacement only computes: it
 * collects the changes in walk order, then has RequireKeysApart check the keys of the whole tree
 * against them, and the tree itself is left as it was.
 */
#include "editor/outline_search.h"

#include "outline/node_key.h"
#include "platform/ascii.h"
#include "platform/failures.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <deque>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace ramure {

namespace {


// Decodes UTF-8 one character at a time; a byte that starts no valid character stands for
// itself, as a value no character has, so that it only ever matches itself.
char32_t DecodeAt(std::string_view text, std::size_t at, std::size_t& width)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    // The width stays 1 until a whole sequence has been checked, so after a broken one decoding
    // resumes at the very next byte and the caller's loop always advances.
    width = 1;
    if (lead < 0x80)
        return lead;
    // Leads C2 to DF start two bytes, E0 to EF three and F0 to F4 four. Continuation bytes and C0
    // or C1 give 0; F5 and above fall into the three-byte case here and are turned away by the
    // next test.
    const std::size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    // Unicode ends at 0x10FFFF, so 0x110000 plus the byte cannot equal a real character.
    if (length == 0 || lead >= 0xF5 || at + length > text.size())
        return 0x110000 + lead;
    // The mask keeps the lead's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four. For C3
    // A9 the lead leaves 3, and 3 shifted by six with 0x29 added gives 0xE9, "é".
    char32_t value = lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0x110000 + lead;
        value = value << 6 | (next & 0x3F);
    }
    width = length;
    return value;
}

// Values that stand for stray bytes lie outside Unicode and skip the folding, so they keep
// matching only themselves.
char32_t Folded(char32_t c) { return c < 0x110000 ? QChar::toCaseFolded(c) : c; }

// Calls visit(node, depth, position) for every node of tree in pre-order, position counting
// from 0.
template <typename Visit>
void WalkTree(const TreeControl& tree, Visit visit)
{
    // NextInPreOrder takes the depth by reference and keeps it in step with the node it returns.
    std::int32_t depth = 0;
    std::int32_t position = 0;
    for (Node node = tree.Nodes().First(); !node.IsEmpty(); node = NextInPreOrder(node, depth))
        visit(node, depth, position++);
}

} // namespace

// ---- Matching ----------------------------------------------------------------

SearchText::SearchText(std::string_view search) : search_(search)
{
    for (char c : search_)
        if (static_cast<unsigned char>(c) >= 0x80)
            ascii_ = false;
    // An ASCII search is lowered in place and leaves folded_ empty; any other keeps its bytes in
    // search_ and is matched through folded_. Find chooses its path by the same flag.
    if (ascii_) {
        for (char& c : search_)
            c = LowerAscii(c);
        return;
    }
    for (std::size_t at = 0, width = 0; at < search_.size(); at += width)
        folded_.push_back(Folded(DecodeAt(search_, at, width)));
}

std::pair<std::size_t, std::size_t> SearchText::Find(std::string_view text, std::size_t from) const
{
    constexpr auto none = std::pair{std::string_view::npos, std::size_t{0}};
    // An empty search must find nothing: a match of length 0 would keep ReplacedIn at the same
    // place for ever.
    if (search_.empty() || text.size() < from)
        return none;
    if (ascii_) {
        // No character outside ASCII folds to one inside it, so bytes compare alone.
        const std::size_t length = search_.size();
        const char first = search_.front();
        // The sum is compared rather than text.size() - length, which would wrap round when the
        // text is shorter than the search.
        for (std::size_t at = from; at + length <= text.size(); ++at) {
            if (LowerAscii(text[at]) != first)
                continue;
            std::size_t i = 1;
            while (i < length && LowerAscii(text[at + i]) == search_[i])
                ++i;
            if (i == length)
                return {at, length};
        }
        return none;
    }
    // Simple case folding maps one character to one, so a match of folded characters is a
    // match of the characters at the same places.
    thread_local std::u32string folded;
    // offsets[i] is the byte at which folded[i] starts. Both buffers are kept per thread so that a
    // search over many nodes reuses their memory, and must be cleared on each call.
    thread_local std::vector<std::size_t> offsets;
    folded.clear();
    offsets.clear();
    for (std::size_t at = from, width = 0; at < text.size(); at += width) {
        folded.push_back(Folded(DecodeAt(text, at, width)));
        offsets.push_back(at);
    }
    // The end of the text is added as one more offset, so that a match on the last character has
    // an end too. For "É" in "aé" the offsets are 0, 1 and 3, the match is at 1, and the result is
    // byte 1 with length 2.
    offsets.push_back(text.size());
    const std::size_t found = std::u32string_view(folded).find(folded_);
    if (found == std::u32string_view::npos)
        return none;
    return {offsets[found], offsets[found + folded_.size()] - offsets[found]};
}

bool SearchText::FoundIn(std::string_view text) const { return Find(text, 0).first != std::string_view::npos; }

bool SearchText::FoundIn(const Node& node, SearchFields fields) const
{
    if (fields.texts && FoundIn(node.TextView()))
        return true;
    if (!fields.urls && !fields.messages)
        return false;
    // The key is split only once the text has failed to match. Its URL is searched in decoded
    // form, its message as it stands.
    const KeyParts parts = SplitKey(node.KeyView());
    std::string decoded;
    return (fields.urls && parts.hasUrl && FoundIn(DecodeKeyUrl(parts.url, decoded)))
        || (fields.messages && FoundIn(parts.message));
}

std::string SearchText::ReplacedIn(std::string_view text, std::string_view replacement) const
{
    std::string out;
    std::size_t done = 0;
    // The search goes on in the original text from the end of the last match, never in out, so a
    // replacement that contains the search is not replaced again: "a" by "aa" turns "aba" into
    // "aabaa".
    for (auto [at, length] = Find(text, 0); at != std::string_view::npos; std::tie(at, length) = Find(text, done)) {
        out.append(text.substr(done, at - done)).append(replacement);
        done = at + length;
    }
    // A match is at least one byte long, so done is still 0 only when there was none.
    if (done == 0)
        return std::string(text);
    out.append(text.substr(done));
    return out;
}

// ---- Filter and next match -----------------------------------------------------

OutlineFilter FilterOutline(const TreeControl& tree, const SearchText& search, SearchFields fields)
{
    OutlineFilter filter;
    const auto count = static_cast<std::size_t>(tree.Nodes().Count());
    if (search.IsEmpty()) {
        // Every node counts as shown, while matches and hidden stay empty.
        filter.shown = tree.Nodes().Count();
        return filter;
    }
    // A match shows its ancestors, climbing the walk's path until one is shown already.
    std::vector<char> shown(count, 0);
    std::vector<std::int32_t> path; // the positions of the current node's ancestors and its own
    WalkTree(tree, [&](const Node& node, std::int32_t depth, std::int32_t position) {
        // Cutting the path to the node's depth drops the branch just left; with its own position
        // added, the last entry is the node and the one before it the parent.
        path.resize(static_cast<std::size_t>(depth));
        path.push_back(position);
        if (!search.FoundIn(node, fields))
            return;
        filter.matches.push_back(node);
        // A shown node has all its ancestors shown already, so the climb can stop there and no
        // node is counted twice. With A over B, and C and D under B, a match in C marks three
        // nodes; a match in D then adds only itself, which makes four.
        for (auto up = path.rbegin(); up != path.rend() && !shown[static_cast<std::size_t>(*up)]; ++up) {
            shown[static_cast<std::size_t>(*up)] = 1;
            ++filter.shown;
        }
    });
    // A second walk is needed because a node may become shown through a descendant that comes
    // later, so nothing can be called hidden until the first walk is over.
    WalkTree(tree, [&](const Node& node, std::int32_t depth, std::int32_t position) {
        path.resize(static_cast<std::size_t>(depth));
        path.push_back(position);
        const bool parentShown = depth == 0 || shown[static_cast<std::size_t>(path[path.size() - 2])];
        // Nodes under a hidden parent are left out, since hiding the parent hides them as well.
        if (!shown[static_cast<std::size_t>(position)] && parentShown)
            filter.hidden.push_back(node);
    });
    return filter;
}

Node NextMatch(const TreeControl& tree, const Node& after, const SearchText& search, SearchFields fields)
{
    if (search.IsEmpty() || !fields.Any())
        return {};
    const Node first = tree.Nodes().First();
    if (first.IsEmpty())
        return {};
    std::int32_t depth = 0;
    Node node = after.IsEmpty() ? first : after;
    // The loop below starts one step past node, so without this test the first root would be tried
    // last.
    if (after.IsEmpty() && search.FoundIn(node, fields))
        return node;
    // Every node once, after's own turn last.
    for (std::int32_t seen = 0, count = tree.Nodes().Count(); seen < count; ++seen) {
        Node current = node;
        node = NextInPreOrder(current, depth);
        // Past the last node the search wraps to the first root. With five nodes and after the
        // third, the order is 4, 5, 1, 2, 3.
        if (node.IsEmpty())
            node = first;
        if (search.FoundIn(node, fields))
            return node;
    }
    return {};
}

// ---- Replacement -------------------------------------------------------------------

namespace {

std::string KeyReplaced(std::string_view key, const SearchText& search, std::string_view replacement,
                        SearchFields fields)
{
    const KeyParts parts = SplitKey(key);
    const std::string message =
        fields.messages ? search.ReplacedIn(parts.message, replacement) : std::string(parts.message);
    // Without a URL the message is the whole key, and no "_" may be put before it.
    if (!parts.hasUrl)
        return message;
    if (!fields.urls)
        return std::string(parts.url) + "_" + message;
    // The URL as the author sees it; a URL the replacement leaves alone keeps its bytes.
    const std::string url = DecodeKeyUrl(parts.url);
    const std::string replaced = search.ReplacedIn(url, replacement);
    return (replaced == url ? std::string(parts.url) : EncodeKeyUrl(replaced)) + "_" + message;
}

std::string NodesWord(std::size_t count) { return std::to_string(count) + (count == 1 ? " node" : " nodes"); }

[[noreturn]] void Refuse(std::size_t changing, const std::string& why)
{
    // The count covers all planned changes, not only the clashing ones. The exception leaves
    // PlanReplacement, so its caller gets no plan at all.
    throw Failure(FailureCode::KeyInUse, "Replace refused: " + NodesWord(changing) + " would change, but " + why);
}

// Refuses plan when a new key is empty or meets the key of another node, as the tree
// holds them once plan is applied; pairs of keys plan leaves alone are not its business.
void RequireKeysApart(const TreeControl& tree, const ReplacementPlan& plan)
{
    bool keysChange = false;
    for (const NodeReplacement& change : plan.changes) {
        if (change.keyAfter == change.keyBefore)
            continue;
        keysChange = true;
        if (change.keyAfter.empty())
            Refuse(plan.changes.size(), Quote(change.textBefore) + " would have no key left");
    }
    // When only texts change, the keys cannot newly meet and the walk over the tree is spared.
    if (!keysChange)
        return;
    // Each key as a tree file writes it: a copy only where it holds a "\\".
    struct Holder {
        // The key as the node holds it, before "\\" becomes "/", so that the refusal can tell
        // equal keys from keys that only meet in a file.
        std::string_view key;
        std::string_view text;
        bool changed;
    };
    std::unordered_map<std::string_view, Holder> holders;
    holders.reserve(static_cast<std::size_t>(tree.Nodes().Count()));
    // The map's keys are views into these strings. A deque leaves its elements in place as it
    // grows; a vector would move them and leave the views dangling.
    std::deque<std::string> written;
    std::size_t next = 0;
    WalkTree(tree, [&](const Node& node, std::int32_t, std::int32_t position) {
        // One index serves both lists, so plan.positions must be ascending and run parallel to
        // plan.changes. With positions 2 and 5, next moves on at node 2 and then waits for node 5.
        const bool changed = next < plan.positions.size() && plan.positions[next] == position;
        const std::string_view key = changed ? std::string_view(plan.changes[next++].keyAfter) : node.KeyView();
        // Only an unchanged key can be empty here, as new empty ones were refused above; several
        // nodes may go without a key.
        if (key.empty())
            return;
        std::string_view writtenKey = key;
        if (key.find('\\') != std::string_view::npos) {
            std::string& copy = written.emplace_back(key);
            std::replace(copy.begin(), copy.end(), '\\', '/');
            writtenKey = copy;
        }
        const std::string_view text = node.TextView();
        const auto [held, added] = holders.try_emplace(writtenKey, Holder{key, text, changed});
        // Two unchanged nodes that share a key pass, and the first remains the holder. That is
        // enough, because a changed node meeting the same key is still compared with it.
        if (added || (!changed && !held->second.changed))
            return;
        const std::string first = Quote(held->second.text), second = Quote(text);
        if (held->second.key == key)
            Refuse(plan.changes.size(), first + " and " + second + " would both have the key " + Quote(key));
        Refuse(plan.changes.size(), "the keys " + Quote(held->second.key) + " of " + first + " and " + Quote(key)
                                        + " of " + second + " would be the same in a tree file");
    });
}

} // namespace

ReplacementPlan PlanReplacement(const TreeControl& tree, const std::vector<Node>& tops, const SearchText& search,
                                std::string_view replacement, SearchFields fields)
{
    ReplacementPlan plan;
    if (search.IsEmpty() || !fields.Any())
        return plan;
    std::unordered_set<std::uint64_t> topIds;
    for (const Node& top : tops)
        if (top.IsInTree())
            topIds.insert(top.Id());
    const bool whole = tops.empty();
    // The given nodes have all been removed from the tree. The plan must stay empty here, as only
    // an empty tops means the whole outline.
    if (!whole && topIds.empty())
        return plan;
    std::int32_t scopeDepth = -1; // the depth of the top whose subtree the walk is in, or -1
    WalkTree(tree, [&](const Node& node, std::int32_t depth, std::int32_t position) {
        // A node no deeper than the top has left its subtree. The scope is closed before the next
        // test, so that a sibling which is itself a top can open its own.
        if (scopeDepth >= 0 && depth <= scopeDepth)
            scopeDepth = -1;
        // Inside a scope no other is opened, so a top nested in another's subtree does not end the
        // outer scope early, and its nodes are planned once.
        if (scopeDepth < 0 && topIds.count(node.Id()))
            scopeDepth = depth;
        if (!whole && scopeDepth < 0)
            return;
        const std::string_view text = node.TextView();
        const std::string_view key = node.KeyView();
        std::string textAfter = fields.texts ? search.ReplacedIn(text, replacement) : std::string(text);
        std::string keyAfter = fields.urls || fields.messages ? KeyReplaced(key, search, replacement, fields)
                                                              : std::string(key);
        // A match alone is no change: replacing "cat" by "Cat" in a text that already reads "Cat"
        // leaves the node out of the plan.
        if (textAfter == text && keyAfter == key)
            return;
        plan.changes.push_back({node, std::string(text), std::move(textAfter), std::string(key), std::move(keyAfter)});
        plan.positions.push_back(position);
    });
    // This waits for the full plan, because a new key may clash with a node outside the chosen
    // subtrees or with one changed later in the walk.
    RequireKeysApart(tree, plan);
    return plan;
}

} // namespace ramure
