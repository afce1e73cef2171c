#pragma once
// How the platform's callbacks reach window objects, and how exceptions get
// past the platform's frames.
//
// A message finds its object through the window map and goes along the
// object's parent chain. A handler may throw, but an exception must never
// unwind through the platform's own frames (the message loop, a dialog's
// modal loop, a hook): every callback of the framework catches it and keeps
// it for its thread, and the framework lets it out again where its own code
// regains control, after the platform call that dispatched the message
// returns (the message loop, ShowDialog, the sheet, SendMessage and the other
// window operations that send messages). A kept exception also ends the
// innermost modal loop that the framework runs, so that the call running it
// returns and lets the exception out to its caller.

#include "rk_window.h"

#include <functional>

// Keeps the exception being handled for this thread and ends the innermost
// modal loop. While one is kept, later ones are dropped: the first is what
// went wrong.
void RkKeepCurrentException() noexcept;
bool RkHasKeptException();
// Rethrows the kept exception, if any, and forgets it.
void RkLetKeptExceptionOut();

// The body of a platform callback: what it throws is kept, and the
// callback answers answerOnException instead.
template <class Answer, class Body>
Answer RkGuardCallback(Answer answerOnException, Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        RkKeepCurrentException();
        return answerOnException;
    }
}

// A modal loop run by the framework (a dialog, a sheet, a message box): while
// the scope lives, a kept exception ends the loop with the given function.
// The function answers false while the loop's window does not exist yet
// (the platform may run handlers before it makes the window); whoever makes
// the window then calls RkEndModalLoopIfExceptionKept. The function must not
// throw.
class RkModalLoopScope {
public:
    explicit RkModalLoopScope(std::function<bool()> end);
    ~RkModalLoopScope();
    RkModalLoopScope(const RkModalLoopScope&) = delete;
    RkModalLoopScope& operator=(const RkModalLoopScope&) = delete;

    void End() noexcept;

private:
    std::function<bool()> end_;
    bool ended_ = false;
};

// Ends the innermost modal loop when an exception is kept and the loop has
// not been ended yet.
void RkEndModalLoopIfExceptionKept() noexcept;

// The window procedure of the framework's window class and of subclassed
// controls. For a window created with the object as its creation data, the
// object receives every message from WM_NCCREATE on.
LRESULT CALLBACK RkWindowProcedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam);

// The dialog procedure shared by dialogs and property-sheet pages: on
// WM_INITDIALOG objectOnInit receives the handle and builds its contents; a
// refusal ends a modal dialog at once and destroys any other. Every message
// then goes along the object's parent chain; the answer is TRUE when a
// handler took it.
INT_PTR RkRunDialogProcedure(RkWindow* objectOnInit, bool modal, HWND handle, UINT message, WPARAM wparam,
                             LPARAM lparam);
