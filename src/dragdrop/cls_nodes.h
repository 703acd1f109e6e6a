#pragma once
// The captured node list: records in order of adding, reached by position (from 1)
// or by an optional key. Keys compare exactly. Lookups are O(1) by position and by
// key; removing the first or last record is O(1), so the list is taken apart from
// the front in linear time.
//
// A capture takes tens of thousands of records at once, so they are kept by value in
// blocks, shared with every holder of one of them, and the keys in a flat table: a
// record costs no allocation of its own beyond its strings. A removed record keeps its
// place in its block until the list and every holder of a record of the block are gone.
//
// Only CaptureSubtree fills one, and only the tests call that now that a move relinks
// the nodes in place; the list stays as the copy of a subtree that the editor's
// clipboard will hold.

#include "dragdrop/cls_node.h"
#include "outline/key_table.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ramure {

class CLS_Nodes {
    struct Slot {
        CLS_Node record;
        std::string_view key; // the list key, in keyText_; empty: reachable by position only
        std::uint32_t hash = 0;
    };
    // Slots are numbered in order of adding, so the entries stay sorted by number.
    struct Entry {
        std::shared_ptr<CLS_Node> record; // shares the block that holds the slot
        std::uint32_t number;
    };
    using Entries = std::deque<Entry>;

public:
    // Visits the records in list order. Adding or removing a record makes every iterator
    // on the list invalid.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::shared_ptr<CLS_Node>;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        // A forward iterator; only one of begin() to end() may be compared, and only one
        // before end() read or advanced.
        Iterator() = default;
        reference operator*() const { return it_->record; }
        pointer operator->() const { return &it_->record; }
        Iterator& operator++()
        {
            ++it_;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++it_;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.it_ == b.it_; }

    private:
        friend class CLS_Nodes;
        explicit Iterator(Entries::const_iterator it) : it_(it) {}
        Entries::const_iterator it_;
    };

    // An empty list. Lists move but do not copy; a moved-from list may only be destroyed
    // or assigned to, as its key table and key text are gone with the move.
    CLS_Nodes() = default;
    CLS_Nodes(CLS_Nodes&&) noexcept = default;
    CLS_Nodes& operator=(CLS_Nodes&&) noexcept = default;
    CLS_Nodes(const CLS_Nodes&) = delete;
    CLS_Nodes& operator=(const CLS_Nodes&) = delete;

    // Appends a new record holding the arguments, under sKey when it is not empty.
    // Fails (ListKeyInUse) and adds nothing when another record has sKey.
    std::shared_ptr<CLS_Node> Add(std::string text, std::int32_t index, std::string tag,
                                  std::string parent, std::string key, std::int32_t image,
                                  std::int32_t selectedImage, std::string sKey);
    // The same under the record's own key: what a capture adds, without a copy of the key.
    std::shared_ptr<CLS_Node> AddUnderKey(std::string text, std::int32_t index, std::string tag, std::string parent,
                                          std::string key, std::int32_t image, std::int32_t selectedImage);
    // The record at position (1 to Count); fails with ListPositionOutOfRange.
    std::shared_ptr<CLS_Node> Item(std::int32_t position) const;
    // The record under key; fails with ListKeyNotFound.
    std::shared_ptr<CLS_Node> Item(std::string key) const;
    // The number of records in the list.
    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(entries_.size()); }
    // Takes a record out; later records move up one position. Fails as Item does.
    void Remove(std::int32_t position);
    void Remove(std::string key);

    // The records from position 1 to Count, for a range-for.
    Iterator begin() const { return Iterator(entries_.begin()); }
    Iterator end() const { return Iterator(entries_.end()); }

private:
    static constexpr std::size_t kBlockShift = 8;
    static constexpr std::size_t kBlock = std::size_t{1} << kBlockShift;

    // Add, under *sKey, or under key when sKey is null.
    std::shared_ptr<CLS_Node> Append(std::string text, std::int32_t index, std::string tag, std::string parent,
                                     std::string key, std::int32_t image, std::int32_t selectedImage,
                                     const std::string* sKey);
    Slot& SlotAt(std::uint32_t number) const noexcept { return blocks_[number >> kBlockShift][number & (kBlock - 1)]; }
    // The slot number of key, or -1.
    std::int64_t Find(std::string_view key, std::uint32_t hash) const noexcept;
    void CheckPosition(std::int32_t position) const;
    void EraseAt(std::size_t offset);

    Entries entries_;
    std::vector<std::shared_ptr<Slot[]>> blocks_;
    std::uint32_t slots_ = 0; // slots handed out, in order of adding
    KeyTable keyPlaces_; // list keys -> slot numbers
    // The list keys' characters, side by side in large pieces that go with the list.
    std::string_view KeepKey(std::string_view key);
    std::vector<std::unique_ptr<char[]>> keyText_;
    char* keyTextNext_ = nullptr;
    std::size_t keyTextLeft_ = 0;
};

} // namespace ramure
