// The editor's manual page against the window itself: every menu has its subsection under
// COMMANDS with an entry for each of its items, and every key of the menus and of the
// window is listed under KEYS beside the item it runs.

#include "editor/form1_fixture.h"

#include <QFile>
#include <QMenuBar>
#include <QRegularExpression>

using namespace ramure;
using namespace ramure::testing;

namespace {

// One ".TP" entry of the page: its tag as read, the tag's first argument, and the text
// up to the next request.
struct ManEntry {
    QString section;    // the .SH heading above it
    QString subsection; // the .SS heading above it, "" for none
    QString tag;        // all the tag's arguments, joined: "Ctrl+Shift+Z, Ctrl+Y"
    QString name;       // its first argument: "Add" for `.BR Add " (the " ADD " button)"`
    QString text;
};

QString Unescaped(QString text) { return text.replace("\\-", "-").replace("\\&", ""); }

// The arguments of a request line such as `.BR Add " (the " ADD " button)"`, quoted or not.
QStringList Arguments(const QString& line)
{
    static const QRegularExpression argument("\"([^\"]*)\"|(\\S+)");
    QStringList arguments;
    const qsizetype space = line.indexOf(' ');
    if (space < 0)
        return arguments;
    for (auto match = argument.globalMatch(line.mid(space + 1)); match.hasNext();) {
        const QRegularExpressionMatch next = match.next();
        arguments << Unescaped(next.hasCaptured(1) ? next.captured(1) : next.captured(2));
    }
    return arguments;
}

std::vector<ManEntry> ReadEntries(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(path));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    std::vector<ManEntry> entries;
    QString section, subsection;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith(".SH ")) {
            section = Arguments(line).join(' ');
            subsection.clear();
        } else if (line.startsWith(".SS ")) {
            subsection = Arguments(line).join(' ');
        } else if (line == ".TP" && i + 1 < lines.size()) {
            ManEntry entry{section, subsection, {}, {}, {}};
            const QString tagLine = lines[++i];
            const QStringList arguments = tagLine.startsWith('.') ? Arguments(tagLine) : QStringList{Unescaped(tagLine)};
            // .B sets its words in bold, one font; .BR and the like alternate the fonts of
            // their arguments, which touch.
            const bool oneFont = !tagLine.startsWith('.') || tagLine.startsWith(".B ") || tagLine.startsWith(".I ");
            entry.tag = arguments.join(oneFont ? " " : "");
            entry.name = oneFont ? entry.tag : arguments.value(0);
            while (i + 1 < lines.size() && !QRegularExpression("^\\.(TP|PP|SS|SH)\\b").match(lines[i + 1]).hasMatch())
                entry.text += " " + Unescaped(lines[++i]);
            entries.push_back(entry);
        }
    }
    return entries;
}

// What a menu shows, without its mnemonic.
QString Shown(QString text) { return text.remove(QRegularExpression("&(?!&)")); }

// A key as the page names it: the main Enter key is Qt's Return.
QString KeyName(const QKeySequence& key)
{
    return key.toString(QKeySequence::PortableText).replace("Return", "Enter");
}

} // namespace

class TestManualPage : public QObject {
    Q_OBJECT
    std::vector<ManEntry> entries_ = ReadEntries(RAMURE_MANUAL_PAGE);

private slots:
    void everyMenuItemHasItsEntry()
    {
        Form1Fixture window;
        QStringList missing;
        int items = 0;
        for (QAction* menuEntry : window.form->menuBar()->actions()) {
            const QMenu* menu = menuEntry->menu();
            if (!menu)
                continue;
            const QString subsection = Shown(menu->title()) + " menu";
            for (const QAction* action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                const QString name = Shown(action->menu() ? action->menu()->title() : action->text());
                ++items;
                const bool documented = std::any_of(entries_.begin(), entries_.end(), [&](const ManEntry& entry) {
                    return entry.section == "COMMANDS" && entry.subsection == subsection && entry.name == name;
                });
                if (!documented)
                    missing << subsection + ": " + name;
            }
        }
        QVERIFY(items > 30);
        QVERIFY2(missing.isEmpty(), qPrintable("not in the manual page: " + missing.join("; ")));
    }

    void everyKeyIsListedWithItsItem()
    {
        Form1Fixture window;
        std::vector<const QAction*> actions;
        for (QAction* menuEntry : window.form->menuBar()->actions())
            if (const QMenu* menu = menuEntry->menu())
                for (const QAction* action : menu->actions())
                    actions.push_back(action);
        // The window's own keys, such as Save in place.
        for (const QAction* action : window.form->actions())
            actions.push_back(action);
        QStringList missing;
        int keys = 0;
        for (const QAction* action : actions) {
            const QString name = Shown(action->text());
            // The desktop's standard keys come first; its other ones the page leaves to it.
            if (action->shortcut().isEmpty())
                continue;
            ++keys;
            const QString key = KeyName(action->shortcut());
            const bool listed = std::any_of(entries_.begin(), entries_.end(), [&](const ManEntry& entry) {
                return entry.section == "KEYS" && entry.tag.split(", ").contains(key) && entry.text.contains(name);
            });
            if (!listed)
                missing << key + " " + name;
        }
        QVERIFY(keys > 20);
        QVERIFY2(missing.isEmpty(), qPrintable("not in the manual page: " + missing.join("; ")));
    }
};

QTEST_MAIN(TestManualPage)
#include "test_manual_page.moc"
