// The project file: an INI file with section Project (name, icon and the
// element tree flattened into numbered entries) and one section per
// structure.

#include "exception.h"
#include "project.h"
#include "rk_ini_file.h"
#include "rk_path.h"
#include "rk_string.h"

#include <algorithm>
#include <unordered_set>

namespace NemvoDeveloper {

namespace {

constexpr const char* kModule = "project";
constexpr char kElementKey[] = "Element";
constexpr char kStructureSection[] = "Structure";

struct ElementEntry {
    std::string text;
    bool isDirectory;
    size_t parent;  // 0: the root; n: the entry Element n
};

std::unordered_set<std::string> KeyNamesOf(const RkIniFile::Section& section)
{
    const std::vector<std::string> names = section.GetKeyNames();
    return std::unordered_set<std::string>(names.begin(), names.end());
}

// Reads and checks every element entry before anything is changed, so that
// a malformed file leaves the open project as it was.
std::vector<ElementEntry> ReadElementEntries(const RkIniFile::Section& section, const std::string& path)
{
    const std::unordered_set<std::string> keys = KeyNamesOf(section);
    std::vector<ElementEntry> entries;
    for (size_t n = 1;; ++n) {
        const std::string key = kElementKey + std::to_string(n);
        if (!keys.contains(key)) {
            return entries;
        }
        const std::string value = section.GetString(key, "");
        const size_t firstTab = value.find('\t');
        const size_t secondTab = firstTab == std::string::npos ? firstTab : value.find('\t', firstTab + 1);
        int kind = 0;
        int parent = 0;
        const bool wellFormed = !value.empty() && secondTab != std::string::npos &&
                                ToInt(value.substr(firstTab + 1, secondTab - firstTab - 1), kind, 10) &&
                                ToInt(value.substr(secondTab + 1), parent, 10);
        const auto parentNumber = static_cast<unsigned>(parent);
        if (!wellFormed || parentNumber > entries.size() ||
            (parentNumber != 0 && !entries[parentNumber - 1].isDirectory)) {
            throw ProjectFileFormatException(path, key);
        }
        entries.push_back(ElementEntry{value.substr(0, firstTab), kind == 0, parentNumber});
    }
}

std::vector<std::string> ReadStringList(const RkIniFile::Section& section,
                                        const std::unordered_set<std::string>& keys, const std::string& name)
{
    std::vector<std::string> items;
    for (size_t i = 0; keys.contains(name + std::to_string(i)); ++i) {
        items.push_back(section.GetString(name + std::to_string(i), ""));
    }
    return items;
}

std::vector<int> ReadIntList(const RkIniFile::Section& section, const std::unordered_set<std::string>& keys,
                             const std::string& name)
{
    std::vector<int> items;
    for (size_t i = 0; keys.contains(name + std::to_string(i)); ++i) {
        const int item = section.GetInt(name + std::to_string(i), -1);
        if (item != -1) {
            items.push_back(item);
        }
    }
    return items;
}

template <typename E>
E ReadEnumeration(const RkIniFile::Section& section, const std::string& key, E defaultValue)
{
    return FromStoredName<E>(section.GetString(key, "")).value_or(defaultValue);
}

Project::Structure ReadStructure(const RkIniFile::Section& section, size_t number)
{
    const std::unordered_set<std::string> keys = KeyNamesOf(section);
    Project::Structure s;
    s.Name = section.GetString("Name", "構成" + std::to_string(number));
    s.Platform = ReadEnumeration(section, "Platform", Platform::X86);
    s.TargetKind = ReadEnumeration(section, "TargetKind", Project::TargetKind::Windows);
    s.OutputDirectoryName = section.GetString("OutputDirectoryName", "");
    s.TargetName = section.GetString("TargetName", "");
    s.TargetArgument = section.GetString("TargetArgument", "");
    s.TargetCurrentDirectory = section.GetString("TargetCurrentDirectory", "");
    s.TargetUseOutputEdit = section.GetBool("TargetUseOutputEdit", false);
    s.TargetUseInputDialog = section.GetBool("TargetUseInputDialog", false);
    s.OptimizeKind = ReadEnumeration(section, "OptimizeKind", Project::OptimizeKind::NoSpecify);
    s.RuntimeLibrary = ReadEnumeration(section, "RuntimeLibrary", Project::RuntimeLibrary::Static);
    s.UseException = section.GetBool("UseException", true);
    s.UsePrecompiledHeader = section.GetBool("UsePrecompiledHeader", false);
    s.PrecompiledHeaderSource = section.GetString("PrecompiledHeaderSource", "");
    s.PrecompiledHeaderHeader = section.GetString("PrecompiledHeaderHeader", "");
    s.PrecompiledHeaderForceInclude = section.GetBool("PrecompiledHeaderForceInclude", true);
    s.IncludePath = ReadStringList(section, keys, "IncludePath");
    s.Define = ReadStringList(section, keys, "Define");
    s.WarningLevel = section.GetInt("WarningLevel", 0);
    s.NoWarning = ReadIntList(section, keys, "NoWarning");
    s.ErrorIfWarning = section.GetBool("ErrorIfWarning", false);
    s.LibraryPath = ReadStringList(section, keys, "LibraryPath");
    s.NoLogo = section.GetBool("NoLogo", true);
    s.CompilerOtherOption = section.GetString("CompilerOtherOption", "");
    s.ResourceCompilerOption = section.GetString("ResourceCompilerOption", "");
    s.ExtensionScriptPath = section.GetString("ExtensionScriptPath", "");
    return s;
}

Project::StructureList ReadStructures(const RkIniFile& file)
{
    std::unordered_set<std::string> sections;
    for (const RkIniFile::Section& section : file.GetSections()) {
        sections.insert(section.GetName());
    }
    Project::StructureList structures;
    for (size_t n = 0; sections.contains(kStructureSection + std::to_string(n)); ++n) {
        structures.push_back(std::make_shared<Project::Structure>(
            ReadStructure(file.GetSection(kStructureSection + std::to_string(n)), n)));
    }
    if (structures.empty()) {
        for (const char* name : {"Debug", "Release"}) {
            structures.push_back(std::make_shared<Project::Structure>());
            structures.back()->Name = name;
        }
    }
    return structures;
}

template <typename T, typename Write>
void WriteList(const std::vector<T>& items, const std::string& name, Write write)
{
    for (size_t i = 0; i < items.size(); ++i) {
        write(name + std::to_string(i), items[i]);
    }
}

void WriteStructure(RkIniFile::Section section, const Project::Structure& s)
{
    const auto string = [&section](const std::string& key, const std::string& value) {
        section.SetString(key, value);
    };
    const auto integer = [&section](const std::string& key, int value) { section.SetInt(key, value); };
    section.SetString("Name", s.Name);
    section.SetString("Platform", ToStoredName(s.Platform));
    section.SetString("TargetKind", ToStoredName(s.TargetKind));
    section.SetString("OutputDirectoryName", s.OutputDirectoryName);
    section.SetString("TargetName", s.TargetName);
    section.SetString("TargetArgument", s.TargetArgument);
    section.SetString("TargetCurrentDirectory", s.TargetCurrentDirectory);
    section.SetBool("TargetUseOutputEdit", s.TargetUseOutputEdit);
    section.SetBool("TargetUseInputDialog", s.TargetUseInputDialog);
    section.SetString("OptimizeKind", ToStoredName(s.OptimizeKind));
    section.SetString("RuntimeLibrary", ToStoredName(s.RuntimeLibrary));
    section.SetBool("UseException", s.UseException);
    section.SetBool("UsePrecompiledHeader", s.UsePrecompiledHeader);
    section.SetString("PrecompiledHeaderSource", s.PrecompiledHeaderSource);
    section.SetString("PrecompiledHeaderHeader", s.PrecompiledHeaderHeader);
    section.SetBool("PrecompiledHeaderForceInclude", s.PrecompiledHeaderForceInclude);
    WriteList(s.IncludePath, "IncludePath", string);
    WriteList(s.Define, "Define", string);
    section.SetInt("WarningLevel", s.WarningLevel);
    WriteList(s.NoWarning, "NoWarning", integer);
    section.SetBool("ErrorIfWarning", s.ErrorIfWarning);
    WriteList(s.LibraryPath, "LibraryPath", string);
    section.SetBool("NoLogo", s.NoLogo);
    section.SetString("CompilerOtherOption", s.CompilerOtherOption);
    section.SetString("ResourceCompilerOption", s.ResourceCompilerOption);
    section.SetString("ExtensionScriptPath", s.ExtensionScriptPath);
}

void WriteStructures(RkIniFile& file, const Project::StructureList& structures)
{
    for (size_t n = 0; n < structures.size(); ++n) {
        RkIniFile::Section section = file.GetSection(kStructureSection + std::to_string(n));
        section.DeleteSection();
        WriteStructure(section, *structures[n]);
    }
    // Ends the numbering for the next read.
    file.GetSection(kStructureSection + std::to_string(structures.size())).DeleteSection();
}

// Section Project anew, without its element entries.
RkIniFile::Section WriteProjectSection(RkIniFile& file, const Project& project)
{
    RkIniFile::Section section = file.GetSection("Project");
    section.DeleteSection();
    section.SetString("Name", project.GetName());
    section.SetBool("UseIcon", project.GetUseIcon());
    section.SetString("IconFilePath", project.GetIconFilePath());
    section.SetInt("IconFileIndex", project.GetIconFileIndex());
    return section;
}

// A tab inside a folder name would split its entry on the next load.
std::string WithoutTabs(std::string text)
{
    std::replace(text.begin(), text.end(), '\t', ' ');
    return text;
}

class ElementWriter {
public:
    ElementWriter(RkIniFile::Section section, const Project::ElementTree& tree) : section_(section), tree_(tree) {}

    void WriteChildren(Project::ElementTree::Item item, int parentNumber)
    {
        for (const Project::ElementTree::Item child : tree_.GetChildItems(item)) {
            const Project::Element* element = tree_.GetElement(child);
            const bool isDirectory = dynamic_cast<const Project::Directory*>(element) != nullptr;
            const int number = counter_++;
            section_.SetString(kElementKey + std::to_string(number), WithoutTabs(element->GetStoredText()) + "\t" +
                                                                         (isDirectory ? "0" : "1") + "\t" +
                                                                         std::to_string(parentNumber));
            if (isDirectory) {
                WriteChildren(child, number);
            }
        }
    }

private:
    RkIniFile::Section section_;
    const Project::ElementTree& tree_;
    int counter_ = 1;
};

}  // namespace

void Project::Load(ElementTree& tree)
{
    if (!FileExists(path_)) {
        throw FileNotExistException(path_);
    }
    RkIniFile file(path_);
    RkIniFile::Section section = file.GetSection("Project");
    const std::vector<ElementEntry> entries = ReadElementEntries(section, path_);

    Reset(path_);
    name_ = section.GetString("Name", "");
    useIcon_ = section.GetBool("UseIcon", false);
    iconFilePath_ = section.GetString("IconFilePath", "");
    iconFileIndex_ = section.GetInt("IconFileIndex", 0);
    root_.SetText(name_);

    std::vector<ElementTree::Item> items{tree.InstallRoot(&root_)};
    items.reserve(entries.size() + 1);
    for (const ElementEntry& entry : entries) {
        if (entry.parent >= items.size() || dynamic_cast<File*>(tree.GetElement(items[entry.parent])) != nullptr) {
            throw InternalException(kModule, 591);
        }
        Element* element = entry.isDirectory ? static_cast<Element*>(AddDirectory(entry.text)) : AddFile(entry.text);
        items.push_back(tree.AddChildItem(items[entry.parent], element));
    }
    structures_ = ReadStructures(file);
}

void Project::LoadNameAndStructures()
{
    RkIniFile file(path_);
    name_ = file.GetSection("Project").GetString("Name", "");
    structures_ = ReadStructures(file);
}

void Project::Save(ElementTree& tree)
{
    RkIniFile file(path_);
    ElementWriter(WriteProjectSection(file, *this), tree).WriteChildren(tree.GetRootItem(), 0);
    WriteStructures(file, structures_);
    // One flush for the whole project: the file on disk is always either the
    // previous save or this one, never a mix of both.
    file.Flush();
}

void Project::SaveWithoutTree()
{
    RkIniFile file(path_);
    WriteProjectSection(file, *this);
    WriteStructures(file, structures_);
    file.Flush();
}

void CreateDefaultProjectFile(const std::string& path)
{
    Project project;
    project.Reset(path);
    project.SetName("デフォルトプロジェクト名");
    for (const auto& [name, optimize] :
         {std::pair{"Debug", Project::OptimizeKind::NoOptimize}, std::pair{"Release", Project::OptimizeKind::Fastest}}) {
        auto structure = std::make_shared<Project::Structure>();
        structure->Name = name;
        structure->OutputDirectoryName = name;
        structure->TargetName = "target.exe";
        structure->TargetCurrentDirectory = "@@output_folder_path@@";
        structure->TargetUseOutputEdit = true;
        structure->OptimizeKind = optimize;
        project.GetStructures().push_back(structure);
    }
    project.SaveWithoutTree();
}

}  // namespace NemvoDeveloper
