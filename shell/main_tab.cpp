#include "main_tab.h"

#include <memory>
#include <thread>

namespace NemvoDeveloper {

namespace {

// Milliseconds between looks at the workers while waiting for them.
constexpr DWORD kServeInterval = 10;

// Abandoned workers end at once; this bounds the wait all the same.
constexpr auto kLetGoPatience = std::chrono::seconds(2);

constexpr std::array<const char*, 3> kPageCaptions = {"コンパイル結果", "実行ファイル出力", "外部プログラム出力"};

}  // namespace

bool MainTab::CreatedInternal()
{
    if (!RkTab::CreatedInternal()) {
        return false;
    }
    for (size_t index = 0; index < kPageCaptions.size(); ++index) {
        const int page = static_cast<int>(index);
        InsertPage(page, kPageCaptions[index]);
        auto panel = std::make_unique<OutputEditPanel>();
        panels_[index] = panel.get();
        AddPanel(page, std::move(panel));
    }
    return true;
}

OutputEdit& MainTab::GetOutputEdit(int index)
{
    return panels_.at(static_cast<size_t>(index))->GetOutputEdit();
}

void MainTab::LetGoOfRunners()
{
    GetOutputEdit(ScriptHost::kCompileResult).GetRunner().Stop();
    for (OutputEditPanel* panel : panels_) {
        panel->GetOutputEdit().GetRunner().Abandon();
    }
    const auto giveUp = std::chrono::steady_clock::now() + kLetGoPatience;
    for (OutputEditPanel* panel : panels_) {
        ProcessRunner& runner = panel->GetOutputEdit().GetRunner();
        while (runner.IsRunning() && std::chrono::steady_clock::now() < giveUp) {
            // Only messages sent by other threads: input and posted
            // messages wait until the window is gone.
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kServeInterval, QS_SENDMESSAGE);
            MSG message;
            ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    }
}

}  // namespace NemvoDeveloper
