// Finding windows of other processes, waiting for them, and the texts of
// the standard controls, all through the controls' own messages.

#include "rk_driver_internal.h"

#include "rk_wide_text.h"

#include <algorithm>

namespace RkDriver {

using Internal::Describe;
using Internal::Send;

namespace Internal {

// Milliseconds since boot from the 64-bit counter, which does not wrap after about 49.7 days the
// way GetTickCount does.
uint64_t Now()
{
    return ::GetTickCount64();
}

// A sent message that gives up after kTimeout ms when the window's thread does not answer, for
// example because it hangs or the window is gone. The resulting Failure names the message number
// and describes the window.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kTimeout, &result)) {
        throw Failure("no answer to message " + std::to_string(message) + " from " + Describe(window));
    }
    return static_cast<LRESULT>(result);
}

// Reads the text that the system keeps for the window without sending it any message, so it
// answers even for a hung window. It is cut to 1023 characters, and a failed read gives an empty
// string.
std::string TextWithoutMessages(HWND window)
{
    wchar_t buffer[1024];
    const int length = ::InternalGetWindowText(window, buffer, 1024);
    return RkFromWide(std::wstring_view(buffer, static_cast<size_t>(std::max(length, 0))));
}

// Builds text for failure messages using only calls that send no message, for example: window
// "Button" id 1 "OK".
std::string Describe(HWND window)
{
    const Window w(window);
    return "window \"" + w.ClassName() + "\" id " + std::to_string(w.Id()) + " \"" + TextWithoutMessages(window) + "\"";
}

// A window that goes away meanwhile (a dialog that the input closed) has
// nothing left to settle.
void Settle(HWND window)
{
    // The window's thread must answer two WM_NULL messages in turn. A timeout throws, unless the
    // window has gone meanwhile.
    for (int round = 0; round < 2; ++round) {
        DWORD_PTR result = 0;
        if (!::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kTimeout, &result) && ::IsWindow(window)) {
            throw Failure("no answer to message 0 from " + Describe(window));
        }
    }
}

}  // namespace Internal

namespace {

// Compares class names without regard to case, as Windows does: "combobox" equals "ComboBox".
bool SameClass(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ::tolower(x) == ::tolower(y); });
}

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Depth first and pre-order: each child is listed before its own children, then comes its next
// sibling in z-order. Find returns the first window in this order.
void CollectDescendants(HWND parent, const Match& match, std::vector<Window>& found)
{
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (match(child)) {
            found.emplace_back(child);
        }
        CollectDescendants(child, match, found);
    }
}

// Sent, not posted: the parent has handled the change when this returns, so
// a read that follows sees its effect.
void SendCommandToParent(const Window& control, WORD code)
{
    // Builds the notification that a control sends its parent: the control id in the low word, the
    // code in the high word, and the control's handle in lParam.
    Send(::GetParent(control.Handle()), WM_COMMAND, MAKEWPARAM(control.Id(), code),
         reinterpret_cast<LPARAM>(control.Handle()));
}

}  // namespace

// Tests the condition first and then every 10 ms, so even a timeout of 0 tests it once. Returns
// true as soon as the condition holds, and false once a failed test comes after the deadline.
bool WaitFor(const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const uint64_t end = Internal::Now() + static_cast<uint64_t>(timeoutMilliseconds);
    for (;;) {
        if (condition()) {
            return true;
        }
        if (Internal::Now() >= end) {
            return false;
        }
        ::Sleep(10);
    }
}

void WaitUntil(const std::function<bool()>& condition, std::string_view what, int timeoutMilliseconds)
{
    if (!WaitFor(condition, timeoutMilliseconds)) {
        throw Failure("timed out after " + std::to_string(timeoutMilliseconds) + " ms waiting for " + std::string(what));
    }
}

// ------------------------------------------------------------------ Match

bool Match::operator()(HWND window) const
{
    // All the rules that are set must hold, and the cheap ones are tested first. The text is read
    // only when a text rule is set.
    if (visible && !::IsWindowVisible(window)) {
        return false;
    }
    if (id && ::GetDlgCtrlID(window) != *id) {
        return false;
    }
    if (!className.empty() && !SameClass(Window(window).ClassName(), className)) {
        return false;
    }
    if (!text && textPrefix.empty() && textSuffix.empty()) {
        return true;
    }
    const std::string own = Internal::TextWithoutMessages(window);
    // The text comparison is exact and case-sensitive; an empty prefix or suffix always passes.
    // For example, "Save As" matches the prefix "Save" and the suffix "As".
    return (!text || own == *text) && own.starts_with(textPrefix) && EndsWith(own, textSuffix);
}

// The parts always come in this order: class, text, prefix, suffix, id. For example: a window of
// class "Button" with the id 1.
std::string Match::Describe() const
{
    std::string description = "a window";
    if (!className.empty()) {
        description += " of class \"" + className + "\"";
    }
    if (text) {
        description += " with the text \"" + *text + "\"";
    }
    if (!textPrefix.empty()) {
        description += " whose text starts with \"" + textPrefix + "\"";
    }
    if (!textSuffix.empty()) {
        description += " whose text ends with \"" + textSuffix + "\"";
    }
    if (id) {
        description += " with the id " + std::to_string(*id);
    }
    return description;
}

// ------------------------------------------------------------------ Window

std::string Window::Text() const
{
    // Asks for the length first and then the text, into a buffer one character longer for the
    // terminator.
    const LRESULT length = Send(handle_, WM_GETTEXTLENGTH, 0, 0);
    std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = Send(handle_, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    // The copied count is clamped to between 0 and the first length. A text that grew between the
    // two messages is cut at the old length, and an error result gives an empty string.
    buffer.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
    return RkFromWide(buffer);
}

std::string Window::ClassName() const
{
    wchar_t buffer[256];
    // Class names longer than 255 characters are cut short.
    const int length = ::GetClassNameW(handle_, buffer, 256);
    return RkFromWide(std::wstring_view(buffer, static_cast<size_t>(std::max(length, 0))));
}

int Window::Id() const
{
    // GetDlgCtrlID gives 0 for a top-level window and on error.
    return ::GetDlgCtrlID(handle_);
}

DWORD Window::ProcessId() const
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(handle_, &process);
    return process;
}

DWORD Window::ThreadId() const
{
    return ::GetWindowThreadProcessId(handle_, nullptr);
}

LONG Window::Style() const
{
    return ::GetWindowLongW(handle_, GWL_STYLE);
}

RECT Window::Rect() const
{
    RECT rect{};
    ::GetWindowRect(handle_, &rect);
    return rect;
}

POINT Window::Center() const
{
    const RECT rect = Rect();
    // The center of the whole window rectangle, frame included, in screen coordinates. Integer
    // division rounds down for positive sums, so left 10 and right 21 give 15.
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

POINT Window::ClientToScreen(int x, int y) const
{
    POINT point{x, y};
    ::ClientToScreen(handle_, &point);
    return point;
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
    return Send(handle_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Window::HasFocus() const
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    // GetGUIThreadInfo shows the focus of another thread's queue, which GetFocus cannot. If the
    // info cannot be read, the answer is false.
    return ::GetGUIThreadInfo(ThreadId(), &info) && info.hwndFocus == handle_;
}

Window Window::Parent() const
{
    return Window(::GetParent(handle_));
}

std::vector<Window> Window::Children() const
{
    std::vector<Window> children;
    // Only direct children, in z-order.
    for (HWND child = ::GetWindow(handle_, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        children.emplace_back(child);
    }
    return children;
}

std::vector<Window> Window::Descendants(const Match& match) const
{
    std::vector<Window> found;
    CollectDescendants(handle_, match, found);
    return found;
}

Window Window::Find(const Match& match) const
{
    const std::vector<Window> found = Descendants(match);
    // Gives the first match in the depth-first order, or an empty Window when nothing matches.
    return found.empty() ? Window() : found.front();
}

Window Window::Wait(const Match& match, int timeoutMilliseconds) const
{
    Window found;
    // Each 10 ms round walks the whole tree again. On timeout, the Failure names the Match and
    // this window.
    WaitUntil([&] { return (found = Find(match)).Exists(); }, match.Describe() + " inside " + Describe(handle_),
              timeoutMilliseconds);
    return found;
}

void Window::SetText(std::string_view text) const
{
    const std::wstring wide = RkToWide(text);
    Send(handle_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void Window::TypeChars(std::string_view text) const
{
    for (wchar_t character : RkToWide(text)) {
        // Sends one WM_CHAR per UTF-16 unit, so a character outside the BMP arrives as two
        // surrogates. lParam 1 is a repeat count of 1. Because each message is sent, it is handled
        // before the next one goes out.
        Send(handle_, WM_CHAR, character, 1);
    }
}

void Window::ReplaceText(std::string_view text) const
{
    // Selects everything (from 0 to -1) and clears it, so the new text arrives as typed
    // characters.
    Send(handle_, EM_SETSEL, 0, -1);
    Send(handle_, WM_CLEAR, 0, 0);
    TypeChars(text);
}

namespace {

// Holds the messages of one kind of list, so that Items, SelectedIndex and Select work the same on
// combo boxes and list boxes.
struct ListMessages {
    UINT count, textLength, text, getSelection, setSelection, findExact;
    WORD selectionChange;
};

ListMessages MessagesFor(const Window& window)
{
    const std::string className = window.ClassName();
    if (SameClass(className, "ComboBox")) {
        return {CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_GETCURSEL, CB_SETCURSEL, CB_FINDSTRINGEXACT, CBN_SELCHANGE};
    }
    // ComboLBox is the drop-down list of a combo box, and it takes list-box messages.
    if (SameClass(className, "ListBox") || SameClass(className, "ComboLBox")) {
        return {LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT, LB_GETCURSEL, LB_SETCURSEL, LB_FINDSTRINGEXACT, LBN_SELCHANGE};
    }
    throw Failure("not a combo box or list box: " + Describe(window.Handle()));
}

}  // namespace

std::vector<std::string> Window::Items() const
{
    const ListMessages messages = MessagesFor(*this);
    const LRESULT count = Send(handle_, messages.count, 0, 0);
    std::vector<std::string> items;
    for (LRESULT i = 0; i < count; ++i) {
        // A list that changes while it is read answers an error (-1) for an
        // item that is gone: it reads as empty.
        const LRESULT length = std::max<LRESULT>(Send(handle_, messages.textLength, i, 0), 0);
        std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
        const LRESULT copied = Send(handle_, messages.text, i, reinterpret_cast<LPARAM>(buffer.data()));
        buffer.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
        items.push_back(RkFromWide(buffer));
    }
    return items;
}

int Window::SelectedIndex() const
{
    // Gives -1 when nothing is selected.
    return static_cast<int>(Send(handle_, MessagesFor(*this).getSelection, 0, 0));
}

std::string Window::SelectedText() const
{
    const int index = SelectedIndex();
    // Reads the whole list to take one entry. at() throws if the list shrank in between.
    return index < 0 ? std::string() : Items().at(static_cast<size_t>(index));
}

void Window::Select(int index) const
{
    const ListMessages messages = MessagesFor(*this);
    // Setting the selection by message does not notify the parent, so the change notification is
    // sent the way a user's choice would send it.
    Send(handle_, messages.setSelection, index, 0);
    SendCommandToParent(*this, messages.selectionChange);
}

void Window::Select(std::string_view text) const
{
    const std::vector<std::string> items = Items();
    // The first exact, case-sensitive match wins, so the first of several duplicates is chosen.
    const auto found = std::find(items.begin(), items.end(), text);
    if (found == items.end()) {
        throw Failure("no entry \"" + std::string(text) + "\" in " + Describe(handle_));
    }
    Select(static_cast<int>(found - items.begin()));
}

// The click is posted, so the call returns at once, even when the click opens a modal dialog.
void Window::Press() const
{
    ::PostMessageW(handle_, BM_CLICK, 0, 0);
}

// Arrives the way a menu command does: notification code 0 and lParam 0. It is posted and not
// waited for.
void Window::PostCommand(int id) const
{
    ::PostMessageW(handle_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

// Posted, so the window may still ask the user something or refuse to close; callers wait for the
// result themselves.
void Window::Close() const
{
    ::PostMessageW(handle_, WM_CLOSE, 0, 0);
}

// Works on the root window. SetForegroundWindow is retried every 10 ms until that window is in the
// foreground, within the default timeout of WaitUntil. Then Settle makes the root window's thread
// answer before the caller goes on.
void Window::Activate() const
{
    HWND top = ::GetAncestor(handle_, GA_ROOT);
    WaitUntil(
        [top] {
            if (::GetForegroundWindow() != top) {
                ::SetForegroundWindow(top);
            }
            return ::GetForegroundWindow() == top;
        },
        "the foreground: " + Describe(top));
    Internal::Settle(top);
}

// ------------------------------------------------------------------ top-level windows

std::vector<Window> TopLevelWindows(DWORD processId, const Match& match)
{
    // The search state travels through the LPARAM, because the callback is a lambda without
    // captures.
    struct Search {
        DWORD processId;
        const Match* match;
        std::vector<Window> found;
    } search{processId, &match, {}};
    ::EnumWindows(
        [](HWND window, LPARAM parameter) {
            auto* s = reinterpret_cast<Search*>(parameter);
            // processId 0 accepts windows of any process. The results come in the order
            // EnumWindows gives them.
            if ((s->processId == 0 || Window(window).ProcessId() == s->processId) && (*s->match)(window)) {
                s->found.emplace_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string Internal::DescribeTopLevelWindows(DWORD processId)
{
    std::string present = "its visible top-level windows:";
    for (const Window& window : TopLevelWindows(processId)) {
        present += "\n  \"" + window.ClassName() + "\" \"" + TextWithoutMessages(window.Handle()) + "\"";
    }
    return present;
}

// A window that never came is told together with the windows that are
// there instead.
Window WaitForTopLevel(DWORD processId, const Match& match, int timeoutMilliseconds)
{
    // Polls every 10 ms and keeps the first matching window of each round.
    Window found;
    const bool came = WaitFor(
        [&] {
            const std::vector<Window> windows = TopLevelWindows(processId, match);
            found = windows.empty() ? Window() : windows.front();
            return found.Exists();
        },
        timeoutMilliseconds);
    if (!came) {
        throw Failure("timed out after " + std::to_string(timeoutMilliseconds) + " ms waiting for top-level " +
                      match.Describe() + " of process " + std::to_string(processId) + "; " +
                      Internal::DescribeTopLevelWindows(processId));
    }
    return found;
}

// ------------------------------------------------------------------ message boxes

std::string MessageDialog::Caption() const
{
    return window_.Text();
}

// Gives the text of the first Static descendant in tree order that is not an icon and has text, or
// an empty string if there is none.
std::string MessageDialog::Message() const
{
    for (const Window& label : window_.Descendants({.className = "Static"})) {
        // SS_TYPEMASK keeps only the type bits of the static's style, so other style bits do not
        // hide an icon.
        if ((label.Style() & SS_TYPEMASK) != SS_ICON && !label.Text().empty()) {
            return label.Text();
        }
    }
    return {};
}

std::vector<std::string> MessageDialog::ButtonTexts() const
{
    std::vector<std::string> texts;
    // Every Button descendant, in tree order.
    for (const Window& button : window_.Descendants({.className = "Button"})) {
        texts.push_back(button.Text());
    }
    return texts;
}

void MessageDialog::Press(int buttonId) const
{
    // buttonId is a dialog id such as IDOK (1) or IDCANCEL (2).
    const Window button = window_.Find({.className = "Button", .id = buttonId});
    if (!button) {
        throw Failure("no button with the id " + std::to_string(buttonId) + " in " + Describe(window_.Handle()));
    }
    button.Press();
}

}  // namespace RkDriver
