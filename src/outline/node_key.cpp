/*
 * Builds node keys and takes them apart. AppendKeyUrl leaves no "_" in the URL, so the first "_"
 * of a key from EncodeKey is the separator at which SplitKey cuts, and DecodeKeyUrl then restores
 * the URL part. Functions that return views copy nothing beyond the caller's buffer, so the text
 * passed in must outlive the result.
 */
#include "outline/node_key.h"

namespace ramure {

namespace {

constexpr std::string_view kEscapedUnderscore = "%5F";

void AppendKeyUrl(std::string_view url, std::string& key)
{
    for (std::size_t from = 0;;) {
        const std::size_t underscore = url.find('_', from);
        // On the last piece underscore is npos, and substr cuts the oversized count to what
        // remains.
        key.append(url.substr(from, underscore - from));
        if (underscore == std::string_view::npos)
            return;
        key.append(kEscapedUnderscore);
        from = underscore + 1;
    }
}

} // namespace

std::string EncodeKey(std::string_view url, std::string_view message, int trailingSpaces)
{
    std::string key;
    key.reserve(url.size() + 1 + message.size() + static_cast<std::size_t>(trailingSpaces));
    AppendKeyUrl(url, key);
    // trailingSpaces must not be negative, as the cast would make it a huge count. "a_b", "Hi" and
    // 1 give "a%5Fb_Hi ".
    key.append(1, '_').append(message).append(static_cast<std::size_t>(trailingSpaces), ' ');
    return key;
}

std::string EncodeKeyUrl(std::string_view url)
{
    std::string key;
    key.reserve(url.size());
    AppendKeyUrl(url, key);
    return key;
}

std::string_view DecodeKeyUrl(std::string_view url, std::string& buffer)
{
    std::size_t escape = url.find(kEscapedUnderscore);
    if (escape == std::string_view::npos)
        return url;
    // url must not lie in buffer, which is emptied before url is read.
    buffer.clear();
    std::size_t from = 0;
    for (; escape != std::string_view::npos; escape = url.find(kEscapedUnderscore, from)) {
        buffer.append(url.substr(from, escape - from)).append(1, '_');
        from = escape + kEscapedUnderscore.size();
    }
    buffer.append(url.substr(from));
    return buffer;
}

std::string DecodeKeyUrl(std::string_view url)
{
    std::string buffer;
    return std::string(DecodeKeyUrl(url, buffer));
}

KeyParts SplitKey(std::string_view key) noexcept
{
    const auto underscore = key.find('_');
    if (underscore == std::string_view::npos)
        return {false, {}, key};
    // Later "_" stay in the message: "a_b_c" splits into "a" and "b_c".
    return {true, key.substr(0, underscore), key.substr(underscore + 1)};
}

std::string_view TrimSpaces(std::string_view text) noexcept
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace ramure
