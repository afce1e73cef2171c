/*
 * Runs a modal property sheet whose pages are built in code on empty in-memory dialog templates.
 * ShowModal asks each page's onCreate_, has each agreeing page fill its platform record through
 * Describe, and registers the sheet under the current thread id before calling ::PropertySheetW.
 * The sheet callback finds the sheet through that entry, attaches the window, clears the
 * context-help style and runs CreatedInternal, which adds Ctrl+Tab page turning. Page
 * notifications reach DispatchSheetNotify, which calls the page's std::function hooks and writes
 * their answers to DWLP_MSGRESULT. Exceptions kept during the callbacks are let out only after
 * ::PropertySheetW has returned.
 */
#include "rk_property_sheet.h"

#include "rk_dispatch.h"
#include "rk_exception.h"
#include "rk_scope_exit.h"
#include "rk_system_call.h"
#include "rk_wide_text.h"

#include <typeinfo>
#include <unordered_map>

namespace {

// Read by RK_THROW_LAST_ERROR to name this file's module in the exceptions it throws.
constexpr const char* kRkModule = "rk_property_sheet";
// Byte count of each page's template; GPTR zero-fills it, so every field that SetSize and Describe
// do not set stays zero.
constexpr SIZE_T kTemplateSize = 28;

// The sheet callback learns only the window: the sheet being shown is found
// through the thread that shows it.
std::unordered_map<DWORD, RkPropertySheet*>& ShowingSheets()
{
    // Keyed by thread id, so each thread has one slot: a second sheet shown on the same thread
    // would overwrite the entry of the first.
    static std::unordered_map<DWORD, RkPropertySheet*> sheets;
    return sheets;
}

bool AsksTrue(const std::function<bool()>& function)
{
    // An unset function counts as agreement: with no onApply_, for example, the apply answers
    // PSNRET_NOERROR.
    return !function || function();
}

void CallIfSet(const std::function<void()>& function)
{
    if (function) {
        function();
    }
}

// Destroying a sheet from inside would free its state under the platform's
// feet: it ends as if cancelled, at its next message.
bool EndSheet(HWND sheet)
{
    // The cancel is posted, not sent, so it runs after the current message returns; the result is
    // whether the post succeeded.
    return ::PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

}  // namespace

// ---------------------------------------------------------------- Page

RkPropertySheet::Page::Page(std::string title)
    : RkPanel(false), title_(std::move(title)), wideTitle_(RkToWide(title_)),
      template_(::GlobalAlloc(GPTR, kTemplateSize))
{
    // GlobalAlloc returns null on failure, and the last error is read at once.
    if (!template_) {
        RK_THROW_LAST_ERROR("::GlobalAlloc");
    }
}

RkPropertySheet::Page::~Page() = default;

void RkPropertySheet::Page::Create(const CreateParameter&)
{
    throw RkInvalidOperationException(typeid(*this));
}

void RkPropertySheet::Page::SetSize(int width, int height)
{
    // Writes into the same template that Describe later hands to the platform, so a size takes
    // effect only if it is set before ShowModal; values are cast to short.
    auto* description = static_cast<DLGTEMPLATE*>(template_.get());
    description->cx = static_cast<short>(width);
    description->cy = static_cast<short>(height);
}

// Valid only once Describe has set sheet_, that is, while the sheet is shown.
void RkPropertySheet::Page::SetChanged() const
{
    ::SendMessageW(sheet_->GetHandle(), PSM_CHANGED, reinterpret_cast<WPARAM>(GetHandle()), 0);
}

bool RkPropertySheet::Page::AgreesToBeCreated() const
{
    return AsksTrue(onCreate_);
}

PROPSHEETPAGEW RkPropertySheet::Page::Describe(RkPropertySheet* sheet, HINSTANCE instance)
{
    // Each showing binds the page to this sheet, its parent window and its instance again.
    sheet_ = sheet;
    SetParentWindow(sheet);
    SetInstance(instance);
    // An empty dialog: the controls come from Created().
    auto* empty = static_cast<DLGTEMPLATE*>(template_.get());
    empty->style = GetStyle();
    empty->dwExtendedStyle = GetExtendedStyle();
    // cdit 0 gives a dialog with no controls, so all of them come from Created().
    empty->cdit = 0;

    PROPSHEETPAGEW description{};
    description.dwSize = sizeof(description);
    // DLGINDIRECT makes pResource the template, USETITLE makes pszTitle the tab text, and
    // USECALLBACK routes creation and release through Callback.
    description.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE | PSP_USECALLBACK;
    description.hInstance = instance;
    description.pResource = empty;
    // Points into the member wideTitle_, so the text stays valid for as long as the page object
    // exists.
    description.pszTitle = wideTitle_.c_str();
    description.pfnDlgProc = &Page::DialogProcedure;
    // The platform gives this record back to WM_INITDIALOG and to Callback, and lParam is the only
    // way they find the Page.
    description.lParam = reinterpret_cast<LPARAM>(this);
    description.pfnCallback = &Page::Callback;
    return description;
}

INT_PTR CALLBACK RkPropertySheet::Page::DialogProcedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Only WM_INITDIALOG carries the page record; for every other message null is passed on.
    Page* page = nullptr;
    if (message == WM_INITDIALOG) {
        page = reinterpret_cast<Page*>(reinterpret_cast<const PROPSHEETPAGEW*>(lparam)->lParam);
    }
    return RkRunDialogProcedure(page, false, handle, message, wparam, lparam);
}

UINT CALLBACK RkPropertySheet::Page::Callback(HWND, UINT message, PROPSHEETPAGEW* description)
{
    Page* page = reinterpret_cast<Page*>(description->lParam);
    switch (message) {
    case PSPCB_CREATE:
        // FALSE, whether from a refusing onCreate_ or returned by the guard instead, keeps the
        // platform from creating this page's window.
        return RkGuardCallback<UINT>(FALSE, [page]() -> UINT { return page->AgreesToBeCreated() ? TRUE : FALSE; });
    case PSPCB_RELEASE:
        RkGuardCallback(0, [page] {
            CallIfSet(page->onRelease_);
            return 0;
        });
        // Runs after the guarded onRelease_, so the page object forgets its window once the
        // platform releases the page.
        page->Detach();
        return 0;
    default:
        // Any other callback message answers 1.
        return 1;
    }
}

bool RkPropertySheet::Page::CreatedInternal()
{
    RkPanel::CreatedInternal();
    // The sheet sends its PSN_ notifications to the page dialog, so this handler is added before
    // the application's Created() runs.
    AddMessageHandler(WM_NOTIFY, [this](WPARAM wparam, LPARAM lparam) { return DispatchSheetNotify(wparam, lparam); });
    return Created();
}

// A dialog procedure's answer to a notification is read from DWLP_MSGRESULT, not from its return
// value.
void RkPropertySheet::Page::SetMessageResult(LONG_PTR result) const
{
    ::SetWindowLongPtrW(GetHandle(), DWLP_MSGRESULT, result);
}

RkWindow::WMResult RkPropertySheet::Page::DispatchSheetNotify(WPARAM wparam, LPARAM lparam)
{
    switch (reinterpret_cast<const NMHDR*>(lparam)->code) {
    case PSN_SETACTIVE:
        CallIfSet(onSetActive_);
        SetMessageResult(0);
        break;
    case PSN_KILLACTIVE:
        // TRUE keeps the page active, so onKillActive_ returning false becomes TRUE.
        SetMessageResult(AsksTrue(onKillActive_) ? FALSE : TRUE);
        break;
    case PSN_APPLY:
        // PSNRET_INVALID makes the sheet stay open on this page.
        SetMessageResult(AsksTrue(onApply_) ? PSNRET_NOERROR : PSNRET_INVALID);
        break;
    case PSN_RESET:
        CallIfSet(onReset_);
        SetMessageResult(0);
        // Some platforms' sheet loops look at their end only when a message
        // comes: cancelled with a key, the sheet would wait for the mouse.
        ::PostMessageW(::GetParent(GetHandle()), WM_NULL, 0, 0);
        break;
    default:
        // Notifications other than these four go to the panel's general notification dispatch.
        return DispatchNotify(wparam, lparam);
    }
    // The window procedure's own result is 0; the real answer was stored by SetMessageResult.
    return {WMResult::Handled, 0};
}

// ---------------------------------------------------------------- RkPropertySheet

RkPropertySheet::RkPropertySheet(bool applyButton) : applyButton_(applyButton) {}

void RkPropertySheet::Create(const CreateParameter&)
{
    throw RkInvalidOperationException(typeid(*this));
}

namespace {

// Ctrl+Tab and Ctrl+Shift+Tab turn to the next and the previous page. Not
// every platform's sheet does so itself; where it does, the key never
// reaches the dialog navigation that this hooks.
LRESULT CALLBACK TurnPagesWithCtrlTab(HWND sheet, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR)
{
    // Removed on WM_NCDESTROY, the last message the window receives.
    if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(sheet, &TurnPagesWithCtrlTab, 0);
    } else if (message == WM_NEXTDLGCTL && LOWORD(lparam) == 0 && ::GetKeyState(VK_CONTROL) < 0) {
        // A zero low word of lparam makes wparam a direction, nonzero meaning previous; only with
        // Ctrl held is this taken as page turning.
        const HWND tab = PropSheet_GetTabControl(sheet);
        const int count = TabCtrl_GetItemCount(tab);
        if (count > 0) {
            // Worked example: with 4 pages on page 0, backwards gives (0 + 3) % 4 = 3, and
            // forwards from page 3 gives (3 + 1) % 4 = 0.
            PropSheet_SetCurSel(sheet, nullptr, (TabCtrl_GetCurSel(tab) + (wparam != 0 ? count - 1 : 1)) % count);
        }
        // The focus must not stay on the page now hidden.
        const HWND focus = ::GetFocus();
        if (focus == nullptr || !::IsWindowVisible(focus)) {
            ::SetFocus(tab);
        }
        // Returning 0 without DefSubclassProc keeps the default focus move inside the page from
        // running.
        return 0;
    }
    return ::DefSubclassProc(sheet, message, wparam, lparam);
}

}  // namespace

bool RkPropertySheet::CreatedInternal()
{
    RkPanel::CreatedInternal();
    ::SetWindowSubclass(GetHandle(), &TurnPagesWithCtrlTab, 0, 0);
    return Created();
}

int RkPropertySheet::ShowModal(RkWindow* parent)
{
    // Without a parent, the module handle of the executable is used.
    HINSTANCE instance = parent != nullptr ? parent->GetInstance() : ::GetModuleHandleW(nullptr);
    SetParentWindow(parent);
    SetInstance(instance);
    std::vector<PROPSHEETPAGEW> descriptions;
    for (Page* page : pages_) {
        // A refusing page gets no record at all, and Callback asks it again through PSPCB_CREATE.
        if (page->AgreesToBeCreated()) {
            descriptions.push_back(page->Describe(this, instance));
        }
    }

    PROPSHEETHEADERW header{};
    header.dwSize = sizeof(header);
    // PSH_WIZARDHASFINISH only matters to wizards.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK | PSH_WIZARDHASFINISH | (applyButton_ ? 0 : PSH_NOAPPLYNOW);
    header.hwndParent = parent != nullptr ? parent->GetHandle() : nullptr;
    header.hInstance = instance;
    header.pszCaption = L"";
    header.nPages = static_cast<UINT>(descriptions.size());
    header.nStartPage = 0;
    header.ppsp = descriptions.data();
    header.pfnCallback = &RkPropertySheet::Callback;

    INT_PTR answer;
    {
        // Registered before ::PropertySheetW so that Callback can find the sheet; RkScopeExit
        // erases the entry on leaving the block, even by an exception.
        ShowingSheets()[::GetCurrentThreadId()] = this;
        const RkScopeExit forgetSheet([] { ShowingSheets().erase(::GetCurrentThreadId()); });
        // The modal-loop scope ends this sheet by posting a cancel, but only once Callback has
        // attached a window.
        RkModalLoopScope modalLoop([this] { return GetHandle() != nullptr && EndSheet(GetHandle()); });
        answer = ::PropertySheetW(&header);
    }
    // The window is already gone when ::PropertySheetW returns, so the handle is dropped before
    // exceptions or errors are raised.
    Detach();
    RkLetKeptExceptionOut();
    // -1 is the platform's failure answer.
    if (answer == -1) {
        RK_THROW_LAST_ERROR("::PropertySheet");
    }
    return static_cast<int>(answer);
}

int CALLBACK RkPropertySheet::Callback(HWND handle, UINT message, LPARAM)
{
    // Only the notice that the sheet window exists is handled; every other message answers 0.
    if (message != PSCB_INITIALIZED) {
        return 0;
    }
    return RkGuardCallback(0, [handle] {
        auto found = ShowingSheets().find(::GetCurrentThreadId());
        if (found == ShowingSheets().end()) {
            // Without an entry for this thread the sheet cannot be bound to an object, so it is
            // ended and an internal error raised.
            EndSheet(handle);
            throw RkInternalException(RK_HERE);
        }
        RkPropertySheet* sheet = found->second;
        // Attached before anything else, so that EndSheet through the modal-loop scope can reach
        // the window from here on.
        sheet->Attach(handle);
        if (RkHasKeptException()) {
            // A page threw before the sheet's window was known.
            RkEndModalLoopIfExceptionKept();
            return 0;
        }
        // No "?" button in the caption.
        sheet->SetLong(GWL_EXSTYLE, sheet->GetLong(GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_CONTEXTHELP));
        // A refusing Created() detaches the window and ends the sheet as if it were cancelled.
        if (!sheet->CreatedInternal()) {
            sheet->Detach();
            EndSheet(handle);
        }
        return 0;
    });
}
