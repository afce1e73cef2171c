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

    // Stops the children of all three runners and returns when their
    // workers have ended. The workers hand their last callbacks over to
    // this thread, which serves them while it waits.
    void StopRunners();

protected:
    bool CreatedInternal() override;

private:
    std::array<OutputEditPanel*, 3> panels_{};
};

}  // namespace NemvoDeveloper
