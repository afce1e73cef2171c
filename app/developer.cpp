/*
 * Keeps the current structure choice and the paths derived from the project and that structure,
 * and writes the Makefile. CreateMakefile composes the text from the project, the current
 * structure, the compiler of its platform and the script's entries. It then refuses a file at the
 * Makefile path that it did not write, makes the object folders and the output folder, and writes
 * the text with CR LF line ends through an atomic write. Each failure along this path surfaces as
 * a MakeFileCreateException carrying a Japanese detail.
 */
#include "developer.h"

#include "exception.h"
#include "makefile.h"
#include "rk_exception.h"
#include "rk_os.h"
#include "rk_path.h"

#include <optional>

namespace NemvoDeveloper {

namespace {

// Shown when the project has no structure to build.
constexpr RkSourcePosition kNoStructure{"developer", 76};

// Text mode writes every LF as CR LF.
std::string WithCrLf(const std::string& text)
{
    std::string converted;
    // Reserves room for one CR per 16 bytes as a guess; the string still grows past it when
    // needed.
    converted.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') {
            converted += '\r';
        }
        converted += c;
    }
    return converted;
}

bool EnsureFolder(const std::string& folder)
{
    // A folder that already exists counts as success without any creation.
    return IsDirectory(folder) || RkOs::CreateDirectories(folder);
}

// A file at the Makefile's path that this program did not write is the
// user's own: the build stops rather than replace it. A folder there is left
// to the write, which reports it.
void RefuseForeignMakefile(const std::string& path)
{
    if (IsDirectory(path)) {
        return;
    }
    std::optional<std::string> existing;
    try {
        existing = RkOs::ReadFile(path);
    } catch (const RkOs::ReadFileException&) {
        throw MakeFileCreateException("ファイルを開けませんでした。\r\n" + path);
    }
    // Only text that is present and not recognised by IsOwnMakefile stops the build.
    if (existing && !IsOwnMakefile(*existing)) {
        throw MakeFileCreateException("このプログラムが作成したメイクファイルではないため、上書きしませんでした。"
                                      "\r\nファイル : " +
                                      path);
    }
}

void WriteMakefile(const std::string& path, const std::string& text)
{
    try {
        RkOs::WriteFileAtomically(path, WithCrLf(text));
    } catch (const RkOs::WriteFileException& e) {
        // A failure to create the file and a failure while writing it are told apart in the
        // message.
        if (e.GetStep() == RkOs::WriteFileException::Step::kCreate) {
            throw MakeFileCreateException("ファイルを開けませんでした。\r\n" + path);
        }
        throw MakeFileCreateException("ファイルの書き込みに失敗しました。\r\n" + path);
    }
}

}  // namespace

Project::Structure& Developer::GetCurrentStructure()
{
    // HasCurrentStructure may choose the first structure here, so the throw comes only when the
    // project has no structures.
    if (!HasCurrentStructure()) {
        throw InternalException(kNoStructure);
    }
    return *currentStructure_;
}

bool Developer::HasCurrentStructure()
{
    // The first structure is chosen lazily; once set, the pointer stays until ReplaceProject or a
    // Set call changes it.
    if (currentStructure_ == nullptr && !project_->GetStructures().empty()) {
        currentStructure_ = project_->GetStructures().front().get();
    }
    return currentStructure_ != nullptr;
}

void Developer::ReplaceProject(std::unique_ptr<Project> project)
{
    project_ = std::move(project);
    // The old pointer would point into the replaced project, so it is cleared; the next
    // HasCurrentStructure picks the new project's first structure.
    currentStructure_ = nullptr;
}

void Developer::SetCurrentStructureIndex(size_t index)
{
    // at throws std::out_of_range for an index past the list.
    currentStructure_ = project_->GetStructures().at(index).get();
}

Settings::Compiler& Developer::GetCurrentCompiler()
{
    return settings_.GetCompiler(GetCurrentStructure().Platform);
}

std::string Developer::GetProjectFilePath() const
{
    return project_->GetPath();
}

std::string Developer::GetProjectFolderPath() const
{
    return GetDirectoryPart(project_->GetPath());
}

std::string Developer::GetOutputFolderPath() const
{
    // Reads currentStructure_ directly without choosing one, so an earlier call must have set it.
    return project_->GetOutputFolderPath(*currentStructure_);
}

std::string Developer::GetOutputFilePath(const std::string& name) const
{
    // The parts are joined with a backslash: output folder "out" and name "Makefile" give
    // out\Makefile.
    return GetOutputFolderPath() + "\\" + name;
}

std::string Developer::GetMakefilePath() const
{
    return GetOutputFilePath("Makefile");
}

std::string Developer::GetTargetPath() const
{
    return GetOutputFilePath(currentStructure_->TargetName);
}

std::string Developer::GetQuotedFileList(const std::function<bool(const Project::File&)>& accept) const
{
    std::string list;
    for (const std::shared_ptr<Project::Element>& element : project_->GetFiles()) {
        // Every element of the file list is read as a File.
        const auto& file = static_cast<const Project::File&>(*element);
        if (accept(file)) {
            // The first accepted file gets no leading blank: a.c and b.c give "a.c" "b.c".
            list += (list.empty() ? "\"" : " \"") + file.GetStoredText() + "\"";
        }
    }
    return list;
}

void Developer::CreateMakefile(MakeCommandSource* script)
{
    const Settings::Compiler& compiler = GetCurrentCompiler();
    // Without a script, the composition gets an empty entry list.
    const MakefileText makefile = ComposeMakefile(*project_, GetCurrentStructure(), compiler,
                                                  script != nullptr ? script->GetMakeCommandEntries()
                                                                    : std::vector<MakeCommandEntry>());
    const std::string makefilePath = GetMakefilePath();
    // The check runs before any folder is made, so a refused build leaves the disk as it was.
    RefuseForeignMakefile(makefilePath);
    for (const std::string& folder : makefile.objectFolders) {
        if (!EnsureFolder(folder)) {
            throw MakeFileCreateException("ディレクトリの作成に失敗しました。\r\nディレクトリ : " + folder);
        }
    }
    // The Makefile's own folder is made after the object folders, and its failure message names
    // the file rather than the folder.
    if (!EnsureFolder(GetDirectoryPart(makefilePath))) {
        throw MakeFileCreateException("ディレクトリの作成に失敗しました。\r\nファイル : " + makefilePath);
    }
    WriteMakefile(makefilePath, makefile.text);
}

}  // namespace NemvoDeveloper
