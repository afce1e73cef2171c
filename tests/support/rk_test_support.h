#pragma once
// What every test program needs: paths into the source tree and scratch
// folders, both in the program's own Windows-style path form.

#include <string>
#include <string_view>
#include <vector>

namespace RkTest {

// A file or folder of the source tree, e.g. SourcePath("tests/fixtures/a.nmp").
std::string SourcePath(std::string_view relative);

// A fresh empty folder, removed with everything in it when the object dies.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory();

    const std::string& Path() const { return path_; }
    // Path() + "\\" + name.
    std::string operator/(std::string_view name) const;

private:
    std::string path_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, std::string_view bytes);
void MakeDirectory(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> ListDirectory(const std::string& path);

}  // namespace RkTest
