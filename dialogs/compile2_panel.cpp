/*
 * Builds the page that edits a project's include paths and preprocessor definitions.
 * CreateControls makes every child with a fixed command id, hands the include list and its four
 * buttons to RegisterPathListHandlers with ChooseIncludeFolder as the folder picker, and wires the
 * define list, edit and buttons in RegisterDefineHandlers. Layout depends only on the width passed
 * to OnSize; heights are fixed. Load replaces both list boxes' contents from the structure and
 * Save writes them back in list order, so between the two calls the lists themselves are the only
 * state.
 */
#include "compile2_panel.h"

#include "child_control.h"
#include "entry_checks.h"
#include "include_path_toggle.h"
#include "rk_folder_browser_dialog.h"
#include "rk_path.h"

namespace NemvoDeveloper {

namespace {

// Command ids that the handlers registered in CreateControls are keyed by; they must stay distinct
// from each other.
constexpr int kAddIncludeId = 10007;
constexpr int kChangeIncludeId = 10008;
constexpr int kDeleteIncludeId = 10009;
constexpr int kToggleIncludeId = 10010;
constexpr int kDefinesId = 10011;
constexpr int kAddDefineId = 10012;
constexpr int kChangeDefineId = 10013;
constexpr int kDeleteDefineId = 10014;

}  // namespace

void ProjectDialog::Compile2Panel::CreateControls()
{
    CreateChild(*this, includeLabel_, 0, "インクルードパス(/I)");
    CreateChild(*this, includes_);
    CreateChild(*this, addInclude_, kAddIncludeId, "追加");
    CreateChild(*this, changeInclude_, kChangeIncludeId, "変更");
    CreateChild(*this, deleteInclude_, kDeleteIncludeId, "削除");
    CreateChild(*this, toggleInclude_, kToggleIncludeId, "相対化\n絶対化");
    CreateChild(*this, defineLabel_, 0, "コンパイル条件(/D)");
    CreateChild(*this, defines_, kDefinesId);
    CreateChild(*this, defineEdit_);
    CreateChild(*this, addDefine_, kAddDefineId, "追加");
    CreateChild(*this, changeDefine_, kChangeDefineId, "変更");
    CreateChild(*this, deleteDefine_, kDeleteDefineId, "削除");
    // The four include ids are passed in add, change, delete, toggle order, matching the buttons
    // created above; the lambda supplies the folder chooser.
    RegisterPathListHandlers(includes_, {kAddIncludeId, kChangeIncludeId, kDeleteIncludeId, kToggleIncludeId},
                             [this](const std::string& entry) { return ChooseIncludeFolder(entry); });
    RegisterDefineHandlers();
    // Only the width is used; every height and vertical position in LayOut is a constant.
    OnSize([this](UINT, int width, int) {
        LayOut(width);
        return Handled();
    });
}

void ProjectDialog::Compile2Panel::LayOut(int width)
{
    includeLabel_.MoveWindow(4, 8, 128, 16);
    // The list leaves 72 pixels for a 60-wide button column with 4-pixel gaps: at width 400 the
    // list spans 4..332 and the buttons 336..396.
    includes_.MoveWindow(4, 28, width - 72, 150);
    addInclude_.MoveWindow(width - 64, 28, 60, 24);
    changeInclude_.MoveWindow(width - 64, 56, 60, 24);
    deleteInclude_.MoveWindow(width - 64, 84, 60, 24);
    toggleInclude_.MoveWindow(width - 64, 112, 60, 36);
    defineLabel_.MoveWindow(4, 186, 128, 16);
    // The define list leaves room for the 148-wide edit at width - 164: at width 400 the list
    // spans 4..232 and the edit 236..384.
    defines_.MoveWindow(4, 206, width - 172, 128);
    defineEdit_.MoveWindow(width - 164, 206, 148, 20);
    addDefine_.MoveWindow(width - 164, 234, 60, 24);
    changeDefine_.MoveWindow(width - 164, 262, 60, 24);
    deleteDefine_.MoveWindow(width - 164, 290, 60, 24);
}

std::optional<std::string> ProjectDialog::Compile2Panel::ChooseIncludeFolder(const std::string& entry)
{
    RkFolderBrowserDialog browser;
    browser.SetTitle("インクルードパスを選択してください。");
    // The browser only knows absolute folders.
    browser.SetFolder(!entry.empty() && IsRelative(entry) ? ToggleRelativePath(entry, GetProjectFolder()) : entry);
    // A cancelled browser gives nullopt rather than the starting folder.
    if (!browser.Show(this)) {
        return std::nullopt;
    }
    return browser.GetFolder();
}

void ProjectDialog::Compile2Panel::RegisterDefineHandlers()
{
    AddCommandHandler(kDefinesId, [this](int code, HWND) {
        if (code == LBN_SELCHANGE) {
            // Copies the selected define into the edit so Change starts from the current text.
            defineEdit_.SetText(defines_.GetSelectedText());
        }
        return Handled();
    });
    AddCommandHandler(kAddDefineId, [this](int, HWND) {
        const std::string text = defineEdit_.GetText();
        // Appends only when IsNewEntry accepts the text against the list as it stands.
        if (IsNewEntry(ReadList(defines_), text)) {
            defines_.AddText(text);
        }
        return Handled();
    });
    AddCommandHandler(kChangeDefineId, [this](int, HWND) {
        // -1 when nothing is selected, which makes Change do nothing.
        const int selected = defines_.GetSelectedIndex();
        const std::string text = defineEdit_.GetText();
        if (selected >= 0 && IsNewEntry(ReadList(defines_), text)) {
            ReplaceEntry(defines_, selected, text);
        }
        return Handled();
    });
    AddCommandHandler(kDeleteDefineId, [this](int, HWND) {
        DeleteSelectedEntry(defines_);
        return Handled();
    });
}

void ProjectDialog::Compile2Panel::Load(const Project::Structure& structure)
{
    // Load replaces what the lists held, so loading a second structure discards any unsaved edits.
    LoadList(includes_, structure.IncludePath);
    LoadList(defines_, structure.Define);
}

void ProjectDialog::Compile2Panel::Save(Project::Structure& structure) const
{
    structure.IncludePath = ReadList(includes_);
    structure.Define = ReadList(defines_);
}

}  // namespace NemvoDeveloper
