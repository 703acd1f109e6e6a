#include "outline/tree_control.h"

#include "outline/key_table.h"
#include "outline/large_memory.h"
#include "outline/node_key.h"
#include "outline/string_arena.h"
#include "platform/failures.h"
#include "platform/fresh_memory.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <string_view>

namespace ramure {

namespace {

// Whether a tree file writes the keys a and b the same: every "\\" as "/".
bool WrittenAlike(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if ((a[i] == '\\' ? '/' : a[i]) != (b[i] == '\\' ? '/' : b[i]))
            return false;
    return true;
}

constexpr std::uint32_t kNoSlot = std::numeric_limits<std::uint32_t>::max();

// The threads that populate the room of an outline's build ahead of it: two kept ahead
// of the build of 1,000,000 nodes as well as four, and eight fell behind both.
constexpr unsigned kPopulatingThreads = 2;
}

struct NodeData {
    StringArena::Stored text; // in the store's strings
    StringArena::Stored key;
    std::optional<std::int32_t> selectedImage;
    std::int32_t image = 0;
    std::int32_t row = 0;   // place among its siblings
    std::uint32_t parent = kNoSlot;
    std::uint32_t generation = 0;
    std::uint32_t keyHash = 0;
    bool alive = false;
    bool expanded = false;
    std::vector<std::uint32_t> children;
};

// Node data in blocks that never move, numbered by slot. Block k holds kFirst << k
// slots, so a small tree stays small and the blocks of a large one are large enough
// for huge pages. A slot's data is made when the slot is first handed out.
class SlotBlocks {
public:
    SlotBlocks() = default;
    SlotBlocks(const SlotBlocks&) = delete;
    SlotBlocks& operator=(const SlotBlocks&) = delete;
    ~SlotBlocks()
    {
        for (std::uint32_t slot = 0; slot < size_; ++slot)
            (*this)[slot].~NodeData();
        for (std::size_t block = 0; block < blocks_.size(); ++block)
            FreeLarge(blocks_[block], BlockBytes(block));
    }

    NodeData& operator[](std::uint32_t slot) noexcept { return *At(slot); }
    const NodeData& operator[](std::uint32_t slot) const noexcept { return *At(slot); }
    std::uint32_t size() const noexcept { return size_; }

    std::uint32_t Append()
    {
        const Place place = PlaceOf(size_);
        if (place.block == blocks_.size())
            AddBlock();
        new (blocks_[place.block] + place.offset) NodeData();
        return size_++;
    }

    // Makes the blocks for count slots in all now, and gives the room of the slots not
    // yet handed out, block by block, for their pages to be populated ahead.
    std::vector<PagePopulation::Range> Reserve(std::uint32_t count)
    {
        std::vector<PagePopulation::Range> room;
        for (std::uint32_t slot = size_; slot < count;) {
            const Place place = PlaceOf(slot);
            while (place.block >= blocks_.size())
                AddBlock();
            const std::uint64_t taken =
                std::min<std::uint64_t>((std::uint64_t{kFirst} << place.block) - place.offset, count - slot);
            room.push_back({blocks_[place.block] + place.offset, static_cast<std::size_t>(taken) * sizeof(NodeData)});
            slot += static_cast<std::uint32_t>(taken);
        }
        return room;
    }

private:
    static constexpr std::size_t kFirstShift = 12;
    static constexpr std::uint32_t kFirst = 1u << kFirstShift;
    static constexpr std::size_t kMaxBlocks = 33 - kFirstShift;

    static std::size_t BlockBytes(std::size_t block) { return (std::size_t{kFirst} << block) * sizeof(NodeData); }

    void AddBlock()
    {
        blocks_.reserve(kMaxBlocks);
        blocks_.push_back(static_cast<NodeData*>(AllocateLarge(BlockBytes(blocks_.size()))));
    }

    // Where a slot's data lies: its block, and its place in the block.
    struct Place {
        std::size_t block;
        std::uint64_t offset;
    };
    static Place PlaceOf(std::uint32_t slot) noexcept
    {
        const std::uint64_t place = std::uint64_t{slot} + kFirst;
        const auto block = static_cast<std::size_t>(std::bit_width(place)) - 1 - kFirstShift;
        return {block, place - (std::uint64_t{kFirst} << block)};
    }

    NodeData* At(std::uint32_t slot) const noexcept
    {
        const Place place = PlaceOf(slot);
        return blocks_[place.block] + place.offset;
    }

    std::vector<NodeData*> blocks_;
    std::uint32_t size_ = 0;
};

// The shared state behind a tree and its handles.
struct TreeStore : std::enable_shared_from_this<TreeStore> {
    SlotBlocks slots;
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint32_t, LargeAllocator<std::uint32_t>> byIndex; // index - 1 -> slot
    // slot -> index, apart from the node data so that renumbering after a removal
    // runs over four bytes a node.
    std::vector<std::int32_t, LargeAllocator<std::int32_t>> indexOf;
    std::vector<std::uint32_t> roots;
    StringArena strings; // every node's text and key
    KeyTable byKey;
    std::uint32_t selected = kNoSlot;
    std::uint32_t dropHighlight = kNoSlot;
    std::vector<TreeObserver*> observers;
    int bulkDepth = 0;
    std::vector<std::uint32_t> walkOrder; // PreOrder's
    // The number of levels while known: a load counts it, other changes forget it.
    std::int32_t depth = 0;
    bool depthKnown = true;

    // True when a change is to be told: only then is a handle worth making for it.
    bool Telling() const noexcept { return bulkDepth == 0 && !observers.empty(); }

    Node Handle(std::uint32_t slot)
    {
        if (slot == kNoSlot)
            return {};
        return Node(shared_from_this(), slot, slots[slot].generation);
    }

    NodeData& Live(std::uint32_t slot, std::uint32_t generation)
    {
        NodeData& data = slots[slot];
        if (!data.alive || data.generation != generation)
            Fail(FailureCode::NodeRemoved);
        return data;
    }

    // The children of parent; the roots for kNoSlot.
    std::vector<std::uint32_t>& ChildrenOf(std::uint32_t parent)
    {
        return parent == kNoSlot ? roots : slots[parent].children;
    }

    std::vector<std::uint32_t>& SiblingsOf(const NodeData& data) { return ChildrenOf(data.parent); }

    template <typename Notify>
    void Tell(Notify notify)
    {
        if (bulkDepth > 0)
            return;
        for (TreeObserver* observer : observers)
            notify(*observer);
    }

    std::uint32_t NewSlot()
    {
        if (!freeSlots.empty()) {
            std::uint32_t slot = freeSlots.back();
            freeSlots.pop_back();
            return slot;
        }
        indexOf.push_back(0);
        return slots.Append();
    }

    void Release(std::uint32_t slot)
    {
        NodeData& data = slots[slot];
        if (data.key.size != 0)
            byKey.Erase(slot, data.keyHash);
        Reset(slot);
    }

    // Replaces a stored text or key; a failure changes nothing.
    void Replace(StringArena::Stored& stored, std::string_view text)
    {
        const StringArena::Stored replaced = strings.Store(text);
        strings.Drop(stored);
        stored = replaced;
    }

    // Copies the live texts and keys together once the dead ones outweigh them, in the
    // order of the nodes' indexes. Short of memory for it, the tree goes on as it is.
    void CompactStringsIfWorth() noexcept
    {
        if (!strings.WorthCompacting())
            return;
        try {
            strings.Compact([this](auto visit) {
                for (const std::uint32_t slot : byIndex) {
                    visit(slots[slot].text);
                    visit(slots[slot].key);
                }
            });
        } catch (const std::bad_alloc&) {
        }
    }

    // Frees a slot's data and makes its handles stale; its key is the caller's business.
    void Reset(std::uint32_t slot)
    {
        NodeData& data = slots[slot];
        data.alive = false;
        ++data.generation;
        strings.Drop(data.text);
        strings.Drop(data.key);
        data.text = data.key = {};
        std::vector<std::uint32_t>().swap(data.children);
        data.selectedImage.reset();
        data.expanded = false;
        data.parent = kNoSlot;
        if (selected == slot)
            selected = kNoSlot;
        if (dropHighlight == slot)
            dropHighlight = kNoSlot;
        freeSlots.push_back(slot);
    }

    void ReleaseAll()
    {
        byKey.Clear();
        for (std::uint32_t slot : byIndex)
            Reset(slot);
        byIndex.clear();
        roots.clear();
        strings.Clear();
        depth = 0;
        depthKnown = true;
    }

    // The number of levels by a walk of the whole tree: the walk's depth counter, summed
    // over the steps, is the level of each node.
    std::int32_t WalkDepth()
    {
        std::int32_t level = 1;
        std::int32_t deepest = 0;
        for (std::uint32_t slot = roots.empty() ? kNoSlot : roots.front(); slot != kNoSlot;) {
            deepest = std::max(deepest, level);
            std::int32_t step = 0;
            std::uint32_t from = slot;
            slot = NextInPreOrder(from, step);
            level += step;
        }
        return deepest;
    }

    // Takes a node out of its siblings and closes the gap in their rows.
    void Detach(std::uint32_t slot)
    {
        NodeData& data = slots[slot];
        auto& siblings = SiblingsOf(data);
        siblings.erase(siblings.begin() + data.row);
        for (std::size_t row = static_cast<std::size_t>(data.row); row < siblings.size(); ++row)
            slots[siblings[row]].row = static_cast<std::int32_t>(row);
        data.parent = kNoSlot;
    }

    // Makes a detached node the child of parent (a root for kNoSlot) at row, the later
    // siblings moving down one; row is at most the number of children.
    void Attach(std::uint32_t slot, std::uint32_t parent, std::int32_t row)
    {
        NodeData& data = slots[slot];
        auto& siblings = ChildrenOf(parent);
        data.parent = parent;
        data.row = row;
        siblings.insert(siblings.begin() + row, slot);
        for (std::size_t later = static_cast<std::size_t>(row) + 1; later < siblings.size(); ++later)
            slots[siblings[later]].row = static_cast<std::int32_t>(later);
    }

    // row, or the end of parent's children when none is given; fails with IndexOutOfRange
    // beyond the end.
    std::int32_t RowFor(std::uint32_t parent, std::optional<std::int32_t> row)
    {
        const auto end = static_cast<std::int32_t>(ChildrenOf(parent).size());
        if (row && (*row < 0 || *row > end))
            Fail(FailureCode::IndexOutOfRange, std::to_string(*row));
        return row.value_or(end);
    }

    // Drops the places marked kNoSlot from byIndex, the first at or after index lowest,
    // and renumbers the nodes behind them.
    void CloseIndexGaps(std::int32_t lowest)
    {
        auto first = byIndex.begin() + (lowest - 1);
        byIndex.erase(std::remove(first, byIndex.end(), kNoSlot), byIndex.end());
        for (std::size_t i = static_cast<std::size_t>(lowest) - 1; i < byIndex.size(); ++i)
            indexOf[byIndex[i]] = static_cast<std::int32_t>(i + 1);
    }

    // The subtree of top, top first, each node before its children and siblings in order.
    // The list is the store's own and holds until the next walk: a removal or a move
    // reads it before it tells any observer. Its room is kept, so removing and moving
    // large subtrees does not hand the allocator a large block every time, each of which
    // would make it sort all the small blocks just freed.
    const std::vector<std::uint32_t>& PreOrder(std::uint32_t top)
    {
        walkOrder.clear();
        std::int32_t depth = 0;
        for (std::uint32_t slot = top; slot != kNoSlot;) {
            walkOrder.push_back(slot);
            std::uint32_t from = slot;
            slot = NextInPreOrder(from, depth, top);
        }
        return walkOrder;
    }

    // One step of the pre-order walk inside the subtree of top (kNoSlot: the whole tree):
    // the first child of slot (depth + 1); else the next sibling of slot or of its nearest
    // ancestor that has one, leaving that node in slot and depth lowered once a level
    // climbed; kNoSlot at the end, with slot at top. Saves, exports, removals and moves
    // all walk by it.
    std::uint32_t NextInPreOrder(std::uint32_t& slot, std::int32_t& depth, std::uint32_t top = kNoSlot)
    {
        if (const auto& children = slots[slot].children; !children.empty()) {
            ++depth;
            return children.front();
        }
        while (slot != top) {
            const NodeData& data = slots[slot];
            const auto& siblings = SiblingsOf(data);
            if (const auto next = static_cast<std::size_t>(data.row) + 1; next < siblings.size())
                return siblings[next];
            slot = data.parent;
            --depth;
        }
        return kNoSlot;
    }

    // The slot of node in this store, kNoSlot for an empty handle; fails on a node of
    // another tree or a removed one.
    std::uint32_t SlotIn(const Node& node)
    {
        if (node.IsEmpty())
            return kNoSlot;
        if (node.store_.get() != this)
            Fail(FailureCode::RelativeNotInTree);
        Live(node.slot_, node.generation_);
        return node.slot_;
    }

    // True when node lies in the subtree of top, top included.
    bool IsInSubtree(std::uint32_t node, std::uint32_t top) const
    {
        for (; node != kNoSlot; node = slots[node].parent)
            if (node == top)
                return true;
        return false;
    }

    std::uint32_t SlotOfKey(std::string_view key, std::uint32_t hash) const
    {
        return byKey.Find(key, hash, [this](std::uint32_t slot) { return slots[slot].key.View(); });
    }

    std::uint32_t SlotOfKey(std::string_view key) const { return SlotOfKey(key, KeyTable::Hash(key)); }

    // The slot whose key is key, or one that a tree file writes as key (every "\\" as
    // "/"); kNoSlot when none. Both are filed under the hash of key.
    std::uint32_t SlotWrittenAs(std::string_view key, std::uint32_t hash) const
    {
        return byKey.FindIf(hash, [&](std::uint32_t slot) { return WrittenAlike(key, slots[slot].key.View()); });
    }

    // NodeCollection::FreeKey in place; gives the hash of the key found.
    std::uint32_t FreeKey(std::string& key, std::int32_t from) const
    {
        const std::size_t most = key.size() + MaxCopySpaces;
        key.append(static_cast<std::size_t>(std::max(from, 1)), ' ');
        for (; key.size() <= most; key += ' ') {
            const std::uint32_t hash = KeyTable::Hash(key);
            if (SlotWrittenAs(key, hash) == kNoSlot)
                return hash;
        }
        Fail(FailureCode::KeyRepeatedTooOften);
    }

    // Files a slot under its key, whose hash the caller has already made.
    void IndexKey(std::uint32_t slot, std::uint32_t hash)
    {
        NodeData& data = slots[slot];
        if (data.key.size == 0)
            return;
        data.keyHash = hash;
        byKey.Insert(slot, hash);
    }
};

// ---- Node --------------------------------------------------------------------

NodeData& Node::Live() const
{
    if (!store_)
        Fail(FailureCode::EmptyHandle);
    return store_->Live(slot_, generation_);
}

bool Node::IsInTree() const noexcept
{
    if (!store_)
        return false;
    const NodeData& data = store_->slots[slot_];
    return data.alive && data.generation == generation_;
}

std::string Node::Text() const { return std::string(Live().text.View()); }

void Node::SetText(std::string_view text) const
{
    NodeData& data = Live();
    if (data.text.View() == text)
        return;
    store_->Replace(data.text, text);
    store_->CompactStringsIfWorth();
    store_->Tell([this](TreeObserver& o) { o.NodeChanged(*this); });
}

std::string Node::Key() const { return std::string(Live().key.View()); }

void Node::SetKey(std::string_view key) const
{
    NodeData& data = Live();
    if (data.key.View() == key)
        return;
    const std::uint32_t hash = KeyTable::Hash(key);
    if (!key.empty() && store_->SlotOfKey(key, hash) != kNoSlot)
        Fail(FailureCode::KeyInUse, Quote(key));
    // Replaced first: without memory for it the node keeps its old key, still filed. The
    // table finds the old entry by slot, so it need not have the old text.
    const bool filed = data.key.size != 0;
    store_->Replace(data.key, key);
    if (filed)
        store_->byKey.Erase(slot_, data.keyHash);
    store_->IndexKey(slot_, hash);
    store_->CompactStringsIfWorth();
    store_->Tell([this](TreeObserver& o) { o.NodeChanged(*this); });
}

std::string_view Node::TextView() const { return Live().text.View(); }

std::string_view Node::KeyView() const { return Live().key.View(); }

std::int32_t Node::Image() const { return Live().image; }

void Node::SetImage(std::int32_t image) const
{
    NodeData& data = Live();
    if (data.image == image)
        return;
    data.image = image;
    store_->Tell([this](TreeObserver& o) { o.NodeChanged(*this); });
}

std::optional<std::int32_t> Node::SelectedImage() const { return Live().selectedImage; }

void Node::SetSelectedImage(std::optional<std::int32_t> image) const
{
    NodeData& data = Live();
    if (data.selectedImage == image)
        return;
    data.selectedImage = image;
    store_->Tell([this](TreeObserver& o) { o.NodeChanged(*this); });
}

std::string Node::Tag() const
{
    (void)Live();
    return {};
}

Node Node::Parent() const { return store_->Handle(Live().parent); }

Node Node::Child() const
{
    const NodeData& data = Live();
    return data.children.empty() ? Node() : store_->Handle(data.children.front());
}

Node Node::Next() const
{
    const NodeData& data = Live();
    const auto& siblings = store_->SiblingsOf(data);
    auto next = static_cast<std::size_t>(data.row) + 1;
    return next < siblings.size() ? store_->Handle(siblings[next]) : Node();
}

Node NextInPreOrder(Node& current, std::int32_t& depth)
{
    current.Live();
    TreeStore& store = *current.store_;
    std::uint32_t slot = current.slot_;
    const std::uint32_t next = store.NextInPreOrder(slot, depth);
    if (slot != current.slot_)
        current = store.Handle(slot);
    return store.Handle(next);
}

PreOrderWalk::PreOrderWalk(const NodeCollection& nodes)
    : store_(*nodes.store_), slot_(store_.roots.empty() ? kNoSlot : store_.roots.front())
{
}

bool PreOrderWalk::Next(std::vector<WalkedNode>& batch, std::size_t most)
{
    batch.clear();
    for (std::size_t taken = 0; slot_ != kNoSlot && taken < std::max<std::size_t>(most, 1); ++taken) {
        const NodeData& data = store_.slots[slot_];
        batch.push_back({data.text.View(), data.key.View(), depth_, static_cast<std::int32_t>(data.children.size()),
                         data.image, data.selectedImage});
        slot_ = store_.NextInPreOrder(slot_, depth_);
    }
    return !batch.empty();
}

Node Node::LastSibling() const
{
    const NodeData& data = Live();
    return store_->Handle(store_->SiblingsOf(data).back());
}

std::int32_t Node::Children() const
{
    return static_cast<std::int32_t>(Live().children.size());
}

std::int32_t Node::Index() const
{
    (void)Live();
    return store_->indexOf[slot_];
}

bool Node::Expanded() const { return Live().expanded; }

void Node::SetExpanded(bool expanded) const
{
    NodeData& data = Live();
    if (data.expanded == expanded)
        return;
    data.expanded = expanded;
    store_->Tell([this](TreeObserver& o) { o.NodeChanged(*this); });
}

std::int32_t Node::Row() const { return Live().row; }

Node Node::ChildAt(std::int32_t row) const
{
    const NodeData& data = Live();
    if (row < 0 || static_cast<std::size_t>(row) >= data.children.size())
        Fail(FailureCode::IndexOutOfRange);
    return store_->Handle(data.children[static_cast<std::size_t>(row)]);
}

// ---- NodeCollection ----------------------------------------------------------

Node NodeCollection::Add(const Relative& relative, std::optional<std::int32_t> relationship,
                         std::string_view key, std::string_view text, std::optional<std::int32_t> image,
                         std::optional<std::int32_t> selectedImage)
{
    return AddAt(relative, relationship, {}, key, text, image, selectedImage);
}

Node NodeCollection::Insert(const Node& parent, std::int32_t row, std::string_view key, std::string_view text,
                            std::optional<std::int32_t> image, std::optional<std::int32_t> selectedImage)
{
    if (parent.IsEmpty())
        return AddAt({}, {}, row, key, text, image, selectedImage);
    return AddAt(parent, RelationshipChild, row, key, text, image, selectedImage);
}

Node NodeCollection::AddAt(const Relative& relative, std::optional<std::int32_t> relationship,
                           std::optional<std::int32_t> at, std::string_view key, std::string_view text,
                           std::optional<std::int32_t> image, std::optional<std::int32_t> selectedImage)
{
    TreeStore& store = *store_;
    const std::uint32_t hash = key.empty() ? 0 : KeyTable::Hash(key);
    std::uint32_t parent = kNoSlot;
    const bool hasRelative = !std::holds_alternative<std::monostate>(relative);
    if (hasRelative != relationship.has_value())
        Fail(FailureCode::RelationshipNotSupported);
    if (relationship && *relationship != RelationshipChild)
        Fail(FailureCode::RelationshipNotSupported, std::to_string(*relationship));
    if (const Node* node = std::get_if<Node>(&relative)) {
        if (node->IsEmpty())
            Fail(FailureCode::EmptyHandle);
        if (node->store_ != store_)
            Fail(FailureCode::RelativeNotInTree);
        store.Live(node->slot_, node->generation_);
        parent = node->slot_;
    } else if (const std::string* relativeKey = std::get_if<std::string>(&relative)) {
        parent = relativeKey->empty() ? kNoSlot : store.SlotOfKey(*relativeKey);
        if (parent == kNoSlot)
            Fail(FailureCode::RelativeNotFound, Quote(*relativeKey));
    }
    const std::int32_t row = store.RowFor(parent, at);
    if (!key.empty() && store.SlotOfKey(key, hash) != kNoSlot)
        Fail(FailureCode::KeyInUse, Quote(key));
    if (store.byIndex.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        Fail(FailureCode::TreeTooLarge);
    const StringArena::Stored storedText = store.strings.Store(text);
    StringArena::Stored storedKey;
    try {
        storedKey = store.strings.Store(key);
    } catch (...) {
        store.strings.Drop(storedText);
        throw;
    }

    if (store.Telling()) {
        const Node parentHandle = store.Handle(parent);
        store.Tell([&](TreeObserver& o) { o.NodeAboutToBeAdded(parentHandle, row); });
    }

    const std::uint32_t slot = store.NewSlot();
    NodeData& data = store.slots[slot];
    data.text = storedText;
    data.key = storedKey;
    data.image = image.value_or(0);
    data.selectedImage = selectedImage;
    data.alive = true;
    store.byIndex.push_back(slot);
    store.indexOf[slot] = static_cast<std::int32_t>(store.byIndex.size());
    store.Attach(slot, parent, row);
    store.IndexKey(slot, hash);
    if (parent == kNoSlot)
        store.depth = std::max(store.depth, 1);
    else
        store.depthKnown = false;

    Node added = store.Handle(slot);
    store.Tell([&](TreeObserver& o) { o.NodeAdded(added); });
    return added;
}

void NodeCollection::Remove(std::int32_t index)
{
    TreeStore& store = *store_;
    if (index < 1 || static_cast<std::size_t>(index) > store.byIndex.size())
        Fail(FailureCode::IndexOutOfRange, std::to_string(index));
    const std::uint32_t top = store.byIndex[static_cast<std::size_t>(index) - 1];
    Node topHandle = store.Handle(top);
    const std::uint32_t selectedBefore = store.selected;
    store.Tell([&](TreeObserver& o) { o.NodeAboutToBeRemoved(topHandle); });

    store.Detach(top);

    // Gather the subtree; the node has the lowest index of it, being added before its descendants.
    const std::int32_t lowest = store.indexOf[top];
    // In pre-order, the order a tree file is loaded in: the slots and strings of a loaded
    // subtree then come one after the other in memory.
    const std::vector<std::uint32_t>& subtree = store.PreOrder(top);
    // Release it from the end, so the free slots are taken again in the same order,
    // fetching ahead the node data and, once that is in, the key's place: in a large
    // tree each is a cache miss.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = subtree.size(); i-- > 0;) {
        if (i >= 2 * kAhead) {
            // Node data spans up to three cache lines.
            const auto* later = reinterpret_cast<const char*>(&store.slots[subtree[i - 2 * kAhead]]);
            __builtin_prefetch(later);
            __builtin_prefetch(later + sizeof(NodeData) / 2);
            __builtin_prefetch(later + sizeof(NodeData) - 1);
        }
        if (i >= kAhead)
            store.byKey.Prefetch(store.slots[subtree[i - kAhead]].keyHash);
        const std::uint32_t slot = subtree[i];
        store.byIndex[static_cast<std::size_t>(store.indexOf[slot]) - 1] = kNoSlot;
        store.Release(slot);
    }

    store.CloseIndexGaps(lowest);
    store.CompactStringsIfWorth();
    store.depthKnown = false;

    store.Tell([](TreeObserver& o) { o.NodeRemoved(); });
    if (store.selected == kNoSlot && selectedBefore != kNoSlot)
        store.Tell([](TreeObserver& o) { o.SelectionChanged(); });
}

Node NodeCollection::Move(std::int32_t index, const Node& parent, std::optional<std::int32_t> at)
{
    TreeStore& store = *store_;
    if (index < 1 || static_cast<std::size_t>(index) > store.byIndex.size())
        Fail(FailureCode::IndexOutOfRange, std::to_string(index));
    const std::uint32_t top = store.byIndex[static_cast<std::size_t>(index) - 1];
    std::uint32_t newParent = kNoSlot;
    if (!parent.IsEmpty()) {
        if (parent.store_ != store_)
            Fail(FailureCode::RelativeNotInTree);
        store.Live(parent.slot_, parent.generation_);
        newParent = parent.slot_;
        if (store.IsInSubtree(newParent, top))
            Fail(FailureCode::MoveIntoOwnSubtree);
    }
    // A row counts the new siblings as they are without the moved node.
    const auto siblingsAfter = static_cast<std::int32_t>(store.ChildrenOf(newParent).size())
                             - (store.slots[top].parent == newParent ? 1 : 0);
    if (at && (*at < 0 || *at > siblingsAfter))
        Fail(FailureCode::IndexOutOfRange, std::to_string(*at));
    const std::int32_t place = at.value_or(siblingsAfter);
    const Node topHandle = store.Handle(top);
    const Node parentHandle = store.Handle(newParent);
    const std::uint32_t selectedBefore = store.selected;
    store.Tell([&](TreeObserver& o) { o.NodeAboutToBeRemoved(topHandle); });

    // The nodes keep their slots, so their keys stay filed where they are; a new
    // generation makes them new nodes, and they take the last indexes in pre-order.
    store.Detach(top);
    const std::int32_t lowest = store.indexOf[top];
    const std::vector<std::uint32_t>& order = store.PreOrder(top);
    for (const std::uint32_t slot : order) {
        store.byIndex[static_cast<std::size_t>(store.indexOf[slot]) - 1] = kNoSlot;
        NodeData& data = store.slots[slot];
        ++data.generation;
        data.expanded = false;
        if (!data.selectedImage)
            data.selectedImage = 0;
        if (store.selected == slot)
            store.selected = kNoSlot;
        if (store.dropHighlight == slot)
            store.dropHighlight = kNoSlot;
    }
    store.CloseIndexGaps(lowest);
    store.depthKnown = false;
    for (const std::uint32_t slot : order) {
        store.byIndex.push_back(slot);
        store.indexOf[slot] = static_cast<std::int32_t>(store.byIndex.size());
    }

    // Whatever an observer does, the subtree arrives: no node is lost on the way.
    try {
        store.Tell([](TreeObserver& o) { o.NodeRemoved(); });
        store.Tell([&](TreeObserver& o) { o.NodeAboutToBeAdded(parentHandle, place); });
    } catch (...) {
        store.Attach(top, newParent, place);
        throw;
    }
    store.Attach(top, newParent, place);
    const Node moved = store.Handle(top);
    store.Tell([&](TreeObserver& o) { o.NodeAdded(moved); });
    if (store.selected == kNoSlot && selectedBefore != kNoSlot)
        store.Tell([](TreeObserver& o) { o.SelectionChanged(); });
    return moved;
}

void NodeCollection::Clear()
{
    TreeStore& store = *store_;
    store.Tell([](TreeObserver& o) { o.BulkChangeBegun(); });
    ++store.bulkDepth;
    store.ReleaseAll();
    --store.bulkDepth;
    store.Tell([](TreeObserver& o) { o.BulkChangeEnded(); });
}

std::int32_t NodeCollection::Count() const noexcept
{
    return static_cast<std::int32_t>(store_->byIndex.size());
}

Node NodeCollection::Item(std::int32_t index) const
{
    if (index < 1 || static_cast<std::size_t>(index) > store_->byIndex.size())
        Fail(FailureCode::IndexOutOfRange, std::to_string(index));
    return store_->Handle(store_->byIndex[static_cast<std::size_t>(index) - 1]);
}

Node NodeCollection::Item(const std::string& key) const
{
    if (key.empty())
        Fail(FailureCode::EmptyKey);
    const std::uint32_t slot = store_->SlotOfKey(key);
    if (slot == kNoSlot)
        Fail(FailureCode::KeyNotFound, Quote(key));
    return store_->Handle(slot);
}

Node NodeCollection::FileTwin(std::string_view key, const Node& except) const
{
    if (key.empty())
        return {};
    TreeStore& store = *store_;
    const auto sameWritten = [key](std::string_view other) { return other != key && WrittenAlike(key, other); };
    const std::uint32_t slot = store.byKey.FindIf(KeyTable::Hash(key), [&](std::uint32_t candidate) {
        return sameWritten(store.slots[candidate].key.View()) && store.Handle(candidate) != except;
    });
    return slot == kNoSlot ? Node() : store.Handle(slot);
}

void NodeCollection::PrefetchKey(std::string_view key) const noexcept
{
    if (!key.empty())
        store_->byKey.Prefetch(KeyTable::Hash(key));
}

bool NodeCollection::EveryTextAndKey(bool (*holds)(std::string_view) noexcept) const noexcept
{
    const SlotBlocks& slots = store_->slots;
    for (std::uint32_t slot = 0; slot < slots.size(); ++slot) {
        const NodeData& data = slots[slot];
        if (data.alive && !(holds(data.text.View()) && holds(data.key.View())))
            return false;
    }
    return true;
}

std::string NodeCollection::FreeKey(std::string key, std::int32_t from) const
{
    store_->FreeKey(key, from);
    return key;
}

bool NodeCollection::ChangesTold() const noexcept { return store_->Telling(); }

Node NodeCollection::ItemById(std::uint64_t id) const noexcept
{
    if (id == 0)
        return {};
    const auto slot = static_cast<std::uint32_t>((id - 1) >> 32);
    const auto generation = static_cast<std::uint32_t>(id - 1);
    if (slot >= store_->slots.size())
        return {};
    const NodeData& data = store_->slots[slot];
    if (!data.alive || data.generation != generation)
        return {};
    return store_->Handle(slot);
}

std::int32_t NodeCollection::RootCount() const noexcept
{
    return static_cast<std::int32_t>(store_->roots.size());
}

std::int32_t NodeCollection::Depth() const
{
    TreeStore& store = *store_;
    if (!store.depthKnown) {
        store.depth = store.WalkDepth();
        store.depthKnown = true;
    }
    return store.depth;
}

Node NodeCollection::First() const { return store_->roots.empty() ? Node() : store_->Handle(store_->roots.front()); }

Node NodeCollection::RootAt(std::int32_t row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= store_->roots.size())
        Fail(FailureCode::IndexOutOfRange);
    return store_->Handle(store_->roots[static_cast<std::size_t>(row)]);
}

// ---- NodeLoader --------------------------------------------------------------

NodeLoader::NodeLoader(NodeCollection& nodes)
    : store_(*nodes.store_), counting_(store_.byIndex.empty()), last_(kNoSlot)
{
    store_.Tell([](TreeObserver& o) { o.BulkChangeBegun(); });
    ++store_.bulkDepth;
}

void NodeLoader::Expect(std::size_t nodes, std::size_t stringBytes)
{
    try {
        TreeStore& store = store_;
        const std::size_t total = store.byIndex.size() + nodes;
        store.byKey.Reserve(total);
        store.byIndex.reserve(total);
        const std::size_t slots = std::max<std::size_t>(store.slots.size(), total);
        store.indexOf.reserve(slots);
        if (counting_)
            levels_.reserve(slots + 1);
        if (stringBytes == 0 || population_ || slots > std::numeric_limits<std::uint32_t>::max())
            return;
        std::vector<PagePopulation::Range> room = store.slots.Reserve(static_cast<std::uint32_t>(slots));
        const auto spare = [&room](auto& vector) {
            room.push_back({vector.data() + vector.size(), (vector.capacity() - vector.size()) * sizeof(vector[0])});
        };
        const std::span<char> strings = store.strings.MakeRoom(stringBytes);
        room.push_back({strings.data(), std::min(strings.size(), stringBytes)});
        spare(store.byIndex);
        spare(store.indexOf);
        if (counting_)
            spare(levels_);
        population_ = std::make_unique<PagePopulation>();
        population_->Start(std::move(room), kPopulatingThreads);
    } catch (const std::bad_alloc&) {
        // The room comes node by node then.
    }
}

NodeLoader::~NodeLoader()
{
    if (counting_) {
        store_.depth = depth_;
        store_.depthKnown = true;
    } else {
        store_.depthKnown = false;
    }
    --store_.bulkDepth;
    store_.Tell([](TreeObserver& o) { o.BulkChangeEnded(); });
}

std::uint32_t NodeLoader::HashOfKey(std::string_view key) { return key.empty() ? 0 : KeyTable::Hash(key); }

void NodeLoader::PrefetchKey(std::uint32_t keyHash) const noexcept { store_.byKey.Prefetch(keyHash); }

void NodeLoader::AddRoot(std::string_view key, std::uint32_t keyHash, std::string_view text, std::int32_t image,
                         std::int32_t selectedImage)
{
    AddUnder(kNoSlot, key, keyHash, text, image, selectedImage);
}

void NodeLoader::AddChild(std::string_view parentKey, std::string_view key, std::uint32_t keyHash,
                          std::string_view text, std::int32_t image, std::int32_t selectedImage)
{
    std::uint32_t parent = kNoSlot;
    if (!parentKey.empty() && last_ != kNoSlot) {
        // A child of the node before, or a sibling of it.
        if (store_.slots[last_].key.View() == parentKey)
            parent = last_;
        else if (const std::uint32_t up = store_.slots[last_].parent;
                 up != kNoSlot && store_.slots[up].key.View() == parentKey)
            parent = up;
    }
    if (parent == kNoSlot && !parentKey.empty())
        parent = store_.SlotOfKey(parentKey);
    if (parent == kNoSlot)
        Fail(FailureCode::RelativeNotFound, Quote(parentKey));
    AddUnder(parent, key, keyHash, text, image, selectedImage);
}

void NodeLoader::AddInOrder(std::int32_t depth, std::string_view key, std::uint32_t keyHash, std::string_view text,
                            std::int32_t image, std::optional<std::int32_t> selectedImage)
{
    const auto level = static_cast<std::size_t>(depth);
    if (depth < 0 || level > path_.size())
        Fail(FailureCode::RelativeNotFound);
    AddUnder(level == 0 ? kNoSlot : path_[level - 1], key, keyHash, text, image, selectedImage);
    path_.resize(level);
    path_.push_back(last_);
}

bool NodeLoader::KeyTakenInFile(std::string_view key, std::uint32_t keyHash) const
{
    return !key.empty() && store_.SlotWrittenAs(key, keyHash) != kNoSlot;
}

std::uint32_t NodeLoader::FreeKey(std::string& key, std::int32_t from) const { return store_.FreeKey(key, from); }

void NodeLoader::AddUnder(std::uint32_t parent, std::string_view key, std::uint32_t keyHash, std::string_view text,
                          std::int32_t image, std::optional<std::int32_t> selectedImage)
{
    TreeStore& store = store_;
    if (!key.empty() && store.SlotOfKey(key, keyHash) != kNoSlot)
        Fail(FailureCode::KeyInUse, Quote(key));
    if (store.byIndex.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        Fail(FailureCode::TreeTooLarge);
    const StringArena::Stored storedText = store.strings.Store(text);
    StringArena::Stored storedKey;
    try {
        storedKey = store.strings.Store(key);
        // A new slot is a free one or the next: its level has a place.
        if (counting_ && levels_.size() <= store.slots.size())
            levels_.resize(static_cast<std::size_t>(store.slots.size()) + 1);
    } catch (...) {
        store.strings.Drop(storedText);
        throw;
    }
    // From here on only the growth of the store's vectors may fail, as in Add.
    const std::uint32_t slot = store.NewSlot();
    NodeData& data = store.slots[slot];
    data.text = storedText;
    data.key = storedKey;
    data.image = image;
    data.selectedImage = selectedImage;
    data.alive = true;
    store.byIndex.push_back(slot);
    store.indexOf[slot] = static_cast<std::int32_t>(store.byIndex.size());
    store.Attach(slot, parent, store.RowFor(parent, std::nullopt));
    store.IndexKey(slot, keyHash);
    last_ = slot;
    if (counting_) {
        const std::int32_t level = parent == kNoSlot ? 1 : levels_[parent] + 1;
        levels_[slot] = level;
        depth_ = std::max(depth_, level);
    }
}

// ---- TreeControl -------------------------------------------------------------

TreeControl::TreeControl()
    : store_(std::make_shared<TreeStore>()), nodes_(store_)
{
}

TreeControl::~TreeControl()
{
    // Handles may outlive the control; they must find their nodes gone.
    store_->observers.clear();
    store_->ReleaseAll();
}

Node TreeControl::SelectedItem() const { return store_->Handle(store_->selected); }

void TreeControl::SetSelectedItem(const Node& node)
{
    const std::uint32_t slot = store_->SlotIn(node);
    if (slot == store_->selected)
        return;
    store_->selected = slot;
    store_->Tell([](TreeObserver& o) { o.SelectionChanged(); });
}

Node TreeControl::DropHighlight() const { return store_->Handle(store_->dropHighlight); }

void TreeControl::SetDropHighlight(const Node& node)
{
    const std::uint32_t slot = store_->SlotIn(node);
    if (slot == store_->dropHighlight)
        return;
    Node previous = store_->Handle(store_->dropHighlight);
    store_->dropHighlight = slot;
    store_->Tell([&](TreeObserver& o) { o.DropHighlightChanged(previous); });
}

void TreeControl::AddObserver(TreeObserver* observer) { store_->observers.push_back(observer); }

void TreeControl::RemoveObserver(TreeObserver* observer)
{
    auto& list = store_->observers;
    list.erase(std::remove(list.begin(), list.end(), observer), list.end());
}

void TreeControl::SwapNodes(TreeControl& other)
{
    if (&other == this)
        return;
    BeginBulkChange();
    other.BeginBulkChange();
    std::swap(store_->observers, other.store_->observers);
    std::swap(store_->bulkDepth, other.store_->bulkDepth);
    std::swap(store_, other.store_);
    nodes_.store_ = store_;
    other.nodes_.store_ = other.store_;
    other.EndBulkChange();
    EndBulkChange();
}

void TreeControl::BeginBulkChange()
{
    store_->Tell([](TreeObserver& o) { o.BulkChangeBegun(); });
    ++store_->bulkDepth;
}

void TreeControl::EndBulkChange()
{
    --store_->bulkDepth;
    store_->Tell([](TreeObserver& o) { o.BulkChangeEnded(); });
}

} // namespace ramure
