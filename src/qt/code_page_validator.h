#pragma once
// Keeps out of a text box what a tree file cannot hold: TAB, line breaks and
// characters outside the file code page. Typed ones are refused, pasted ones dropped.

#include <QValidator>

namespace ramure {

class CodePageValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    // Always Acceptable: takes out of input what a file cannot hold and moves position
    // back by what it took out before it; input that needs nothing taken stays as it is.
    State validate(QString& input, int& position) const override;
};

} // namespace ramure
