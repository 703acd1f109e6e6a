#pragma once
// A node's text shown in a line that runs left to right, beside other texts or alone in
// a row that the style lays out in the window's direction.

#include <QString>

namespace ramure {

// text as it reads on its own: one that begins in a right-to-left script is set in a
// right-to-left isolate, so that it reads right to left, the marks at its ends stay
// with it, and the texts beside it keep their order; any other text stays as it is.
inline QString InOwnDirection(const QString& text)
{
    if (!text.isRightToLeft())
        return text;
    constexpr QChar kRightToLeftIsolate(0x2067);
    constexpr QChar kPopDirectionalIsolate(0x2069);
    return kRightToLeftIsolate + text + kPopDirectionalIsolate;
}

} // namespace ramure
