/*
 * Declares a tool bar window and a small handle for its buttons. RkToolBarButton pairs a bar
 * pointer with a command id, so it is cheap to copy. It is made on demand by GetButton or returned
 * by the adding calls.
 */
#pragma once
// The tool bar and its buttons, addressed by command id.

#include "rk_control.h"

#include <string>

class RkToolBar;

class RkToolBarButton {
public:
    RkToolBarButton(RkToolBar* bar, int command) : bar_(bar), command_(command) {}
    int GetCommand() const { return command_; }

    void Enable() const;
    void Disable() const;
    void Check() const;
    void Uncheck() const;
    void Press() const;
    void Release() const;
    bool IsChecked() const;
    bool IsEnabled() const;
    bool IsHidden() const;
    bool IsIndeterminate() const;
    bool IsPressed() const;
    void SetState(BYTE state) const;
    void ChangeBitmap(int image) const;
    int GetBitmap() const;
    RECT GetRect() const;
    void SetCommand(int command);
    void Delete() const;

private:
    int Index() const;

    // Not owned: the bar must outlive every button object made from it.
    RkToolBar* bar_;
    int command_;
};

class RkToolBar : public BasedOnRkWindow<WS_TABSTOP, WS_EX_CLIENTEDGE, RkWindowClassName::ToolBar> {
public:
    RkToolBarButton AddButton(int command, int image, BYTE style = BTNS_BUTTON, DWORD_PTR data = 0);
    RkToolBarButton AddButton(int command, int image, std::string_view text, BYTE style = BTNS_BUTTON,
                              DWORD_PTR data = 0);
    RkToolBarButton AddSeparator(int width);
    // Checks nothing: a button is returned even for an id that is not on the bar.
    RkToolBarButton GetButton(int command) { return RkToolBarButton(this, command); }

    void SetBitmapSize(int width, int height) const;
    // IDB_STD_SMALL_COLOR, IDB_STD_LARGE_COLOR, IDB_VIEW_SMALL_COLOR or
    // IDB_VIEW_LARGE_COLOR of the common controls.
    int AddStandardBitmap(UINT_PTR id) const;
    int AddBitmap(HBITMAP bitmap, int count) const;
    void SetImageList(HIMAGELIST list) const;
    int AddString(std::string_view text) const;
    void SetExtendedStyle(DWORD style) const;
    int GetButtonCount() const;
    void SetRows(int rows, bool larger) const;
    int GetRows() const;
    void AutoSize() const;

protected:
    bool CreatedInternal() override;

private:
    // Shared by the public adding calls. It takes the structure by value because the message is
    // sent with its address.
    RkToolBarButton Add(TBBUTTON button);
};
using RkFlatToolBar = RkWindowWithStyle<RkToolBar, TBSTYLE_TOOLTIPS | TBSTYLE_FLAT | TBSTYLE_LIST>;
