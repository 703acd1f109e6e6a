#pragma once
// The window's words for a failure. The layers below describe failures in English
// (DescribeFailure, at times followed by ": " and a detail); the window shows that fixed
// description in its own language and keeps the detail, a file name or a quoted line.

#include <cstdint>
#include <span>
#include <string>

#include <QString>

namespace ramure {

// description with its leading fixed description of failure number translated
// (context "Failure"); a description that does not start so comes back unchanged.
QString FailureText(std::int32_t number, const std::string& description);

// Every fixed description the translations hold, in English, as DescribeFailure gives them.
std::span<const char* const> TranslatableFailureDescriptions();

} // namespace ramure
