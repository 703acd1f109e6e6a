#pragma once
// The failure box: critical icon, OK, titled "ERREUR n°" and the failure's number,
// its text the failure's description.

#include "platform/toolkit.h"

#include <cstdint>
#include <string>

namespace ramure {

class Failure;

// The box's title for a failure number: "ERREUR n°" and the number in decimal, as UTF-8.
std::string FailureBoxTitle(std::int32_t number);
// Shows the box through toolkit and returns once the user has closed it. Control bytes
// of description are shown as \xNN, never obeyed; the rest is passed on as it is, for
// the toolkit to show as plain text.
void ShowFailureBox(Toolkit& toolkit, std::int32_t number, const std::string& description);
// The same for a caught failure, with its number and description.
void ShowFailureBox(Toolkit& toolkit, const Failure& failure);

} // namespace ramure
