#pragma once
// Dialogs built from an empty in-memory template; their controls are
// created in code in Created(). And the message box that centres itself on
// its owner.

#include "rk_form.h"
#include "rk_global_memory.h"

#include <string>

class RkDialog : public RkForm {
public:
    RkDialog();
    ~RkDialog() override;

    DWORD GetStyle() const override { return WS_CAPTION | WS_SYSMENU; }
    DWORD GetExtendedStyle() const override { return 0; }

    // Dialogs are shown, never created: throws RkInvalidOperationException.
    void Create(const CreateParameter& parameter) override;

    // Modal: returns the value given to EndDialog (0 for the close box).
    virtual int ShowDialog(RkWindow* parent);
    virtual void EndDialog(int result);
    int GetResult() const { return result_; }

    // As the platform's dialog manager does: Enter presses the default
    // button. Escape, Alt+F4 and the close box press the cancel button; a
    // dialog without one ends with 0. Set in Created(), for each showing.
    void SetDefaultButton(const RkWindow& button);
    void SetCancelButton(const RkWindow& button);

protected:
    bool CreatedInternal() override;
    // Prepares the object for the platform's dialog call.
    void PrepareToShow(RkWindow* parent);
    const DLGTEMPLATE* GetTemplate() const;
    void SetResult(int result) { result_ = result; }
    // True when the last showing ended because Created() said no.
    bool WasRefused() const { return refused_; }

private:
    void Cancel();
    void KeepTabOrder();
    void PassCommandsToPages();

    RkGlobalMemory template_;
    int result_ = 0;
    int cancelButton_ = 0;
    bool refused_ = false;
};

class RkDialogModeless : public RkDialog {
public:
    // Returns 0 as soon as the dialog window exists.
    int ShowDialog(RkWindow* parent) override;
    // Shown with the desktop as parent.
    int ShowOnDesktop();
    // Destroys the dialog window.
    void EndDialog(int result) override;
};

class RkMessageBox {
public:
    RkMessageBox(UINT buttons, std::string text, std::string caption, UINT icon);
    RkMessageBox& SetOption(UINT option);

    // Returns the id of the button pressed.
    int Show() const;
    // Centred on the owner, on the owner's (the user-interface) thread,
    // also when called from a worker thread.
    int Show(RkWindow& owner) const;

private:
    int ShowCentred(RkWindow& owner) const;
    int ShowWith(HWND owner) const;

    UINT buttons_;
    std::string text_;
    std::string caption_;
    UINT icon_;
    UINT option_ = 0;
};
