/*
 * Decides which characters a node's fields take and filters text by that rule. ForEachCharacter
 * does the walk for both Kept and validate, so they split surrogate pairs alike. They differ on
 * line breaks: Kept drops them, while validate refuses the whole input.
 */
#include "qt/field_text_validator.h"

namespace ramure {

namespace {

// Calls each(c, begin, width) for each character of text, a lone surrogate as itself.
template <typename Each>
void ForEachCharacter(const QString& text, Each each)
{
    for (qsizetype i = 0; i < text.size();) {
        // A high surrogate at the very end, or without a low one after it, counts as one unit,
        // which Takes then refuses.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype width = pair ? 2 : 1;
        each(pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode()), i, width);
        i += width;
    }
}

} // namespace

bool FieldTextValidator::BreaksLine(char32_t c)
{
    return (c >= U'\n' && c <= U'\r') || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool FieldTextValidator::Takes(char32_t c)
{
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    return !control && !BreaksLine(c) && !QChar::isSurrogate(c);
}

QString FieldTextValidator::Kept(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    ForEachCharacter(text, [&](char32_t c, qsizetype begin, qsizetype width) {
        if (Takes(c))
            kept.append(QStringView(text).mid(begin, width));
    });
    return kept;
}

QValidator::State FieldTextValidator::validate(QString& input, int& position) const
{
    bool breaks = false;
    qsizetype takenBeforeCursor = 0;
    QString kept;
    kept.reserve(input.size());
    ForEachCharacter(input, [&](char32_t c, qsizetype begin, qsizetype width) {
        breaks |= BreaksLine(c);
        if (Takes(c))
            kept.append(QStringView(input).mid(begin, width));
        else if (begin < position)
            takenBeforeCursor += width;
    });
    // Leaves before input or position is written, so a refused edit changes neither.
    if (breaks)
        return Invalid;
    if (kept.size() != input.size()) {
        input = kept;
        // For "a", U+0007, "b" with the cursor at 3, one unit goes and the cursor lands at 2.
        position -= static_cast<int>(takenBeforeCursor);
    }
    return Acceptable;
}

} // namespace ramure
