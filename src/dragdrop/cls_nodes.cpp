/*
 * Holds captured records in a deque for order and position, and in a hash map for lookup by list
 * key, both sharing the same record. Both ways of adding meet in Append, and both Remove overloads
 * take a keyed record out of the two containers together. The rule to keep is that each entry with
 * a non-empty key has exactly one map entry, pointing to its record.
 */
#include "dragdrop/cls_nodes.h"

#include "platform/failures.h"

#include <algorithm>
#include <utility>

namespace ramure {

namespace {

// Text, tag, parent and key are all strings, so arguments passed in the wrong order would still
// compile.
std::shared_ptr<CLS_Node> MakeRecord(std::string text, std::int32_t index, std::string tag, std::string parent,
                                     std::string key, std::int32_t image, std::int32_t selectedImage)
{
    auto record = std::make_shared<CLS_Node>();
    record->Key = std::move(key);
    record->Parent = std::move(parent);
    record->Index = index;
    record->Text = std::move(text);
    record->Tag = std::move(tag);
    record->Image = image;
    record->Selectedimage = selectedImage;
    return record;
}

} // namespace

// The containers are cleared after the move: a moved-from standard container is only
// valid, and the list promises an empty one.
CLS_Nodes::CLS_Nodes(CLS_Nodes&& other) noexcept
    : entries_(std::move(other.entries_)), keys_(std::move(other.keys_))
{
    other.entries_.clear();
    other.keys_.clear();
}

CLS_Nodes& CLS_Nodes::operator=(CLS_Nodes&& other) noexcept
{
    // Without this test, moving a list onto itself would end in the clears below and lose its
    // records.
    if (this != &other) {
        entries_ = std::move(other.entries_);
        keys_ = std::move(other.keys_);
        other.entries_.clear();
        other.keys_.clear();
    }
    return *this;
}

std::shared_ptr<CLS_Node> CLS_Nodes::Add(std::string text, std::int32_t index, std::string tag,
                                         std::string parent, std::string key, std::int32_t image,
                                         std::int32_t selectedImage, std::string sKey)
{
    return Append(MakeRecord(std::move(text), index, std::move(tag), std::move(parent), std::move(key), image,
                             selectedImage),
                  std::move(sKey));
}

std::shared_ptr<CLS_Node> CLS_Nodes::AddUnderKey(std::string text, std::int32_t index, std::string tag,
                                                 std::string parent, std::string key, std::int32_t image,
                                                 std::int32_t selectedImage)
{
    // The copy is made first because key is moved into the record in the call below. An empty key
    // leaves the record reachable by position only.
    std::string listKey = key; // the record's Key may change later; the list key does not
    return Append(MakeRecord(std::move(text), index, std::move(tag), std::move(parent), std::move(key), image,
                             selectedImage),
                  std::move(listKey));
}

std::shared_ptr<CLS_Node> CLS_Nodes::Append(std::shared_ptr<CLS_Node> record, std::string listKey)
{
    // Records without a list key never enter the map, so there may be many of them.
    if (listKey.empty()) {
        entries_.push_back(Entry{record, {}});
        return record;
    }
    // The map goes first, so a duplicate key is refused before entries_ changes. The key is copied
    // here, as the message or the entry still needs it.
    const auto [place, added] = keys_.try_emplace(listKey, record);
    if (!added)
        Fail(FailureCode::ListKeyInUse, Quote(listKey));
    try {
        entries_.push_back(Entry{record, std::move(listKey)});
    } catch (...) {
        // Erases by iterator, because listKey may already have been moved from.
        keys_.erase(place); // a failure adds nothing
        throw;
    }
    return record;
}

void CLS_Nodes::CheckPosition(std::int32_t position) const
{
    // Refuses 0, negative positions and, in an empty list, every position.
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
    const auto place = keys_.find(key);
    if (place == keys_.end())
        Fail(FailureCode::ListKeyNotFound, Quote(key));
    return place->second;
}

void CLS_Nodes::Remove(std::int32_t position)
{
    CheckPosition(position);
    // Position 3 is offset 2; after its removal the old position 4 becomes 3.
    const auto at = entries_.begin() + (position - 1);
    // The map entry goes first, while the entry that owns the key still exists.
    if (!at->key.empty())
        keys_.erase(at->key);
    entries_.erase(at);
}

void CLS_Nodes::Remove(std::string key)
{
    const auto place = keys_.find(key);
    if (place == keys_.end())
        Fail(FailureCode::ListKeyNotFound, Quote(key));
    // Finds the entry by record identity, which works because each record is made for one entry.
    // The search must come before keys_.erase, since it reads place->second.
    const auto at = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& entry) { return entry.record == place->second; });
    keys_.erase(place);
    entries_.erase(at);
}

} // namespace ramure
