#include "field_pages.h"

#include "rk_device_context.h"
#include "rk_font.h"

namespace NemvoDeveloper {

namespace {

using namespace Rows;

// The room the pages' controls need, in client pixels: the widest rows end
// at 466, the lowest at 356 (the compiler pages' search line).
constexpr int kPageWidth = 472;
constexpr int kPageHeight = 362;

// The platform sizes pages in dialog units of the sheet's own font, "MS
// Shell Dlg" at 8 points; these are its base units, found as the platform
// finds them: the average width of the 52 Latin letters and the height.
SIZE SheetDialogBaseUnits()
{
    const RkDeviceContext screen = RkDeviceContext::FromWindow(nullptr);
    constexpr int kPoints = 8;
    const RkFont font(-::MulDiv(kPoints, ::GetDeviceCaps(screen.GetHandle(), LOGPIXELSY), 72), 0, FW_NORMAL, false,
                      false, false, DEFAULT_CHARSET, 0, "MS Shell Dlg");
    const HGDIOBJ previous = screen.SelectObject(font.GetHandle());
    constexpr std::wstring_view kLetters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    TEXTMETRICW metrics{};
    SIZE extent{};
    ::GetTextMetricsW(screen.GetHandle(), &metrics);
    ::GetTextExtentPoint32W(screen.GetHandle(), kLetters.data(), static_cast<int>(kLetters.size()), &extent);
    screen.SelectObject(previous);
    return {(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

// An edit 412 pixels wide with its browse button after it.
BrowseEdit BrowseAfterEdit(const char* filterName, const char* pattern, int editTop)
{
    return {filterName, pattern, {420, editTop, kSmallButtonWidth, 20}};
}

// The three tool rows have a browse button, the three environment rows are
// wider instead; the rows are 50 pixels apart.
std::vector<FieldRow<Settings::Compiler>> CompilerRows()
{
    using C = Settings::Compiler;
    struct Field {
        const char* caption;
        std::string C::*value;
        const char* filterName = nullptr;
        const char* pattern = nullptr;
    };
    const Field fields[] = {
        {"Makeコマンド", &C::MakeCommandPath, "Makeコマンド(NMAKE.EXE)", "nmake.exe"},
        {"コンパイラ", &C::CompilerPath, "コンパイラ(CL.EXE)", "cl.exe"},
        {"リソースコンパイラ", &C::ResourceCompilerPath, "リソースコンパイラ(RC.EXE)", "rc.exe"},
        {"環境変数 INCLUDE", &C::EnvironmentVariableInclude},
        {"環境変数 LIB", &C::EnvironmentVariableLib},
        {"環境変数 LIBPATH", &C::EnvironmentVariableLibpath},
    };
    std::vector<FieldRow<C>> rows;
    int top = 12;
    for (const Field& field : fields) {
        if (field.filterName != nullptr) {
            rows.push_back({field.caption, Place{4, top, 200, 16}, field.value,
                            BrowseAfterEdit(field.filterName, field.pattern, top + 18), {4, top + 18, 412, 20}});
        } else {
            rows.push_back({field.caption, Place{4, top, 200, 16}, field.value, Edit{}, {4, top + 18, 460, 20}});
        }
        top += 50;
    }
    return rows;
}

}  // namespace

// The search button below the rows, and under it the line that tells what
// was found, as wide as the rows: it may name a web site.
std::vector<FieldRow<Settings::Compiler>> CompilerPage::RowsOf(CompilerPage& page)
{
    std::vector<FieldRow<Settings::Compiler>> rows = CompilerRows();
    rows.push_back({"自動検出", {}, {}, Button{[&page] { page.DetectAgain(); }}, {4, 312, 72, 22}});
    rows.push_back({"", {}, {}, Control{&page.detectionLine_}, {4, 340, 462, 16}});
    return rows;
}

CompilerPage::CompilerPage(std::string title, Settings::Compiler& compiler, Platform platform,
                           ToolDetection& detection)
    : FieldsPage(std::move(title), compiler, RowsOf(*this)),
      compiler_(compiler),
      platform_(platform),
      detection_(detection)
{
    // The largest page; the others take its size. The controls are placed
    // in pixels: the page gets the dialog units that hold them.
    const SIZE units = SheetDialogBaseUnits();
    SetSize(::MulDiv(kPageWidth, 4, units.cx) + 1, ::MulDiv(kPageHeight, 8, units.cy) + 1);
}

bool CompilerPage::Created()
{
    FieldsPage::Created();
    detectionLine_.SetText(detection_.Describe());
    // The other page may have searched since this one was last shown.
    SetOnSetActive([this] { detectionLine_.SetText(detection_.Describe()); });
    return true;
}

// What the edits hold now is kept where nothing was found; the sheet's
// Cancel still undoes all of it.
void CompilerPage::DetectAgain()
{
    const DetectedTools& found = detection_.Detect();
    Store();
    FillDetected(compiler_, found.GetCompiler(platform_), DetectedFill::kAllFields);
    Load();
    detectionLine_.SetText(detection_.Describe());
}

CombinationPage::CombinationPage(Settings& settings)
    : FieldsPage("連携", settings,
                 {
                     {"エディタのパス", Place{4, 12, 100, 16}, &Settings::EditorPath,
                      BrowseAfterEdit("エディタ(*.EXE)", "*.exe", 30), {4, 30, 412, 20}},
                     {"エディタを開く際の引数", Place{4, 62, 400, 16}, &Settings::EditorArgument, Edit{},
                      {4, 80, 462, 20}},
                     {"( @@file@@：ファイル名    @@line@@：行番号 )", Place{4, 104, 400, 20}},
                 })
{
}

ViewPage::ViewPage(Settings& settings)
    : FieldsPage("表示", settings,
                 {
                     // Room for the whole caption in the program's font.
                     {"ツリーのファイルのアイコンに Nemvo Developer のアイコンを使用する。", {},
                      &Settings::TreeUseOriginalIcon, Check{}, {4, 12, 460, 20}},
                 })
{
}

OtherPage::OtherPage(Settings& settings)
    : FieldsPage("その他", settings,
                 {
                     {"拡張スクリプトのパス", Place{4, 12, 160, 16}, &Settings::ExtensionScriptPath,
                      BrowseAfterEdit("スクリプトファイル(*.*)", "*.*", 30), {4, 30, 412, 20}},
                 })
{
}

}  // namespace NemvoDeveloper
