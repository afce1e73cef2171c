/*
 * Fills the editor's argument template with the file and line, and puts the result into a start
 * description for the editor's path.
 */
#include "editor_command.h"

#include "rk_path.h"
#include "rk_text_template.h"

namespace NemvoDeveloper {

std::string MakeEditorArgument(const std::string& argumentTemplate, const std::string& file, int line,
                               const std::string& projectFolder)
{
    RkTextTemplate arguments;
    arguments.Parse(argumentTemplate);
    if (arguments.HasKey("file")) {
        // A relative file is joined to the project folder with a backslash before quoting; an
        // absolute one is passed on as it is.
        arguments.SetValue("file", QuoteSpaces(IsRelative(file) ? projectFolder + "\\" + file : file));
    }
    if (arguments.HasKey("line")) {
        arguments.SetValue("line", std::to_string(line));
    }
    // Keys absent from the template are never set, so a template without them renders unchanged.
    return arguments.Render();
}

RkProcess::CreateInfo MakeEditorCreateInfo(const std::string& editorPath, const std::string& argumentTemplate,
                                           const std::string& file, int line, const std::string& projectFolder)
{
    RkProcess::CreateInfo info(editorPath);
    info.arguments = MakeEditorArgument(argumentTemplate, file, line, projectFolder);
    return info;
}

}  // namespace NemvoDeveloper
