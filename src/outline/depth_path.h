#pragma once
// Values along the path of the pre-order walk (NextInPreOrder) from the first root, one a
// level: a node finds what its ancestors left there without a handle on them, as the
// walk's depth counter says how far up each is. The export keeps the folders' statement
// numbers in one.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ramure {

template <typename T>
class DepthPath {
public:
    // The current node's depth: 0 for a root.
    std::int64_t Depth() const noexcept { return depth_; }
    // What the current node's parent left there; only below a root.
    const T& Parent() const noexcept { return values_[static_cast<std::size_t>(depth_ - 1)]; }
    // The current node's own place, to leave a value for its descendants.
    T& Here()
    {
        const auto level = static_cast<std::size_t>(depth_);
        if (values_.size() <= level)
            values_.resize(level + 1);
        return values_[level];
    }
    // Follows the walk's step: levels is the depth counter NextInPreOrder changed.
    void Move(std::int32_t levels) noexcept { depth_ += levels; }

private:
    std::vector<T> values_;
    std::int64_t depth_ = 0;
};

} // namespace ramure
