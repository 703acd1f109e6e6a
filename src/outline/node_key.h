#pragma once
// A node key holds the node's URL and message: URL, "_", message, then the
// trailing spaces that keep keys unique. Beside it, the numbers of a node's pictures.
// A key made here writes each "_" of its URL as "%5F", the same URL for a server, so
// the split at the first "_" gives the URL back; whoever shows or writes a URL taken
// from a key decodes it (DecodeKeyUrl), giving "_" again. A key that holds an
// unescaped "_" in its URL (an older file) splits at it, as it always did.

#include <cstdint>
#include <string>
#include <string_view>

namespace ramure {

// Trailing spaces each operation adds to the key it gives.
inline constexpr int AddKeySpaces = 1;
inline constexpr int UpdateKeySpaces = 0;
inline constexpr int PasteKeySpaces = 1;
inline constexpr int OverWriteKeySpaces = 2;
// The most trailing spaces a copy's key gets beyond the key it copies
// (NodeCollection::FreeKey): so many copies of one key at most, keys that stay short,
// and a search for a free key that ends.
inline constexpr int MaxCopySpaces = 1000;

// The image numbers of a node's pictures, in the tree's image list.
inline constexpr std::int32_t FolderImage = 1;         // a closed folder: a root, a node with children
inline constexpr std::int32_t FolderSelectedImage = 2; // an open folder, while selected
inline constexpr std::int32_t PageImage = 3;           // a page: a node without children

// url with each "_" written as "%5F", "_", message, then trailingSpaces spaces; nothing
// is trimmed or checked.
std::string EncodeKey(std::string_view url, std::string_view message, int trailingSpaces);

// url with each "_" written as "%5F", as a key holds it.
std::string EncodeKeyUrl(std::string_view url);
// The URL part of a key as the author wrote it: each "%5F" read as "_" (a "%5F" typed by
// the author thus shows as "_", the same URL). Gives url itself when it holds no "%5F",
// otherwise the decoded text, kept in buffer.
std::string_view DecodeKeyUrl(std::string_view url, std::string& buffer);
// The same, as a string of its own.
std::string DecodeKeyUrl(std::string_view url);

struct KeyParts {
    bool hasUrl = false;      // false when the key holds no "_"
    std::string_view url;     // before the first "_"
    std::string_view message; // after the first "_", or the whole key without one
};

// Splits at the first "_"; nothing is trimmed. The views point into key.
KeyParts SplitKey(std::string_view key) noexcept;

// Removes leading and trailing space characters (only ' ').
std::string_view TrimSpaces(std::string_view text) noexcept;

} // namespace ramure
