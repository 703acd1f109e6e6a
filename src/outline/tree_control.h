#pragma once
// The tree control: the document of the editor. It holds the outline nodes,
// numbers them in order of adding, finds them by index and by key in O(1), and
// tells its observers (the view) of every change.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ramure {

class TreeControl;
struct TreeStore;
struct NodeData;
class PagePopulation;

// Adds the new node as the last child of its relative.
inline constexpr std::int32_t RelationshipChild = 4;

// A light handle on a node. Copies are cheap and may outlive the node: reading or
// writing through the handle of a removed node, or through an empty handle, raises
// a Failure. Two handles are equal when they name the same node.
class Node {
public:
    Node() = default;

    bool IsEmpty() const noexcept { return !store_; }
    // True while the node named is part of its tree.
    bool IsInTree() const noexcept;

    std::string Text() const;
    void SetText(std::string_view text) const;
    // An empty key means the node has no key.
    std::string Key() const;
    // Fails when another node has the key; setting the node's own key succeeds.
    void SetKey(std::string_view key) const;
    // 0 when the node was given no image.
    std::int32_t Image() const;
    void SetImage(std::int32_t image) const;
    // Empty until a selected image is given.
    std::optional<std::int32_t> SelectedImage() const;
    void SetSelectedImage(std::optional<std::int32_t> image) const;
    // The text and the key without a copy, for a walk that reads a whole tree. They stay
    // valid until a text or a key in the tree is set or a node is removed.
    std::string_view TextView() const;
    std::string_view KeyView() const;
    // Outline nodes never carry a tag.
    std::string Tag() const;

    Node Parent() const;      // empty for a root
    Node Child() const;       // first child, or empty
    Node Next() const;        // next sibling, or empty
    Node LastSibling() const; // the last of the node's siblings, itself if last
    std::int32_t Children() const; // the number of children, not of all descendants
    // Place in the tree's node collection, 1 to Count, in order of adding.
    std::int32_t Index() const;
    // Whether the node shows its children; a new node is collapsed.
    bool Expanded() const;
    void SetExpanded(bool expanded) const;

    // Position among its siblings, from 0, and the child at a position: what a view needs.
    std::int32_t Row() const;
    Node ChildAt(std::int32_t row) const;

    // An identity token for views, stable while the node is in the tree; 0 for an empty handle.
    std::uint64_t Id() const noexcept
    {
        return store_ ? (std::uint64_t{slot_} << 32 | generation_) + 1 : 0;
    }

    friend bool operator==(const Node& a, const Node& b) noexcept
    {
        return a.store_ == b.store_ && a.slot_ == b.slot_ && a.generation_ == b.generation_;
    }

private:
    friend class TreeControl;
    friend class NodeCollection;
    friend struct TreeStore;
    friend Node NextInPreOrder(Node& current, std::int32_t& depth);
    Node(std::shared_ptr<TreeStore> store, std::uint32_t slot, std::uint32_t generation)
        : store_(std::move(store)), slot_(slot), generation_(generation)
    {
    }
    // The node's data; fails on an empty handle or a removed node.
    NodeData& Live() const;

    std::shared_ptr<TreeStore> store_;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// One step of the pre-order walk, the order of a tree file: the first child of current
// (depth + 1); otherwise the next sibling of current or of its nearest ancestor that has
// one, leaving that node in current and depth lowered once a level climbed; an empty node
// at the end, with current empty. Fails on an empty handle or a removed node.
Node NextInPreOrder(Node& current, std::int32_t& depth);

// A node as a walk of the whole tree reads it, without a handle. The views stay valid
// until a text or a key in the tree is set or a node is removed.
struct WalkedNode {
    std::string_view text;
    std::string_view key;
    std::int32_t depth = 0;    // 0 for a root
    std::int32_t children = 0; // the number of children
    std::int32_t image = 0;
    std::optional<std::int32_t> selectedImage;
};

// What a relative of Add may be: nothing, a node, or a node key.
using Relative = std::variant<std::monostate, Node, std::string>;

// Follows the tree's changes. Between BulkChangeBegun and BulkChangeEnded (a load,
// a clear) no single-node notification comes: the whole tree is to be read anew. An
// added node may come with a subtree of its own (a move), which it announces with it.
class TreeObserver {
public:
    virtual ~TreeObserver() = default;
    // parent is empty for a root; row is the new node's position among its siblings.
    virtual void NodeAboutToBeAdded(const Node& parent, std::int32_t row) = 0;
    virtual void NodeAdded(const Node& node) = 0;
    virtual void NodeAboutToBeRemoved(const Node& node) = 0;
    virtual void NodeRemoved() = 0;
    // Text, key, images or expanded state changed.
    virtual void NodeChanged(const Node& node) = 0;
    virtual void BulkChangeBegun() = 0;
    virtual void BulkChangeEnded() = 0;
    virtual void SelectionChanged() {}
    virtual void DropHighlightChanged(const Node& previous) { (void)previous; }
};

// The node collection of a tree.
class NodeCollection {
public:
    // Adds a node: with a relative and RelationshipChild as its last child, with
    // neither after the last root. Fails and adds nothing on a key in use, a relative
    // no node matches, or another relationship.
    Node Add(const Relative& relative = {}, std::optional<std::int32_t> relationship = {},
             std::string_view key = {}, std::string_view text = {}, std::optional<std::int32_t> image = {},
             std::optional<std::int32_t> selectedImage = {});
    // Adds a node as the child of parent at row (0 to its Children()), or with an empty
    // parent as the root at row (0 to RootCount()); the later siblings move down. Fails as
    // Add does, and with IndexOutOfRange for a row beyond those.
    Node Insert(const Node& parent, std::int32_t row, std::string_view key, std::string_view text,
                std::optional<std::int32_t> image = {}, std::optional<std::int32_t> selectedImage = {});
    // Removes the node at index with its whole subtree; later indexes close the gap, and
    // a selection inside it is cleared. Fails with IndexOutOfRange outside 1 to Count.
    void Remove(std::int32_t index);
    // Makes the node at index, with its subtree, the last child of parent (with an empty
    // parent, the last root), or the child at row, counted among the new siblings without
    // the moved node (IndexOutOfRange beyond them). The moved nodes are new nodes, as if removed and added again
    // in pre-order: handles on the old ones go stale, they take the last indexes, and they
    // come back collapsed, with a selected image of 0 where they had none; keys, texts and
    // images stay. Observers see one removal and one addition, of the top node. Fails and
    // changes nothing when parent lies in the subtree or is no node of this tree.
    Node Move(std::int32_t index, const Node& parent, std::optional<std::int32_t> row = {});
    // Removes every node, as one bulk change; the selection and drop highlight go too.
    void Clear();
    // The number of nodes, roots and children alike.
    std::int32_t Count() const noexcept;
    // The node at index, 1 to Count; fails with IndexOutOfRange outside.
    Node Item(std::int32_t index) const;
    // The node whose key is key, compared exactly; fails with EmptyKey for "" and with
    // KeyNotFound when no node has it.
    Node Item(const std::string& key) const;
    // A node other than except whose key differs from key but equals it once every "\\"
    // is written as "/", as a tree file writes keys; or empty. Two such keys make a file
    // that cannot be loaded again.
    Node FileTwin(std::string_view key, const Node& except = {}) const;
    // Starts fetching the place where key is filed, for an Add of key soon after.
    void PrefetchKey(std::string_view key) const noexcept;
    // True when holds is true of the text and of the key of every node. It runs over the
    // nodes as they lie in memory, without a handle each: far cheaper than a walk.
    bool EveryTextAndKey(bool (*holds)(std::string_view) noexcept) const noexcept;
    // key with from trailing spaces more (one unless told), and one more for as long as a
    // node has that key or a key it would meet in a tree file: the key a copy of a node
    // gets. Fails with KeyRepeatedTooOften where that would take more than MaxCopySpaces.
    std::string FreeKey(std::string key, std::int32_t from = 1) const;
    // Whether observers hear each change as it comes: one listens, and no bulk change is open.
    bool ChangesTold() const noexcept;
    // The node whose Id is given, or empty when it has left the tree.
    Node ItemById(std::uint64_t id) const noexcept;
    // The first node of the pre-order walk: the first root, or empty in an empty tree.
    Node First() const;
    // The number of roots, and the root at row (from 0), for a view; RootAt fails with
    // IndexOutOfRange outside 0 to RootCount - 1.
    std::int32_t RootCount() const noexcept;
    Node RootAt(std::int32_t row) const;
    // The number of levels, a root being on level 1; 0 for an empty tree. A load leaves
    // it known; after any other change it takes one walk, kept until the next change.
    std::int32_t Depth() const;

private:
    friend class TreeControl;
    friend class NodeLoader;
    friend class PreOrderWalk;
    explicit NodeCollection(std::shared_ptr<TreeStore> store) : store_(std::move(store)) {}
    // Add, at row when one is given, else at the end of the new siblings.
    Node AddAt(const Relative& relative, std::optional<std::int32_t> relationship, std::optional<std::int32_t> row,
               std::string_view key, std::string_view text, std::optional<std::int32_t> image,
               std::optional<std::int32_t> selectedImage);
    std::shared_ptr<TreeStore> store_;
};

// The pre-order walk of a whole tree a batch of nodes at a time, with no handle made for a
// node: what the writers of a large tree want, which hand the batches to other threads.
// The tree must not change while it walks.
class PreOrderWalk {
public:
    explicit PreOrderWalk(const NodeCollection& nodes);
    // The next nodes of the walk, at most most (at least one), in place of batch's;
    // false, with batch empty, once the walk is over.
    bool Next(std::vector<WalkedNode>& batch, std::size_t most);

private:
    TreeStore& store_;
    std::uint32_t slot_; // the next node's, or none at the end
    std::int32_t depth_ = 0;
};

// Adds the nodes of a load one line after another, which Add would do too, but the way a
// large file wants: no handle is made for a node, the keys come with their hashes
// (HashOfKey, made beforehand, on any thread), and a parent is looked for first in the
// node added last and its parent, which a file in pre-order names nearly always. The
// depth of the nodes added is counted on the way, so Depth needs no walk after a load.
// Observers hear one bulk change for the loader's whole life.
class NodeLoader {
public:
    explicit NodeLoader(NodeCollection& nodes);
    ~NodeLoader();
    NodeLoader(const NodeLoader&) = delete;
    NodeLoader& operator=(const NodeLoader&) = delete;

    // The hash the loader wants of a key, 0 for the empty key; any thread may make it.
    // Fails with std::bad_alloc only.
    static std::uint32_t HashOfKey(std::string_view key);
    // Adds a node after the last root, or as the last child of the node whose key is
    // parentKey, which is hashed only where it is neither of the two found first. Fails
    // and adds nothing as Add does: RelativeNotFound when no node has parentKey (or it is
    // empty), KeyInUse, TreeTooLarge.
    void AddRoot(std::string_view key, std::uint32_t keyHash, std::string_view text, std::int32_t image,
                 std::int32_t selectedImage);
    void AddChild(std::string_view parentKey, std::string_view key, std::uint32_t keyHash, std::string_view text,
                  std::int32_t image, std::int32_t selectedImage);
    // Adds a node in the order of an outline: at depth 0 after the last root, deeper as the
    // last child of the node that this call added last at depth - 1. Fails with
    // RelativeNotFound where no such node was added, and otherwise as AddRoot.
    void AddInOrder(std::int32_t depth, std::string_view key, std::uint32_t keyHash, std::string_view text,
                    std::int32_t image, std::optional<std::int32_t> selectedImage);
    // Whether a node has key, or a key that a tree file writes as it (the same once every
    // "\\" is "/"); keyHash is HashOfKey's.
    bool KeyTakenInFile(std::string_view key, std::uint32_t keyHash) const;
    // NodeCollection::FreeKey in place: key gets the spaces, and the hash of the key given
    // comes back.
    std::uint32_t FreeKey(std::string& key, std::int32_t from) const;
    // Makes room for nodes more at once, as many as a load expects: the key table then
    // files each key once instead of again at every growth. More may still come. Given
    // the bytes of their texts and keys, it also has the pages of that room populated on
    // threads of their own while the nodes come: what a build from a whole outline wants,
    // which has the cores to itself. A tree file's load takes its lines apart on them
    // meanwhile, and there the population bought nothing (check 237 against 239 ms).
    void Expect(std::size_t nodes, std::size_t stringBytes = 0);
    // Starts fetching the place of a key to be added soon: in a large tree it is a cache miss.
    void PrefetchKey(std::uint32_t keyHash) const noexcept;

private:
    void AddUnder(std::uint32_t parent, std::string_view key, std::uint32_t keyHash, std::string_view text,
                  std::int32_t image, std::optional<std::int32_t> selectedImage);

    TreeStore& store_;
    bool counting_;          // the tree was empty, so the depth counted is the tree's
    std::uint32_t last_;     // the slot added last
    std::int32_t depth_ = 0; // the deepest level added
    std::vector<std::int32_t> levels_; // slot -> level, for the nodes added
    std::vector<std::uint32_t> path_;  // AddInOrder's: the slot added last at each depth
    std::unique_ptr<PagePopulation> population_; // Expect's
};

class TreeControl {
public:
    TreeControl();
    ~TreeControl();
    TreeControl(const TreeControl&) = delete;
    TreeControl& operator=(const TreeControl&) = delete;

    // The tree's nodes, which live as long as the control.
    NodeCollection& Nodes() noexcept { return nodes_; }
    const NodeCollection& Nodes() const noexcept { return nodes_; }

    // The selected node, or empty when none is.
    Node SelectedItem() const;
    // Selects node, telling the observers when the selection changes; an empty handle
    // clears it. Fails with RelativeNotInTree for a node of another tree and NodeRemoved
    // for a removed one.
    void SetSelectedItem(const Node& node);
    // The node a drag is over, or empty.
    Node DropHighlight() const;
    // The same as SetSelectedItem, for the drop highlight.
    void SetDropHighlight(const Node& node);

    // observer hears every later change until it is removed; it must not be destroyed
    // before. Removing one that was never added does nothing.
    void AddObserver(TreeObserver* observer);
    void RemoveObserver(TreeObserver* observer);

    // Gives this control the nodes, selection and drop highlight of other, and other this
    // control's, in no time whatever their number. Each control keeps its observers, which
    // hear it as one bulk change; handles stay with their nodes. For a load that replaces
    // the tree only once it is complete.
    void SwapNodes(TreeControl& other);

    // Groups many changes into one bulk change for the observers: they hear
    // BulkChangeBegun at the outermost Begin and BulkChangeEnded at its End. Nests; each
    // Begin needs its End (BulkChange pairs them).
    void BeginBulkChange();
    void EndBulkChange();

private:
    std::shared_ptr<TreeStore> store_;
    NodeCollection nodes_;
};

// Scope of a bulk change.
class BulkChange {
public:
    explicit BulkChange(TreeControl& tree) : tree_(tree) { tree_.BeginBulkChange(); }
    ~BulkChange() { tree_.EndBulkChange(); }
    BulkChange(const BulkChange&) = delete;
    BulkChange& operator=(const BulkChange&) = delete;

private:
    TreeControl& tree_;
};

} // namespace ramure
