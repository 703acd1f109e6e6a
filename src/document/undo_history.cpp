/*
 * Runs commands on the tree and keeps those that changed it in steps_, where index_ parts the done
 * steps from the undone ones. Undo and Redo run the step beside index_ and move it only on
 * success; a Failure sends the step to Drop instead. Changes to the steps, the index or the clean
 * mark end in Tell, after the state is complete, so listeners can read the history.
 */
#include "document/undo_history.h"

#include "interchange/outline_items.h"

namespace ramure {

namespace {

// The selection's path, empty when it has none or cannot say.
NodePath SelectedPath(const TreeControl& tree)
{
    try {
        return PathOf(tree.SelectedItem());
    } catch (const Failure&) {
        return {};
    }
}

void Select(TreeControl& tree, const NodePath& path)
{
    try {
        // An empty path selects nothing, and so does a place the outline no longer has.
        tree.SetSelectedItem(NodeAt(tree, path));
    } catch (const Failure&) {
        tree.SetSelectedItem(Node());
    }
}

FileError FailureHere()
{
    try {
        // Rethrows the exception being handled to sort it by type, so this may be called only from
        // inside a catch block.
        throw;
    } catch (const OutlineFailure& failure) {
        return {failure.Number(), failure.Description(), failure.Line()};
    } catch (...) {
        return CaughtFailure();
    }
}

} // namespace

bool UndoHistory::Push(TreeControl& tree, std::unique_ptr<OutlineCommand> command, FileError* failure)
{
    // The selection is read before Redo, which may move or remove the selected node.
    Step step{std::move(command), SelectedPath(tree), {}};
    bool whole = true;
    try {
        step.command->Redo(tree);
    } catch (...) {
        whole = false;
        if (failure)
            *failure = FailureHere();
    }
    if (!step.command->Changed())
        return false;
    step.selectedAfter = SelectedPath(tree);
    steps_.resize(static_cast<std::size_t>(index_));
    // A clean mark beyond index_ lay among the steps just cut off and can't be reached again. With
    // index_ 3, a mark of 4 becomes -1, while 3 or less stays.
    if (cleanIndex_ > index_)
        cleanIndex_ = -1;
    steps_.push_back(std::move(step));
    ++index_;
    Tell();
    return whole;
}

bool UndoHistory::Undo(TreeControl& tree)
{
    if (!CanUndo())
        return true;
    Step& step = steps_[static_cast<std::size_t>(index_ - 1)];
    try {
        step.command->Undo(tree);
    } catch (const Failure&) {
        Drop(index_ - 1);
        return false;
    }
    --index_;
    Select(tree, step.selectedBefore);
    Tell();
    return true;
}

bool UndoHistory::Redo(TreeControl& tree)
{
    if (!CanRedo())
        return true;
    Step& step = steps_[static_cast<std::size_t>(index_)];
    try {
        step.command->Redo(tree);
    } catch (const Failure&) {
        // What the failed run changed goes again before the step does.
        try {
            // A second failure is ignored, since the step is dropped either way.
            step.command->Undo(tree);
        } catch (const Failure&) {
        }
        Drop(index_);
        return false;
    }
    ++index_;
    Select(tree, step.selectedAfter);
    Tell();
    return true;
}

void UndoHistory::Drop(std::int32_t i)
{
    steps_.erase(steps_.begin() + i);
    // A failed Undo drops the step below index_, so index_ follows it down; a failed Redo drops
    // the one at index_, which stays. Dropping step 2 turns an index of 3 into 2 and a clean mark
    // of 4 into 3.
    if (index_ > i)
        --index_;
    if (cleanIndex_ > i)
        --cleanIndex_;
    Tell();
}

std::string UndoHistory::UndoText() const { return CanUndo() ? Command(index_ - 1).Text() : std::string(); }
std::string UndoHistory::RedoText() const { return CanRedo() ? Command(index_).Text() : std::string(); }

void UndoHistory::SetClean()
{
    cleanIndex_ = index_;
    Tell();
}

void UndoHistory::ForgetClean()
{
    cleanIndex_ = -1;
    Tell();
}

void UndoHistory::Clear()
{
    steps_.clear();
    index_ = 0;
    cleanIndex_ = 0;
    Tell();
}

std::int32_t UndoHistory::OnChange(std::function<void()> listener)
{
    listeners_.emplace_back(++lastListener_, std::make_shared<std::function<void()>>(std::move(listener)));
    return lastListener_;
}

void UndoHistory::StopTelling(std::int32_t listener)
{
    std::erase_if(listeners_, [listener](const auto& entry) { return entry.first == listener; });
}

void UndoHistory::Tell() const
{
    // A copy: a listener may stop listening while it is told.
    const auto listeners = listeners_;
    // The copied pointers keep a listener alive while it runs, even if it stops itself. One
    // stopped by another during the round is still called this once; one added waits for the next.
    for (const auto& [id, listener] : listeners)
        (*listener)();
}

} // namespace ramure
