/*
 * Tests WindowState against an INI file in a temporary directory. It covers the defaults of a
 * missing file, plain values read back, the window placement stored as hex, the project history
 * and the error log. Write replaces the file with raw CR LF bytes to stage hand-made or damaged
 * contents for the reads.
 */
#include "window_state.h"

#include "rk_ini_file.h"
#include "rk_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace NemvoDeveloper;

class WindowStateTest : public ::testing::Test {
protected:
    // path_ is declared after directory_ and before state_, so it is built from the directory and
    // set when state_ receives it.
    WindowStateTest() : path_(directory_ / "settings.ini"), state_(path_) {}

    void Write(const std::string& contents) { RkTest::WriteBytes(path_, contents); }

    RkTest::TemporaryDirectory directory_;
    std::string path_;
    WindowState state_;
};

TEST_F(WindowStateTest, DefaultsOfAMissingFile)
{
    EXPECT_EQ(state_.ReadLastProject(), "");
    EXPECT_EQ(state_.ReadPlacement(), std::nullopt);
    EXPECT_EQ(state_.ReadSplitterPosition(), 180);
    EXPECT_FALSE(state_.ReadTestMode());
    EXPECT_TRUE(state_.ReadProjectHistory(15).empty());
}

TEST_F(WindowStateTest, PlainEntriesRoundTrip)
{
    state_.WriteLastProject("C:\\p\\表示.nmp");
    state_.WriteSplitterPosition(240);
    EXPECT_EQ(state_.ReadLastProject(), "C:\\p\\表示.nmp");
    EXPECT_EQ(state_.ReadSplitterPosition(), 240);
    // A TestMode of 2 reads as on, so the value need not be exactly 1.
    Write("[NemvoDeveloper]\r\nTestMode=2\r\n");
    EXPECT_TRUE(state_.ReadTestMode());
}

TEST_F(WindowStateTest, PlacementHexIsInMemoryOrder)
{
    PlacementRecord record;
    record.showCommand = 1;
    record.minimizedX = -1;
    record.left = 0x10;
    record.bottom = 0x01020304;
    state_.WritePlacement(record);
    const std::string hex = RkIniFile(path_).GetSection("NemvoDeveloper").GetString("Placement", "");
    // Each of the 11 fields is 8 hex digits with the low byte first: -1 gives "ffffffff" and
    // bottom 0x01020304 gives "04030201".
    EXPECT_EQ(hex, "2c000000" "00000000" "01000000" "ffffffff" "00000000" "00000000" "00000000"
                   "10000000" "00000000" "00000000" "04030201");
    EXPECT_EQ(state_.ReadPlacement(), record);
    EXPECT_EQ(PlacementRecord::FromHex(hex + "x"), record);
}

TEST_F(WindowStateTest, BadPlacementIsIgnored)
{
    const std::string good = PlacementRecord().ToHex();
    // A full record is 88 digits. The bad texts are one digit short, two characters too long,
    // starting with non-hex characters, and empty; each must leave the placement unread.
    for (const std::string& bad : {good.substr(0, 87), good + "xy", "zz" + good.substr(2), std::string("")}) {
        Write("[NemvoDeveloper]\r\nPlacement=" + bad + "\r\n");
        EXPECT_EQ(state_.ReadPlacement(), std::nullopt) << bad;
    }
}

TEST_F(WindowStateTest, HistorySkipsEntriesWithoutSeparator)
{
    // An entry splits at its first \x07 into name and path, so History2's path keeps "\x07x".
    // History1 has no \x07 and is skipped, and History3 lies beyond Count=3 and is not read.
    Write("[ProjectHistory]\r\nCount=3\r\nHistory0=a\x07" "C:\\a.nmp\r\nHistory1=broken\r\nHistory2=c\x07" "C:\\c.nmp\x07x\r\n"
          "History3=d\x07" "d.nmp\r\n");
    const ProjectHistory history = state_.ReadProjectHistory(15);
    EXPECT_EQ(history, (ProjectHistory{{"a", "C:\\a.nmp"}, {"c", "C:\\c.nmp\x07x"}}));
}

TEST_F(WindowStateTest, HistoryIsCutToTheMaximum)
{
    ProjectHistory history;
    for (int i = 0; i < 20; ++i) {
        history.emplace_back("p" + std::to_string(i), "C:\\p" + std::to_string(i) + ".nmp");
    }
    // Twenty entries written with a maximum of 15 leave Count=15 and no History15 key.
    state_.WriteProjectHistory(history, 15);
    RkIniFile file(path_);
    EXPECT_EQ(file.GetSection("ProjectHistory").GetInt("Count", 0), 15);
    EXPECT_EQ(file.GetSection("ProjectHistory").GetString("History15", "none"), "none");
    const ProjectHistory read = state_.ReadProjectHistory(15);
    EXPECT_EQ(read, ProjectHistory(history.begin(), history.begin() + 15));
}

TEST_F(WindowStateTest, HistoryReadsOneMoreThanTheMaximum)
{
    Write("[ProjectHistory]\r\nCount=5\r\nHistory0=a\x07" "1\r\nHistory1=b\x07" "2\r\nHistory2=c\x07" "3\r\n"
          "History3=d\x07" "4\r\n");
    // Count=5 with only four entries present and a maximum of 2 still returns three entries.
    EXPECT_EQ(state_.ReadProjectHistory(2).size(), 3u);
}

TEST_F(WindowStateTest, ErrorLog)
{
    // The fields are printed without zero padding.
    EXPECT_EQ(FormatErrorLogTime({2018, 3, 8, 9, 5, 7, 0}), "2018/3/8 9:5:7");
    state_.WriteErrorLog("class NemvoDeveloper::FileNotExistException : C:\\x.nmp");
    RkIniFile file(path_);
    EXPECT_EQ(file.GetSection("ErrorLog").GetString("Dump", ""), "class NemvoDeveloper::FileNotExistException : C:\\x.nmp");
    // Only the date part is compared with the clock, and the rest is checked by counting
    // separators, since the exact seconds of the write are not known.
    const std::string time = file.GetSection("ErrorLog").GetString("Time", "");
    const RkOs::LocalTime now = RkOs::GetLocalTime();
    EXPECT_EQ(time.substr(0, time.find(' ')), std::to_string(now.year) + "/" + std::to_string(now.month) + "/" +
                                                   std::to_string(now.day));
    EXPECT_EQ(std::count(time.begin(), time.end(), '/'), 2);
    EXPECT_EQ(std::count(time.begin(), time.end(), ':'), 2);
}

}  // namespace
