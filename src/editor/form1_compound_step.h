#pragma once
// One undo step of many changes to the outline, for the window's commands.

#include "editor/form1.h"

#include <QString>

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ramure {

// The changes made while one lives become one undo step named text, once the first of
// them is pushed; a command refused before it changes anything leaves no step. A node
// whose images or state a change may alter is watched: its change is a step of its own
// within this one.
class Form1::CompoundStep {
public:
    CompoundStep(Form1& form, const QString& text) : form_(form), text_(text) { form_.pendingMacro_ = text; }
    ~CompoundStep()
    {
        for (auto& [node, before] : watched_)
            if (node.IsInTree())
                form_.PushChange(text_, node, before);
        form_.pendingMacro_.reset();
        if (std::exchange(form_.macroOpen_, false))
            form_.UndoStack.endMacro();
    }
    CompoundStep(const CompoundStep&) = delete;
    CompoundStep& operator=(const CompoundStep&) = delete;

    // Keeps node's values now, for the step of its change when this one ends.
    void Watch(const Node& node)
    {
        if (!node.IsEmpty() && seen_.insert(node.Id()).second)
            watched_.emplace_back(node, ValuesOf(node));
    }

private:
    Form1& form_;
    QString text_;
    std::vector<std::pair<Node, NodeValues>> watched_;
    std::unordered_set<std::uint64_t> seen_;
};

} // namespace ramure
