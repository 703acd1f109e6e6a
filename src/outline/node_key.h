#pragma once
// A node key holds the node's URL and message: URL, "_", message, then the
// trailing spaces that keep keys unique. Beside it, the numbers of a node's pictures.

#include <cstdint>
#include <string>
#include <string_view>

namespace ramure {

// Trailing spaces each operation adds to the key it gives.
inline constexpr int AddKeySpaces = 1;
inline constexpr int UpdateKeySpaces = 0;
inline constexpr int PasteKeySpaces = 1;
inline constexpr int OverWriteKeySpaces = 2;

// The image numbers of a node's pictures, in the tree's image list.
inline constexpr std::int32_t FolderImage = 1;         // a closed folder: a root, a node with children
inline constexpr std::int32_t FolderSelectedImage = 2; // an open folder, while selected
inline constexpr std::int32_t PageImage = 3;           // a page: a node without children

// url, "_", message, then trailingSpaces spaces; nothing is trimmed or checked.
std::string EncodeKey(std::string_view url, std::string_view message, int trailingSpaces);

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
