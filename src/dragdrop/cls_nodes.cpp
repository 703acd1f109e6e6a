#include "dragdrop/cls_nodes.h"

#include "platform/failures.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <new>

namespace ramure {

std::int64_t CLS_Nodes::Find(std::string_view key, std::uint32_t hash) const noexcept
{
    const std::uint32_t number =
        keyPlaces_.Find(key, hash, [this](std::uint32_t slot) { return SlotAt(slot).key; });
    return number == KeyTable::kNone ? -1 : std::int64_t{number};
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
    const std::uint32_t hash = keyed ? KeyTable::Hash(listKey) : 0;
    if (keyed && Find(listKey, hash) >= 0)
        Fail(FailureCode::ListKeyInUse, Quote(listKey));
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
            keyPlaces_.Insert(number, hash);
        try {
            entries_.push_back(Entry{shared, number});
        } catch (...) {
            if (keyed)
                keyPlaces_.Erase(number, hash);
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
    const std::int64_t number = key.empty() ? -1 : Find(key, KeyTable::Hash(key));
    if (number < 0)
        Fail(FailureCode::ListKeyNotFound, Quote(key));
    const auto slot = static_cast<std::uint32_t>(number);
    return std::shared_ptr<CLS_Node>(blocks_[slot >> kBlockShift], &SlotAt(slot).record);
}

void CLS_Nodes::EraseAt(std::size_t offset)
{
    auto at = entries_.begin() + static_cast<std::ptrdiff_t>(offset);
    Slot& slot = SlotAt(at->number);
    if (!slot.key.empty()) {
        keyPlaces_.Erase(at->number, slot.hash);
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
    const std::int64_t number = key.empty() ? -1 : Find(key, KeyTable::Hash(key));
    if (number < 0)
        Fail(FailureCode::ListKeyNotFound, Quote(key));
    auto at = std::lower_bound(entries_.begin(), entries_.end(), static_cast<std::uint32_t>(number),
                               [](const Entry& entry, std::uint32_t wanted) { return entry.number < wanted; });
    EraseAt(static_cast<std::size_t>(at - entries_.begin()));
}

} // namespace ramure
