/*
 * Wraps the common tool bar control by sending messages to its window. RkToolBar adds buttons,
 * separators, images and strings, and returns an RkToolBarButton for each added button. A button
 * holds only the bar and its command id. Most button calls send one message that names that id.
 * SetCommand and Delete first turn the id into a position through Index, because their messages
 * take a position. Calls whose message reports failure throw the last system error; the others
 * ignore the result.
 */
#include "rk_tool_bar.h"

#include "rk_system_call.h"
#include "rk_wide_text.h"

namespace {
constexpr const char* kRkModule = "rk_tool_bar";
}

// Turns the command id into the button's zero-based position on the bar. SetCommand and Delete
// need it because TB_SETCMDID and TB_DELETEBUTTON take a position rather than an id.
int RkToolBarButton::Index() const
{
    return static_cast<int>(bar_->SendMessage(TB_COMMANDTOINDEX, static_cast<WPARAM>(command_)));
}

void RkToolBarButton::Enable() const
{
    // The result is not checked, so this call, unlike Check or Press, never throws.
    bar_->SendMessage(TB_ENABLEBUTTON, static_cast<WPARAM>(command_), MAKELPARAM(TRUE, 0));
}

void RkToolBarButton::Disable() const
{
    bar_->SendMessage(TB_ENABLEBUTTON, static_cast<WPARAM>(command_), MAKELPARAM(FALSE, 0));
}

void RkToolBarButton::Check() const
{
    // Throws when the message returns false.
    if (!bar_->SendMessage(TB_CHECKBUTTON, static_cast<WPARAM>(command_), MAKELPARAM(TRUE, 0))) {
        RK_THROW_LAST_ERROR("TB_CHECKBUTTON");
    }
}

void RkToolBarButton::Uncheck() const
{
    if (!bar_->SendMessage(TB_CHECKBUTTON, static_cast<WPARAM>(command_), MAKELPARAM(FALSE, 0))) {
        RK_THROW_LAST_ERROR("TB_CHECKBUTTON");
    }
}

void RkToolBarButton::Press() const
{
    if (!bar_->SendMessage(TB_PRESSBUTTON, static_cast<WPARAM>(command_), MAKELPARAM(TRUE, 0))) {
        RK_THROW_LAST_ERROR("TB_PRESSBUTTON");
    }
}

void RkToolBarButton::Release() const
{
    if (!bar_->SendMessage(TB_PRESSBUTTON, static_cast<WPARAM>(command_), MAKELPARAM(FALSE, 0))) {
        RK_THROW_LAST_ERROR("TB_PRESSBUTTON");
    }
}

bool RkToolBarButton::IsChecked() const
{
    return bar_->SendMessage(TB_ISBUTTONCHECKED, static_cast<WPARAM>(command_)) != 0;
}

bool RkToolBarButton::IsEnabled() const
{
    return bar_->SendMessage(TB_ISBUTTONENABLED, static_cast<WPARAM>(command_)) != 0;
}

bool RkToolBarButton::IsHidden() const
{
    return bar_->SendMessage(TB_ISBUTTONHIDDEN, static_cast<WPARAM>(command_)) != 0;
}

bool RkToolBarButton::IsIndeterminate() const
{
    return bar_->SendMessage(TB_ISBUTTONINDETERMINATE, static_cast<WPARAM>(command_)) != 0;
}

bool RkToolBarButton::IsPressed() const
{
    return bar_->SendMessage(TB_ISBUTTONPRESSED, static_cast<WPARAM>(command_)) != 0;
}

void RkToolBarButton::SetState(BYTE state) const
{
    // Replaces the whole TBSTATE_ flags byte rather than merging into it: passing TBSTATE_ENABLED
    // alone also clears a checked or hidden flag.
    bar_->SendMessage(TB_SETSTATE, static_cast<WPARAM>(command_), MAKELPARAM(state, 0));
}

void RkToolBarButton::ChangeBitmap(int image) const
{
    // image indexes the bar's images, as counted from the results of AddStandardBitmap or
    // AddBitmap.
    bar_->SendMessage(TB_CHANGEBITMAP, static_cast<WPARAM>(command_), image);
}

int RkToolBarButton::GetBitmap() const
{
    return static_cast<int>(bar_->SendMessage(TB_GETBITMAP, static_cast<WPARAM>(command_)));
}

RECT RkToolBarButton::GetRect() const
{
    RECT rect{};
    if (!bar_->SendMessage(TB_GETRECT, static_cast<WPARAM>(command_), reinterpret_cast<LPARAM>(&rect))) {
        RK_THROW_LAST_ERROR("TB_GETRECT");
    }
    return rect;
}

void RkToolBarButton::SetCommand(int command)
{
    // command_ changes only after the bar has taken the new id, so after a throw this object still
    // addresses the old one. Other copies of this button keep the old id and no longer reach the
    // button.
    if (!bar_->SendMessage(TB_SETCMDID, static_cast<WPARAM>(Index()), command)) {
        RK_THROW_LAST_ERROR("TB_SETCMDID");
    }
    command_ = command;
}

void RkToolBarButton::Delete() const
{
    // After deletion, this object's id names no button on the bar.
    if (!bar_->SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(Index()))) {
        RK_THROW_LAST_ERROR("TB_DELETEBUTTON");
    }
}

bool RkToolBar::CreatedInternal()
{
    // The control must be told the TBBUTTON size before any button is added. Returning true lets
    // Create keep the window.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    return true;
}

RkToolBarButton RkToolBar::Add(TBBUTTON button)
{
    // A count of 1 adds exactly this one button. The returned handle carries the structure's id,
    // which is 0 for a separator.
    if (!SendMessage(TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button))) {
        RK_THROW_LAST_ERROR("TB_ADDBUTTONS");
    }
    return RkToolBarButton(this, button.idCommand);
}

RkToolBarButton RkToolBar::AddButton(int command, int image, BYTE style, DWORD_PTR data)
{
    TBBUTTON button{};
    button.iBitmap = image;
    button.idCommand = command;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = style;
    button.dwData = data;
    // -1 in iString means the button has no text.
    button.iString = -1;
    return Add(button);
}

RkToolBarButton RkToolBar::AddButton(int command, int image, std::string_view text, BYTE style, DWORD_PTR data)
{
    const std::wstring wide = RkToWide(text);
    TBBUTTON button{};
    button.iBitmap = image;
    button.idCommand = command;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = style;
    button.dwData = data;
    // A pointer in iString gives the label directly, instead of the index of a string added with
    // AddString.
    button.iString = reinterpret_cast<INT_PTR>(wide.c_str());
    return Add(button);
}

RkToolBarButton RkToolBar::AddSeparator(int width)
{
    TBBUTTON button{};
    // For a separator, iBitmap holds its width in pixels rather than an image index.
    button.iBitmap = width;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = BTNS_SEP;
    return Add(button);
}

void RkToolBar::SetBitmapSize(int width, int height) const
{
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(width, height));
}

int RkToolBar::AddStandardBitmap(UINT_PTR id) const
{
    // HINST_COMMCTRL together with the id picks one of the control's built-in bitmaps. The result
    // is the index of its first image, and the button image indexes of that set count from it.
    TBADDBITMAP bitmap{HINST_COMMCTRL, id};
    return static_cast<int>(SendMessage(TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&bitmap)));
}

int RkToolBar::AddBitmap(HBITMAP handle, int count) const
{
    // count is how many images the bitmap holds, each of the size set by SetBitmapSize.
    TBADDBITMAP bitmap{nullptr, reinterpret_cast<UINT_PTR>(handle)};
    return static_cast<int>(SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&bitmap)));
}

void RkToolBar::SetImageList(HIMAGELIST list) const
{
    SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
}

int RkToolBar::AddString(std::string_view text) const
{
    // The list form: each string ended by a NUL, one more NUL at the end.
    std::wstring strings = RkToWide(text);
    strings.append(2, L'\0');
    return static_cast<int>(SendMessage(TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(strings.c_str())));
}

void RkToolBar::SetExtendedStyle(DWORD style) const
{
    SendMessage(TB_SETEXTENDEDSTYLE, 0, static_cast<LPARAM>(style));
}

int RkToolBar::GetButtonCount() const
{
    return static_cast<int>(SendMessage(TB_BUTTONCOUNT));
}

void RkToolBar::SetRows(int rows, bool larger) const
{
    RECT rect{};
    // The rectangle receives the bar's new bounding box and is then dropped. larger lets the
    // control use more rows than asked when it cannot use exactly that many.
    SendMessage(TB_SETROWS, MAKEWPARAM(rows, larger ? TRUE : FALSE), reinterpret_cast<LPARAM>(&rect));
}

int RkToolBar::GetRows() const
{
    return static_cast<int>(SendMessage(TB_GETROWS));
}

void RkToolBar::AutoSize() const
{
    // The bar recomputes its own size and position; call it after the parent's size changes.
    SendMessage(TB_AUTOSIZE);
}
