#pragma once
// The right pane of the main window: three output pages, each with its box
// and runner: "コンパイル結果" (make runs and the project script's print
// output), "実行ファイル出力" (the target) and "外部プログラム出力" (external
// programs).

#include "output_edit.h"
#include "rk_tab.h"

#include <array>

namespace NemvoDeveloper {

class MainTab : public RkTab {
public:
    OutputEdit& GetOutputEdit(int index);

    // For closing: stops a running build and lets go of the target and the
    // external programs, which keep running. No runner reads any more; this
    // returns once their workers have ended, within about two seconds
    // whatever the children do. A worker may hand a last callback over to
    // this thread, which serves it while it waits.
    void LetGoOfRunners();

protected:
    bool CreatedInternal() override;

private:
    std::array<OutputEditPanel*, 3> panels_{};
};

}  // namespace NemvoDeveloper
