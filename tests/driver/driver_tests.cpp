// The driver against its own test program (rk_driver_target) and the drop
// target tool: every capability the end-to-end tests rely on, under Wine,
// from outside the program.

#include "rk_driver.h"

#include "rk_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>

namespace {

using namespace RkDriver;

constexpr int kTree = 3000, kToolbar = 3001, kTab = 3002;
constexpr int kEdit = 10001, kCombo = 10002, kList = 10003, kListView = 10004, kPad = 10006;

class DriverTest : public ::testing::Test {
protected:
    void Start(std::string extraArguments = {}, SessionOptions options = {})
    {
        options.program = HostPath(RK_DRIVER_TARGET);
        options.arguments = "--log \"" + logPath + "\" " + extraArguments;
        options.mainWindow = Match{.className = "RkDriverTarget"};
        session = std::make_unique<Session>(std::move(options));
        main = session->MainWindow();
        main.Activate();
    }

    std::vector<std::string> Log() const
    {
        std::vector<std::string> lines;
        std::istringstream stream(RkTest::ReadBytes(logPath));
        for (std::string line; std::getline(stream, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    bool Logged(std::string_view line) const
    {
        const std::vector<std::string> lines = Log();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    void WaitForLog(std::string_view line) const
    {
        WaitUntil([&] { return Logged(line); }, "the log line \"" + std::string(line) + "\"");
    }

    POINT PadPoint(int x, int y) const { return main.Find({.id = kPad}).ClientToScreen(x, y); }

    RkTest::TemporaryDirectory scratch;
    std::string logPath = [this] {
        RkTest::WriteBytes(scratch / "target.log", "");
        return scratch / "target.log";
    }();
    std::unique_ptr<Session> session;
    Window main;
};

// ------------------------------------------------------------------ windows and the session

TEST_F(DriverTest, FindsWindowsByClassCaptionAndId)
{
    Start();
    EXPECT_EQ(main.Text(), "ドライバ試験");
    EXPECT_EQ(main.ProcessId(), session->ProcessId());
    EXPECT_EQ(main.Find({.id = kTree}).ClassName(), "SysTreeView32");
    EXPECT_EQ(main.Find({.className = "Button", .text = "確認(&K)"}).Id(), 10005);
    EXPECT_EQ(main.Find({.textPrefix = "確認"}).Id(), 10005);
    EXPECT_FALSE(main.Find({.className = "Button", .text = "無い"}).Exists());
    EXPECT_EQ(TopLevelWindows(session->ProcessId(), {.textSuffix = "試験"}).size(), 1u);
    EXPECT_THROW(main.Wait({.id = 4242}, 200), Failure);
    EXPECT_THROW(session->WaitForMessageBox("無い箱", 200), Failure);
}

}  // namespace
