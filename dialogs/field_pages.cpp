#include "field_pages.h"

#include "child_control.h"
#include "rk_device_context.h"
#include "rk_font.h"

namespace NemvoDeveloper {

namespace {

// The room the pages' controls need, in client pixels: the widest rows end
// at 466, the lowest at 356 (the compiler pages' search line).
constexpr int kPageWidth = 472;
constexpr int kPageHeight = 362;

// The compiler pages' search button below the rows, and under it the line
// that tells what was found, as wide as the rows: it may name a web site.
constexpr ControlBox kDetectButton{4, 312, 72, 22};
constexpr ControlBox kDetectionLine{4, 340, 462, 16};
constexpr int kDetectButtonId = 10016;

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

void Place(RkWindow& control, const ControlBox& box)
{
    control.MoveWindow(box.x, box.y, box.width, box.height);
}

// The three tool rows have a browse button, the three environment rows are
// wider instead; the rows are 50 pixels apart.
std::vector<TextFieldsPage::Row> CompilerRows(Settings::Compiler& compiler)
{
    using Browse = TextFieldsPage::Browse;
    struct Field {
        const char* caption;
        std::string* value;
        std::optional<Browse> browse;
    };
    const Field fields[] = {
        {"Makeコマンド", &compiler.MakeCommandPath, Browse{10001, "Makeコマンド(NMAKE.EXE)", "nmake.exe"}},
        {"コンパイラ", &compiler.CompilerPath, Browse{10002, "コンパイラ(CL.EXE)", "cl.exe"}},
        {"リソースコンパイラ", &compiler.ResourceCompilerPath, Browse{10003, "リソースコンパイラ(RC.EXE)", "rc.exe"}},
        {"環境変数 INCLUDE", &compiler.EnvironmentVariableInclude, std::nullopt},
        {"環境変数 LIB", &compiler.EnvironmentVariableLib, std::nullopt},
        {"環境変数 LIBPATH", &compiler.EnvironmentVariableLibpath, std::nullopt},
    };
    std::vector<TextFieldsPage::Row> rows;
    int top = 12;
    for (const Field& field : fields) {
        const int editWidth = field.browse ? 412 : 460;
        rows.push_back({field.caption, {4, top, 200, 16}, field.value, {4, top + 18, editWidth, 20}, field.browse});
        top += 50;
    }
    return rows;
}

}  // namespace

TextFieldsPage::TextFieldsPage(std::string title, std::vector<Row> rows)
    : SettingsPage(std::move(title)), rows_(std::move(rows))
{
}

bool TextFieldsPage::Created()
{
    for (const Row& row : rows_) {
        auto& controls = *controls_.emplace_back(std::make_unique<Controls>());
        CreateChild(*this, controls.label, 0, row.caption);
        Place(controls.label, row.label);
        if (row.value == nullptr) {
            continue;
        }
        CreateChild(*this, controls.edit);
        Place(controls.edit, row.edit);
        if (row.browse) {
            controls.browse = std::make_unique<BrowseButton>(row.browse->filterName, row.browse->pattern);
            controls.browse->Create(*this, row.browse->id, controls.edit);
            Place(*controls.browse, {row.edit.x + row.edit.width + 4, row.edit.y, BrowseButton::kWidth, 20});
        }
    }
    Load();
    return true;
}

void TextFieldsPage::Load()
{
    for (size_t i = 0; i < rows_.size() && i < controls_.size(); ++i) {
        if (rows_[i].value != nullptr) {
            controls_[i]->edit.SetText(*rows_[i].value);
        }
    }
}

void TextFieldsPage::Store()
{
    for (size_t i = 0; i < rows_.size() && i < controls_.size(); ++i) {
        if (rows_[i].value != nullptr) {
            *rows_[i].value = controls_[i]->edit.GetText();
        }
    }
}

CompilerPage::CompilerPage(std::string title, Settings::Compiler& compiler, Platform platform,
                           ToolDetection& detection)
    : TextFieldsPage(std::move(title), CompilerRows(compiler)),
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
    TextFieldsPage::Created();
    CreateChild(*this, detectButton_, kDetectButtonId, "自動検出");
    Place(detectButton_, kDetectButton);
    CreateChild(*this, detectionLine_, 0, detection_.Describe());
    Place(detectionLine_, kDetectionLine);
    AddCommandHandler(kDetectButtonId, [this](int code, HWND) {
        if (code == BN_CLICKED) {
            DetectAgain();
        }
        return Handled();
    });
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
    : TextFieldsPage("連携", {
                                 {"エディタのパス", {4, 12, 100, 16}, &settings.EditorPath, {4, 30, 412, 20},
                                  Browse{10004, "エディタ(*.EXE)", "*.exe"}},
                                 {"エディタを開く際の引数", {4, 62, 400, 16}, &settings.EditorArgument, {4, 80, 462, 20}},
                                 {"( @@file@@：ファイル名    @@line@@：行番号 )", {4, 104, 400, 20}},
                             })
{
}

OtherPage::OtherPage(Settings& settings)
    : TextFieldsPage("その他", {
                                   {"拡張スクリプトのパス", {4, 12, 160, 16}, &settings.ExtensionScriptPath, {4, 30, 412, 20},
                                    Browse{10015, "スクリプトファイル(*.*)", "*.*"}},
                               })
{
}

bool ViewPage::Created()
{
    CreateChild(*this, originalIcon_, 0, "ツリーのファイルのアイコンに Nemvo Developer のアイコンを使用する。");
    // Room for the whole caption in the program's font.
    originalIcon_.MoveWindow(4, 12, 460, 20);
    originalIcon_.SetChecked(settings_.TreeUseOriginalIcon);
    return true;
}

void ViewPage::Store()
{
    settings_.TreeUseOriginalIcon = originalIcon_.IsChecked();
}

}  // namespace NemvoDeveloper
