/*
 * Rebuilds a text box's input from the characters the file code page holds, reading each surrogate
 * pair as one character.
 */
#include "qt/code_page_validator.h"

#include "platform/code_page.h"

namespace ramure {

QValidator::State CodePageValidator::validate(QString& input, int& position) const
{
    QString kept;
    kept.reserve(input.size());
    int keptBeforeCursor = position;
    for (int i = 0; i < input.size();) {
        const bool pair = input[i].isHighSurrogate() && i + 1 < input.size() && input[i + 1].isLowSurrogate();
        const int width = pair ? 2 : 1;
        const char32_t c = pair ? QChar::surrogateToUcs4(input[i], input[i + 1]) : input[i].unicode();
        const bool allowed = c != U'\t' && c != U'\r' && c != U'\n' && !QChar::isSurrogate(c) && CodePageHolds(c);
        if (allowed)
            kept.append(input.mid(i, width));
        else if (i < position)
            keptBeforeCursor -= width;
        i += width;
    }
    if (kept.size() != input.size()) {
        input = kept;
        position = keptBeforeCursor;
    }
    return Acceptable;
}

} // namespace ramure
