#pragma once
// The one top-level window. It owns the application core (settings, open
// project, current structure), the settings script, the project history,
// the menus, the tool bars, the project tree and the output tabs; the build
// commands own the project script. Every user command enters here.

#include "build_commands.h"
#include "command_site.h"
#include "developer.h"
#include "element_arrangement.h"
#include "main_menu.h"
#include "main_tab.h"
#include "main_tool_bar.h"
#include "main_tree.h"
#include "project_settings_commands.h"
#include "rk_form.h"
#include "rk_splitter_panel.h"
#include "run_commands.h"
#include "script_host.h"
#include "shared_images.h"
#include "squirrel_vm.h"
#include "tree_context_menu.h"
#include "tree_tool_bar.h"
#include "window_state.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace NemvoDeveloper {

class TreeCommands;

class MainFrame : public RkForm, public ScriptHost, private CommandSite {
public:
    explicit MainFrame(const SharedImages& images);
    ~MainFrame() override;

    DWORD GetStyle() const override { return WS_OVERLAPPEDWINDOW; }
    DWORD GetExtendedStyle() const override { return 0; }
    bool Created() override;

    // ScriptHost and CommandSite
    Developer& GetDeveloper() override { return core_; }
    // ScriptHost
    OutputSink& GetOutputEdit(int index) override { return tab_.GetOutputEdit(index); }
    std::string AskUserInput(const std::string& prompt) override;

    WindowState& GetWindowState() { return windowState_; }

    // Loads the project and shows it; errors are shown and keep the project
    // that was open.
    void OpenProject(const std::string& path);
    // Runs the action and shows a project-file error as a box; false when
    // the action failed.
    bool GuardProjectFile(const std::function<void()>& action);
    // Runs a write of the settings file and shows its failure as a box; false
    // when it failed. The program goes on without what was not written.
    bool GuardSettingsFile(const std::function<void()>& write);

    void SetProjectCommandsEnabled(bool enabled);
    void RebuildAccelerators();
    void RebuildSettingsScript();
    // Reads the project history from the settings file and shows it.
    void LoadHistory();

private:
    // CommandSite
    void OnCommand(int command, std::function<void()> handler) override;
    void SetCommandEnabled(int command, bool enabled) override;
    ScriptHost& GetScriptHost() override { return *this; }
    RkPanel& GetWindow() override { return *this; }
    OutputChannel& GetOutput(int tab) override { return tab_.GetChannel(tab); }
    void ShowOutput(int tab) override { tab_.Select(tab); }
    OutputEdit& GetOutputBox(int tab) override { return tab_.GetOutputEdit(tab); }
    void ShowMessageCounts(std::optional<MessageCounts> counts) override { tab_.ShowMessageCounts(counts); }
    void SetJumpHandler(std::function<void(const std::string& file, int line)> handler) override
    {
        tab_.SetJumpHandler(handler);
    }
    const RkWindow& GetOutputPane() override { return tab_; }
    const Project::Element* GetSelectedElement() override;
    // An error box owned by this window.
    void ShowError(const std::string& text, const std::string& caption) override;
    void MarkModified() override { modified_ = true; }
    void ShowEditedProject() override;

    bool IsCommandEnabled(int command) const { return !disabledCommands_.contains(command); }
    // The save question; true when the caller may go on.
    bool AskSaveIfModified();
    // Shows a script error as a box; false when the body failed.
    bool GuardScript(const std::function<bool()>& body);
    void UpdateTitleAndIcons();
    void RebuildStructureMenu();
    void RebuildHistoryMenu();

    void CreateChildren();
    void LayOut(int width, int height);
    void RegisterCommands();
    void RegisterFileCommands();
    void RegisterProjectCommands();
    void RegisterToolCommands();
    void RegisterNotifications();
    void RegisterExternalProgramDropDown();
    void DropExternalProgramMenu();
    void ChooseStructure(int position);
    void ShowProject(LoadedProject loaded);
    void AddToHistory();
    void CreateNewProject();
    bool MayReplaceProjectFile(const std::string& path);
    void GuardCommand(const std::function<void()>& command);
    void SaveProject();
    void RemoveSelection();
    void OpenFolder(bool console);
    // The first steps of closing the window; false when the user keeps it.
    bool PrepareToClose();

    const SharedImages& images_;
    Developer core_;
    WindowState windowState_;
    bool modified_ = false;
    std::unique_ptr<SquirrelVM> settingsScript_;
    ProjectHistory history_;
    MainMenu menu_;
    MainToolBar toolBar_;
    RkVirticalSplitterPanel splitter_;
    RkPanel treePanel_;
    TreeToolBar treeToolBar_;
    MainTree tree_;
    TreeContextMenu treeContextMenu_;
    std::unique_ptr<TreeCommands> treeCommands_;
    MainTab tab_;
    BuildCommands buildCommands_{*this};
    std::set<int> disabledCommands_;
    // The project's own window icons, large and small, while it has them.
    std::pair<RkIcon, RkIcon> projectIcons_;
    RunCommands run_;
    ProjectSettingsCommands projectSettingsCommands_{*this, images_};
};

}  // namespace NemvoDeveloper
