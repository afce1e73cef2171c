#include "main_tab.h"

#include "script_host.h"

#include <memory>

namespace NemvoDeveloper {

namespace {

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

}  // namespace NemvoDeveloper
