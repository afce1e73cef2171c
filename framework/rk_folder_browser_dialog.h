#pragma once
// The shell's choosers: a folder that starts at the current choice, and an
// icon of a file.

#include "rk_window.h"

#include <string>

class RkFolderBrowserDialog {
public:
    // Also the folder selected when the dialog opens.
    const std::string& GetFolder() const { return folder_; }
    void SetFolder(std::string folder) { folder_ = std::move(folder); }
    // Shown above the folder tree.
    const std::string& GetTitle() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }

    // True when a folder was chosen; it becomes the folder.
    bool Show(const RkWindow* owner);

private:
    std::string folder_;
    std::string title_;
};

class RkIconPickerDialog {
public:
    // An icon picker: the path buffer (in and out) with its length in
    // characters and the index (in and out); 1 means an icon was chosen.
    using Picker = int(WINAPI*)(HWND owner, PWSTR path, UINT length, int* index);

    // The shell's picker unless another is given.
    explicit RkIconPickerDialog(Picker picker = nullptr) : picker_(picker) {}

    const std::string& GetPath() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }
    int GetIndex() const { return index_; }
    void SetIndex(int index) { index_ = index; }

    // The picker opens on the absolute form of the path. True when an icon
    // was chosen; its file (absolute) and index replace path and index.
    bool Show(const RkWindow* owner);

private:
    Picker picker_;
    std::string path_;
    int index_ = 0;
};
