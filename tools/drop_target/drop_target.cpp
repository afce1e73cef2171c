// drop_target: one window that takes files dropped onto it and writes what
// it received to a log file, for tests that drag files out of a program.
//
//   drop_target.exe --log <file> [--title <text>] [--at <x> <y>]
//
// The window is an OLE drop target: Wine's drag loop reaches no other kind
// (a window that only accepts WM_DROPFILES gets nothing from it). Each drop
// appends, in CP932:
//   drop
//   format <name>        one line per format the data offers
//   form wide|ansi       how the file-drop block holds its paths
//   path <path>          one line per path, exactly as the block holds it
// The window shows the last dropped path.

#include "rk_com_object.h"
#include "rk_wide_text.h"

#include <windows.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

namespace {

// Set once from --log before the window exists and read by every append; wWinMain exits with code
// 2 while it is still empty.
std::wstring logPath;
// Painted by WM_PAINT. DescribeFileDrop overwrites it once per path, so after a drop of several
// files it holds the block's last path.
std::wstring lastDrop = L"ここにファイルをドロップしてください";

void AppendToLog(const std::string& text)
{
    // OPEN_ALWAYS creates the log on the first drop, and FILE_APPEND_DATA sends every write to its
    // end. The share flags let a test read the log while the window still runs, and the handle is
    // closed after each drop.
    HANDLE file = ::CreateFileW(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // When the log cannot be opened the text is lost without notice; Drop still reports a copy.
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
}

// GetClipboardFormatNameW gives no name for predefined formats, so CF_HDROP is named here.
// Registered formats get their registered name; any other predefined one gets its decimal number,
// e.g. CF_UNICODETEXT gives "13".
std::string FormatName(CLIPFORMAT format)
{
    if (format == CF_HDROP) {
        return "CF_HDROP";
    }
    wchar_t name[256] = {};
    const int length = ::GetClipboardFormatNameW(format, name, 256);
    return length > 0 ? RkFromWide(std::wstring_view(name, static_cast<size_t>(length))) : std::to_string(format);
}

// The form line and the path lines of a file-drop block.
std::string DescribeFileDrop(HGLOBAL block)
{
    // The block starts with a DROPFILES header. pFiles is the byte offset from it to a list of
    // NUL-terminated paths that ends with an empty one, and fWide says whether they are wchar_t or
    // char.
    const auto* header = static_cast<const DROPFILES*>(::GlobalLock(block));
    // A failed lock still writes a form line, so the log shows that CF_HDROP arrived but could not
    // be read.
    if (header == nullptr) {
        return "form none\n";
    }
    std::string text = header->fWide ? "form wide\n" : "form ansi\n";
    const char* bytes = reinterpret_cast<const char*>(header) + header->pFiles;
    if (header->fWide) {
        // Each step moves past a path and its terminator, and the empty string ends the loop:
        // "a\0bc\0\0" gives "a" and "bc".
        for (const auto* path = reinterpret_cast<const wchar_t*>(bytes); *path != L'\0'; path += wcslen(path) + 1) {
            text += "path " + RkFromWide(path) + "\n";
            lastDrop = path;
        }
    } else {
        // ANSI paths go into the log byte for byte; only the copy shown in the window goes through
        // RkToWide.
        for (const char* path = bytes; *path != '\0'; path += strlen(path) + 1) {
            text += "path " + std::string(path) + "\n";
            lastDrop = RkToWide(path);
        }
    }
    ::GlobalUnlock(block);
    // The block is unlocked here; Drop frees the medium.
    return text;
}

// Lists every format the data object can render, in the enumerator's order. If enumeration fails
// it returns an empty string, and the log goes from "drop" straight to the form line.
std::string OfferedFormats(IDataObject* data)
{
    std::string text;
    IEnumFORMATETC* formats = nullptr;
    if (FAILED(data->EnumFormatEtc(DATADIR_GET, &formats)) || formats == nullptr) {
        return text;
    }
    FORMATETC format{};
    while (formats->Next(1, &format, nullptr) == S_OK) {
        text += "format " + FormatName(format.cfFormat) + "\n";
    }
    formats->Release();
    return text;
}

// The window's OLE drop target. DragEnter decides once per drag whether the data can give CF_HDROP
// in global memory, DragOver repeats that answer, and Drop logs and repaints.
class DropTarget : public RkComObject<IDropTarget> {
public:
    explicit DropTarget(HWND window) : window_(window) {}

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override
    {
        // Asks for CF_HDROP as content, all indexes (-1), in an HGLOBAL: the one medium
        // DescribeFileDrop reads.
        FORMATETC fileDrop{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        // Only S_OK accepts. S_FALSE and errors leave accepts_ false, so the cursor shows that
        // nothing can be dropped.
        accepts_ = data->QueryGetData(&fileDrop) == S_OK;
        *effect = accepts_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        return S_OK;
    }
    // DragOver gets no data object, so it reuses the answer DragEnter stored.
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override
    {
        *effect = accepts_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    // Logs every drop, even one without CF_HDROP, which then gives only the drop and format lines.
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override
    {
        std::string text = "drop\n" + OfferedFormats(data);
        FORMATETC fileDrop{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        if (SUCCEEDED(data->GetData(&fileDrop, &medium))) {
            text += DescribeFileDrop(medium.hGlobal);
            ::ReleaseStgMedium(&medium);
        }
        // DescribeFileDrop has already set lastDrop, so the repaint asked for next shows the new
        // path.
        AppendToLog(text);
        ::InvalidateRect(window_, nullptr, TRUE);
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }

private:
    HWND window_;
    bool accepts_ = false;
};

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window, &paint);
        RECT client;
        ::GetClientRect(window, &client);
        ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        ::DrawTextW(dc, lastDrop.c_str(), -1, &client, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
        ::EndPaint(window, &paint);
        return 0;
    }
    // Revoking releases the reference OLE took at RegisterDragDrop, before the loop ends and
    // wWinMain releases its own.
    case WM_DESTROY:
        ::RevokeDragDrop(window);
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::wstring title = L"ドロップ先";
    POINT at{CW_USEDEFAULT, CW_USEDEFAULT};
    // Stopping at count - 1 gives every option a value after it, so an option given last is
    // ignored. "--at 100 200" places the window at (100, 200) and skips both numbers.
    for (int i = 1; i + 1 < count; ++i) {
        const std::wstring option = arguments[i];
        if (option == L"--log") {
            logPath = arguments[++i];
        } else if (option == L"--title") {
            title = arguments[++i];
        } else if (option == L"--at" && i + 2 < count) {
            at = {_wtoi(arguments[i + 1]), _wtoi(arguments[i + 2])};
            i += 2;
        }
    }
    ::LocalFree(arguments);
    if (logPath.empty()) {
        ::MessageBoxW(nullptr, L"--log <file> がありません", L"drop_target", MB_ICONERROR);
        return 2;
    }

    ::OleInitialize(nullptr);
    // OleInitialize has run by now, which RegisterDragDrop needs.
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"RkDropTarget";
    ::RegisterClassW(&windowClass);
    HWND window = ::CreateWindowExW(0, L"RkDropTarget", title.c_str(), WS_OVERLAPPEDWINDOW, at.x, at.y, 320, 200,
                                    nullptr, nullptr, instance, nullptr);
    // The new object holds one reference for this function; RegisterDragDrop adds OLE's.
    auto* target = new DropTarget(window);
    ::RegisterDragDrop(window, target);
    ::ShowWindow(window, SW_SHOWNORMAL);

    MSG message;
    // GetMessageW returns 0 for the WM_QUIT posted at WM_DESTROY and -1 on error; either ends the
    // loop.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    target->Release();
    ::OleUninitialize();
    return 0;
}
