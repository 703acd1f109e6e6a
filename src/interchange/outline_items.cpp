#include "interchange/outline_items.h"

#include "outline/node_key.h"
#include "platform/code_page.h"
#include "platform/parallel_chunks.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <unordered_map>

namespace ramure {

namespace {

// Bytes a thread checks for UTF-8, at the least, for its start to pay: about 2 ms of work.
constexpr std::size_t kUtf8BytesPerThread = std::size_t{4} << 20;

} // namespace

void FailAt(std::int32_t line, FailureCode code, const std::string& detail)
{
    std::string description = DescribeFailure(code);
    if (!detail.empty())
        description += ": " + detail;
    throw OutlineFailure(code, description, line);
}

void CheckOutlineDepth(const Outline& outline)
{
    for (const OutlineItem& item : outline)
        if (item.depth >= kMaxOutlineLevels)
            FailAt(item.line, FailureCode::OutlineTooDeep,
                   "more than " + std::to_string(kMaxOutlineLevels) + " levels");
}

void CheckUtf8(std::string_view bytes)
{
    // A large file is checked on every core, a run of whole lines each; the first run
    // that holds an error names it.
    const std::vector<std::size_t> starts = LineChunkStarts(bytes, ThreadsFor(bytes.size(), kUtf8BytesPerThread));
    std::vector<std::size_t> errors(starts.size() - 1, std::string_view::npos);
    RunInChunks(errors.size(), 1, [&](std::size_t, std::size_t chunk, std::size_t) {
        const std::size_t error = Utf8ErrorAt(bytes.substr(starts[chunk], starts[chunk + 1] - starts[chunk]));
        if (error != std::string_view::npos)
            errors[chunk] = starts[chunk] + error;
    });
    const auto first = std::find_if(errors.begin(), errors.end(),
                                    [](std::size_t error) { return error != std::string_view::npos; });
    if (first == errors.end())
        return;
    const std::size_t error = *first;
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(bytes[error]);
    FailAt(LineCounter(bytes).LineOf(error), FailureCode::TextNotUtf8,
           std::string("the byte 0x") + kHex[byte >> 4] + kHex[byte & 0xF] + " starts no character");
}

LineIndex::LineIndex(std::string_view text)
{
    starts_.push_back(0);
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
        starts_.push_back(at + 1);
}

std::int32_t LineIndex::LineOf(std::size_t offset) const noexcept
{
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return static_cast<std::int32_t>(after - starts_.begin());
}

std::int32_t LineCounter::LineOf(std::size_t offset) noexcept
{
    if (offset < counted_) {
        counted_ = 0;
        line_ = 1;
    }
    const char* const end = text_.data() + std::min(offset, text_.size());
    for (const char* at = text_.data() + counted_; at < end; ++line_) {
        at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        if (!at)
            break;
        ++at;
    }
    counted_ = static_cast<std::size_t>(end - text_.data());
    return line_;
}

namespace {

bool IsWhitespace(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

OutlineItem ItemOf(const Node& node, std::int32_t depth, CollectedParts taken = CollectedParts::All)
{
    OutlineItem item;
    item.depth = depth;
    item.text = node.Text();
    const std::string_view key = node.KeyView();
    const KeyParts parts = SplitKey(key);
    item.url = DecodeKeyUrl(parts.url);
    std::string_view message = parts.message;
    while (!message.empty() && message.back() == ' ')
        message.remove_suffix(1);
    item.message = message;
    if (taken == CollectedParts::TextAndLink)
        return item;
    item.key = key;
    item.hasImages = true;
    item.image = node.Image();
    item.selectedImage = node.SelectedImage();
    return item;
}

// TAB and the line breaks: CR, LF, the next-line control and the line and paragraph
// separators, which a browser's script, the tree view and the fields all take as breaks.
bool IsTabOrBreak(char32_t character) noexcept
{
    return character == '\t' || character == '\r' || character == '\n' || character == 0x85 || character == 0x2028
        || character == 0x2029;
}

// Whether a tree file can hold the character: any but TAB and the line breaks, and of the
// control characters those that the code page has a byte for.
bool TreeFileHolds(char32_t character) noexcept
{
    if (IsTabOrBreak(character))
        return false;
    const bool control = character < 0x20 || (character >= 0x7F && character <= 0x9F);
    return !control || CodePageHolds(character);
}

// Whether UTF-8 text holds a control character or a separator (TAB and the line breaks
// among them), the only characters a tree file may not hold: a byte below 0x20, DEL, the
// two bytes of a C1 control (C2 80 to C2 9F), or U+2028 and U+2029 (E2 80 A8 and A9).
// Most texts hold none and need no closer look.
bool HoldsControl(std::string_view utf8) noexcept
{
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        const auto next = [&](std::size_t ahead) {
            return at + ahead < utf8.size() ? static_cast<unsigned char>(utf8[at + ahead]) : 0u;
        };
        if (byte < 0x20 || byte == 0x7F || (byte == 0xC2 && next(1) <= 0x9F)
            || (byte == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)))
            return true;
    }
    return false;
}

// Makes field, valid UTF-8, fit a tree file; false when it held a misfit (then, with
// lossy, replaced: a TAB or line break by a space, a control character by "?").
bool FitField(std::string& field, bool lossy)
{
    if (!HoldsControl(field))
        return true;
    std::string fitted;
    bool fits = true;
    for (std::size_t at = 0; at < field.size();) {
        const std::size_t start = at;
        const char32_t character = NextCharacter(field, at);
        if (TreeFileHolds(character)) {
            fitted.append(field, start, at - start);
            continue;
        }
        fits = false;
        if (!lossy)
            return false;
        fitted += IsTabOrBreak(character) ? ' ' : '?';
    }
    if (!fits)
        field = std::move(fitted);
    return fits;
}

} // namespace

std::string_view TrimWhitespace(std::string_view text) noexcept
{
    while (!text.empty() && IsWhitespace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhitespace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string CollapseWhitespace(std::string_view text)
{
    std::string collapsed;
    bool space = false;
    for (const char c : TrimWhitespace(text)) {
        if (IsWhitespace(c)) {
            space = true;
            continue;
        }
        if (space)
            collapsed += ' ';
        space = false;
        collapsed += c;
    }
    return collapsed;
}

Outline CollectOutline(const TreeControl& tree, CollectedParts parts)
{
    Outline outline;
    outline.reserve(static_cast<std::size_t>(tree.Nodes().Count()));
    Node current = tree.Nodes().First();
    std::int32_t depth = 0;
    while (!current.IsEmpty()) {
        outline.push_back(ItemOf(current, depth, parts));
        current = NextInPreOrder(current, depth);
    }
    return outline;
}

Outline CollectSubtree(const Node& node)
{
    Outline outline;
    outline.push_back(ItemOf(node, 0));
    if (node.Children() == 0)
        return outline;
    // The walk leaves the subtree where it climbs back to node's level.
    std::int32_t depth = 0;
    Node current = node;
    for (current = NextInPreOrder(current, depth); !current.IsEmpty() && depth > 0;
         current = NextInPreOrder(current, depth))
        outline.push_back(ItemOf(current, depth));
    return outline;
}

namespace {

// Whether text is printable ASCII, space to "~": valid UTF-8 without a control character,
// as nearly every field is. Eight bytes at a time.
bool IsPrintableAscii(std::string_view text) noexcept
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::size_t at = 0;
    for (std::uint64_t word; at + 8 <= text.size(); at += 8) {
        std::memcpy(&word, text.data() + at, 8);
        // A byte below 0x20, from 0x7F, or at 0x80 and above sets its high bit here.
        if (((word - kOnes * 0x20) | (word + kOnes * 0x01) | word) & kHighBits)
            return false;
    }
    for (; at < text.size(); ++at)
        if (const auto byte = static_cast<unsigned char>(text[at]); byte < 0x20 || byte >= 0x7F)
            return false;
    return true;
}

// Whether a field of item may not fit: it is no UTF-8, or holds a character to look at.
bool MayMisfit(const OutlineItem& item) noexcept
{
    const auto looked = [](const std::string& field) {
        return !IsPrintableAscii(field) && (!IsUtf8(field) || HoldsControl(field));
    };
    return looked(item.text) || looked(item.url) || looked(item.message) || (item.key && looked(*item.key));
}

void FitItem(OutlineItem& item, bool lossy, OutlineReport* report)
{
    static constexpr const char* kNames[] = {"text", "URL", "message", "key"};
    std::string* fields[] = {&item.text, &item.url, &item.message, item.key ? &*item.key : nullptr};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        if (!fields[i])
            continue;
        // Invalid UTF-8 is no text at all: no read takes it, lossy or not. The readers see
        // to their bytes, so here it comes of a reference to a surrogate, say ("&#xD800;").
        if (!IsUtf8(*fields[i]))
            FailAt(item.line, FailureCode::TextNotUtf8,
                   std::string("the ") + kNames[i] + " holds a code point that is no character");
        if (!HoldsControl(*fields[i]))
            continue;
        const std::string before = *fields[i];
        if (FitField(*fields[i], lossy))
            continue;
        const std::string what = std::string("the ") + kNames[i] + " " + Quote(before, 60);
        if (!lossy)
            FailAt(item.line, FailureCode::TextNotInCodePage, what);
        if (report)
            report->push_back(std::to_string(item.line) + ": replaced what a tree file cannot hold in " + what
                              + ", now " + Quote(*fields[i], 60));
    }
}

} // namespace

void FitOutline(Outline& outline, bool lossy, OutlineReport* report)
{
    // Nearly every item fits as it is, which a look at its bytes tells, taken on every
    // core; the few that may not are fitted in their order, so a strict read fails at the
    // first misfit before any field is replaced, and a lossy one tells them in order.
    constexpr std::size_t kItemsLookedAtByAThread = 50'000;
    std::vector<std::vector<std::size_t>> misfits(ThreadsFor(outline.size(), kItemsLookedAtByAThread));
    RunInChunks(outline.size(), kItemsLookedAtByAThread, [&](std::size_t chunk, std::size_t begin, std::size_t end) {
        for (std::size_t at = begin; at < end; ++at)
            if (MayMisfit(outline[at]))
                misfits[chunk].push_back(at);
    });
    for (const std::vector<std::size_t>& chunk : misfits)
        for (const std::size_t at : chunk)
            FitItem(outline[at], lossy, report);
}

namespace {

// The images of item where it has none: folder for a root or a node with children, page
// otherwise.
void ImagesOf(const Outline& outline, std::size_t at, bool underRoot, std::optional<std::int32_t>& image,
              std::optional<std::int32_t>& selectedImage)
{
    const OutlineItem& item = outline[at];
    image = item.image;
    selectedImage = item.selectedImage;
    if (item.hasImages)
        return;
    const bool folder = (item.depth == 0 && underRoot) || HasChildren(outline, at);
    image = folder ? FolderImage : PageImage;
    selectedImage = folder ? std::optional<std::int32_t>(FolderSelectedImage) : std::nullopt;
}

// Where the key of an item's copy would need more than MaxCopySpaces spaces.
[[noreturn]] void FailRepeated(const OutlineItem& item, bool ownKey)
{
    const std::string shared = ownKey ? "the key " + Quote(*item.key, 60)
                                      : "the URL " + Quote(item.url, 60) + " and the message " + Quote(item.message, 60);
    FailAt(item.line, FailureCode::KeyRepeatedTooOften,
           "more than " + std::to_string(MaxCopySpaces) + " share " + shared);
}

// The key of an item's copy, free in the tree, made by free(); fails as FailRepeated where
// that would take more than MaxCopySpaces spaces.
template <typename Free>
auto FreeKeyOfCopy(const OutlineItem& item, bool ownKey, const Free& free)
{
    try {
        return free();
    } catch (const Failure& failure) {
        if (failure.Number() != static_cast<std::int32_t>(FailureCode::KeyRepeatedTooOften))
            throw;
        FailRepeated(item, ownKey);
    }
}

// The spaces of the last key each base key led to, once it led to more than one: the
// next copy looks for a free key from there, so many equal items cost no more than
// distinct ones. The key of a copy is the first free one from a single space on, and
// keys are only ever taken by the build: so a base that is not filed starts from one space.
class CopySpaces {
public:
    // The spaces the next copy of base starts from.
    std::int32_t From(const std::string& base) const
    {
        const auto filed = last_.empty() ? last_.end() : last_.find(base);
        return filed == last_.end() ? 1 : filed->second + 1;
    }
    // Files key, a copy's: its first baseSize bytes are its base, the rest its spaces.
    void Took(const std::string& key, std::size_t baseSize)
    {
        const auto spaces = static_cast<std::int32_t>(key.size() - baseSize);
        if (spaces > 1)
            last_.insert_or_assign(key.substr(0, baseSize), spaces);
    }

private:
    std::unordered_map<std::string, std::int32_t> last_;
};

// BuildOutline as the roots of an empty tree that no observer hears node by node: what a
// conversion and an import into a new document do. The nodes go in as a load adds them,
// without a handle each, and each key is hashed once where it is free, as nearly all are.
// Items a thread hashes, at the least, for its start to pay.
constexpr std::size_t kItemsPerThread = 50'000;
// The fewest items for which the tree's room is made beforehand.
constexpr std::size_t kReservedFrom = 100'000;
// How many items ahead the place of a key in the key table is fetched.
constexpr std::size_t kFetchAhead = 8;

// A tree file reads a parent key "" or "0" as none: such a key would make the node's
// children roots, so it counts as missing.
bool HasOwnKey(const OutlineItem& item) noexcept { return item.key && !item.key->empty() && *item.key != "0"; }

std::vector<Node> BuildIntoEmptyTree(TreeControl& tree, const Outline& outline)
{
    NodeCollection& nodes = tree.Nodes();
    // The hash of the key each item asks for first, its own or a copy's with one space,
    // made on every core beforehand.
    std::vector<std::uint32_t> firstHashes(outline.size());
    RunInChunks(outline.size(), kItemsPerThread, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t at = begin; at < end; ++at) {
            const OutlineItem& item = outline[at];
            firstHashes[at] = HasOwnKey(item) ? NodeLoader::HashOfKey(*item.key)
                                              : NodeLoader::HashOfKey(EncodeKey(item.url, item.message, 1));
        }
    });
    try {
        NodeLoader loader(nodes);
        // A large outline's room is made at once, sparing the key table its growths; for
        // a small one the fresh blocks cost more in page faults than the growths do.
        if (outline.size() >= kReservedFrom) {
            std::size_t bytes = 0;
            for (const OutlineItem& item : outline)
                bytes += item.text.size() + (item.key ? item.key->size() : item.url.size() + item.message.size() + 2);
            loader.Expect(outline.size(), bytes);
        }
        CopySpaces copySpaces;
        std::string key;
        for (std::size_t at = 0; at < outline.size(); ++at) {
            if (at + kFetchAhead < outline.size())
                loader.PrefetchKey(firstHashes[at + kFetchAhead]);
            const OutlineItem& item = outline[at];
            std::optional<std::int32_t> image;
            std::optional<std::int32_t> selectedImage;
            ImagesOf(outline, at, true, image, selectedImage);
            const bool ownKey = HasOwnKey(item);
            std::uint32_t hash = firstHashes[at];
            if (ownKey) {
                if (!loader.KeyTakenInFile(*item.key, hash)) {
                    loader.AddInOrder(item.depth, *item.key, hash, item.text, *image, selectedImage);
                    continue;
                }
                key = *item.key;
                key += ' ';
                hash = NodeLoader::HashOfKey(key);
            } else {
                key = EncodeKey(item.url, item.message, 1);
            }
            // A copy's key: first the one with a single space, free unless an item before
            // led the same base to it; the base is looked up only where it is taken.
            const std::size_t baseSize = key.size() - 1;
            if (loader.KeyTakenInFile(key, hash)) {
                key.resize(baseSize);
                const std::int32_t from = std::max(copySpaces.From(key), 2);
                hash = FreeKeyOfCopy(item, ownKey, [&] { return loader.FreeKey(key, from); });
                copySpaces.Took(key, baseSize);
            }
            loader.AddInOrder(item.depth, key, hash, item.text, *image, selectedImage);
        }
    } catch (...) {
        nodes.Clear();
        throw;
    }
    std::vector<Node> tops;
    tops.reserve(static_cast<std::size_t>(nodes.RootCount()));
    for (std::int32_t row = 0; row < nodes.RootCount(); ++row)
        tops.push_back(nodes.RootAt(row));
    return tops;
}

} // namespace

std::vector<Node> BuildOutline(TreeControl& tree, const Node& parent, const Outline& outline)
{
    for (std::size_t at = 0; at < outline.size(); ++at) {
        const std::int32_t most = at == 0 ? 0 : outline[at - 1].depth + 1;
        if (outline[at].depth < 0 || outline[at].depth > most)
            FailAt(outline[at].line, FailureCode::OutlineBadIndent);
    }
    NodeCollection& nodes = tree.Nodes();
    if (parent.IsEmpty() && nodes.Count() == 0 && !nodes.ChangesTold())
        return BuildIntoEmptyTree(tree, outline);
    std::vector<Node> tops;
    std::vector<Node> path; // the last node added at each depth
    CopySpaces copySpaces;

    try {
        for (std::size_t at = 0; at < outline.size(); ++at) {
            const OutlineItem& item = outline[at];
            path.resize(static_cast<std::size_t>(item.depth));
            const Node& above = item.depth == 0 ? parent : path.back();
            std::optional<std::int32_t> image;
            std::optional<std::int32_t> selectedImage;
            ImagesOf(outline, at, parent.IsEmpty(), image, selectedImage);
            auto add = [&](const std::string& key) {
                return above.IsEmpty() ? nodes.Add({}, {}, key, item.text, image, selectedImage)
                                       : nodes.Add(above, RelationshipChild, key, item.text, image, selectedImage);
            };
            const bool ownKey = HasOwnKey(item);
            Node added;
            if (ownKey && nodes.FileTwin(*item.key).IsEmpty()) {
                try {
                    added = add(*item.key);
                } catch (const Failure& failure) {
                    if (failure.Number() != static_cast<std::int32_t>(FailureCode::KeyInUse))
                        throw;
                }
            }
            if (added.IsEmpty()) {
                std::string base = ownKey ? *item.key : EncodeKey(item.url, item.message, 0);
                const std::int32_t from = copySpaces.From(base);
                const std::size_t baseSize = base.size();
                const std::string key =
                    FreeKeyOfCopy(item, ownKey, [&] { return nodes.FreeKey(std::move(base), from); });
                copySpaces.Took(key, baseSize);
                added = add(key);
            }
            if (item.depth == 0)
                tops.push_back(added);
            path.push_back(std::move(added));
        }
    } catch (...) {
        for (auto top = tops.rbegin(); top != tops.rend(); ++top)
            nodes.Remove(top->Index());
        throw;
    }
    return tops;
}

} // namespace ramure
