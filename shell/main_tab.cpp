/*
 * Creates the tab's three output pages, each with an output box panel and a channel that reports
 * failures through one error handler, and routes find requests from any box to a single find
 * dialog. OnFindRequest records the asking box as the target and either opens the dialog or
 * repeats the last search in the requested direction; Find searches the target and shows a box
 * when nothing matches. LetGoOfChannels stops the compile channel, gathers the worker handles the
 * channels give up, and waits for them while serving messages sent from other threads.
 */
#include "main_tab.h"

#include "rk_dialog.h"
#include "rk_wide_text.h"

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
    // A fixed deadline; each wait gets only what is left, e.g. 1500 ms already spent leaves a 500
    // ms timeout.
    const ULONGLONG giveUp = ::GetTickCount64() + kLetGoPatience;
    while (!workers.empty()) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= giveUp) {
            return;
        }
        const auto count = static_cast<DWORD>(workers.size());
        const DWORD woken =
            ::MsgWaitForMultipleObjects(count, workers.data(), FALSE, static_cast<DWORD>(giveUp - now), QS_SENDMESSAGE);
        // A worker ended: its index is woken minus WAIT_OBJECT_0, and erasing it keeps the array
        // to the handles still running.
        if (woken < WAIT_OBJECT_0 + count) {
            workers.erase(workers.begin() + (woken - WAIT_OBJECT_0));
        } else if (woken == WAIT_OBJECT_0 + count) {
            MSG message;
            ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        } else {
            // A timeout, a failure or an abandoned result all end the wait.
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
    // Created before the pages, so every box's find handler has a dialog to reach.
    find_ = std::make_unique<RkFindDialog>(*this, [this](const RkFindDialog::Request& request) { Find(request); });
    for (size_t index = 0; index < kPageCaptions.size(); ++index) {
        const int page = static_cast<int>(index);
        InsertPage(page, kPageCaptions[index]);
        auto panel = std::make_unique<OutputEditPanel>();
        // A plain pointer is kept, because AddPanel takes ownership of the panel.
        panels_[index] = panel.get();
        // Each channel writes into its page's box and reports failures through the handler given
        // to the constructor.
        channels_[index] = std::make_unique<OutputChannel>(panel->GetOutputEdit(), showError_);
        AddPanel(page, std::move(panel));
        panels_[index]->GetOutputEdit().SetFindHandler(
            [this](OutputEdit& box, OutputEdit::FindRequest request) { OnFindRequest(box, request); });
    }
    return true;
}

void MainTab::ShowMessageCounts(std::optional<MessageCounts> counts) const
{
    // Rebuilt from the plain caption each time, so nullopt restores it and counts never pile up.
    std::string caption = kPageCaptions[ScriptHost::kCompileResult];
    if (counts) {
        caption += " (エラー " + std::to_string(counts->errors) + "、警告 " + std::to_string(counts->warnings) + ")";
    }
    SetPageText(ScriptHost::kCompileResult, caption);
}

// F3 before any search opens the dialog, as Ctrl+F does.
void MainTab::OnFindRequest(OutputEdit& box, OutputEdit::FindRequest request)
{
    findTarget_ = &box;
    const std::optional<RkFindDialog::Request>& last = find_->GetLastRequest();
    // kOpen, or no earlier search, opens the dialog; the target box is already set for when the
    // user confirms.
    if (request == OutputEdit::FindRequest::kOpen || !last) {
        find_->Open();
        return;
    }
    RkFindDialog::Request again = *last;
    // Repeats the last text and case setting; kNext searches down, any other request searches up.
    again.down = request == OutputEdit::FindRequest::kNext;
    Find(again);
}

void MainTab::Find(const RkFindDialog::Request& request)
{
    // With no target or with a match found, nothing more happens; only a failed search shows the
    // box.
    if (findTarget_ == nullptr || findTarget_->SelectOccurrence(request.text, request.down, request.matchCase)) {
        return;
    }
    // The box is owned by the top-level window when a window object wraps the tab's root,
    // otherwise it is shown without an owner.
    RkWindow* root = RkWindow::FromHandle(::GetAncestor(GetHandle(), GA_ROOT));
    const RkMessageBox box(MB_OK, "\"" + RkFromWide(request.text) + "\" が見つかりません。", "出力の検索", MB_ICONINFORMATION);
    if (root != nullptr) {
        box.Show(*root);
    } else {
        box.Show();
    }
}

OutputEdit& MainTab::GetOutputEdit(int index)
{
    // at throws std::out_of_range for an index outside 0 to 2.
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
    // The compile channel is stopped before it is let go, so a running build does not outlive the
    // window.
    GetChannel(ScriptHost::kCompileResult).Stop();
    std::vector<HANDLE> workers;
    for (const std::unique_ptr<OutputChannel>& channel : channels_) {
        // Only channels that hand back a worker handle are waited for; a null handle means there
        // is nothing to wait on.
        if (const HANDLE worker = channel->LetGo()) {
            workers.push_back(worker);
        }
    }
    ServeUntilEnded(std::move(workers));
}

}  // namespace NemvoDeveloper
