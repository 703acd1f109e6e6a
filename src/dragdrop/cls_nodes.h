#pragma once
// The captured node list: records in order of adding, reached by position (from 1)
// or by an optional key. Keys compare exactly. Lookups are O(1) by position and by
// key; removing the first or last record by position is O(1), so the list is taken
// apart from the front in linear time.
//
// Each record is a shared CLS_Node of its own, so it keeps its address while the list
// or any other holder has it. Only CaptureSubtree fills one, with the copy of a subtree
// that the editor's clipboard takes apart from the tree; a move relinks nodes in place.

#include "dragdrop/cls_node.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>

namespace ramure {

class CLS_Nodes {
    struct Entry {
        std::shared_ptr<CLS_Node> record;
        std::string key; // the list key; empty: reachable by position only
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

    // An empty list. Lists move but do not copy; a moved-from list is empty.
    CLS_Nodes() = default;
    CLS_Nodes(CLS_Nodes&& other) noexcept;
    CLS_Nodes& operator=(CLS_Nodes&& other) noexcept;
    CLS_Nodes(const CLS_Nodes&) = delete;
    CLS_Nodes& operator=(const CLS_Nodes&) = delete;

    // Appends a new record holding the arguments, under sKey when it is not empty.
    // Fails (ListKeyInUse) and adds nothing when another record has sKey.
    std::shared_ptr<CLS_Node> Add(std::string text, std::int32_t index, std::string tag,
                                  std::string parent, std::string key, std::int32_t image,
                                  std::int32_t selectedImage, std::string sKey);
    // The same under the record's own key: what a capture adds, with no second key to pass.
    std::shared_ptr<CLS_Node> AddUnderKey(std::string text, std::int32_t index, std::string tag, std::string parent,
                                          std::string key, std::int32_t image, std::int32_t selectedImage);
    // The record at position (1 to Count); fails with ListPositionOutOfRange.
    std::shared_ptr<CLS_Node> Item(std::int32_t position) const;
    // The record under key; fails with ListKeyNotFound.
    std::shared_ptr<CLS_Node> Item(std::string key) const;
    // The number of records in the list.
    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(entries_.size()); }
    // Takes a record out; later records move up one position. Fails as Item does. By key,
    // the record is looked for from the front of the list.
    void Remove(std::int32_t position);
    void Remove(std::string key);

    // The records from position 1 to Count, for a range-for.
    Iterator begin() const { return Iterator(entries_.begin()); }
    Iterator end() const { return Iterator(entries_.end()); }

private:
    std::shared_ptr<CLS_Node> Append(std::shared_ptr<CLS_Node> record, std::string listKey);
    void CheckPosition(std::int32_t position) const;

    Entries entries_;
    std::unordered_map<std::string, std::shared_ptr<CLS_Node>> keys_; // list keys -> records
};

} // namespace ramure
