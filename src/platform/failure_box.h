#pragma once
// The failure box: critical icon, OK, titled "ERREUR n°" and the failure's number,
// its text the failure's description.

#include "platform/toolkit.h"

#include <cstdint>
#include <string>

namespace ramure {

class Failure;

std::string FailureBoxTitle(std::int32_t number);
void ShowFailureBox(Toolkit& toolkit, std::int32_t number, const std::string& description);
void ShowFailureBox(Toolkit& toolkit, const Failure& failure);

} // namespace ramure
