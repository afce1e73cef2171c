/*
 * Implements the rk_path helpers on CP932 byte strings. It steps with RkCharLength so that a trail
 * byte is never read as a separator. SplitPath breaks a path into drive, folder, base name and
 * extension. SelectPathParts joins the chosen parts, and GetDirectoryPart, GetFileName and
 * ChangeExtension build on it. Components splits a path at backslashes for Canonicalize and
 * MakeRelative, which both turn '/' into '\\' first. File-system questions are passed to RkOs.
 */
#include "rk_path.h"

#include "rk_os.h"
#include "rk_string.h"

#include <vector>

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool HasDrive(std::string_view path)
{
    // The first byte must be a single-byte character, not the start of a double-byte one.
    return path.size() >= 2 && path[1] == ':' && !RkIsLeadByte(path[0]);
}

struct PathParts {
    std::string_view drive;
    std::string_view folder;
    std::string_view baseName;
    std::string_view extension;
};

// For "C:\\a\\b.txt" the parts are "C:", "\\a\\", "b" and ".txt". Only the last dot of the name
// counts, so "x.tar.gz" splits into "x.tar" and ".gz". A name without a dot is all base name.
PathParts SplitPath(std::string_view path)
{
    PathParts parts;
    if (HasDrive(path)) {
        parts.drive = path.substr(0, 2);
        path.remove_prefix(2);
    }
    size_t nameStart = 0;
    for (size_t i = 0; i < path.size(); i += RkCharLength(path, i)) {
        if (IsSeparator(path[i])) {
            nameStart = i + 1;
        }
    }
    parts.folder = path.substr(0, nameStart);
    const std::string_view name = path.substr(nameStart);
    const size_t dot = name.rfind('.');
    parts.baseName = name.substr(0, dot);
    parts.extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
    return parts;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Splits at backslashes into components; the first is the root part ("C:",
// "" for a path beginning with a backslash).
std::vector<std::string_view> Components(std::string_view path)
{
    std::vector<std::string_view> components;
    size_t start = 0;
    for (size_t i = 0; i < path.size(); i += RkCharLength(path, i)) {
        if (path[i] == '\\') {
            components.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    // The text after the last backslash is always pushed, so "a\\" yields "a" and an empty final
    // component.
    components.push_back(path.substr(start));
    return components;
}

}  // namespace

bool IsRelative(std::string_view path)
{
    // An empty path, or one that starts with a double-byte character, can have neither a separator
    // nor a drive in front.
    if (path.empty() || RkIsLeadByte(path[0])) {
        return true;
    }
    return !IsSeparator(path[0]) && !HasDrive(path);
}

bool FileExists(const std::string& path)
{
    return RkOs::Exists(path);
}

bool IsDirectory(const std::string& path)
{
    return RkOs::IsDirectory(path);
}

std::string SelectPathParts(std::string_view path, bool drive, bool folder, bool baseName, bool extension)
{
    const PathParts parts = SplitPath(path);
    std::string selected;
    if (drive) {
        selected += parts.drive;
    }
    if (folder) {
        selected += parts.folder;
    }
    if (baseName) {
        selected += parts.baseName;
    }
    if (extension) {
        selected += parts.extension;
    }
    return selected;
}

std::string GetDirectoryPart(std::string_view path)
{
    std::string directory = SelectPathParts(path, true, true, false, false);
    // The folder part ends at a real separator, never at a trail byte.
    if (!directory.empty() && IsSeparator(directory.back()) && !SplitPath(path).folder.empty()) {
        directory.pop_back();
    }
    // "C:\\a\\b.txt" gives "C:\\a", "C:\\b.txt" gives "C:", and a bare "b.txt" gives ".".
    return directory.empty() ? "." : directory;
}

std::string GetFileName(std::string_view path, std::string_view extension)
{
    // Only the last dot splits the name, so "x.tar.gz" with ".tar.gz" still yields "x.tar".
    const bool withoutExtension = !extension.empty() && EndsWith(path, extension);
    return SelectPathParts(path, false, false, true, !withoutExtension);
}

std::string ChangeExtension(std::string_view path, std::string_view extension)
{
    // The extension is expected without its dot: "a\\b.txt" with "log" gives "a\\b.log".
    return SelectPathParts(path, true, true, true, false) + "." + std::string(extension);
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    return folder.empty() ? std::string(name) : std::string(folder) + "\\" + std::string(name);
}

std::optional<std::string> MakeRelative(std::string_view from, bool fromIsFolder, std::string_view to,
                                        bool toIsFolder)
{
    const std::string fromPath = RkReplaceSeparators(from, '/', '\\');
    const std::string toPath = RkReplaceSeparators(to, '/', '\\');
    std::vector<std::string_view> fromFolder = Components(fromPath);
    if (!fromIsFolder) {
        fromFolder.pop_back();
    }
    const std::vector<std::string_view> toParts = Components(toPath);
    // The file name of the target is left out of the folder comparison but is appended again
    // below.
    const size_t toFolderSize = toIsFolder ? toParts.size() : toParts.size() - 1;

    size_t common = 0;
    while (common < fromFolder.size() && common < toFolderSize && SameText(fromFolder[common], toParts[common])) {
        ++common;
    }
    // Even the first component, the drive or the empty root, differs, so no relative path exists.
    if (common == 0) {
        return std::nullopt;
    }

    std::string relative;
    for (size_t i = common; i < fromFolder.size(); ++i) {
        // Empty components, such as the one after a trailing backslash, are not folders and add no
        // "..". For example, from the file "C:\\x\\y\\f.txt" to the file "C:\\x\\z\\g.txt", two
        // components match, which gives "..\\z\\g.txt".
        if (!fromFolder[i].empty()) {
            relative += relative.empty() ? ".." : "\\..";
        }
    }
    if (relative.empty()) {
        relative = ".";
    }
    for (size_t i = common; i < toParts.size(); ++i) {
        relative += '\\';
        relative += toParts[i];
    }
    return relative;
}

bool SameText(std::string_view a, std::string_view b)
{
    // Different lengths cannot match, because case folding never changes the byte count.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); i += RkCharLength(a, i)) {
        const bool same = RkCharLength(a, i) == 2 ? a.substr(i, 2) == b.substr(i, 2) : LowerAscii(a[i]) == LowerAscii(b[i]);
        if (!same) {
            return false;
        }
    }
    return true;
}

std::string Canonicalize(std::string_view path)
{
    std::string root;
    std::string_view rest = path;
    if (HasDrive(rest)) {
        root = std::string(rest.substr(0, 2));
        rest.remove_prefix(2);
    }
    // The root is kept apart, so ".." can never climb above it.
    if (!rest.empty() && rest[0] == '\\') {
        root += '\\';
        rest.remove_prefix(1);
    }

    std::vector<std::string_view> kept;
    for (const std::string_view part : Components(rest)) {
        if (part == "..") {
            // A relative path keeps the ".." that lead out of its folder.
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
            } else if (root.empty()) {
                kept.push_back(part);
            }
        } else if (part != ".") {
            kept.push_back(part);
        }
    }

    std::string canonical = root;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) {
            canonical += '\\';
        }
        canonical += kept[i];
    }
    // A bare drive "C:" becomes "C:\\", the root of that drive.
    if (canonical.empty() || canonical.back() == ':') {
        canonical += '\\';
    }
    return canonical;
}

std::string QuoteSpaces(std::string_view path)
{
    if (path.find(' ') == std::string_view::npos) {
        return std::string(path);
    }
    return "\"" + std::string(path) + "\"";
}

std::string QualifyPath(std::string_view path)
{
    const std::string normal = RkReplaceSeparators(path, '/', '\\');
    const std::string current = RkOs::CurrentDirectory();
    // A path starting with two backslashes is already fully qualified and is only canonicalized.
    if (StartsWith(normal, "\\\\")) {
        return Canonicalize(normal);
    }
    if (!normal.empty() && normal[0] == '\\') {
        // A path rooted without a drive takes the drive of the current folder.
        return Canonicalize(SelectPathParts(current, true, false, false, false) + normal);
    }
    if (HasDrive(normal)) {
        const bool sameDrive = SameText(normal.substr(0, 2), SelectPathParts(current, true, false, false, false));
        if (normal.size() > 2 && normal[2] == '\\') {
            return Canonicalize(normal);
        }
        // A drive-relative path such as "D:x" resolves against the current folder when it is on
        // the same drive, and otherwise against that drive's root, "D:\\x".
        const std::string base = sameDrive ? current : normal.substr(0, 2);
        return Canonicalize(base + "\\" + normal.substr(2));
    }
    // No separator is added when the current folder already ends with one, as a drive root such as
    // "C:\\" does.
    const std::string separator = EndsWith(current, "\\") || current.empty() ? "" : "\\";
    return Canonicalize(current + separator + normal);
}

std::string GetModulePathWithExtension(std::string_view extension)
{
    // "C:\\app\\tool.exe" with "ini" gives "C:\\app\\tool.ini".
    return ChangeExtension(RkOs::ModuleFileName(), extension);
}

std::string GetModuleDirectory()
{
    return GetDirectoryPart(RkOs::ModuleFileName());
}
