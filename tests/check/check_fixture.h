#pragma once
// Outlines for the check's tests, loaded from tree file lines as a user's file is, so
// that each node's line is its line in the file; and a problem list as one text.

#include "check/link_check.h"
#include "treefile/mod_tv.h"

#include <QString>
#include <QStringList>
#include <QtTest>

#include <string>
#include <vector>

namespace ramure::testing {

struct FixtureNode {
    std::string text;
    std::string parentKey; // empty for a root
    std::string key;       // URL "_" message, and a space, as Add writes it
};

// Loads nodes into tree as a tree file of these lines; folders get the folder images.
inline void LoadFixture(TreeControl& tree, const std::vector<FixtureNode>& nodes)
{
    std::string bytes;
    for (const FixtureNode& node : nodes) {
        bool folder = false;
        for (const FixtureNode& other : nodes)
            folder = folder || other.parentKey == node.key;
        bytes += node.text + '\t' + node.parentKey + '\t' + node.key + '\t' + (folder ? "1\t2" : "3\t") + "\r\n";
    }
    FileError error;
    QCOMPARE(MOD_tv::LoadTreeFrom(tree, *MemoryReader(bytes), &error), 0);
}

// "LINE SEVERITY CODE: MESSAGE", one line each.
inline QString ProblemsText(const std::vector<Problem>& problems)
{
    QStringList lines;
    for (const Problem& problem : problems)
        lines << QString::number(problem.line) + ' ' + SeverityName(problem.severity) + ' '
                + QString::fromStdString(problem.code) + ": " + QString::fromStdString(problem.message);
    return lines.join('\n');
}

} // namespace ramure::testing
