#pragma once
// The window's words for a step of the undo history. The document names its steps in
// English, a verb and what it acted on ("Add of Home", "Delete of 3 nodes", "Paste");
// the Edit menu and the status bar show the verb in the window's language and the
// node's text as the outline holds it.

#include <QString>

#include <string>

namespace ramure {

// name with its verb translated (context "Step"); a name that starts with no verb the
// document uses comes back unchanged.
QString StepText(const std::string& name);

} // namespace ramure
