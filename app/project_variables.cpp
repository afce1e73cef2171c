/*
 * Replaces @@name@@ variables in texts the user configures with values taken from the developer's
 * project, from the file set by SetFile and from the user's input. Translate parses the text as a
 * template. It then walks the fixed project names, then "file" when SetFile was called, then
 * "user_input", and fills only the keys the text contains. Compute produces each value the first
 * time it is needed, and cache_ keeps it. Later texts translated by the same object reuse the
 * value, so the user-input callback runs at most once per object.
 */
#include "project_variables.h"

#include "developer.h"
#include "rk_path.h"
#include "rk_text_template.h"

namespace NemvoDeveloper {

namespace {

// Tests the dynamic type, so a file type derived from HeaderFile also counts as a header.
bool IsHeader(const Project::File& file)
{
    return dynamic_cast<const Project::HeaderFile*>(&file) != nullptr;
}

bool IsSource(const Project::File& file)
{
    return dynamic_cast<const Project::SourceFile*>(&file) != nullptr;
}

// The variables computed from the project, in translation order.
const char* const kProjectVariableNames[] = {
    "project_name",       "project_folder_path", "project_folder_name", "target_path",
    "output_folder_path", "output_folder_name",  "all_files",           "header_files",
    "source_files",       "header_source_files",
};

}  // namespace

const std::vector<ProjectVariables::Variable>& ProjectVariables::GetVariables()
{
    // Built once on first call. These names carry the @@ delimiters, while Translate hands the
    // template the bare names from kProjectVariableNames.
    static const std::vector<Variable> variables = {
        {"@@user_input@@", "実行時にダイアログが一度だけ開き入力された値に置換されます。"},
        {"@@file@@", "タイプが個別ファイルオープン時のみ有効。指定されたファイルパス。"},
        {"@@project_name@@", "プロジェクト名"},
        {"@@project_folder_path@@", "プロジェクトフォルダのパス"},
        {"@@project_folder_name@@", "プロジェクトフォルダの名前"},
        {"@@target_path@@", "出力ファイルのパス"},
        {"@@output_folder_path@@", "出力フォルダのパス"},
        {"@@output_folder_name@@", "出力フォルダの名前"},
        {"@@all_files@@", "プロジェクトに登録されている全ファイルの羅列"},
        {"@@header_files@@", "プロジェクトに登録されているヘッダファイルの羅列"},
        {"@@source_files@@", "プロジェクトに登録されているソースファイルの羅列"},
        {"@@header_source_files@@", "プロジェクトに登録されているヘッダファイルとソースファイルの羅列"},
    };
    return variables;
}

void ProjectVariables::SetFile(const std::string& path)
{
    hasFile_ = true;
    file_ = path;
}

std::string ProjectVariables::Translate(const std::string& text)
{
    RkTextTemplate document;
    document.Parse(text);
    std::vector<std::string> names(std::begin(kProjectVariableNames), std::end(kProjectVariableNames));
    if (hasFile_) {
        names.push_back("file");
    }
    // user_input is pushed last, so the prompt comes only after every other variable in the text
    // has been computed.
    names.push_back("user_input");
    for (const std::string& name : names) {
        // Skipping keys the text lacks keeps Compute, and so the user prompt, from running for
        // variables that are never shown.
        if (!document.HasKey(name)) {
            continue;
        }
        auto cached = cache_.find(name);
        // cache_ lives as long as this object, so a value computed for one text is reused
        // unchanged for every later text.
        if (cached == cache_.end()) {
            cached = cache_.emplace(name, Compute(name)).first;
        }
        document.SetValue(name, cached->second);
    }
    return document.Render();
}

std::string ProjectVariables::Compute(const std::string& name)
{
    // The constructor sets developer_ from a reference, and the Developer must outlive this
    // object.
    Developer& d = *developer_;
    if (name == "project_name") {
        return d.GetProject().GetName();
    }
    if (name == "project_folder_path") {
        return d.GetProjectFolderPath();
    }
    if (name == "project_folder_name") {
        return GetFileName(d.GetProjectFolderPath());
    }
    if (name == "target_path") {
        return d.GetTargetPath();
    }
    if (name == "output_folder_path") {
        return d.GetOutputFolderPath();
    }
    if (name == "output_folder_name") {
        return GetFileName(d.GetOutputFolderPath());
    }
    if (name == "all_files") {
        // The four lists differ only in the predicate given to GetQuotedFileList. all_files
        // accepts every file.
        return d.GetQuotedFileList([](const Project::File&) { return true; });
    }
    if (name == "header_files") {
        return d.GetQuotedFileList(IsHeader);
    }
    if (name == "source_files") {
        return d.GetQuotedFileList(IsSource);
    }
    if (name == "header_source_files") {
        return d.GetQuotedFileList([](const Project::File& file) { return IsHeader(file) || IsSource(file); });
    }
    if (name == "file") {
        return file_;
    }
    // Every name not matched above falls through to here, and user_input is the one name the list
    // sends. With no callback set the value is an empty string, which is cached like any other
    // value.
    return userInput_ ? userInput_() : std::string();
}

}  // namespace NemvoDeveloper
