#pragma once
// The window object: one RkWindow per platform window, with a table of
// message handlers. Platform messages reach the handlers through the window
// map (handle -> object); a handler may answer, ask for default processing or
// pass the message on to its parent object. RkPanel (rk_panel.h) adds
// per-control tables for commands, notifications and notify-by-position
// menus; rk_dispatch.h tells how messages reach the objects.
//
// Texts are the program's CP932 byte strings; the windows are Unicode
// windows, and every text crosses the boundary through rk_wide_text.

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class RkDeviceContext;
class RkFont;

class RkWindow {
public:
    struct WMResult {
        enum Kind : int { Handled = 0, CallDefault = 1, PassToParent = 2 };
        Kind kind = CallDefault;
        LRESULT value = 0;
    };
    using Handler = std::function<WMResult(WPARAM, LPARAM)>;

    class CreateParameter {
    public:
        CreateParameter() = default;
        explicit CreateParameter(RkWindow* parent) : parent_(parent) {}
        CreateParameter(RkWindow* parent, int id) : parent_(parent), id_(id) {}

        CreateParameter WithParent(RkWindow* parent) const;
        CreateParameter WithId(int id) const;
        CreateParameter WithInstance(HINSTANCE instance) const;
        CreateParameter WithParam(LPVOID param) const;
        CreateParameter WithChild(bool child) const;
        CreateParameter WithGroup(bool group) const;

        RkWindow* GetParent() const { return parent_; }
        int GetId() const { return id_; }
        // The given instance, else the parent's, else the running executable's.
        HINSTANCE GetInstance() const;
        LPVOID GetParam() const { return param_; }
        bool IsChild() const { return child_; }
        bool IsGroup() const { return group_; }

    private:
        RkWindow* parent_ = nullptr;
        int id_ = 0;
        HINSTANCE instance_ = nullptr;
        LPVOID param_ = nullptr;
        bool child_ = true;
        bool group_ = false;
    };

    RkWindow() = default;
    RkWindow(const RkWindow&) = delete;
    RkWindow& operator=(const RkWindow&) = delete;

    virtual DWORD GetStyle() const = 0;
    virtual DWORD GetExtendedStyle() const = 0;
    virtual const char* GetClassName() const = 0;

protected:
    // Called once right after the platform window exists and is in the window
    // map; framework classes register their handlers here. False destroys
    // the new window.
    virtual bool CreatedInternal() { return true; }

public:
    // Leaves the window map; the platform window is not destroyed. A
    // subclassed control gets its own window procedure back.
    virtual ~RkWindow();
    // For a window class whose procedure is the framework's, the creation
    // data handed to the platform is the object itself, so that the object
    // sees the messages of creation (WM_NCCREATE, WM_CREATE, the first
    // WM_SIZE) with the handlers registered before Create; the parameter's
    // param goes to windows of the platform's classes.
    virtual void Create(const CreateParameter& parameter);

    void AddMessageHandler(UINT message, Handler handler, bool chain = false);
    // Routes a control that the platform created through the framework; the
    // control's own procedure answers what no handler takes.
    void Subclass();
    WMResult Dispatch(UINT message, WPARAM wparam, LPARAM lparam);

    RkWindow* GetParent() const { return parent_; }
    HWND GetHandle() const { return handle_; }
    int GetId() const { return id_; }
    HINSTANCE GetInstance() const { return instance_; }

    // The object of a platform window, or null when the framework knows none.
    static RkWindow* FromHandle(HWND handle);

    LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
    void PostMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
    void Close() const;

    RECT GetRect() const;
    POINT GetPosition() const;
    int GetWidth() const;
    int GetHeight() const;
    POINT GetPositionInParent() const;
    int GetClientWidth() const;
    int GetClientHeight() const;
    SIZE GetClientSize() const;
    POINT GetNonClientOffset() const;
    void SetClientSize(int width, int height, bool menu);
    void SetPosition(int x, int y);
    void SetSize(int width, int height);
    void SetPositionSize(int x, int y, int width, int height);
    void SetRectangle(int left, int top, int right, int bottom);
    void MoveWindow(int x, int y, int width, int height, bool repaint = true);
    void CenterOn(const RkWindow& other);
    void CenterOnParent();
    WINDOWPLACEMENT GetPlacement() const;
    void SetPlacement(WINDOWPLACEMENT placement);
    POINT ScreenToClient(int x, int y) const;
    POINT ClientToScreen(int x, int y) const;
    RkDeviceContext GetDeviceContext() const;

    void Show() const;
    void Hide() const;
    void Minimize() const;
    void Maximize() const;
    void Restore() const;
    void ShowWindow(int command) const;
    bool IsMinimized() const;
    bool IsMaximized() const;
    bool IsVisible() const;
    bool IsEnabled() const;
    void SetEnabled(bool enabled) const;
    void SetActive() const;
    void SetFocus() const;
    void SetForeground() const;

    void SetTop();
    void SetBottom();
    void InsertAfter(const RkWindow& window);
    void InsertAfter(HWND window);
    void SetTopMost(bool topMost);

    LONG_PTR GetLong(int index) const;
    LONG_PTR SetLong(int index, LONG_PTR value);
    void SetStyle(DWORD style);
    void SetFont(const RkFont& font) const;
    void SetBigIcon(HICON icon) const;
    void SetSmallIcon(HICON icon) const;

    void SetCapture() const;
    bool IsCapturing() const;
    void ReleaseCapture() const;

    void Update() const;
    void Invalidate() const;
    void SetRedraw(bool redraw) const;
    void WithoutRedraw(const std::function<void()>& function) const;

    std::string GetText() const;
    // In bytes of the CP932 text.
    size_t GetTextLength() const;
    void SetText(std::string_view text);

protected:
    // The dialog procedures of the framework store the handle themselves.
    void Attach(HWND handle);
    void Detach();
    void SetParentWindow(RkWindow* parent) { parent_ = parent; }
    void SetInstance(HINSTANCE instance) { instance_ = instance; }
    // For windows the framework only borrows: the handle stays out of the map.
    void SetBorrowedHandle(HWND handle) { handle_ = handle; }

private:
    friend LRESULT CALLBACK RkWindowProcedure(HWND, UINT, WPARAM, LPARAM);
    friend INT_PTR RkRunDialogProcedure(RkWindow*, bool, HWND, UINT, WPARAM, LPARAM);

    // Dispatches along the parent chain; running out of parents is
    // CallDefault.
    static WMResult DispatchToChain(RkWindow* window, UINT message, WPARAM wparam, LPARAM lparam);
    void RestoreOwnProcedure() noexcept;
    void SetInsertAfter(HWND after);

    RkWindow* parent_ = nullptr;
    HWND handle_ = nullptr;
    int id_ = 0;
    HINSTANCE instance_ = nullptr;
    WNDPROC savedProcedure_ = nullptr;
    std::unordered_map<UINT, Handler> handlers_;
};

// A platform window that the framework did not create: the desktop, a
// message box, a dialog of the platform.
class RkExtraordinarilyWindow : public RkWindow {
public:
    explicit RkExtraordinarilyWindow(HWND handle, RkWindow* parent = nullptr);
    ~RkExtraordinarilyWindow() override;
    DWORD GetStyle() const override { return 0; }
    DWORD GetExtendedStyle() const override { return 0; }
    const char* GetClassName() const override { return nullptr; }
};

// The desktop window, used when centring windows.
RkExtraordinarilyWindow& RkDesktop();

// Initialises the common controls and COM for the calling thread and makes
// it the user-interface thread (see rk_ui_thread.h); called once before any
// window is created.
void InitializeFramework();

// Where the cursor was when the message being handled was sent: a click's
// point even when the cursor has moved on (or, under Wine, when the program
// has not yet seen it arrive).
POINT GetMessagePosition();
void SetCursorPosition(int x, int y);
