/*
 * Checks that warning numbers are listed as texts sorted as strings, so "99" comes after "4996"
 * and duplicates stay. It also checks that texts read back become numbers again, with texts that
 * are no number dropped.
 */
#include "warning_numbers.h"

#include <gtest/gtest.h>

namespace {

using namespace NemvoDeveloper;

TEST(WarningNumbers, ListedInTextOrder)
{
    EXPECT_EQ(WarningNumberTexts({4996, 100}), (std::vector<std::string>{"100", "4996"}));
    EXPECT_EQ(WarningNumberTexts({4100, 4996, 1000, 99, 4100}),
              (std::vector<std::string>{"1000", "4100", "4100", "4996", "99"}));
    EXPECT_TRUE(WarningNumberTexts({}).empty());
}

TEST(WarningNumbers, TextsThatAreNoNumberAreDropped)
{
    const std::vector<std::string> texts = {"100",         "4996",       "99999999999", "2147483647", "2147483648",
                                            "",            "12ab",       "0",           "007",        "4294967295",
                                            "-1"};
    // Values outside int range, the empty text and "12ab" are dropped; "007" reads as 7 and "-1"
    // is kept.
    EXPECT_EQ(ParseWarningNumbers(texts), (std::vector<int>{100, 4996, 2147483647, 0, 7, -1}));
}

TEST(WarningNumbers, ListThenSaveKeepsTheTextOrder)
{
    const std::vector<int> stored = {4996, 100, 4267};
    EXPECT_EQ(ParseWarningNumbers(WarningNumberTexts(stored)), (std::vector<int>{100, 4267, 4996}));
}

}  // namespace
