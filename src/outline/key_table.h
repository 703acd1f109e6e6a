#pragma once
// An open-addressing table from key texts to slot numbers. It stores no keys of
// its own: keyOf(slot) gives the key a slot holds, so the table is two numbers an
// entry and a lookup touches one cache line in the common case.

#include "outline/large_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace ramure {

class KeyTable {
public:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    // The hash of key as a tree file writes it, every "\\" as "/": keys that the file
    // would make equal share a hash, so FindIf can look for them where key itself is.
    static std::uint32_t Hash(std::string_view key)
    {
        if (std::memchr(key.data(), '\\', key.size()) == nullptr)
            return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
        std::string written(key);
        std::replace(written.begin(), written.end(), '\\', '/');
        return static_cast<std::uint32_t>(std::hash<std::string_view>{}(written));
    }

    // The slot whose key equals key, or kNone.
    template <typename KeyOf>
    std::uint32_t Find(std::string_view key, std::uint32_t hash, const KeyOf& keyOf) const
    {
        return FindIf(hash, [&](std::uint32_t slot) { return keyOf(slot) == key; });
    }

    // The first slot filed under hash that matches, or kNone.
    template <typename Matches>
    std::uint32_t FindIf(std::uint32_t hash, const Matches& matches) const
    {
        if (entries_.empty())
            return kNone;
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Entry& entry = entries_[i];
            if (entry.slot == kNone)
                return kNone;
            if (entry.hash == hash && matches(entry.slot))
                return entry.slot;
        }
    }

    // Adds a slot whose key is not in the table yet.
    void Insert(std::uint32_t slot, std::uint32_t hash)
    {
        if ((size_ + 1) * 2 > entries_.size())
            Grow();
        Place(slot, hash);
        ++size_;
    }

    // Takes out the entry of slot, which must be in the table under hash.
    void Erase(std::uint32_t slot, std::uint32_t hash) noexcept
    {
        std::size_t hole = hash & mask_;
        while (entries_[hole].slot != slot)
            hole = (hole + 1) & mask_;
        // Shift later entries of the same run back, so no search stops short at the hole.
        for (std::size_t next = (hole + 1) & mask_; entries_[next].slot != kNone; next = (next + 1) & mask_) {
            const std::size_t home = entries_[next].hash & mask_;
            const bool between = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
            if (!between) {
                entries_[hole] = entries_[next];
                hole = next;
            }
        }
        entries_[hole] = Entry{};
        --size_;
    }

    // Makes room for count entries in all, so that adding them never grows the table:
    // a load knows its number of lines, and each growth files every entry anew.
    void Reserve(std::size_t count)
    {
        std::size_t wanted = 16;
        while (wanted < count * 2)
            wanted *= 2;
        if (wanted > entries_.size())
            Rehash(wanted);
    }

    // Starts fetching the place of hash, for a loop that will look there soon.
    void Prefetch(std::uint32_t hash) const noexcept
    {
        if (!entries_.empty())
            __builtin_prefetch(&entries_[hash & mask_]);
    }

    void Clear() noexcept
    {
        Entries().swap(entries_);
        mask_ = 0;
        size_ = 0;
    }

    std::size_t Size() const noexcept { return size_; }

private:
    struct Entry {
        std::uint32_t slot = kNone;
        std::uint32_t hash = 0;
    };

    void Place(std::uint32_t slot, std::uint32_t hash) noexcept
    {
        std::size_t i = hash & mask_;
        while (entries_[i].slot != kNone)
            i = (i + 1) & mask_;
        entries_[i] = Entry{slot, hash};
    }

    void Grow() { Rehash(entries_.empty() ? 16 : entries_.size() * 2); }

    void Rehash(std::size_t size)
    {
        Entries old(size);
        old.swap(entries_);
        mask_ = entries_.size() - 1;
        for (std::size_t i = 0; i < old.size(); ++i) {
            if (old[i].slot != kNone)
                Place(old[i].slot, old[i].hash);
        }
    }

    using Entries = std::vector<Entry, LargeAllocator<Entry>>;
    Entries entries_;
    std::size_t mask_ = 0;
    std::size_t size_ = 0;
};

} // namespace ramure
