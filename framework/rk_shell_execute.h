#pragma once
// Asking the shell to open a file or folder, or to start a program, the way
// Explorer would.

#include "rk_window.h"

#include <string_view>

// ShellExecute; the verb may be empty for the file's default action. True
// when the shell accepted the request (an answer above 32).
bool RkShellExecute(const RkWindow* owner, std::string_view verb, std::string_view file, std::string_view parameters,
                    std::string_view directory, int showCommand);
