#pragma once
// The platform's open and save file dialogs. A dialog object keeps its
// settings between showings; after a confirmed showing the file name holds
// the first chosen path and the chosen paths hold all of them.

#include "rk_window.h"

#include <memory>
#include <string>
#include <vector>

// The platform's record (OPENFILENAMEW of <commdlg.h>). That header stays
// out of here: its FindText and ReplaceText macros would rename members of
// the same names elsewhere.
struct tagOFNW;

class RkFileDialog {
public:
    struct Filter {
        std::string name;
        std::vector<std::string> patterns;
    };

    // The platform record of one showing together with the memory it points
    // into; the name buffer holds the dialog's answer afterwards.
    class Record {
    public:
        Record(const RkFileDialog& dialog, HWND owner);
        ~Record();
        Record(const Record&) = delete;
        Record& operator=(const Record&) = delete;

        tagOFNW& Get() { return *record_; }
        const tagOFNW& Get() const { return *record_; }
        // One full path, or a folder followed by names in that folder.
        std::vector<std::string> ChosenPaths() const;

    private:
        std::wstring names_;
        std::wstring filter_;
        std::wstring initialFolder_;
        std::wstring title_;
        std::wstring defaultExtension_;
        std::unique_ptr<tagOFNW> record_;
    };

    virtual ~RkFileDialog() = default;

    bool IsFileMustExist() const { return options_.fileMustExist; }
    void SetFileMustExist(bool value) { options_.fileMustExist = value; }
    bool IsPathMustExist() const { return options_.pathMustExist; }
    void SetPathMustExist(bool value) { options_.pathMustExist = value; }
    const std::string& GetDefaultExtension() const { return options_.defaultExtension; }
    void SetDefaultExtension(std::string value) { options_.defaultExtension = std::move(value); }
    bool IsDereferenceLinks() const { return options_.dereferenceLinks; }
    void SetDereferenceLinks(bool value) { options_.dereferenceLinks = value; }
    const std::string& GetFileName() const { return options_.fileName; }
    void SetFileName(std::string value) { options_.fileName = std::move(value); }
    // 1-based; passed only when there are filters.
    int GetFilterIndex() const { return options_.filterIndex; }
    void SetFilterIndex(int value) { options_.filterIndex = value; }
    const std::string& GetInitialFolder() const { return options_.initialFolder; }
    void SetInitialFolder(std::string value) { options_.initialFolder = std::move(value); }
    bool IsMultipleSelection() const { return options_.multipleSelection; }
    void SetMultipleSelection(bool value) { options_.multipleSelection = value; }
    bool IsKeepCurrentFolder() const { return options_.keepCurrentFolder; }
    void SetKeepCurrentFolder(bool value) { options_.keepCurrentFolder = value; }
    bool IsShowHelp() const { return options_.showHelp; }
    void SetShowHelp(bool value) { options_.showHelp = value; }
    bool IsPlacesBar() const { return options_.placesBar; }
    void SetPlacesBar(bool value) { options_.placesBar = value; }
    const std::string& GetTitle() const { return options_.title; }
    void SetTitle(std::string value) { options_.title = std::move(value); }
    const std::vector<std::string>& GetChosenPaths() const { return chosenPaths_; }
    const std::vector<Filter>& GetFilters() const { return filters_; }
    // In characters, the terminating NULs included.
    int GetBufferSize() const { return bufferSize_; }

    void AddFilter(std::string name, std::vector<std::string> patterns);
    // The defaults again, without filters and results; the buffer size stays.
    virtual void Reset();

    // True when the user confirmed; cancelling changes nothing.
    bool Show(const RkWindow* owner);

protected:
    explicit RkFileDialog(int bufferSize) : bufferSize_(bufferSize) {}
    // The flags only one kind of dialog has.
    virtual DWORD GetKindFlags() const = 0;
    virtual bool Run(tagOFNW& record) const = 0;

private:
    DWORD GetFlags() const;

    // What Reset restores.
    struct Options {
        bool fileMustExist = false;
        bool pathMustExist = true;
        std::string defaultExtension;
        bool dereferenceLinks = true;
        std::string fileName;
        int filterIndex = 1;
        std::string initialFolder;
        bool multipleSelection = false;
        bool keepCurrentFolder = false;
        bool showHelp = false;
        bool placesBar = true;
        std::string title;
    };

    Options options_;
    std::vector<std::string> chosenPaths_;
    std::vector<Filter> filters_;
    int bufferSize_;
};

class RkOpenFileDialog : public RkFileDialog {
public:
    // Room for a long path in any encoding the dialog may hand back, and for
    // the names of a multiple selection.
    static constexpr int kDefaultBufferSize = 33280;

    explicit RkOpenFileDialog(int bufferSize = kDefaultBufferSize) : RkFileDialog(bufferSize) {}

    bool IsReadOnlyChecked() const { return readOnlyChecked_; }
    void SetReadOnlyChecked(bool value) { readOnlyChecked_ = value; }
    bool IsShowReadOnly() const { return showReadOnly_; }
    void SetShowReadOnly(bool value) { showReadOnly_ = value; }

    // Besides the defaults, files must exist from now on.
    void Reset() override;

protected:
    DWORD GetKindFlags() const override;
    bool Run(tagOFNW& record) const override;

private:
    bool readOnlyChecked_ = false;
    bool showReadOnly_ = false;
};

class RkSaveFileDialog : public RkFileDialog {
public:
    explicit RkSaveFileDialog(int bufferSize = 260) : RkFileDialog(bufferSize) {}

    bool IsCreatePrompt() const { return createPrompt_; }
    void SetCreatePrompt(bool value) { createPrompt_ = value; }
    bool IsOverwritePrompt() const { return overwritePrompt_; }
    void SetOverwritePrompt(bool value) { overwritePrompt_ = value; }

    void Reset() override;

protected:
    DWORD GetKindFlags() const override;
    bool Run(tagOFNW& record) const override;

private:
    bool createPrompt_ = false;
    bool overwritePrompt_ = true;
};
