/*
 * Builds the settings sheet over a copy of the settings and gives each page an apply handler that
 * stores the page into that copy. After the modal run, the copy goes back to the live settings and
 * is written only if some page applied. The pages hold references to the copy and to the shared
 * tool search, so those members must be constructed before the pages, as their declaration order
 * ensures.
 */
#include "settings_property_sheet.h"

#include "rk_icon.h"

namespace NemvoDeveloper {

namespace {

// The program's own icon, the first of the shared images.
constexpr int kProgramIcon = 1000;

}  // namespace

SettingsPropertySheet::SettingsPropertySheet(Settings& settings)
    : RkPropertySheet(false),
      settings_(settings),
      edited_(settings),
      x86Page_("コンパイラx86", edited_.GetCompiler(Platform::X86), Platform::X86, detection_),
      x64Page_("コンパイラx64", edited_.GetCompiler(Platform::X64), Platform::X64, detection_),
      combinationPage_(edited_),
      viewPage_(edited_),
      shortcutPage_(edited_),
      externalProgramPage_(edited_),
      otherPage_(edited_)
{
    for (SettingsPage* page : std::initializer_list<SettingsPage*>{&x86Page_, &x64Page_, &combinationPage_, &viewPage_,
                                                                   &shortcutPage_, &externalProgramPage_, &otherPage_}) {
        AddSettingsPage(*page);
    }
}

void SettingsPropertySheet::AddSettingsPage(SettingsPage& page)
{
    // OK asks every page that was shown; the file is written once they all
    // have stored their part.
    page.SetOnApply([this, &page] {
        page.Store();
        applied_ = true;
        return true;
    });
    AddPage(&page);
}

bool SettingsPropertySheet::Created()
{
    SetText("環境設定");
    SetBigIcon(RkIcon::FromResource(kProgramIcon).GetHandle());
    return true;
}

void SettingsPropertySheet::FillEmptyCompilerFields(const DetectedTools& found)
{
    for (const Platform platform : {Platform::X86, Platform::X64}) {
        // Only the edited copy is filled, so Cancel also discards the detected values.
        FillDetected(edited_.GetCompiler(platform), found.GetCompiler(platform), DetectedFill::kEmptyFields);
    }
    detection_.Keep(found);
}

void SettingsPropertySheet::ShowAndSave(RkWindow* owner)
{
    applied_ = false;
    ShowModal(owner);
    if (applied_) {
        settings_ = edited_;
        settings_.Write();
    }
}

}  // namespace NemvoDeveloper
