#pragma once
// Opening a file at a line in the user's editor: the settings name the
// editor and its arguments, a template in which "@@file@@" stands for the
// file and "@@line@@" for the line.

#include "rk_process.h"

#include <string>

namespace NemvoDeveloper {

// The editor's arguments for the file (relative ones are taken from the
// project folder, quoted when they hold a blank) and the line. An argument
// without the keys stays as it is.
std::string MakeEditorArgument(const std::string& argumentTemplate, const std::string& file, int line,
                               const std::string& projectFolder);

// How the editor is started: shown normally, in our own working folder,
// without redirection.
RkProcess::CreateInfo MakeEditorCreateInfo(const std::string& editorPath, const std::string& argumentTemplate,
                                           const std::string& file, int line, const std::string& projectFolder);

}  // namespace NemvoDeveloper
