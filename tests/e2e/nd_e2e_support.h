#pragma once
// What the end-to-end tests of NemvoDeveloper.exe share: the example project
// as session files, the main window, its controls and its menus.

#include "command_ids.h"
#include "icon_ids.h"
#include "rk_driver.h"

#include <string>
#include <utility>
#include <vector>

namespace NdE2e {

// The program's own ids: commands, child windows and icon resources.
using namespace NemvoDeveloper::CommandId;

using Files = std::vector<std::pair<std::string, std::string>>;

// The files of examples/hello, under the given folder of the session.
Files ExampleProject(const std::string& folder = "hello");

RkDriver::Match MainWindowMatch();

// A session of the program with the given settings file contents (none: the
// first start), the example project in "hello" and the arguments.
RkDriver::SessionOptions Options(std::optional<std::string> settings, std::string arguments = {});

// The main window's parts.
RkDriver::TreeView Tree(const RkDriver::Window& main);
RkDriver::Toolbar MainToolBar(const RkDriver::Window& main);
RkDriver::Window StructureSelector(const RkDriver::Window& main);
RkDriver::Window TreePane(const RkDriver::Window& main);

// The main window once the example project is open in it.
RkDriver::Window OpenHello(RkDriver::Session& session);

// Returns once every key pressed before has been handled, also a key that
// should do nothing: input goes in order, and the menu bar answers Alt only
// after the keys before it.
void WaitForEarlierKeys(const RkDriver::Window& main);

// The rows (name, description) of the variables list in its order; the file
// variable is listed only for external programs.
std::vector<std::vector<std::string>> VariableRows(bool withFile);

// The labels of the tree, one line per item, indented by depth.
std::string DescribeTree(const RkDriver::Window& main);

// The settings file's value of a key, or empty.
std::string IniValue(const std::string& contents, const std::string& section, const std::string& key);

// Waits for the box with the caption, checks how its text begins, presses
// OK and waits until it has gone.
void ExpectBox(const RkDriver::Session& session, const std::string& caption, const std::string& messageStart);

// Adds a folder "名称未設定" under the example project's root and waits for it.
void AddFolder(const RkDriver::Window& main);

}  // namespace NdE2e
