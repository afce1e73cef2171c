/*
 * Drives Win32 windows from tests. It pumps the calling thread's queue, finds controls among a
 * window's descendants by id, class or text, and imitates user actions by sending messages or
 * SendInput. It also captures screen pixels, and a WindowWatch thread looks for new top-level
 * windows and answers them. Pump keeps any WM_QUIT in swallowedQuitCode instead of acting on it;
 * TakeQuitCode hands that code out and DestroyThreadWindows clears it. A WindowWatch notes the
 * top-level windows present at construction, so only windows that appear later can match.
 */
#include "rk_gui_kit.h"

#include "rk_form.h"
#include "rk_scope_exit.h"
#include "rk_string.h"
#include "rk_test_support.h"
#include "rk_wide_text.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace RkGui {

namespace {

// Exit code of the last WM_QUIT that Pump removed; empty if none arrived since the last
// TakeQuitCode or DestroyThreadWindows.
std::optional<int> swallowedQuitCode;

// Milliseconds since startup, 64-bit, so a deadline such as Now() + 2000 never wraps.
uint64_t Now()
{
    return ::GetTickCount64();
}

// InternalGetWindowText reads the stored title without sending WM_GETTEXT, so the watch thread can
// use it on windows of a busy thread; text beyond 1023 characters is cut.
std::string WindowTextWithoutMessages(HWND handle)
{
    wchar_t buffer[1024];
    const int length = ::InternalGetWindowText(handle, buffer, 1024);
    return RkFromWide(std::wstring_view(buffer, static_cast<size_t>(length)));
}

std::string ClassNameOf(HWND handle)
{
    wchar_t buffer[256];
    const int length = ::GetClassNameW(handle, buffer, 256);
    return RkFromWide(std::wstring_view(buffer, static_cast<size_t>(length)));
}

// Case-insensitive comparison, as Win32 treats class names, so "button" matches "Button".
bool SameClass(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ::tolower(x) == ::tolower(y); });
}

// Descendants in depth-first z-order.
std::vector<HWND> Descendants(HWND parent)
{
    // Each child comes before its own subtree, then the next sibling follows: a parent with
    // children A (holding A1) and B gives A, A1, B.
    std::vector<HWND> found;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        found.push_back(child);
        const std::vector<HWND> below = Descendants(child);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

// Walks every top-level window on the desktop and keeps those owned by this process, on any
// thread.
std::vector<HWND> ProcessTopLevelWindows()
{
    std::vector<HWND> windows;
    ::EnumWindows(
        [](HWND handle, LPARAM list) {
            DWORD process = 0;
            ::GetWindowThreadProcessId(handle, &process);
            if (process == ::GetCurrentProcessId()) {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(handle);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// Imitates the notification a control sends itself: the low word of WPARAM is the control id, the
// high word the code, and LPARAM the control.
void SendCommandToParent(HWND control, WORD code)
{
    ::SendMessageW(::GetParent(control), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(control), code),
                   reinterpret_cast<LPARAM>(control));
}

// Returns the parent's answer, which for TCN_SELCHANGING is nonzero to refuse the change.
LRESULT SendNotifyToParent(HWND control, UINT code)
{
    NMHDR header{control, static_cast<UINT_PTR>(::GetDlgCtrlID(control)), code};
    return ::SendMessageW(::GetParent(control), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// One key event for the foreground window's thread, not for a chosen window; the scan code is
// filled in for code that reads it instead of the virtual key.
void SendKey(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &input, sizeof(input));
}

// A window of another thread paints when that thread gets to it: wait
// until no part of the window is left to paint, then give the display a
// moment to show it.
void WaitUntilPainted(HWND window)
{
    // Painted when neither the window nor any visible descendant has an update region left.
    auto painted = [window] {
        if (::GetUpdateRect(window, nullptr, FALSE)) {
            return false;
        }
        for (HWND child : Descendants(window)) {
            if (::IsWindowVisible(child) && ::GetUpdateRect(child, nullptr, FALSE)) {
                return false;
            }
        }
        return true;
    };
    // Gives up after 2 s even if something is still unpainted, then pumps 100 ms more in either
    // case.
    const uint64_t end = Now() + 2000;
    while (!painted() && Now() < end) {
        Pump();
        ::Sleep(10);
    }
    PumpFor(100);
}

}  // namespace

// ------------------------------------------------------------------ messages

void Pump()
{
    // Dispatches everything queued for this thread without waiting. WM_QUIT is set aside so
    // pumping inside a test does not lose a quit posted by the code under test.
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            swallowedQuitCode = static_cast<int>(message.wParam);
            continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

void PumpFor(int milliseconds)
{
    // Pumps at least once, waits at most 10 ms per round for new input, and pumps once more after
    // the deadline.
    const uint64_t end = Now() + static_cast<uint64_t>(milliseconds);
    do {
        Pump();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (Now() < end);
    Pump();
}

// The condition is checked after every pump, so one already true returns at once; a zero timeout
// still pumps and checks once.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const uint64_t end = Now() + static_cast<uint64_t>(timeoutMilliseconds);
    for (;;) {
        Pump();
        if (condition()) {
            return true;
        }
        if (Now() >= end) {
            return false;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

namespace {
struct LoopGoal {
    const std::function<bool()>* condition;
    uint64_t end;
};
// Goal of the running RunMessageLoopUntil; null while none runs.
LoopGoal* loopGoal = nullptr;

// Runs every 10 ms inside the loop. Clearing loopGoal before PostQuitMessage means the WM_QUIT is
// posted only once.
void CALLBACK CheckLoopGoal(HWND, UINT, UINT_PTR, DWORD)
{
    if (loopGoal != nullptr && ((*loopGoal->condition)() || Now() >= loopGoal->end)) {
        loopGoal = nullptr;
        ::PostQuitMessage(0);
    }
}
}  // namespace

// Runs the application's MessageLoop while a thread timer (no window) checks the goal. It returns
// the condition as it stands once the loop has returned, so a timeout yields false.
bool RunMessageLoopUntil(const std::function<bool()>& condition, int timeoutMilliseconds)
{
    // The goal lives on this stack frame, so loopGoal must be reset before returning, which the
    // scope exit does.
    LoopGoal goal{&condition, Now() + static_cast<uint64_t>(timeoutMilliseconds)};
    loopGoal = &goal;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, CheckLoopGoal);
    {
        // Also when a handler's exception leaves the loop: the next loop
        // starts afresh.
        const RkScopeExit stop([timer] {
            ::KillTimer(nullptr, timer);
            loopGoal = nullptr;
        });
        MessageLoop();
    }
    return condition();
}

// Hands out and clears the set-aside quit code.
std::optional<int> TakeQuitCode()
{
    std::optional<int> code = swallowedQuitCode;
    swallowedQuitCode.reset();
    return code;
}

// ------------------------------------------------------------------ windows

Window Window::Child(int id) const
{
    // First match in depth-first order; an empty Window when no descendant has the id.
    for (HWND child : Descendants(handle_)) {
        if (::GetDlgCtrlID(child) == id) {
            return child;
        }
    }
    return {};
}

Window Window::Button(int id) const
{
    for (HWND child : Descendants(handle_)) {
        // The id alone could also match a non-button control; only Button-class windows count
        // here.
        if (::GetDlgCtrlID(child) == id && SameClass(ClassNameOf(child), "Button")) {
            return child;
        }
    }
    return {};
}

// index counts matches of the class; the && means index only drops on a match. Index 1 skips the
// first match (index becomes 0) and returns the second.
Window Window::ChildOfClass(std::string_view className, int index) const
{
    for (HWND child : Descendants(handle_)) {
        if (SameClass(ClassNameOf(child), className) && index-- == 0) {
            return child;
        }
    }
    return {};
}

Window Window::ChildWithText(std::string_view text) const
{
    for (HWND child : Descendants(handle_)) {
        // Exact, case-sensitive title match, read without sending messages.
        if (WindowTextWithoutMessages(child) == text) {
            return child;
        }
    }
    return {};
}

// Direct children only, unlike the lookups above.
std::vector<Window> Window::Children() const
{
    std::vector<Window> children;
    for (HWND child = ::GetWindow(handle_, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        children.emplace_back(child);
    }
    return children;
}

Window Window::Parent() const
{
    return ::GetParent(handle_);
}

std::string Window::Text() const
{
    // Asks the length first and adds one for the terminator; WM_GETTEXT takes the buffer size with
    // the terminator and returns the count without it, so the resize drops the terminator.
    const LRESULT length = ::SendMessageW(handle_, WM_GETTEXTLENGTH, 0, 0);
    std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied =
        ::SendMessageW(handle_, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(static_cast<size_t>(copied));
    return RkFromWide(buffer);
}

std::string Window::ClassName() const
{
    return ClassNameOf(handle_);
}

int Window::Id() const
{
    return ::GetDlgCtrlID(handle_);
}

RECT Window::Rect() const
{
    RECT rect{};
    ::GetWindowRect(handle_, &rect);
    return rect;
}

SIZE Window::ClientSize() const
{
    RECT rect{};
    ::GetClientRect(handle_, &rect);
    // The client rectangle starts at 0,0, so right and bottom are width and height.
    return {rect.right, rect.bottom};
}

bool Window::IsVisible() const
{
    return ::IsWindowVisible(handle_);
}

bool Window::IsEnabled() const
{
    return ::IsWindowEnabled(handle_);
}

bool Window::IsChecked() const
{
    // An indeterminate check box counts as not checked.
    return ::SendMessageW(handle_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Focus is kept per GUI thread, so this asks the window's own thread, which also works for windows
// of other threads.
bool Window::HasFocus() const
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(handle_, nullptr), &info);
    return info.hwndFocus == handle_;
}

void Window::Click() const
{
    ::SendMessageW(handle_, BM_CLICK, 0, 0);
    // A real click leaves posted input behind, and some modal loops (the
    // property sheet's) look at their end only when a posted message wakes
    // them.
    ::PostMessageW(handle_, WM_NULL, 0, 0);
}

void Window::Type(std::string_view text) const
{
    // Each UTF-16 unit goes as its own WM_CHAR with a repeat count of 1; a surrogate pair becomes
    // two messages.
    for (wchar_t character : RkToWide(text)) {
        ::SendMessageW(handle_, WM_CHAR, character, 1);
    }
}

void Window::ReplaceText(std::string_view text) const
{
    ::SendMessageW(handle_, EM_SETSEL, 0, -1);
    ::SendMessageW(handle_, WM_CLEAR, 0, 0);
    Type(text);
}

// Setting a selection by message does not notify the parent, so the notification a user's choice
// would cause is sent by hand. For a tab control the parent may refuse through TCN_SELCHANGING,
// and then nothing changes. The list view sends its own change notification on LVM_SETITEMSTATE.
// Other classes throw logic_error.
void Window::Pick(int index) const
{
    const std::string className = ClassName();
    if (SameClass(className, "ComboBox")) {
        ::SendMessageW(handle_, CB_SETCURSEL, index, 0);
        SendCommandToParent(handle_, CBN_SELCHANGE);
    } else if (SameClass(className, "ListBox")) {
        ::SendMessageW(handle_, LB_SETCURSEL, index, 0);
        SendCommandToParent(handle_, LBN_SELCHANGE);
    } else if (SameClass(className, WC_TABCONTROLA)) {
        if (SendNotifyToParent(handle_, TCN_SELCHANGING) == 0) {
            ::SendMessageW(handle_, TCM_SETCURSEL, index, 0);
            SendNotifyToParent(handle_, TCN_SELCHANGE);
        }
    } else if (SameClass(className, WC_LISTVIEWA)) {
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageW(handle_, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item));
    } else {
        throw std::logic_error("Pick: no items in a " + className);
    }
}

// Finds the index by text, then Pick(int) does the selecting and notifying. Combo and list boxes
// search the whole list, without regard to case. Tabs compare each tab's text exactly, up to 255
// characters. No other class is searched, so a list view throws here.
void Window::Pick(std::string_view text) const
{
    const std::string className = ClassName();
    const std::wstring wide = RkToWide(text);
    LRESULT index = -1;
    if (SameClass(className, "ComboBox")) {
        index = ::SendMessageW(handle_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wide.c_str()));
    } else if (SameClass(className, "ListBox")) {
        index = ::SendMessageW(handle_, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wide.c_str()));
    } else if (SameClass(className, WC_TABCONTROLA)) {
        const LRESULT count = ::SendMessageW(handle_, TCM_GETITEMCOUNT, 0, 0);
        for (LRESULT i = 0; i < count && index < 0; ++i) {
            wchar_t buffer[256] = {};
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = buffer;
            item.cchTextMax = 256;
            ::SendMessageW(handle_, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
            if (wide == buffer) {
                index = i;
            }
        }
    }
    if (index < 0) {
        throw std::logic_error("Pick: no item with the text " + std::string(text) + " in a " + className);
    }
    Pick(static_cast<int>(index));
}

void Window::Close() const
{
    ::SendMessageW(handle_, WM_CLOSE, 0, 0);
}

// Coordinates are client coordinates; MAKELPARAM puts x in the low word and y in the high word.
void Window::MouseDown(int x, int y) const
{
    ::SendMessageW(handle_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
}

void Window::MouseMove(int x, int y, bool buttonDown) const
{
    ::SendMessageW(handle_, WM_MOUSEMOVE, buttonDown ? MK_LBUTTON : 0, MAKELPARAM(x, y));
}

// No button flag: the button is up after this message.
void Window::MouseUp(int x, int y) const
{
    ::SendMessageW(handle_, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void Window::Focus() const
{
    // The root window is brought forward and activated before SetFocus, and the pump lets the
    // focus messages be handled before returning.
    HWND top = ::GetAncestor(handle_, GA_ROOT);
    ::SetForegroundWindow(top);
    ::SetActiveWindow(top);
    ::SetFocus(handle_);
    Pump();
}

// Width and height are at least 1, so an empty rectangle still gives a 1x1 image. The negative
// height makes the bitmap top-down: row 0 is the top row, stored row-major.
Image CaptureScreen(const RECT& rect)
{
    Image image;
    image.width = std::max<int>(rect.right - rect.left, 1);
    image.height = std::max<int>(rect.bottom - rect.top, 1);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, image.width, image.height, screen, rect.left, rect.top, SRCCOPY);
    ::GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    // At 32 bits per pixel rows need no padding, so width × height values cover the image.
    image.pixels.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height);
    for (uint32_t& pixel : image.pixels) {
        // The top byte is cleared so that pixel values compare on colour alone.
        pixel &= 0x00FFFFFF;
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return image;
}

// Captures whatever the screen shows over the window's rectangle, frame included. A top-level
// window is raised first so nothing covers it. The redraw repaints at once what this thread owns,
// and WaitUntilPainted covers windows of other threads.
Image Window::Capture() const
{
    if (::GetAncestor(handle_, GA_ROOT) == handle_) {
        ::SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    ::RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    WaitUntilPainted(handle_);

    return CaptureScreen(Rect());
}

// First visible top-level window of this process with exactly this title; empty if none.
Window TopLevel(std::string_view title)
{
    for (HWND handle : ProcessTopLevelWindows()) {
        if (::IsWindowVisible(handle) && WindowTextWithoutMessages(handle) == title) {
            return handle;
        }
    }
    return {};
}

// Holds Shift, Ctrl and Alt as needed, taps the key, then releases the modifiers in the same
// order; input goes to the foreground window.
void PressKey(const RkShortcutKey& key)
{
    const std::pair<bool, WORD> modifiers[] = {
        {key.IsShift(), VK_SHIFT}, {key.IsCtrl(), VK_CONTROL}, {key.IsAlt(), VK_MENU}};
    for (const auto& [held, code] : modifiers) {
        if (held) {
            SendKey(code, false);
        }
    }
    SendKey(key.GetKey(), false);
    SendKey(key.GetKey(), true);
    for (const auto& [held, code] : modifiers) {
        if (held) {
            SendKey(code, true);
        }
    }
}

// ------------------------------------------------------------------ answering windows

Match TitleIs(std::string_view title)
{
    // The title is copied into the lambda, so the caller's string may go away before the watch
    // runs.
    return [title = std::string(title)](Window window) { return WindowTextWithoutMessages(window.Handle()) == title; };
}

Match ClassIs(std::string_view className)
{
    return [className = std::string(className)](Window window) {
        return SameClass(ClassNameOf(window.Handle()), className);
    };
}

Match DialogTitled(std::string_view title)
{
    return [title = std::string(title)](Window window) {
        // "#32770" is the class of standard dialog boxes; the title must match exactly.
        return ClassNameOf(window.Handle()) == "#32770" && WindowTextWithoutMessages(window.Handle()) == title;
    };
}

Action PressButton(int id)
{
    // Throws when the window has no such button; Watch reports that as a test failure and closes
    // the window.
    return [id](Window window) {
        Window button = window.Button(id);
        if (!button) {
            throw std::logic_error("PressButton: no button with id " + std::to_string(id));
        }
        button.Click();
    };
}

// before_ is filled before the thread starts, so no window already open can match.
WindowWatch::WindowWatch(Match match, Action action, int timeoutMilliseconds)
    : match_(std::move(match)), action_(std::move(action)), before_(ProcessTopLevelWindows())
{
    thread_ = std::thread([this, timeoutMilliseconds] { Watch(timeoutMilliseconds); });
}

// Waits for the watch thread to finish before joining. The peek handles messages sent to this
// thread's windows, so an action blocked in SendMessageW can complete.
WindowWatch::~WindowWatch()
{
    stop_ = true;
    // The action may be waiting for this thread to answer a sent message.
    while (!finished_) {
        MSG message;
        ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        ::Sleep(1);
    }
    thread_.join();
}

bool WindowWatch::WaitUntilSeen(int timeoutMilliseconds) const
{
    // finished_ alone is not enough, since Watch also sets it on timeout or stop; seen_ tells the
    // two apart. Pumping lets this thread's windows answer the action.
    return PumpUntil([this] { return finished_ && seen_; }, timeoutMilliseconds);
}

void WindowWatch::Watch(int timeoutMilliseconds)
{
    // Polls every 10 ms and acts on the first new, visible, matching window only, then ends, so a
    // watch acts at most once.
    const uint64_t end = Now() + static_cast<uint64_t>(timeoutMilliseconds);
    while (!stop_ && Now() < end) {
        for (HWND handle : ProcessTopLevelWindows()) {
            if (std::find(before_.begin(), before_.end(), handle) != before_.end() || !::IsWindowVisible(handle) ||
                !match_(handle)) {
                continue;
            }
            // Seen before the action: the action may end the code under test,
            // which then asks at once whether the window was seen.
            seen_ = true;
            try {
                action_(handle);
            } catch (const std::exception& error) {
                ADD_FAILURE() << "WindowWatch action failed: " << error.what();
                ::PostMessageW(handle, WM_CLOSE, 0, 0);
            }
            finished_ = true;
            return;
        }
        ::Sleep(10);
    }
    // Timed out or stopped: finished_ without seen_.
    finished_ = true;
}

// Collects this thread's top-level windows first and destroys them afterwards. IsWindow skips
// windows already destroyed along with an earlier one. The pump and the cleared quit code leave
// nothing stale for the next test.
void DestroyThreadWindows()
{
    std::vector<HWND> windows;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND handle, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(handle);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    for (HWND handle : windows) {
        if (::IsWindow(handle)) {
            ::DestroyWindow(handle);
        }
    }
    Pump();
    swallowedQuitCode.reset();
}

// ------------------------------------------------------------------ pictures

std::string ArtifactPath(std::string_view name)
{
    // A folder without a drive letter gets "Z:" in front: "/build/art" becomes "\build\art", then
    // "Z:\build\art".
    std::string folder = RkReplaceSeparators(RK_ARTIFACT_DIR, '/', '\\');
    if (folder.size() > 1 && folder[1] != ':') {
        folder = "Z:" + folder;
    }
    RkTest::MakeDirectory(folder);
    return folder + "\\" + std::string(name);
}

void Image::SavePng(const std::string& path) const
{
    // Writes the PNG bytes from EncodePng to path.
    RkTest::WriteBytes(path, EncodePng());
}

}  // namespace RkGui
