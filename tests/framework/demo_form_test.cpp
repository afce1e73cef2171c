// A small form built only from the framework: a panel with a button and an
// edit box; the button opens a modal dialog whose answer lands in the edit.
// The screenshots go to the build folder's artifacts for a person to check
// that the Japanese texts are drawn.

#include "rk_control.h"
#include "rk_dialog.h"
#include "rk_form.h"
#include "rk_gui_kit.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Commands of the form and controls of the dialog have ids of different
// ranges: what the dialog does not handle goes on to the form.
constexpr int kOpenButton = 2001;
constexpr int kNameEdit = 3001;
constexpr int kDialogEdit = 10001;

// A modal dialog that starts its edit with the text given at construction; OK copies the edit's
// text into name_ and ends with 1, Cancel ends with 0 and leaves name_ empty.
class NameDialog : public RkDialog {
public:
    explicit NameDialog(std::string initial) : initial_(std::move(initial)) {}
    const std::string& GetName() const { return name_; }

    // Runs once the dialog window exists: creates the children, registers handlers, then sizes and
    // places the dialog.
    bool Created() override
    {
        SetText("名前の入力");
        label_.Create(CreateParameter(this));
        label_.SetText("新しい名前を入力してください：");
        edit_.Create(CreateParameter(this, kDialogEdit));
        edit_.SetText(initial_);
        ok_.Create(CreateParameter(this, IDOK));
        ok_.SetText("ＯＫ");
        cancel_.Create(CreateParameter(this, IDCANCEL));
        cancel_.SetText("キャンセル");
        AddCommandHandler(IDOK, [this](int, HWND) {
            // name_ is copied before EndDialog, so GetName still holds the answer after ShowDialog
            // returns.
            name_ = edit_.GetText();
            EndDialog(1);
            return WMResult{WMResult::Handled, 0};
        });
        AddCommandHandler(IDCANCEL, [this](int, HWND) {
            EndDialog(0);
            return WMResult{WMResult::Handled, 0};
        });
        // The layout follows the width; at a width of 320 the edit is 300 wide, OK sits at 120 and
        // Cancel at 220.
        OnSize([this](UINT, int width, int) {
            label_.MoveWindow(10, 10, width - 20, 20);
            edit_.MoveWindow(10, 34, width - 20, 24);
            ok_.MoveWindow(width - 200, 70, 90, 26);
            cancel_.MoveWindow(width - 100, 70, 90, 26);
            return WMResult{WMResult::Handled, 0};
        });
        // The size handler is already registered, so the layout above applies to the client size
        // set here.
        SetClientSize(320, 106, false);
        OnSizing(FixedHeightSizing());
        for (RkWindow* control : std::initializer_list<RkWindow*>{&label_, &edit_, &ok_, &cancel_}) {
            control->Show();
        }
        // Focus goes to the edit so typed text lands there.
        edit_.SetFocus();
        CenterOnParent();
        return true;
    }

private:
    // Kept only until Created puts it into the edit.
    std::string initial_;
    std::string name_;
    RkStatic label_;
    RkEdit edit_;
    RkButton ok_;
    RkButton cancel_;
};

// A form whose panel holds a button and an edit; the button opens NameDialog with the edit's text
// and writes the answer back.
class DemoForm : public RkForm {
public:
    DemoForm() : panel_(true) {}

    bool Created() override
    {
        SetText("デモフォーム ― 日本語表示の確認");
        panel_.Create(CreateParameter(this));
        button_.Create(CreateParameter(&panel_, kOpenButton));
        button_.SetText("名前を変更...");
        edit_.Create(CreateParameter(&panel_, kNameEdit));
        edit_.SetText("表示テスト：漢字・ひらがな・カタカナ（ソース）");
        AddCommandHandler(kOpenButton, [this](int, HWND) {
            // The dialog lives on the stack for the duration of the modal call and starts with
            // whatever the edit holds now.
            NameDialog dialog(edit_.GetText());
            // Only a result of 1, from OK, replaces the edit's text; Cancel leaves it as it was.
            if (dialog.ShowDialog(this) == 1) {
                edit_.SetText(dialog.GetName());
            }
            return WMResult{WMResult::Handled, 0};
        });
        OnSize([this](UINT, int width, int height) {
            panel_.MoveWindow(0, 0, width, height);
            button_.MoveWindow(10, 10, 140, 28);
            // The edit stretches with the form: at a width of 420 it is 400 wide.
            edit_.MoveWindow(10, 48, width - 20, 24);
            return WMResult{WMResult::Handled, 0};
        });
        SetClientSize(420, 90, false);
        CenterOn(RkDesktop());
        panel_.Show();
        button_.Show();
        edit_.Show();
        return true;
    }

    RkEdit& Edit() { return edit_; }

private:
    RkPanel panel_;
    RkButton button_;
    RkEdit edit_;
};

TEST(DemoFormTest, ButtonOpensTheDialogWhoseAnswerLandsInTheEdit)
{
    DemoForm form;
    form.Create(RkWindow::CreateParameter());
    form.Show();
    RkGui::Pump();
    RkGui::Window window(form);
    // The first screenshot shows the form before the dialog opens.
    window.Capture().SavePng(RkGui::ArtifactPath("framework_demo_form.png"));

    std::string dialogEdit;
    // The watch fires for a window titled 名前の入力: it saves a screenshot, records the dialog's
    // starting text, types the new name and presses OK.
    RkGui::WindowWatch watch(RkGui::TitleIs("名前の入力"), [&](RkGui::Window dialog) {
        dialog.Capture().SavePng(RkGui::ArtifactPath("framework_demo_dialog.png"));
        RkGui::Window edit = dialog.Child(kDialogEdit);
        dialogEdit = edit.Text();
        edit.ReplaceText("新しい名前・ソース");
        dialog.Child(IDOK).Click();
    });
    // The watch is set up before this click so that it is in place when the dialog opens.
    window.Child(kOpenButton).Click();

    // Seen confirms the callback ran, so the checks below are not passing by accident.
    EXPECT_TRUE(watch.Seen());
    // The dialog must have started with the form's edit text.
    EXPECT_EQ(dialogEdit, "表示テスト：漢字・ひらがな・カタカナ（ソース）");
    EXPECT_EQ(form.Edit().GetText(), "新しい名前・ソース");
    // Both the wrapper and the real child window show the new name.
    EXPECT_EQ(window.Child(kNameEdit).Text(), "新しい名前・ソース");
}

}  // namespace

// The main window's arrangement, built from the framework: a tool bar, and a
// splitter between a tree and a tab control with pages.
#include "rk_splitter_panel.h"
#include "rk_tab.h"
#include "rk_tool_bar.h"
#include "rk_tree_view.h"

namespace {

// A top-level form with a tool bar above a splitter holding a project tree and a tab control whose
// three pages each show an output edit.
class ControlsDemo : public RkForm {
public:
    ControlsDemo() : splitter_(5, 80, 120) {}
    // Overridden so this form gets a plain overlapped window with no extended style.
    DWORD GetStyle() const override { return WS_OVERLAPPEDWINDOW; }
    DWORD GetExtendedStyle() const override { return 0; }

    bool Created() override
    {
        SetText("デモ ― ツールバー・分割パネル・タブ");
        toolBar_.Create(CreateParameter(this, 3001));
        toolBar_.AddStandardBitmap(IDB_STD_SMALL_COLOR);
        toolBar_.AddButton(2001, STD_FILENEW, "新規作成");
        toolBar_.AddButton(2002, STD_FILEOPEN, "開く");
        toolBar_.AddSeparator(8);
        toolBar_.AddButton(2017, STD_PROPERTIES, "ビルド");
        toolBar_.AutoSize();
        splitter_.Create(CreateParameter(this));
        tree_.Create(CreateParameter(&splitter_, 3000));
        const RkTreeItem project = tree_.Insert(tree_.GetRoot(), TVI_LAST, "サンプルプロジェクト", 0, 0, 0);
        const RkTreeItem sources = project.InsertChild("ソースファイル", 0, 0, 0);
        for (const char* name : {"main.cpp", "表示.cpp", "能力.h"}) {
            sources.InsertChild(name, 0, 0, 0);
        }
        project.InsertChild("リソース", 0, 0, 0);
        project.Expand();
        sources.Expand();
        tab_.Create(CreateParameter(&splitter_, 3002));
        for (const char* title : {"コンパイル結果", "実行ファイル出力", "外部プログラム出力"}) {
            const int index = tab_.GetPageCount();
            tab_.InsertPage(index, title);
            // Each page is a panel owned by the tab, and its output edit is owned by outputs_, so
            // the edit lives as long as the form.
            auto page = std::make_unique<RkPanel>(false);
            RkPanel* panel = page.get();
            tab_.AddPanel(index, std::move(page));
            auto output = std::make_unique<RkOutputEdit>();
            output->Create(CreateParameter(panel));
            output->SetText(std::string(title) + "：\r\nsrc\\表示.cpp(12): warning C4996: ソースの表示");
            // The panel's size handler keeps its edit covering the whole panel.
            panel->OnSize([edit = output.get()](UINT, int width, int height) {
                edit->MoveWindow(0, 0, width, height);
                return WMResult{WMResult::Handled, 0};
            });
            output->Show();
            outputs_.push_back(std::move(output));
        }
        // Connecting lets a tab picked by the user switch the visible page.
        tab_.ConnectTo(*this);
        splitter_.SetFirstPane(&tree_);
        splitter_.SetSecondPane(&tab_);
        splitter_.SetPosition(200);
        OnSize([this](UINT, int width, int height) {
            toolBar_.AutoSize();
            // The tool bar takes the top; the splitter fills the rest, so with a 360-pixel-high
            // client and a tool bar h high it sits at y = h with height 360 − h.
            const int top = toolBar_.GetHeight();
            splitter_.MoveWindow(0, top, width, height - top);
            return WMResult{WMResult::Handled, 0};
        });
        SetClientSize(640, 360, false);
        CenterOn(RkDesktop());
        for (RkWindow* w : std::initializer_list<RkWindow*>{&toolBar_, &splitter_, &tree_, &tab_}) {
            w->Show();
        }
        return true;
    }

    RkTab& Tab() { return tab_; }

private:
    RkFlatToolBar toolBar_;
    RkVirticalSplitterPanel splitter_;
    RkProjectTreeView tree_;
    RkTab tab_;
    std::vector<std::unique_ptr<RkOutputEdit>> outputs_;
};

TEST(DemoFormTest, ToolBarSplitterTreeAndTabsAreDrawn)
{
    ControlsDemo form;
    form.Create(RkWindow::CreateParameter());
    form.Show();
    RkGui::Pump();
    RkGui::Window window(form);
    // The tab is found by its id, 3002, and picked by caption.
    window.Child(3002).Pick("実行ファイル出力");
    EXPECT_EQ(form.Tab().GetSelectedIndex(), 1);
    EXPECT_TRUE(form.Tab().GetPanel(1).IsVisible());
    EXPECT_FALSE(form.Tab().GetPanel(0).IsVisible());
    window.Capture().SavePng(RkGui::ArtifactPath("framework_demo_controls.png"));
}

}  // namespace
