#include "main_tab.h"

#include <vector>

namespace NemvoDeveloper {

namespace {

// Milliseconds. Abandoned workers end at once; this bounds the wait all the
// same.
constexpr ULONGLONG kLetGoPatience = 2000;

constexpr std::array<const char*, 3> kPageCaptions = {"コンパイル結果", "実行ファイル出力", "外部プログラム出力"};

// Waits until every worker has ended or the patience is spent. Only
// messages sent by other threads are served: input and posted messages
// wait until the window is gone.
void ServeUntilEnded(std::vector<HANDLE> workers)
{
    const ULONGLONG giveUp = ::GetTickCount64() + kLetGoPatience;
    while (!workers.empty()) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= giveUp) {
            return;
        }
        const auto count = static_cast<DWORD>(workers.size());
        const DWORD woken =
            ::MsgWaitForMultipleObjects(count, workers.data(), FALSE, static_cast<DWORD>(giveUp - now), QS_SENDMESSAGE);
        if (woken < WAIT_OBJECT_0 + count) {
            workers.erase(workers.begin() + (woken - WAIT_OBJECT_0));
        } else if (woken == WAIT_OBJECT_0 + count) {
            MSG message;
            ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        } else {
            return;
        }
    }
}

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
        channels_[index] = std::make_unique<OutputChannel>(panel->GetOutputEdit(), showError_);
        AddPanel(page, std::move(panel));
    }
    return true;
}

OutputEdit& MainTab::GetOutputEdit(int index)
{
    return panels_.at(static_cast<size_t>(index))->GetOutputEdit();
}

OutputChannel& MainTab::GetChannel(int index)
{
    return *channels_.at(static_cast<size_t>(index));
}

void MainTab::SetJumpHandler(const OutputEdit::JumpHandler& handler)
{
    for (OutputEditPanel* panel : panels_) {
        panel->GetOutputEdit().SetJumpHandler(handler);
    }
}

void MainTab::LetGoOfChannels()
{
    GetChannel(ScriptHost::kCompileResult).Stop();
    std::vector<HANDLE> workers;
    for (const std::unique_ptr<OutputChannel>& channel : channels_) {
        if (const HANDLE worker = channel->LetGo()) {
            workers.push_back(worker);
        }
    }
    ServeUntilEnded(std::move(workers));
}

}  // namespace NemvoDeveloper
