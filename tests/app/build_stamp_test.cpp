#include "build_stamp.h"

#include <gtest/gtest.h>

namespace {

using namespace NemvoDeveloper;

TEST(BuildStamp, DateText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Mar 18 2018", "2018/03/18"}, {"Mar  8 2018", "2018/03/08"}, {"Jan  1 2000", "2000/01/01"},
        {"Oct 10 2026", "2026/10/10"}, {"Dec 31 1999", "1999/12/31"}, {"Foo  1 2020", "2020/??/01"},
        {"mar 18 2018", "2018/??/18"},
    };
    for (const auto& [date, expected] : cases) {
        EXPECT_EQ(BuildDateText(date), expected) << date;
    }
}

TEST(BuildStamp, EveryMonthHasItsNumber)
{
    const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i) {
        const std::string text = BuildDateText(std::string(months[i]) + " 15 2024");
        EXPECT_EQ(std::stoi(text.substr(5, 2)), i + 1) << months[i];
    }
}

TEST(BuildStamp, StampText)
{
    EXPECT_EQ(BuildStampText("Mar 18 2018", "14:32:04"), "Build at : 2018/03/18 14:32:04");
}

}  // namespace
