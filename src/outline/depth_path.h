#pragma once
// Values along the path of the pre-order walk (NextInPreOrder), one a level: a node finds
// what its ancestors left there without a handle on them, as the walk's depth counter says
// how far up each is. Saves keep the parents' keys in one, exports the folders' statement
// numbers.

#include "outline/tree_control.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace ramure {

template <typename T>
class DepthPath {
public:
    static constexpr std::size_t kEveryLevel = std::numeric_limits<std::size_t>::max();

    // Starts at node, at its depth; should it not be a root, each ancestor's level holds
    // ancestorValue(ancestor). Only the first kept levels hold values, so a chain a million
    // nodes deep need not cost a million of them.
    template <typename AncestorValue>
    DepthPath(const Node& node, AncestorValue ancestorValue, std::size_t kept = kEveryLevel) : kept_(kept)
    {
        for (Node parent = node.Parent(); !parent.IsEmpty(); parent = parent.Parent())
            ++depth_;
        values_.resize(std::min(static_cast<std::size_t>(depth_), kept_));
        Node parent = node.Parent();
        for (std::size_t level = static_cast<std::size_t>(depth_); level-- > 0; parent = parent.Parent())
            if (level < kept_)
                values_[level] = ancestorValue(parent);
    }

    // The current node's depth: 0 for a root.
    std::int64_t Depth() const noexcept { return depth_; }
    // What the current node's parent left; null for a root and below the kept levels.
    const T* Parent() const noexcept
    {
        const auto level = static_cast<std::size_t>(depth_ - 1);
        return depth_ > 0 && level < kept_ ? &values_[level] : nullptr;
    }
    // The current node's own place, to leave a value for its descendants; null below the
    // kept levels.
    T* Here()
    {
        const auto level = static_cast<std::size_t>(depth_);
        if (depth_ < 0 || level >= kept_)
            return nullptr;
        if (values_.size() <= level)
            values_.resize(level + 1);
        return &values_[level];
    }
    // Follows the walk's step: levels is the depth counter NextInPreOrder changed.
    void Move(std::int32_t levels) noexcept { depth_ += levels; }

private:
    std::vector<T> values_;
    std::size_t kept_;
    std::int64_t depth_ = 0;
};

} // namespace ramure
