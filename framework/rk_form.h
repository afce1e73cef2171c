#pragma once
// Top-level windows with the message loop and keyboard accelerators.

#include "rk_shortcut_key.h"
#include "rk_panel.h"

#include <map>

class RkForm : public RkPanel {
public:
    RkForm();
    ~RkForm() override;

    DWORD GetStyle() const override { return WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX; }
    DWORD GetExtendedStyle() const override { return WS_EX_STATICEDGE; }

    // The application's hook that builds the form's contents.
    virtual bool Created() { return true; }

    void SetMenu(HMENU menu);
    HMENU GetSystemMenu() const;

    // Posted with the quit message when the form's window is destroyed.
    int GetExitCode() const { return exitCode_; }
    void SetExitCode(int exitCode) { exitCode_ = exitCode; }

    // The control that gets the focus now and whenever the form becomes
    // active again, until the user moves it elsewhere.
    void SetFocusedControl(const RkWindow& control);

    // The form of a platform window, or null.
    static RkForm* FromHandle(HWND handle);

protected:
    bool CreatedInternal() override;
    // Forms and dialogs enter the form map, which the message loop consults
    // for dialog navigation.
    void EnterFormMap();

private:
    void KeepFocusAcrossActivation();
    // False when there is no control to give the focus back to.
    bool RestoreFocus() const;

    int exitCode_ = 0;
    HWND lastFocus_ = nullptr;
};

// Runs until the quit message and returns its WPARAM: accelerators first,
// then dialog navigation for messages aimed at a form itself or at a
// registered modeless dialog, then translation and dispatch.
int MessageLoop();

// A modeless dialog of the platform (the find dialog) gets its keyboard
// navigation from the message loop while it is registered.
void RkRegisterModelessDialog(HWND dialog);
void RkUnregisterModelessDialog(HWND dialog);

// Replaces the accelerator table: one entry per shortcut key in the table's
// order, translated for the owner form.
void SetAccelerators(RkForm& owner, const std::map<RkShortcutKey, int>& table);
