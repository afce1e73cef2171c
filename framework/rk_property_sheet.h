#pragma once
// The modal property sheet and its pages. The sheet window and the page
// windows are made by the platform; a page is built in code like a dialog,
// from an empty in-memory template, in its Created().

#include "rk_form.h"
#include "rk_global_memory.h"

#include <commctrl.h>
#include <prsht.h>

#include <functional>
#include <string>
#include <vector>

class RkPropertySheet : public RkForm {
public:
    class Page : public RkPanel {
    public:
        explicit Page(std::string title);
        ~Page() override;
        Page(const Page&) = delete;
        Page& operator=(const Page&) = delete;

        DWORD GetStyle() const override { return WS_DLGFRAME; }
        DWORD GetExtendedStyle() const override { return 0; }

        // Pages are made by the sheet: throws RkInvalidOperationException.
        void Create(const CreateParameter& parameter) override;
        // The application's hook that builds the page's contents.
        virtual bool Created() { return true; }

        // The page's size in dialog units; 0 lets the sheet size the page
        // like its largest one.
        void SetSize(int width, int height);

        // Unset functions do nothing and answer true.
        // False leaves the page out of the sheet.
        void SetOnCreate(std::function<bool()> function) { onCreate_ = std::move(function); }
        void SetOnRelease(std::function<void()> function) { onRelease_ = std::move(function); }
        void SetOnSetActive(std::function<void()> function) { onSetActive_ = std::move(function); }
        // False keeps the page active.
        void SetOnKillActive(std::function<bool()> function) { onKillActive_ = std::move(function); }
        // False refuses the apply: the sheet stays open on this page.
        void SetOnApply(std::function<bool()> function) { onApply_ = std::move(function); }
        // Called when the sheet is cancelled.
        void SetOnReset(std::function<void()> function) { onReset_ = std::move(function); }

        // Enables the sheet's Apply button.
        void SetChanged() const;

        const std::string& GetTitle() const { return title_; }
        // The sheet showing the page, or null before it is shown.
        RkPropertySheet* GetSheet() const { return sheet_; }

    protected:
        bool CreatedInternal() override;

    private:
        friend class RkPropertySheet;

        bool AgreesToBeCreated() const;
        // The platform's page record for this showing.
        PROPSHEETPAGEW Describe(RkPropertySheet* sheet, HINSTANCE instance);
        WMResult DispatchSheetNotify(WPARAM wparam, LPARAM lparam);
        // The value the sheet reads as the page's answer to a notification.
        void SetMessageResult(LONG_PTR result) const;

        static INT_PTR CALLBACK DialogProcedure(HWND handle, UINT message, WPARAM wparam, LPARAM lparam);
        static UINT CALLBACK Callback(HWND handle, UINT message, PROPSHEETPAGEW* description);

        RkPropertySheet* sheet_ = nullptr;
        std::string title_;
        std::wstring wideTitle_;
        RkGlobalMemory template_;
        std::function<bool()> onCreate_;
        std::function<void()> onRelease_;
        std::function<void()> onSetActive_;
        std::function<bool()> onKillActive_;
        std::function<bool()> onApply_;
        std::function<void()> onReset_;
    };

    explicit RkPropertySheet(bool applyButton);

    // Pages are shown in the order added; they are not owned.
    void AddPage(Page* page) { pages_.push_back(page); }

    // Runs the sheet until it closes; returns the platform's answer. When
    // Created() refuses, the sheet ends at once as if cancelled.
    int ShowModal(RkWindow* parent);

    // Sheets are shown, never created: throws RkInvalidOperationException.
    void Create(const CreateParameter& parameter) override;

protected:
    // The panel's handlers, then Created(). Unlike a form, the sheet does
    // not end the message loop when its window goes.
    bool CreatedInternal() override;

private:
    static int CALLBACK Callback(HWND handle, UINT message, LPARAM lparam);

    std::vector<Page*> pages_;
    bool applyButton_;
};
