#pragma once
// A tree observer that records what a view would be told, one word per notification
// with the node it names: "add? R 0", "added A", "remove? A", "removed", "changed A",
// "selection", "bulk{", "}bulk", "highlight".

#include "outline/tree_control.h"

#include <QString>
#include <QStringList>

namespace ramure::testing {

struct Recorder : TreeObserver {
    QStringList events;

    void NodeAboutToBeAdded(const Node& parent, std::int32_t row) override
    {
        events << QString("add? %1 %2").arg(parent.IsEmpty() ? "-" : QString::fromStdString(parent.Text())).arg(row);
    }
    void NodeAdded(const Node& node) override { events << "added " + QString::fromStdString(node.Text()); }
    void NodeAboutToBeRemoved(const Node& node) override { events << "remove? " + QString::fromStdString(node.Text()); }
    void NodeRemoved() override { events << "removed"; }
    void NodeChanged(const Node& node) override { events << "changed " + QString::fromStdString(node.Text()); }
    void BulkChangeBegun() override { events << "bulk{"; }
    void BulkChangeEnded() override { events << "}bulk"; }
    void SelectionChanged() override { events << "selection"; }
    void DropHighlightChanged(const Node&) override { events << "highlight"; }
};

} // namespace ramure::testing
