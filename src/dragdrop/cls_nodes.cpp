#include "dragdrop/cls_nodes.h"

#include "platform/failures.h"

#include <algorithm>

namespace ramure {

std::shared_ptr<CLS_Node> CLS_Nodes::Add(std::string text, std::int32_t index, std::string tag,
                                         std::string parent, std::string key, std::int32_t image,
                                         std::int32_t selectedImage, std::string sKey)
{
    if (!sKey.empty() && byKey_.count(sKey) > 0)
        Fail(FailureCode::ListKeyInUse, "\"" + sKey + "\"");

    auto record = std::make_shared<CLS_Node>();
    record->Key = std::move(key);
    record->Parent = std::move(parent);
    record->Index = index;
    record->Text = std::move(text);
    record->Tag = std::move(tag);
    record->Image = image;
    record->Selectedimage = selectedImage;

    const std::uint64_t seq = nextSeq_++;
    entries_.push_back(Entry{record, nullptr, seq});
    if (!sKey.empty()) {
        // Map nodes never move, so the entry can point at the key the map holds.
        try {
            entries_.back().key = &byKey_.emplace(std::move(sKey), Keyed{record, seq}).first->first;
        } catch (...) {
            entries_.pop_back();
            throw;
        }
    }
    return record;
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
    auto found = byKey_.find(key);
    if (found == byKey_.end())
        Fail(FailureCode::ListKeyNotFound, "\"" + key + "\"");
    return found->second.record;
}

void CLS_Nodes::EraseAt(std::size_t offset)
{
    auto at = entries_.begin() + static_cast<std::ptrdiff_t>(offset);
    if (at->key)
        byKey_.erase(*at->key);
    entries_.erase(at);
}

void CLS_Nodes::Remove(std::int32_t position)
{
    CheckPosition(position);
    EraseAt(static_cast<std::size_t>(position) - 1);
}

void CLS_Nodes::Remove(std::string key)
{
    auto found = byKey_.find(key);
    if (found == byKey_.end())
        Fail(FailureCode::ListKeyNotFound, "\"" + key + "\"");
    // Entries stay sorted by seq, so the entry's position is a binary search away.
    const std::uint64_t seq = found->second.seq;
    auto at = std::lower_bound(entries_.begin(), entries_.end(), seq,
                               [](const Entry& entry, std::uint64_t wanted) { return entry.seq < wanted; });
    EraseAt(static_cast<std::size_t>(at - entries_.begin()));
}

} // namespace ramure
