#pragma once
// The document's undo history: the commands done, the newest last, and how many of them
// are done now (Index). Pushing runs the command; Undo and Redo step back and forth, each
// putting back the selection its step found or left. One history serves the editor and
// the tests alike, without a window: the Edit menu only mirrors it.

#include "document/outline_command.h"
#include "document/outline_paths.h"
#include "outline/tree_control.h"
#include "platform/failures.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ramure {

class UndoHistory {
public:
    // Runs command's Redo on tree. A command that changed the outline becomes the newest
    // step, dropping the steps undone before it; one that changed nothing leaves no step.
    // True when it ran whole; on a failure, which failure tells, what it changed before
    // the failure is a step all the same.
    bool Push(TreeControl& tree, std::unique_ptr<OutlineCommand> command, FileError* failure = nullptr);
    // Steps back or forth once; nothing to undo or redo does nothing. A step whose change
    // no longer fits the outline is dropped from the history, and false says so.
    bool Undo(TreeControl& tree);
    bool Redo(TreeControl& tree);

    bool CanUndo() const { return index_ > 0; }
    bool CanRedo() const { return index_ < Count(); }
    // The names of the steps Undo and Redo would take, "" for none.
    std::string UndoText() const;
    std::string RedoText() const;
    std::int32_t Count() const { return static_cast<std::int32_t>(steps_.size()); }
    std::int32_t Index() const { return index_; }
    // The command of step i, 0 to Count - 1.
    const OutlineCommand& Command(std::int32_t i) const { return *steps_.at(static_cast<std::size_t>(i)).command; }

    // Clean: where the outline is as its file was last saved or loaded.
    bool IsClean() const { return cleanIndex_ == index_; }
    void SetClean();
    // No step is clean any more: for an outline that no file holds, as a restored one.
    void ForgetClean();
    // No steps; clean.
    void Clear();

    // listener runs after every change of the steps, the index or the clean state, until
    // StopTelling is given the number this gives.
    std::int32_t OnChange(std::function<void()> listener);
    void StopTelling(std::int32_t listener);

private:
    struct Step {
        std::unique_ptr<OutlineCommand> command;
        NodePath selectedBefore;
        NodePath selectedAfter;
    };
    // Drops step i after its change failed to fit the outline.
    void Drop(std::int32_t i);
    void Tell() const;

    std::vector<Step> steps_;
    std::int32_t index_ = 0;
    std::int32_t cleanIndex_ = 0; // -1: no state is clean
    // Shared, so Tell calls each listener itself, with the state it keeps, and not a copy.
    std::vector<std::pair<std::int32_t, std::shared_ptr<std::function<void()>>>> listeners_;
    std::int32_t lastListener_ = 0;
};

} // namespace ramure
