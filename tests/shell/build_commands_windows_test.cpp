// The build commands with a fake site: the compile-result channel of their
// own, our test child as the make tool, and a record of the commands the
// site was asked to enable or disable. The build's messages read a real
// box of their own (the end-to-end tests run them through the program).

#include "build_commands.h"
#include "command_ids.h"
#include "fake_script_host.h"
#include "output_channel.h"
#include "output_edit.h"
#include "rk_child_process_support.h"
#include "rk_form.h"
#include "rk_gui_kit.h"
#include "rk_panel.h"
#include "rk_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace NemvoDeveloper;
using NemvoDeveloper::Test::FakeScriptHost;
using NemvoDeveloper::Test::RecordingSink;

// A recording box that the channel can also ask to show what it holds.
class RecordingView : public OutputView {
public:
    explicit RecordingView(RecordingSink& sink) : sink_(sink) {}
    void AppendText(const std::string& text) override { sink_.AppendText(text); }
    void Clear() override { sink_.Clear(); }
    void ShowPendingText() override {}

private:
    RecordingSink& sink_;
};

class BoxForm : public RkForm {
public:
    BoxForm() { Create(CreateParameter()); }
    bool Created() override
    {
        panel_.Create(CreateParameter(this));
        return true;
    }

    OutputEditPanel panel_;
};

class FakeCommandSite : public CommandSite {
public:
    explicit FakeCommandSite(const std::string& projectPath) : host_(projectPath) {}

    void OnCommand(int command, std::function<void()> handler) override { handlers_[command] = std::move(handler); }
    void SetCommandEnabled(int command, bool enabled) override { changes_.emplace_back(command, enabled); }
    Developer& GetDeveloper() override { return host_.GetDeveloper(); }
    ScriptHost& GetScriptHost() override { return host_; }
    RkPanel& GetWindow() override { return window_; }
    OutputChannel& GetOutput(int tab) override { return *channels_.at(static_cast<size_t>(tab)); }
    void ShowOutput(int tab) override { shown_.push_back(tab); }
    OutputEdit& GetOutputBox(int) override { return boxForm_.panel_.GetOutputEdit(); }
    void ShowMessageCounts(std::optional<MessageCounts> counts) override { counts_.push_back(counts); }
    void SetJumpHandler(std::function<void(const std::string&, int)>) override {}
    const RkWindow& GetOutputPane() override { return window_; }
    const Project::Element* GetSelectedElement() override { return nullptr; }
    void ShowError(const std::string& text, const std::string& caption) override
    {
        errors_.push_back(caption + ": " + text);
    }
    void MarkModified() override {}
    void ShowEditedProject() override {}

    // Runs the command as the window would.
    void Command(int command) { handlers_.at(command)(); }

    FakeScriptHost host_;
    std::array<RecordingView, 3> views_{RecordingView(host_.Box(0)), RecordingView(host_.Box(1)),
                                        RecordingView(host_.Box(2))};
    std::array<std::unique_ptr<OutputChannel>, 3> channels_;
    std::map<int, std::function<void()>> handlers_;
    std::vector<std::pair<int, bool>> changes_;
    std::vector<int> shown_;
    std::vector<std::string> errors_;
    std::vector<std::optional<MessageCounts>> counts_;
    RkPanel window_{false};
    BoxForm boxForm_;
};

class BuildCommandsTest : public ::testing::Test {
protected:
    BuildCommandsTest()
    {
        for (size_t index = 0; index < site_.channels_.size(); ++index) {
            site_.channels_[index] = std::make_unique<OutputChannel>(
                site_.views_[index], [this](const std::string& text) { site_.errors_.push_back(text); });
        }
        site_.GetDeveloper().GetSettings().GetCompiler(Platform::X86).MakeCommandPath = RkTest::TestChildPath();
        commands_.Register();
        // Registering set the message walk's commands; the tests look at
        // what a build changes.
        site_.changes_.clear();
    }

    OutputChannel& CompileResult() { return site_.GetOutput(ScriptHost::kCompileResult); }

    RkTest::TemporaryDirectory folder_;
    FakeCommandSite site_{folder_ / "demo.nmp"};
    BuildCommands commands_{site_};
};

TEST_F(BuildCommandsTest, ABuildHoldsTheFourCommandsUntilItsRunHasEnded)
{
    using namespace CommandId;
    site_.Command(kMake);
    EXPECT_EQ(CompileResult().GetState(), OutputChannel::State::kRunning);
    EXPECT_EQ(site_.shown_, std::vector<int>{ScriptHost::kCompileResult});
    // The worker waits for this thread to take the run's begin.
    ASSERT_TRUE(RkGui::PumpUntil([this] { return commands_.IsHeldByBuild(kMake); }, 10000));
    EXPECT_EQ(site_.changes_, (std::vector<std::pair<int, bool>>{
                                  {kCompile, false}, {kMake, false}, {kRebuild, false}, {kClean, false}}));
    EXPECT_FALSE(commands_.IsHeldByBuild(kRun));

    ASSERT_TRUE(RkGui::PumpUntil([this] { return CompileResult().IsIdle(); }, 10000));
    EXPECT_FALSE(commands_.IsHeldByBuild(kMake));
    ASSERT_EQ(site_.changes_.size(), 8U);
    EXPECT_EQ(site_.changes_.back(), std::make_pair(kClean, true));
    EXPECT_NE(site_.host_.Box(ScriptHost::kCompileResult).Text().find(" End. ("), std::string::npos)
        << site_.host_.Box(ScriptHost::kCompileResult).Text();
    EXPECT_TRUE(site_.errors_.empty());
    // The caption went plain for the build and shows its counts at its end.
    EXPECT_EQ(site_.counts_, (std::vector<std::optional<MessageCounts>>{std::nullopt, MessageCounts{}}));
}

TEST_F(BuildCommandsTest, ABuildWhileOneRunsIsRefused)
{
    using namespace CommandId;
    site_.Command(kMake);
    ASSERT_EQ(CompileResult().GetState(), OutputChannel::State::kRunning);
    // The run cannot end before this thread serves its worker.
    site_.Command(kRebuild);
    site_.Command(kClean);
    EXPECT_EQ(site_.host_.Box(ScriptHost::kCompileResult).Clears(), 1);
    EXPECT_EQ(site_.shown_.size(), 1U);
    ASSERT_TRUE(RkGui::PumpUntil([this] { return CompileResult().IsIdle(); }, 10000));

    site_.Command(kClean);
    EXPECT_EQ(site_.host_.Box(ScriptHost::kCompileResult).Clears(), 2);
    ASSERT_TRUE(RkGui::PumpUntil([this] { return CompileResult().IsIdle(); }, 10000));
}

TEST_F(BuildCommandsTest, CompilingWithoutASelectedSourceStartsNothing)
{
    site_.Command(CommandId::kCompile);
    EXPECT_EQ(CompileResult().GetState(), OutputChannel::State::kIdle);
    EXPECT_EQ(site_.host_.Box(ScriptHost::kCompileResult).Clears(), 0);
    EXPECT_TRUE(site_.changes_.empty());
}

}  // namespace
