#pragma once
// The right pane of the main window: three output pages, each with its box
// and its channel: "コンパイル結果" (make runs and the project script's print
// output), "実行ファイル出力" (the target) and "外部プログラム出力" (external
// programs). One find dialog serves the three boxes: it finds in the box
// it was last asked from.

#include "message_tally.h"
#include "output_channel.h"
#include "output_edit.h"
#include "rk_find_dialog.h"
#include "rk_tab.h"

#include <array>
#include <memory>
#include <optional>

namespace NemvoDeveloper {

class MainTab : public RkTab {
public:
    // Every channel's failures go to showError.
    explicit MainTab(OutputChannel::ErrorHandler showError) : showError_(std::move(showError)) {}

    OutputEdit& GetOutputEdit(int index);
    OutputChannel& GetChannel(int index);
    // For every box alike.
    void SetJumpHandler(const OutputEdit::JumpHandler& handler);
    // The compile-result page's caption with the counts of a build that
    // has ended, or the plain caption.
    void ShowMessageCounts(std::optional<MessageCounts> counts) const;

    // For closing: stops a running build and lets go of the target and the
    // external programs, which keep running. No channel reads any more; this
    // returns once their workers have ended, within about two seconds
    // whatever the children do. A worker may hand a last callback over to
    // this thread, which serves it while it waits.
    void LetGoOfChannels();

protected:
    bool CreatedInternal() override;

private:
    void OnFindRequest(OutputEdit& box, OutputEdit::FindRequest request);
    void Find(const RkFindDialog::Request& request);

    OutputChannel::ErrorHandler showError_;
    std::unique_ptr<RkFindDialog> find_;
    OutputEdit* findTarget_ = nullptr;
    std::array<OutputEditPanel*, 3> panels_{};
    std::array<std::unique_ptr<OutputChannel>, 3> channels_;
};

}  // namespace NemvoDeveloper
