#pragma once
// The warning numbers of a structure as the project settings list them: as
// texts in text order (the list sorts them so), and back from whatever the
// list holds.

#include <string>
#include <vector>

namespace NemvoDeveloper {

// Each number in decimal, in text order ("100" before "4996").
std::vector<std::string> WarningNumberTexts(const std::vector<int>& numbers);

// The texts that convert completely to a 32-bit decimal number, in their
// order; the others are dropped.
std::vector<int> ParseWarningNumbers(const std::vector<std::string>& texts);

}  // namespace NemvoDeveloper
