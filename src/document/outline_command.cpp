#include "document/outline_command.h"

#include "platform/failures.h"

#include <utility>

namespace ramure {

void LoggedCommand::Redo(TreeControl& tree)
{
    log_.Clear();
    OutlineEdit edit(tree, log_);
    try {
        Run(edit);
    } catch (const Failure&) {
        // A redo of a command that did part of its change: the same part again.
        if (std::exchange(ran_, true) && stopsShort_)
            return;
        stopsShort_ = true;
        throw;
    }
    ran_ = true;
}

void LoggedCommand::Undo(TreeControl& tree)
{
    log_.Reverse(tree);
    log_.Clear();
}

} // namespace ramure
