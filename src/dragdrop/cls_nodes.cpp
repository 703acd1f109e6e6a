#include "dragdrop/cls_nodes.h"

#include "platform/failures.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <new>

namespace ramure {

std::uint32_t CLS_Nodes::Hash(std::string_view key) noexcept
{
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
}

std::int64_t CLS_Nodes::Find(std::string_view key, std::uint32_t hash) const noexcept
{
    if (places_.empty())
        return -1;
    const std::size_t mask = places_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const KeyPlace& place = places_[i];
        if (place.slot == 0)
            return -1;
        if (place.hash == hash && SlotAt(place.slot - 1).key == key)
            return place.slot - 1;
    }
}

void CLS_Nodes::Insert(std::uint32_t number, std::uint32_t hash)
{
    if ((keys_ + 1) * 2 > places_.size()) {
        std::vector<KeyPlace> old(places_.empty() ? 16 : places_.size() * 2);
        old.swap(places_);
        const std::size_t mask = places_.size() - 1;
        for (const KeyPlace& place : old) {
            if (place.slot == 0)
                continue;
            std::size_t i = place.hash & mask;
            while (places_[i].slot != 0)
                i = (i + 1) & mask;
            places_[i] = place;
        }
    }
    const std::size_t mask = places_.size() - 1;
    std::size_t i = hash & mask;
    while (places_[i].slot != 0)
        i = (i + 1) & mask;
    places_[i] = KeyPlace{hash, number + 1};
    ++keys_;
}

void CLS_Nodes::Erase(std::uint32_t number, std::uint32_t hash) noexcept
{
    const std::size_t mask = places_.size() - 1;
    std::size_t hole = hash & mask;
    while (places_[hole].slot != number + 1)
        hole = (hole + 1) & mask;
    // Later places of the same run move back over the hole, so no search stops short at it.
    for (std::size_t next = (hole + 1) & mask; places_[next].slot != 0; next = (next + 1) & mask) {
        const std::size_t home = places_[next].hash & mask;
        const bool between = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (!between) {
            places_[hole] = places_[next];
            hole = next;
        }
    }
    places_[hole] = KeyPlace{};
    --keys_;
}

std::string_view CLS_Nodes::KeepKey(std::string_view key)
{
    constexpr std::size_t kPiece = std::size_t{64} << 10;
    if (key.size() > keyTextLeft_) {
        const std::size_t size = std::max(kPiece, key.size());
        keyText_.push_back(std::make_unique_for_overwrite<char[]>(size));
        keyTextNext_ = keyText_.back().get();
        keyTextLeft_ = size;
    }
    char* kept = keyTextNext_;
    std::copy(key.begin(), key.end(), kept);
    keyTextNext_ += key.size();
    keyTextLeft_ -= key.size();
    return {kept, key.size()};
}

std::shared_ptr<CLS_Node> CLS_Nodes::Add(std::string text, std::int32_t index, std::string tag,
                                         std::string parent, std::string key, std::int32_t image,
                                         std::int32_t selectedImage, std::string sKey)
{
    return Append(std::move(text), index, std::move(tag), std::move(parent), std::move(key), image, selectedImage,
                  &sKey);
}

std::shared_ptr<CLS_Node> CLS_Nodes::AddUnderKey(std::string text, std::int32_t index, std::string tag,
                                                 std::string parent, std::string key, std::int32_t image,
                                                 std::int32_t selectedImage)
{
    return Append(std::move(text), index, std::move(tag), std::move(parent), std::move(key), image, selectedImage,
                  nullptr);
}

std::shared_ptr<CLS_Node> CLS_Nodes::Append(std::string text, std::int32_t index, std::string tag,
                                            std::string parent, std::string key, std::int32_t image,
                                            std::int32_t selectedImage, const std::string* sKey)
{
    const std::string_view listKey = sKey ? std::string_view(*sKey) : std::string_view(key);
    const bool keyed = !listKey.empty();
    const std::uint32_t hash = keyed ? Hash(listKey) : 0;
    if (keyed && Find(listKey, hash) >= 0)
        Fail(FailureCode::ListKeyInUse, "\"" + std::string(listKey) + "\"");
    if (slots_ == std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();

    // Everything that may fail comes first, so a failure adds nothing.
    const std::uint32_t number = slots_;
    if ((number >> kBlockShift) == blocks_.size())
        blocks_.push_back(std::make_shared<Slot[]>(kBlock));
    Slot& slot = SlotAt(number);
    std::shared_ptr<CLS_Node> shared(blocks_[number >> kBlockShift], &slot.record);
    try {
        slot.key = keyed ? KeepKey(listKey) : std::string_view();
        if (keyed)
            Insert(number, hash);
        try {
            entries_.push_back(Entry{shared, number});
        } catch (...) {
            if (keyed)
                Erase(number, hash);
            throw;
        }
    } catch (...) {
        slot.key = {};
        throw;
    }

    CLS_Node& record = slot.record;
    record.Key = std::move(key); // listKey is kept apart by now
    record.Parent = std::move(parent);
    record.Index = index;
    record.Text = std::move(text);
    record.Tag = std::move(tag);
    record.Image = image;
    record.Selectedimage = selectedImage;
    slot.hash = hash;
    ++slots_;
    return shared;
}

void CLS_Nodes::CheckPosition(std::int32_t position) const
{
    if (position < 1 || position > Count())
        Fail(FailureCode::ListPositionOutOfRange, std::to_string(position));
}

std::shared_ptr<CLS_Node> CLS_Nodes::Item(std::int32_t position) const
{
    CheckPosition(position);
    return entries_[static_cast<std::size_t>(position) - 1].record;
}

std::shared_ptr<CLS_Node> CLS_Nodes::Item(std::string key) const
{
    const std::int64_t number = key.empty() ? -1 : Find(key, Hash(key));
    if (number < 0)
        Fail(FailureCode::ListKeyNotFound, "\"" + key + "\"");
    const auto slot = static_cast<std::uint32_t>(number);
    return std::shared_ptr<CLS_Node>(blocks_[slot >> kBlockShift], &SlotAt(slot).record);
}

void CLS_Nodes::EraseAt(std::size_t offset)
{
    auto at = entries_.begin() + static_cast<std::ptrdiff_t>(offset);
    Slot& slot = SlotAt(at->number);
    if (!slot.key.empty()) {
        Erase(at->number, slot.hash);
        slot.key = {};
    }
    entries_.erase(at);
}

void CLS_Nodes::Remove(std::int32_t position)
{
    CheckPosition(position);
    EraseAt(static_cast<std::size_t>(position) - 1);
}

void CLS_Nodes::Remove(std::string key)
{
    const std::int64_t number = key.empty() ? -1 : Find(key, Hash(key));
    if (number < 0)
        Fail(FailureCode::ListKeyNotFound, "\"" + key + "\"");
    auto at = std::lower_bound(entries_.begin(), entries_.end(), static_cast<std::uint32_t>(number),
                               [](const Entry& entry, std::uint32_t wanted) { return entry.number < wanted; });
    EraseAt(static_cast<std::size_t>(at - entries_.begin()));
}

} // namespace ramure
