#pragma once
// The captured node list: records in order of adding, reached by position (from 1)
// or by an optional key. Keys compare exactly. Lookups are O(1) by position and by
// key; removing the first or last record is O(1), so the list is taken apart from
// the front in linear time.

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
        const std::string* key; // the key held by byKey_; null: reachable by position only
        std::uint64_t seq;      // order of adding, to find a keyed entry's position
    };
    using Entries = std::deque<Entry>;

public:
    // Visits the records in list order.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::shared_ptr<CLS_Node>;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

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

    // Appends a new record holding the arguments, under sKey when it is not empty.
    // Fails (ListKeyInUse) and adds nothing when another record has sKey.
    std::shared_ptr<CLS_Node> Add(std::string text, std::int32_t index, std::string tag,
                                  std::string parent, std::string key, std::int32_t image,
                                  std::int32_t selectedImage, std::string sKey);
    // The record at position (1 to Count); fails with ListPositionOutOfRange.
    std::shared_ptr<CLS_Node> Item(std::int32_t position) const;
    // The record under key; fails with ListKeyNotFound.
    std::shared_ptr<CLS_Node> Item(std::string key) const;
    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(entries_.size()); }
    // Takes a record out; later records move up one position. Fails as Item does.
    void Remove(std::int32_t position);
    void Remove(std::string key);

    Iterator begin() const { return Iterator(entries_.begin()); }
    Iterator end() const { return Iterator(entries_.end()); }

private:
    struct Keyed {
        std::shared_ptr<CLS_Node> record;
        std::uint64_t seq;
    };
    void CheckPosition(std::int32_t position) const;
    void EraseAt(std::size_t offset);

    Entries entries_;
    std::unordered_map<std::string, Keyed> byKey_;
    std::uint64_t nextSeq_ = 0;
};

} // namespace ramure
