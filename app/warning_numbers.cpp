/*
 * Converts warning numbers to decimal texts sorted as strings, and turns texts back into numbers
 * by keeping only those that ToInt accepts in base 10.
 */
#include "warning_numbers.h"

#include "rk_string.h"

#include <algorithm>

namespace NemvoDeveloper {

std::vector<std::string> WarningNumberTexts(const std::vector<int>& numbers)
{
    std::vector<std::string> texts;
    texts.reserve(numbers.size());
    for (const int number : numbers) {
        texts.push_back(std::to_string(number));
    }
    // The sort compares strings, not values: {65, 1001} becomes {"1001", "65"}.
    std::sort(texts.begin(), texts.end());
    return texts;
}

std::vector<int> ParseWarningNumbers(const std::vector<std::string>& texts)
{
    std::vector<int> numbers;
    for (const std::string& text : texts) {
        int number = 0;
        if (ToInt(text, number, 10)) {
            numbers.push_back(number);
        }
    }
    return numbers;
}

}  // namespace NemvoDeveloper
