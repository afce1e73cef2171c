#pragma once
// The commands that edit project settings: those of the open project and
// those of the default project that new projects start from.

#include "command_site.h"
#include "shared_images.h"

namespace NemvoDeveloper {

class ProjectSettingsCommands {
public:
    ProjectSettingsCommands(CommandSite& site, const SharedImages& images) : site_(site), images_(images) {}

    void Register();

private:
    void EditDefaultProject();
    void EditProjectSettings();

    // Whether the action ran without a project-file error; one shows as a box.
    bool GuardProjectFile(const std::function<void()>& action);

    CommandSite& site_;
    const SharedImages& images_;
};

}  // namespace NemvoDeveloper
