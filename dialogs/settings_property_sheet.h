#pragma once
// The environment settings sheet: the tools of each platform, the editor,
// the view option, the build shortcut keys, the external programs and the
// extension script, one page each. The pages edit a copy of the settings;
// OK hands the copy to the live settings and writes the settings file once,
// Cancel and closing change nothing.

#include "external_program_page.h"
#include "field_pages.h"
#include "rk_property_sheet.h"
#include "settings.h"
#include "shortcut_page.h"

namespace NemvoDeveloper {

class SettingsPropertySheet : public RkPropertySheet {
public:
    // The sheet edits these settings; they must outlive it.
    explicit SettingsPropertySheet(Settings& settings);

    bool Created() override;

    // Runs the sheet modally; after OK the settings hold the pages' values
    // and are written. Throws what writing the settings file throws.
    void ShowAndSave(RkWindow* owner);

    // Before the sheet shows: the tools found fill the compiler fields of
    // both platforms that are empty, and the pages tell what was found.
    void FillEmptyCompilerFields(const DetectedTools& found);

private:
    void AddSettingsPage(SettingsPage& page);

    Settings& settings_;
    Settings edited_;
    bool applied_ = false;
    ToolDetection detection_;
    CompilerPage x86Page_;
    CompilerPage x64Page_;
    CombinationPage combinationPage_;
    ViewPage viewPage_;
    ShortcutPage shortcutPage_;
    ExternalProgramPage externalProgramPage_;
    OtherPage otherPage_;
};

}  // namespace NemvoDeveloper
