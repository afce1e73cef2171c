/*
 * A one-line edit with a default OK button. The text is copied only when OK is pressed, so closing
 * the dialog any other way leaves GetText empty.
 */
#include "user_input_dialog.h"

namespace NemvoDeveloper {

namespace {

using namespace Rows;

}  // namespace

UserInputDialog::UserInputDialog(std::string caption)
    : caption_(std::move(caption)),
      rows_({
          {"", {}, Control{&edit_, true}, {4, 4, W - 52, 20}},
          {"OK", {}, Button{[this] {
               text_ = edit_.GetText();
               EndDialog(1);
           },
                            nullptr, ButtonRole::Default},
           {W - 44, 4, 40, 20}},
      })
{
}

bool UserInputDialog::Created()
{
    SetText(caption_);
    rows_.Create(*this);
    SetClientSize(392, 26, false);
    OnSizing(FixedHeightSizing());
    edit_.SetFocus();
    return true;
}

}  // namespace NemvoDeveloper
