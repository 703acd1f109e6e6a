#pragma once
// Keeps out of a text box what a node's text, URL or message cannot hold: TAB, line
// breaks, the other C0 and C1 controls and halves of surrogate pairs. Any other
// character of any script is taken. An edit or a paste that brings a line break is
// refused whole, as a typed Enter is; the other refused characters are dropped from it.

#include <QValidator>

namespace ramure {

class FieldTextValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    // Invalid when input holds a line break, so that a QLineEdit keeps what it held.
    // Otherwise Acceptable: takes the other refused characters out of input and moves
    // position back by what it took out before it; input that needs nothing taken stays.
    State validate(QString& input, int& position) const override;

    // Whether a field takes c (a code point; a lone surrogate is refused).
    static bool Takes(char32_t c);
    // Whether c ends a line: LF, VT, FF, CR, NEL, and the line and paragraph separators.
    static bool BreaksLine(char32_t c);
    // text less every character a field refuses, line breaks too: what a field shows of
    // a node's text, which an older file may hold with a control in it.
    static QString Kept(const QString& text);
};

} // namespace ramure
