#pragma once
// The number of the failure a call raises, 0 when it raises none.

#include "platform/failures.h"

#include <cstdint>
#include <functional>

namespace ramure::testing {

inline std::int32_t FailureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ramure::Failure& failure) {
        return failure.Number();
    }
    return 0;
}

inline std::int32_t Code(ramure::FailureCode code) { return static_cast<std::int32_t>(code); }

} // namespace ramure::testing
