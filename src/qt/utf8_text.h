#pragma once
// Texts cross between the outline (UTF-8 std::string) and Qt (QString) here only.

#include <QLineEdit>
#include <QString>

#include <string>
#include <string_view>

namespace ramure {

inline QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToUtf8(const QString& text) { return text.toStdString(); }

// What a single-line field holds, as UTF-8.
inline std::string FieldText(const QLineEdit* field) { return ToUtf8(field->text()); }

} // namespace ramure
