#pragma once
// A change to the outline as one object: Redo makes the change and Undo takes it back.
// Pushing a command on the history runs its Redo, so a command's first run and every redo
// are the same code; Undo needs no code of its own either, for a LoggedCommand: the
// changes Redo made through its OutlineEdit are logged with their reverse, which Undo
// plays backwards.
//
// A command keeps the places of its nodes (paths), not handles: it runs on the outline
// as it was when it was made, which every undo gives back exactly.

#include "document/outline_edit.h"
#include "outline/tree_control.h"

#include <string>

namespace ramure {

class OutlineCommand {
public:
    explicit OutlineCommand(std::string text) : text_(std::move(text)) {}
    virtual ~OutlineCommand() = default;
    OutlineCommand(const OutlineCommand&) = delete;
    OutlineCommand& operator=(const OutlineCommand&) = delete;

    // The step's name in the Edit menu: "Move of About".
    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    // Makes the change. A failure leaves what was done before it in place and goes on to
    // the caller; Changed then tells whether that much is a change.
    virtual void Redo(TreeControl& tree) = 0;
    // Takes back what the last Redo changed; fails when the outline is not as Redo left it.
    virtual void Undo(TreeControl& tree) = 0;
    // Whether the last Redo changed the outline; a command that changed nothing is refused
    // and leaves no step.
    virtual bool Changed() const = 0;

private:
    std::string text_;
};

// A command whose Run does its change through an OutlineEdit, which logs the reverse.
class LoggedCommand : public OutlineCommand {
public:
    using OutlineCommand::OutlineCommand;

    void Redo(TreeControl& tree) final;
    void Undo(TreeControl& tree) final;
    bool Changed() const final { return !log_.IsEmpty(); }

protected:
    // The change, from the outline as it was when the command was made.
    virtual void Run(OutlineEdit& edit) = 0;

private:
    ChangeLog log_;
    // The first run stopped at a failure; every redo stops at the same one.
    bool stopsShort_ = false;
    bool ran_ = false;
};

} // namespace ramure
