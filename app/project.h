#pragma once
// The project: its file, display name, window icon, elements and structures.
// The Project owns its elements in two flat lists; their parent/child
// arrangement lives only in the element tree (the project tree window), so
// loading builds tree items and saving walks them.

#include "record_field.h"
#include "stored_names.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace NemvoDeveloper {

enum class Platform { X86 = 0, X64 = 1 };

template <>
struct StoredNames<Platform> {
    static const std::vector<StoredName<Platform>>& Table();
};

class Project {
public:
    enum class TargetKind { Windows = 0, Console = 1, DynamicLinkLibrary = 2, StaticLibrary = 3 };
    enum class OptimizeKind { NoSpecify = 0, NoOptimize = 1, Smallest = 2, Fastest = 3, Full = 4 };
    enum class RuntimeLibrary { Static = 0, StaticDebug = 1, Dynamic = 2, DynamicDebug = 3 };

    // The element classes say what an element is; how the tree shows each
    // (its image) is the tree's own business.
    class Element {
    public:
        Element(Project* project, std::string text) : project_(project), text_(std::move(text)) {}
        virtual ~Element() = default;

        virtual std::string GetDisplayName() const { return text_; }
        // The text written to the project file.
        virtual std::string GetStoredText() const { return text_; }

        Project* GetProject() const { return project_; }
        const std::string& GetText() const { return text_; }
        void SetText(std::string text) { text_ = std::move(text); }

    private:
        Project* project_;
        std::string text_;
    };

    class ProjectElement : public Element {
    public:
        explicit ProjectElement(Project* project) : Element(project, "") {}
        std::string GetStoredText() const override;
    };

    class Directory : public Element {
    public:
        using Element::Element;
    };

    class File : public Element {
    public:
        using Element::Element;
    };

    class SourceFile : public File {
    public:
        using File::File;
        // The object file the compiler writes into the output folder.
        virtual std::string GetObjectPath(const std::string& outputFolderPath) const;

    protected:
        virtual const char* GetObjectExtension() const { return "obj"; }
    };

    class CSourceFile : public SourceFile {
    public:
        using SourceFile::SourceFile;
    };

    class CppSourceFile : public SourceFile {
    public:
        using SourceFile::SourceFile;
    };

    class ResourceScriptFile : public SourceFile {
    public:
        using SourceFile::SourceFile;

    protected:
        const char* GetObjectExtension() const override { return "res"; }
    };

    class HeaderFile : public File {
    public:
        using File::File;
    };

    class OtherFile : public File {
    public:
        using File::File;
    };

    struct Structure {
        std::string Name;
        NemvoDeveloper::Platform Platform = NemvoDeveloper::Platform::X86;
        Project::TargetKind TargetKind = Project::TargetKind::Console;
        std::string OutputDirectoryName;
        std::string TargetName;
        std::string TargetArgument;
        std::string TargetCurrentDirectory;
        bool TargetUseOutputEdit = false;
        bool TargetUseInputDialog = false;
        Project::OptimizeKind OptimizeKind = Project::OptimizeKind::NoSpecify;
        Project::RuntimeLibrary RuntimeLibrary = Project::RuntimeLibrary::Static;
        bool UseException = true;
        bool UsePrecompiledHeader = false;
        std::string PrecompiledHeaderSource;
        std::string PrecompiledHeaderHeader;
        bool PrecompiledHeaderForceInclude = true;
        std::vector<std::string> IncludePath;
        std::vector<std::string> Define;
        int WarningLevel = 1;
        std::vector<int> NoWarning;
        bool ErrorIfWarning = false;
        std::vector<std::string> LibraryPath;
        bool NoLogo = true;
        std::string CompilerOtherOption;
        std::string ResourceCompilerOption;
        std::string ExtensionScriptPath;

        // The fields in the order of the project file, with their keys and
        // script names (the platform is no script member).
        static const FieldTable<Structure>& Fields();
    };

    // What loading and saving need of the tree that holds the arrangement of
    // the elements. Items are handles of the tree's own choosing.
    class ElementTree {
    public:
        using Item = std::intptr_t;
        virtual ~ElementTree() = default;
        // Clears the tree and installs the root element as its root item.
        virtual Item InstallRoot(Element* root) = 0;
        virtual Item GetRootItem() const = 0;
        virtual Item AddChildItem(Item parent, Element* element) = 0;
        virtual std::vector<Item> GetChildItems(Item item) const = 0;
        virtual Element* GetElement(Item item) const = 0;
    };

    // What the project says of itself besides its elements and structures.
    struct Properties {
        std::string Name;
        bool UseIcon = false;
        std::string IconFilePath;
        int IconFileIndex = 0;

        // The fields in the order of the project file, with their keys and
        // script names.
        static const FieldTable<Properties>& Fields();
    };

    using ElementList = std::vector<std::shared_ptr<Element>>;
    using StructureList = std::vector<std::shared_ptr<Structure>>;

    Project();
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    void Reset(const std::string& path);

    const std::string& GetPath() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }
    Properties& GetProperties() { return properties_; }
    const Properties& GetProperties() const { return properties_; }
    const std::string& GetName() const { return properties_.Name; }
    void SetName(std::string name) { properties_.Name = std::move(name); }
    bool GetUseIcon() const { return properties_.UseIcon; }
    void SetUseIcon(bool useIcon) { properties_.UseIcon = useIcon; }
    const std::string& GetIconFilePath() const { return properties_.IconFilePath; }
    void SetIconFilePath(std::string path) { properties_.IconFilePath = std::move(path); }
    int GetIconFileIndex() const { return properties_.IconFileIndex; }
    void SetIconFileIndex(int index) { properties_.IconFileIndex = index; }

    ProjectElement* GetRootElement() { return &root_; }
    ElementList& GetDirectories() { return directories_; }
    ElementList& GetFiles() { return files_; }
    const ElementList& GetFiles() const { return files_; }
    StructureList& GetStructures() { return structures_; }
    const StructureList& GetStructures() const { return structures_; }

    // The folder of the project file.
    std::string GetDirectoryPath() const;
    // Where the structure's Makefile, objects and target go.
    std::string GetOutputFolderPath(const Structure& structure) const;

    Directory* AddDirectory(const std::string& name);
    // The element class follows from the path's ending.
    File* AddFile(const std::string& relativePath);

    // The path relative to the project folder, canonical; an absolute path
    // when no relative one exists.
    std::string MakeRelativePath(const std::string& path) const;
    std::string GetAbsolutePath(const std::string& elementText) const;
    std::string GetIconFileAbsolutePath() const;

    void ForEachFile(const std::function<void(File&, int)>& function);

    void Load(ElementTree& tree);
    void LoadNameAndStructures();
    void Save(ElementTree& tree);
    void SaveWithoutTree();

private:
    std::string path_;
    Properties properties_;
    ProjectElement root_;
    ElementList directories_;
    ElementList files_;
    StructureList structures_;
};

template <>
struct StoredNames<Project::TargetKind> {
    static const std::vector<StoredName<Project::TargetKind>>& Table();
};
template <>
struct StoredNames<Project::OptimizeKind> {
    static const std::vector<StoredName<Project::OptimizeKind>>& Table();
};
template <>
struct StoredNames<Project::RuntimeLibrary> {
    static const std::vector<StoredName<Project::RuntimeLibrary>>& Table();
};

// "default.nmp" beside the executable.
std::string GetDefaultProjectPath();
// Writes the project every new project starts from when none exists.
void CreateDefaultProjectFile(const std::string& path);

}  // namespace NemvoDeveloper
