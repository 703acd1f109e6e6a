#pragma once
// A hash map from strings to small values for the check's million-entry look-ups: open
// addressing in one array of 8-byte slots, the keys and values beside it in the order of
// adding, so that an insert allocates nothing but the arrays' growth and a look-up
// touches few cache lines. The map holds views: whoever fills it keeps the keys' bytes
// alive and unchanged while it is used.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace ramure {

template <typename Value>
class FlatStringMap {
public:
    explicit FlatStringMap(std::size_t expected = 0)
    {
        keys_.reserve(expected);
        values_.reserve(expected);
        Grow(expected);
    }

    // The value of key, or null.
    const Value* Find(std::string_view key) const noexcept
    {
        const std::uint64_t hash = HashOf(key);
        const auto tag = static_cast<std::uint32_t>(hash >> 32) | 1u;
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.tag == 0)
                return nullptr;
            if (slot.tag == tag && keys_[slot.entry] == key)
                return &values_[slot.entry];
        }
    }

    // Adds key with value unless it is there: the value in the map, and whether it was added.
    std::pair<const Value*, bool> TryEmplace(std::string_view key, Value value)
    {
        if ((keys_.size() + 1) * 2 > slots_.size())
            Grow(keys_.size() + 1);
        const std::uint64_t hash = HashOf(key);
        const auto tag = static_cast<std::uint32_t>(hash >> 32) | 1u;
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.tag == 0) {
                slot = {tag, static_cast<std::uint32_t>(keys_.size())};
                keys_.push_back(key);
                values_.push_back(std::move(value));
                return {&values_.back(), true};
            }
            if (slot.tag == tag && keys_[slot.entry] == key)
                return {&values_[slot.entry], false};
        }
    }

    std::size_t Size() const noexcept { return keys_.size(); }

private:
    struct Slot {
        std::uint32_t tag = 0;   // high bits of the key's hash, never 0; 0: the slot is free
        std::uint32_t entry = 0; // place of the key and value
    };

    static std::uint64_t HashOf(std::string_view key) noexcept
    {
        return static_cast<std::uint64_t>(std::hash<std::string_view>{}(key));
    }

    // Room for at least count entries at half load; the slots are laid anew.
    void Grow(std::size_t count)
    {
        std::size_t capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;
        if (capacity <= slots_.size())
            return;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        for (std::size_t entry = 0; entry < keys_.size(); ++entry) {
            const std::uint64_t hash = HashOf(keys_[entry]);
            std::size_t at = hash & mask_;
            while (slots_[at].tag != 0)
                at = (at + 1) & mask_;
            slots_[at] = {static_cast<std::uint32_t>(hash >> 32) | 1u, static_cast<std::uint32_t>(entry)};
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::vector<std::string_view> keys_;
    std::vector<Value> values_;
};

} // namespace ramure
