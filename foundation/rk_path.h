#pragma once
// Windows path helpers in portable code. Paths are CP932 byte strings in
// which "\\" and "/" separate and a drive "X:" may lead; scanning steps over
// double-byte characters, so a folder named 表示 keeps its trail byte 0x5C.

#include <optional>
#include <string>
#include <string_view>

// False when the path begins with a separator or a drive "X:".
bool IsRelative(std::string_view path);

bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);

// The drive ("C:"), folder (with its trailing separator), base name and
// extension (with its dot) of the path, joined in that order where asked.
std::string SelectPathParts(std::string_view path, bool drive, bool folder, bool baseName, bool extension);

// Drive and folder without one trailing separator; "." when that is empty.
std::string GetDirectoryPart(std::string_view path);

// Base name and extension; without the extension when the path ends with
// the given non-empty one.
std::string GetFileName(std::string_view path, std::string_view extension = {});

// Drive, folder and base name, then "." and the new extension.
std::string ChangeExtension(std::string_view path, std::string_view extension);

// folder + "\\" + name; the name alone when the folder is empty, so that an
// empty folder name never turns a relative path into a rooted one.
std::string JoinPath(std::string_view folder, std::string_view name);

// The relative path from one file or folder to another (".\\x", "..\\x"),
// or nothing when there is none (different drives).
std::optional<std::string> MakeRelative(std::string_view from, bool fromIsFolder, std::string_view to,
                                        bool toIsFolder);

// Equality of two path texts as the file system sees it: ASCII letters in
// either case, double-byte characters byte for byte.
bool SameText(std::string_view a, std::string_view b);

// "." segments removed and each folder followed by ".." folded away.
std::string Canonicalize(std::string_view path);

// The path in double quotes when it contains a blank.
std::string QuoteSpaces(std::string_view path);

// The fully qualified form against the current folder.
std::string QualifyPath(std::string_view path);

std::string GetModulePathWithExtension(std::string_view extension);
std::string GetModuleDirectory();
