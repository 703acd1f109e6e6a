#pragma once
// A menu script run as a browser runs it: Node.js runs it against the recording menu
// of support/menu_recorder.js, which prints the menu built. MenuOf gives the menu an
// outline should build in the same form, so a test compares the two in one QCOMPARE:
//   "Home|index.html|Welcome\n  News|news.html|What is new\n"

#include "outline/node_key.h"
#include "outline/tree_control.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <string>

namespace ramure::testing {

struct MenuRun {
    bool ran = false; // the script parsed, and every call named a parent that exists
    QString menu;     // the recorder's menu
    QString problem;  // what node said went wrong
};

// The script's bytes are Windows-1252, or UTF-8 when utf8.
inline MenuRun RunMenuScript(const QByteArray& script, bool utf8 = false)
{
    MenuRun run;
    QProcess node;
    QStringList arguments{QStringLiteral(RAMURE_MENU_RECORDER)};
    if (utf8)
        arguments << QStringLiteral("utf-8");
    node.start(QStringLiteral(RAMURE_NODE_EXECUTABLE), arguments);
    if (!node.waitForStarted(30000)) {
        run.problem = "node does not start: " + node.errorString();
        return run;
    }
    node.write(script);
    node.closeWriteChannel();
    if (!node.waitForFinished(60000)) {
        node.kill();
        node.waitForFinished();
        run.problem = "node did not finish";
        return run;
    }
    run.menu = QString::fromUtf8(node.readAllStandardOutput());
    run.problem = QString::fromUtf8(node.readAllStandardError());
    run.ran = node.exitStatus() == QProcess::NormalExit && node.exitCode() == 0;
    return run;
}

// A text as the recorder shows it: control characters as \xHH.
inline QString Shown(const QString& text)
{
    QString shown;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar('0'));
        else
            shown += c;
    }
    return shown;
}

inline void AppendMenu(QString& menu, Node node, const QString& indent)
{
    for (; !node.IsEmpty(); node = node.Next()) {
        const std::string key = node.Key();
        const KeyParts parts = SplitKey(key);
        menu += indent + Shown(QString::fromStdString(node.Text())) + '|'
            + Shown(QString::fromStdString(std::string(TrimSpaces(DecodeKeyUrl(parts.url))))) + '|'
            + Shown(QString::fromStdString(std::string(TrimSpaces(parts.message)))) + '\n';
        AppendMenu(menu, node.Child(), indent + "  ");
    }
}

// The menu the outline of tree should build: its texts, and its keys' URLs and messages.
inline QString MenuOf(const TreeControl& tree)
{
    QString menu;
    if (tree.Nodes().RootCount() > 0)
        AppendMenu(menu, tree.Nodes().RootAt(0), {});
    return menu;
}

} // namespace ramure::testing
