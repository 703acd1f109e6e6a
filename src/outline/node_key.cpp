#include "outline/node_key.h"

namespace ramure {

std::string EncodeKey(std::string_view url, std::string_view message, int trailingSpaces)
{
    std::string key;
    key.reserve(url.size() + 1 + message.size() + static_cast<std::size_t>(trailingSpaces));
    key.append(url).append(1, '_').append(message).append(static_cast<std::size_t>(trailingSpaces), ' ');
    return key;
}

KeyParts SplitKey(std::string_view key) noexcept
{
    const auto underscore = key.find('_');
    if (underscore == std::string_view::npos)
        return {false, {}, key};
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
