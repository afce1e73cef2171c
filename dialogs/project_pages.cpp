/*
 * Builds the row tables for the project settings pages. Each row binds a label and place to a
 * field, a control kind and a rectangle, sometimes with a check box field that gates it. The
 * helpers return lambdas that capture the site by reference and ask it each time they run, so they
 * see the project as it is at that moment. The tables must not outlive the site. StructurePages
 * gives six pages in tab order, and CommonPage gives the page of project-wide properties.
 */
#include "project_pages.h"

#include "include_path_toggle.h"
#include "rk_file_dialog.h"
#include "rk_folder_browser_dialog.h"
#include "rk_path.h"

namespace NemvoDeveloper {

namespace {

using namespace Rows;
using S = Project::Structure;

// The texts of the project's files of one kind, in the files' order.
template <typename Kind>
std::function<std::vector<std::string>()> FilesOf(const PageSite& site)
{
    // Evaluated when the choice is filled, not when the table is built. A file counts when its
    // dynamic type is Kind or derives from it.
    return [&site] {
        std::vector<std::string> texts;
        for (const auto& file : site.GetProjectFiles()) {
            if (dynamic_cast<const Kind*>(file.get()) != nullptr) {
                texts.push_back(file->GetText());
            }
        }
        return texts;
    };
}

// The folder is read on each call, so it tracks the dialog's project.
std::function<std::string()> ProjectFolder(const PageSite& site)
{
    return [&site] { return site.GetProjectFolder(); };
}

PathChooser IncludeFolderChooser(const PageSite& site)
{
    return [&site](RkWindow& owner, const std::string& entry) -> std::optional<std::string> {
        RkFolderBrowserDialog browser;
        browser.SetTitle("インクルードパスを選択してください。");
        // The browser only knows absolute folders.
        const std::string folder = site.GetProjectFolder();
        // A relative entry is made absolute against the project folder. An empty or absolute entry
        // is passed unchanged.
        browser.SetFolder(!entry.empty() && IsRelative(entry) ? ToggleRelativePath(entry, folder) : entry);
        if (!browser.Show(&owner)) {
            return std::nullopt;
        }
        // The answer is the browser's absolute folder, and a cancel gives nullopt.
        return browser.GetFolder();
    };
}

std::optional<std::string> ChooseLibrary(RkWindow& owner, const std::string& entry)
{
    // Built with the dialog's default buffer size. The chosen path is returned as the dialog
    // answers it.
    RkOpenFileDialog dialog;
    dialog.AddFilter("ライブラリファイル(*.lib)", {"*.lib"});
    dialog.SetFileName(entry);
    if (!dialog.Show(&owner)) {
        return std::nullopt;
    }
    return dialog.GetFileName();
}

}  // namespace

std::vector<PageTable<S>> StructurePages(const PageSite& site)
{
    // Each label sits 4 below its control's top and is 16 high, so it is centred on a 20-high
    // edit. For example, the output directory label spans y 64 to 80 beside an edit at y 60. A
    // trailing field pointer ties a row's enabling to that check box.
    return {
        {"アプリケーション",
         {
             {"プラットフォーム", Place{4, 8, 128, 16}, Enumeration<&S::Platform>(), Choice{}, {136, 4, 84, 70}},
             {"ターゲット種類", Place{4, 36, 128, 16}, Enumeration<&S::TargetKind>(), Choice{}, {136, 32, 188, 70}},
             {"出力ディレクトリ名", Place{4, 64, 128, 16}, &S::OutputDirectoryName, Edit{}, {136, 60, W - 148, 20}},
             {"出力ファイル名", Place{4, 92, 128, 16}, &S::TargetName, Edit{}, {136, 88, W - 148, 20}},
             {"実行時引数", Place{4, 130, 128, 16}, &S::TargetArgument, Edit{}, {136, 126, W - 148, 20}},
             {"実行時作業フォルダ", Place{4, 158, 128, 16}, &S::TargetCurrentDirectory, Edit{}, {136, 154, W - 148, 20}},
             {"実行結果をタブに出力する。", {}, &S::TargetUseOutputEdit, Check{}, {8, 182, 200, 20}},
             // The input dialog only serves a target whose output goes to the tab.
             {"標準入力ダイアログを使用する。", {}, &S::TargetUseInputDialog, Check{}, {8, 206, 200, 20},
              &S::TargetUseOutputEdit},
             {"使用可能変数一覧ダイアログの表示", {}, {}, Button{[&site] { site.ShowVariables(); }}, {8, 238, 200, 28}},
             {"※実行時引数と実行時作業フォルダでは変数が使用できます。", Place{220, 248, 340, 16}},
         }},
        {"コンパイル1",
         {
             {"最適化", Place{4, 8, 250, 16}, Enumeration<&S::OptimizeKind>(), Choice{}, {4, 24, 250, 100}},
             {"使用するランタイムライブラリ", Place{4, 60, 250, 16}, Enumeration<&S::RuntimeLibrary>(), Choice{},
              {4, 76, 250, 80}},
             {"C++ の例外を有効にする。 (/EHsc)", {}, &S::UseException, Check{}, {4, 112, 250, 20}},
             // The right column leaves its check boxes room for their whole texts.
             {"プリコンパイル済みヘッダーを使用する。(/Yu)", {}, &S::UsePrecompiledHeader, Check{},
              {W - 316, 4, 312, 20}},
             // The project's sources and headers are offered; any text may be typed.
             {"作成用ソースファイル", Place{W - 316, 28, 250, 16}, &S::PrecompiledHeaderSource,
              EditableChoice{FilesOf<Project::SourceFile>(site)}, {W - 316, 44, 250, 240}, &S::UsePrecompiledHeader},
             {"対象ヘッダファイル(/Yc)", Place{W - 316, 78, 250, 16}, &S::PrecompiledHeaderHeader,
              EditableChoice{FilesOf<Project::HeaderFile>(site)}, {W - 316, 94, 250, 240}, &S::UsePrecompiledHeader},
             {"対象ヘッダファイルを強制インクルードする。(/FI)", {}, &S::PrecompiledHeaderForceInclude, Check{},
              {W - 316, 128, 312, 20}, &S::UsePrecompiledHeader},
         }},
        {"コンパイル2",
         {
             {"インクルードパス(/I)", Place{4, 8, 128, 16}, &S::IncludePath,
              PathList{IncludeFolderChooser(site), ProjectFolder(site)}, {4, 28, W - 72, 150}},
             {"コンパイル条件(/D)", Place{4, 186, 128, 16}, &S::Define, TextList{}, {4, 206, W - 172, 128}},
         }},
        {"警告",
         {
             {"警告レベル(/Wn)", Place{4, 8, 98, 16}, &S::WarningLevel,
              Choice{{"レベル0", "レベル1", "レベル2", "レベル3", "レベル4", "すべて表示"}}, {104, 4, 108, 96}},
             {"非表示にする警告番号(/wd)", Place{4, 32, 180, 16}, &S::NoWarning, NumberList{}, {4, 48, 128, 280}},
             {"警告をエラーとして扱う (/WX)", {}, &S::ErrorIfWarning, Check{}, {260, 12, 200, 20}},
         }},
        {"リンク",
         {
             {"ライブラリファイルの指定", Place{4, 8, 200, 16}, &S::LibraryPath,
              PathList{ChooseLibrary, ProjectFolder(site)}, {4, 28, W - 72, 300}},
         }},
        {"その他",
         {
             {"著作権メッセージを表示しない (/nologo)", {}, &S::NoLogo, Check{}, {4, 8, 256, 16}},
             {"その他オプション", Place{4, 38, 128, 16}, &S::CompilerOtherOption, Edit{}, {4, 56, W - 12, 20}},
             {"リソースコンパイラ用オプション", Place{4, 88, 240, 16}, &S::ResourceCompilerOption, Edit{},
              {4, 106, W - 12, 20}},
             // The dialog answers an absolute path: kept relative to the
             // project where a relative path exists.
             {"拡張スクリプトのパス", Place{4, 138, 160, 16}, &S::ExtensionScriptPath,
              BrowseEdit{"スクリプトファイル(*.*)", "*.*", {W - 46, 156, 42, 20},
                         [&site](const std::string& path) {
                             // The project folder is read when the browse finishes, not when the
                             // table is built.
                             return ToggleRelativePath(path, site.GetProjectFolder());
                         }},
              {4, 156, W - 54, 20}},
         }},
    };
}

PageTable<Project::Properties> CommonPage(const PageSite& site)
{
    using P = Project::Properties;
    // The icon row shows the file that the stored path names, and it passes a newly chosen file
    // through MakeStoredPath before storing it.
    const auto absolute = [&site](const std::string& path) { return site.GetAbsolutePath(path); };
    // Kept relative to the project folder where it can be.
    const auto stored = [&site](const std::string& path) { return site.MakeStoredPath(path); };
    // The icon row binds both the file path and the icon index, and it is gated on UseIcon.
    return {"共通",
            {
                {"※ここの設定はプロジェクト構成によらず共通で設定されます。", Place{4, 8, W - 8, 16}},
                {"タイトルバーに指定したアイコンを使用する。", {}, &P::UseIcon, Check{}, {8, 28, 300, 16}},
                {"アイコン変更...", {}, {&P::IconFilePath, &P::IconFileIndex}, IconFile{absolute, stored},
                 {68, 68, 100, 20}, &P::UseIcon},
            }};
}

}  // namespace NemvoDeveloper
