#pragma once
// What a command module needs from the window it serves: the core, the
// output tabs, the tree's selection, error boxes, which commands are
// enabled and the project's modified mark. The main window is the site;
// a test can give a module a site of its own.

#include "developer.h"
#include "message_tally.h"
#include "project.h"
#include "script_host.h"

#include <functional>
#include <optional>
#include <string>

class RkPanel;
class RkWindow;

namespace NemvoDeveloper {

class OutputChannel;
class OutputEdit;

class CommandSite {
public:
    virtual ~CommandSite() = default;

    // Registers the handler of a command. It runs only while the command is
    // enabled, and what it throws ends in a box, not in the program's end.
    virtual void OnCommand(int command, std::function<void()> handler) = 0;
    // A disabled command ignores its menu item, its tool bar buttons and its
    // shortcut keys alike.
    virtual void SetCommandEnabled(int command, bool enabled) = 0;

    // Settings, the open project and its current structure.
    virtual Developer& GetDeveloper() = 0;
    // What scripts run against: the core, the output tabs, the user's input.
    virtual ScriptHost& GetScriptHost() = 0;
    // The window that owns the boxes and dialogs a command shows.
    virtual RkPanel& GetWindow() = 0;

    // The channel of an output tab (ScriptHost::kCompileResult and the
    // others), which runs what writes to it; ShowOutput brings the tab to
    // the front.
    virtual OutputChannel& GetOutput(int tab) = 0;
    virtual void ShowOutput(int tab) = 0;
    virtual OutputEdit& GetOutputBox(int tab) = 0;
    // The compile-result tab's caption: the counts of a build that has
    // ended, or none for the plain caption.
    virtual void ShowMessageCounts(std::optional<MessageCounts> counts) = 0;
    // What a double-click on a file and a line in any output tab opens.
    virtual void SetJumpHandler(std::function<void(const std::string& file, int line)> handler) = 0;
    // The pane of the output tabs, where the dialogs beside a run stand.
    virtual const RkWindow& GetOutputPane() = 0;

    // The element selected in the project tree; none without a selection.
    virtual const Project::Element* GetSelectedElement() = 0;

    virtual void ShowError(const std::string& text, const std::string& caption) = 0;
    // The project has changes that are not saved.
    virtual void MarkModified() = 0;
    // The project's name, icon or structures were edited: the window shows
    // them anew.
    virtual void ShowEditedProject() = 0;
};

}  // namespace NemvoDeveloper
