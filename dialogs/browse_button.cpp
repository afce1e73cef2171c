#include "browse_button.h"

#include "child_control.h"
#include "rk_file_dialog.h"

namespace NemvoDeveloper {

namespace {

// Room for a long path in any encoding the dialog may hand back.
constexpr int kNameBufferSize = 33280;

}  // namespace

void BrowseButton::Create(RkPanel& panel, int id, RkEdit& edit)
{
    CreateChild(panel, *this, id, "参照...");
    panel.AddCommandHandler(id, [this, &panel, &edit](int code, HWND) {
        if (code == BN_CLICKED) {
            RkOpenFileDialog dialog(kNameBufferSize);
            dialog.AddFilter(filterName_, {pattern_});
            dialog.SetFileName(edit.GetText());
            if (dialog.Show(&panel)) {
                edit.SetText(dialog.GetFileName());
            }
        }
        return WMResult{WMResult::Handled, 0};
    });
}

}  // namespace NemvoDeveloper
