#pragma once
// The program from start to end: the platform, the shared images, the main
// window, the settings, the scripts, the history, the project to open, the
// message loop, and the two top-level guards.

#include <string>

namespace NemvoDeveloper {

// The arguments the process received, without the program's name. Returns
// the process's exit code.
int RunApplication(const std::string& arguments);

}  // namespace NemvoDeveloper
