/*
 * Splits a step name into a known verb and the object after " of ", translates the verb and puts
 * the two together again through a translated pattern. The object passes through as the outline
 * holds it, except for node counts, which have patterns of their own.
 */
#include "editor/step_text.h"

#include "qt/utf8_text.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <string_view>

namespace ramure {

namespace {

// The verbs of the document's commands (document/outline_commands.cpp,
// outline_replacement.cpp), the longer before those they start with.
constexpr const char* kVerbs[] = {
    QT_TRANSLATE_NOOP("Step", "Move Up"),   QT_TRANSLATE_NOOP("Step", "Move Down"),
    QT_TRANSLATE_NOOP("Step", "Move"),      QT_TRANSLATE_NOOP("Step", "Add"),
    QT_TRANSLATE_NOOP("Step", "Update"),    QT_TRANSLATE_NOOP("Step", "Delete"),
    QT_TRANSLATE_NOOP("Step", "Paste"),     QT_TRANSLATE_NOOP("Step", "Over write"),
    QT_TRANSLATE_NOOP("Step", "Rename"),    QT_TRANSLATE_NOOP("Step", "Indent"),
    QT_TRANSLATE_NOOP("Step", "Outdent"),   QT_TRANSLATE_NOOP("Step", "Duplicate"),
    QT_TRANSLATE_NOOP("Step", "Import"),    QT_TRANSLATE_NOOP("Step", "Replace"),
};

} // namespace

QString StepText(const std::string& name)
{
    const std::string_view whole = name;
    // The " of " must follow the verb, so "Address" does not match "Add". A verb alone, such as
    // "Paste", matches as a whole.
    const auto verb = std::find_if(std::begin(kVerbs), std::end(kVerbs), [whole](std::string_view verb) {
        return whole == verb || whole.starts_with(std::string(verb) + " of ");
    });
    if (verb == std::end(kVerbs))
        return FromUtf8(name);
    const QString action = QCoreApplication::translate("Step", *verb);
    if (whole.size() == std::string_view(*verb).size())
        return action;
    // The 4 is the length of " of ": "Delete of 3 nodes" is cut at 6 + 4 = 10, which leaves "3
    // nodes".
    const QString object = FromUtf8(whole.substr(std::string_view(*verb).size() + 4));
    // A count of nodes, as the document writes it for several: "3 nodes", "1 node".
    static const QRegularExpression count(QStringLiteral("^(\\d+) nodes$"));
    if (object == QLatin1String("1 node"))
        return QCoreApplication::translate("Step", "%1 of 1 node").arg(action);
    if (const QRegularExpressionMatch nodes = count.match(object); nodes.hasMatch())
        return QCoreApplication::translate("Step", "%1 of %2 nodes").arg(action, nodes.captured(1));
    // Both arguments go in by one call, so a "%1" inside the node's text stays as typed.
    return QCoreApplication::translate("Step", "%1 of %2").arg(action, object);
}

} // namespace ramure
