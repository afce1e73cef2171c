// The project file: an INI file with section Project (name, icon and the
// element tree flattened into numbered entries) and one section per
// structure.

#include "exception.h"
#include "project.h"
#include "record_ini.h"
#include "rk_ini_file.h"
#include "rk_path.h"
#include "rk_string.h"

#include <algorithm>
#include <unordered_set>

namespace NemvoDeveloper {

namespace {

// Shown when an element entry names a parent that cannot hold it; the
// checks made before the project is reset leave no way there.
constexpr RkSourcePosition kParentCannotHoldElement{"project", 591};
constexpr char kProjectSection[] = "Project";
constexpr char kElementKey[] = "Element";
constexpr char kStructureSection[] = "Structure";

struct ElementEntry {
    std::string text;
    bool isDirectory;
    size_t parent;  // 0: the root; n: the entry Element n
};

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

// A missing key reads as a new structure's value, except for the name, the
// target kind and the warning level.
Project::Structure ReadStructure(const RkIniFile::Section& section, size_t number)
{
    Project::Structure structure;
    structure.Name = "構成" + std::to_string(number);
    structure.TargetKind = Project::TargetKind::Windows;
    structure.WarningLevel = 0;
    ReadFields(section, structure, Project::Structure::Fields());
    return structure;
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

void WriteStructures(RkIniFile& file, const Project::StructureList& structures)
{
    for (size_t n = 0; n < structures.size(); ++n) {
        RkIniFile::Section section = file.GetSection(kStructureSection + std::to_string(n));
        section.DeleteSection();
        WriteFields(section, *structures[n], Project::Structure::Fields());
    }
    // Ends the numbering for the next read.
    file.GetSection(kStructureSection + std::to_string(structures.size())).DeleteSection();
}

// Section Project anew, without its element entries.
RkIniFile::Section WriteProjectSection(RkIniFile& file, const Project& project)
{
    RkIniFile::Section section = file.GetSection(kProjectSection);
    section.DeleteSection();
    WriteFields(section, project.GetProperties(), Project::Properties::Fields());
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
    // Every project file has this section, even one with nothing in it; a
    // file without it (any other file, an empty one) is not a project, and
    // opening it must not leave the user building in its folder.
    if (!file.HasSection(kProjectSection)) {
        throw ProjectFileFormatException(path_, kProjectSection);
    }
    RkIniFile::Section section = file.GetSection(kProjectSection);
    const std::vector<ElementEntry> entries = ReadElementEntries(section, path_);

    Reset(path_);
    ReadFields(section, properties_, Properties::Fields());
    root_.SetText(properties_.Name);

    std::vector<ElementTree::Item> items{tree.InstallRoot(&root_)};
    items.reserve(entries.size() + 1);
    for (const ElementEntry& entry : entries) {
        if (entry.parent >= items.size() || dynamic_cast<File*>(tree.GetElement(items[entry.parent])) != nullptr) {
            throw InternalException(kParentCannotHoldElement);
        }
        Element* element = entry.isDirectory ? static_cast<Element*>(AddDirectory(entry.text)) : AddFile(entry.text);
        items.push_back(tree.AddChildItem(items[entry.parent], element));
    }
    structures_ = ReadStructures(file);
}

void Project::LoadNameAndStructures()
{
    RkIniFile file(path_);
    // What the file lacks is the default, not what was there before.
    properties_ = Properties();
    ReadFields(file.GetSection(kProjectSection), properties_, Properties::Fields());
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
