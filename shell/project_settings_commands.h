#pragma once
// The commands that edit project settings: those of the open project and
// those of the default project that new projects start from.

namespace NemvoDeveloper {

class MainFrame;

class ProjectSettingsCommands {
public:
    explicit ProjectSettingsCommands(MainFrame& frame) : frame_(frame) {}

    void Register();

private:
    void EditDefaultProject();
    void EditProjectSettings();

    MainFrame& frame_;
};

}  // namespace NemvoDeveloper
