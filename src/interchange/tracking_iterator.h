#pragma once
// An iterator over the bytes of a text for a JSON parser, which remembers the last byte
// the parser took: so every event of a parse can name its line.

#include <cstddef>
#include <iterator>

namespace ramure {

class TrackingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TrackingIterator(const char* at, const char** reached) : at_(at), reached_(reached) {}
    reference operator*() const
    {
        *reached_ = at_;
        return *at_;
    }
    TrackingIterator& operator++()
    {
        ++at_;
        return *this;
    }
    TrackingIterator operator++(int)
    {
        TrackingIterator before = *this;
        ++at_;
        return before;
    }
    friend bool operator==(const TrackingIterator& a, const TrackingIterator& b) { return a.at_ == b.at_; }

private:
    const char* at_;
    const char** reached_;
};

} // namespace ramure
