#pragma once
// The GUI test kit: drives real Win32 windows as a user would, through the
// controls' own messages, from a test body that runs on the UI thread (the
// test program's main thread).
//
//   RkGui::Window dialog = RkGui::Window(form).Child(kOpenButton);
//   RkGui::WindowWatch watch(RkGui::TitleIs("確認"), [&](RkGui::Window box) {
//       text = box.ChildOfClass("Static", 1).Text();
//       box.Child(IDOK).Click();
//   });
//   form.OpenSomething();            // shows a modal box; the watch answers it
//   EXPECT_TRUE(watch.Seen());
//
// Every GUI test program links rk_gui_test_main: it initialises the
// framework and, after each test, destroys the windows the test left and
// swallows the quit messages their forms posted.

#include "rk_shortcut_key.h"
#include "rk_window.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace RkGui {

// ------------------------------------------------------------------ pictures

// Pixels as 0x00RRGGBB, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // An 8-bit RGB PNG.
    std::string EncodePng() const;
    void SavePng(const std::string& path) const;
};

// What the screen shows inside a rectangle of screen coordinates (at least
// one pixel each way).
Image CaptureScreen(const RECT& rect);

// The checksums of the PNG format (exposed for the kit's own tests).
uint32_t PngCrc32(std::string_view bytes);
uint32_t PngAdler32(std::string_view bytes);

// A file in the build folder's "artifacts" folder (made when missing), for
// screenshots that a person looks at; never part of the sources.
std::string ArtifactPath(std::string_view name);

// ------------------------------------------------------------------ messages

// Handles every message that is waiting now. Quit messages are swallowed
// and remembered (see TakeQuitCode).
void Pump();
void PumpFor(int milliseconds);
// Pumps until the condition holds; false when it still does not after the
// timeout.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 5000);
// Runs the framework's MessageLoop (accelerators, dialog navigation,
// dispatch) until the condition holds or the timeout passes; returns the
// condition. What a handler throws comes out of it, as out of MessageLoop.
bool RunMessageLoopUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 5000);
// The code of the last quit message that Pump swallowed, and forgets it.
std::optional<int> TakeQuitCode();

// ------------------------------------------------------------------ windows

class Window {
public:
    Window() = default;
    Window(HWND handle) : handle_(handle) {}
    Window(const RkWindow& window) : handle_(window.GetHandle()) {}

    HWND Handle() const { return handle_; }
    bool Exists() const { return handle_ != nullptr && ::IsWindow(handle_); }
    explicit operator bool() const { return Exists(); }
    bool operator==(const Window& other) const { return handle_ == other.handle_; }

    // Finding descendants, depth first in z-order. A search that finds
    // nothing gives an empty Window (test it with Exists()).
    Window Child(int id) const;
    // The button with this id: in the platform's dialogs a control inside
    // another (the file list) may carry the id of OK as well.
    Window Button(int id) const;
    Window ChildOfClass(std::string_view className, int index = 0) const;
    Window ChildWithText(std::string_view text) const;
    std::vector<Window> Children() const;
    Window Parent() const;

    std::string Text() const;
    std::string ClassName() const;
    int Id() const;
    RECT Rect() const;
    SIZE ClientSize() const;
    bool IsVisible() const;
    bool IsEnabled() const;
    bool IsChecked() const;
    bool HasFocus() const;

    // What a user does, through the controls' own messages.
    void Click() const;                       // a button (with a size, as a user needs)
    void Type(std::string_view text) const;   // characters into the control with WM_CHAR
    void ReplaceText(std::string_view text) const;  // select all, then Type
    void Pick(int index) const;               // combo box, list box or tab: select and notify
    void Pick(std::string_view text) const;   // the item with exactly this text
    void Close() const;                       // WM_CLOSE
    // Mouse messages at client coordinates.
    void MouseDown(int x, int y) const;
    void MouseMove(int x, int y, bool buttonDown) const;
    void MouseUp(int x, int y) const;

    // Brings the window's top-level window to the front and gives this
    // window the keyboard focus.
    void Focus() const;

    // What the screen shows of the window (top-level windows are raised
    // first).
    Image Capture() const;

private:
    HWND handle_ = nullptr;
};

// The visible top-level window of this process with this title, or empty.
Window TopLevel(std::string_view title);

// Presses the shortcut (modifiers, key, releases) as real keyboard input to
// the focused window.
void PressKey(const RkShortcutKey& key);

// ------------------------------------------------------------------ answering windows

using Match = std::function<bool(Window)>;
using Action = std::function<void(Window)>;

Match TitleIs(std::string_view title);
Match ClassIs(std::string_view className);
// A message box or other platform dialog ("#32770") with this title.
Match DialogTitled(std::string_view title);
// Clicks the button with this id (IDOK, IDCANCEL, IDYES, ...).
Action PressButton(int id);

// Watches from its own thread for a visible top-level window of this
// process that opens after the watch was made and matches; runs the action
// once on it (from the watch thread: talk to windows through messages and
// the Window operations). Works whether the window's thread is in a modal
// loop of the test body or is a worker.
class WindowWatch {
public:
    WindowWatch(Match match, Action action, int timeoutMilliseconds = 10000);
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;
    // Stops watching; pumps sent messages while the action finishes.
    ~WindowWatch();

    bool Seen() const { return seen_; }
    // Waits (pumping) until the action has run; false on timeout.
    bool WaitUntilSeen(int timeoutMilliseconds = 10000) const;

private:
    void Watch(int timeoutMilliseconds);

    Match match_;
    Action action_;
    std::vector<HWND> before_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> seen_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// Destroys every top-level window of the calling thread and pumps.
void DestroyThreadWindows();

}  // namespace RkGui
