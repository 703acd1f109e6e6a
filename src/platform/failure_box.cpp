#include "platform/failure_box.h"

#include "platform/failures.h"

namespace ramure {

std::string FailureBoxTitle(std::int32_t number)
{
    return "ERREUR n\u00B0" + std::to_string(number);
}

void ShowFailureBox(Toolkit& toolkit, std::int32_t number, const std::string& description)
{
    // A description may quote a tree file's line, whose control bytes the box must not obey.
    toolkit.ShowMessageBox(EscapeControlBytes(description), MessageBoxCritical, FailureBoxTitle(number));
}

void ShowFailureBox(Toolkit& toolkit, const Failure& failure)
{
    ShowFailureBox(toolkit, failure.Number(), failure.Description());
}

} // namespace ramure
