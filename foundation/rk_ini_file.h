#pragma once
// INI files with the semantics the project and settings files rely on: names
// match without regard to case, values come back trimmed and unquoted, a new
// key goes to the end of its section and a new section to the end of the
// file, and lists come back in file order.
//
// Every RkIniFile on the same path shares one parsed copy of the file, so
// each sees the writes of the others at once. Writes stay in memory until
// Flush (or the destruction of an RkIniFile) writes the whole file to a
// temporary file and puts it in place of the old one in one step: a failed
// or interrupted save leaves the previous file as it was.

#include <memory>
#include <string>
#include <vector>

class RkIniFile {
    struct Document;

public:
    class Section {
    public:
        const std::string& GetName() const { return name_; }

        std::vector<std::string> GetKeyNames() const;
        std::string GetString(const std::string& key, const std::string& defaultValue) const;
        bool GetBool(const std::string& key, bool defaultValue) const;
        int GetInt(const std::string& key, int defaultValue) const;

        // CR and LF in names and values are written as blanks: a value can
        // never start a new key or section. Any other value reads back byte
        // for byte: one that starts or ends with a blank or tab, or starts
        // and ends with the same quote, is written in double quotes.
        void SetString(const std::string& key, const std::string& value);
        void SetBool(const std::string& key, bool value);
        // The value's bits as an unsigned decimal: -1 is written 4294967295.
        void SetInt(const std::string& key, int value);

        void DeleteSection();

    private:
        friend class RkIniFile;
        Section(std::shared_ptr<Document> document, std::string name);

        std::shared_ptr<Document> document_;
        std::string name_;
    };

    // A relative path is qualified against the current folder first. A
    // missing file reads as empty; one that exists but cannot be read throws
    // RkOs::ReadFileException, so that nothing is written over it.
    explicit RkIniFile(const std::string& path);
    RkIniFile(const RkIniFile&) = delete;
    RkIniFile& operator=(const RkIniFile&) = delete;
    // Flushes; a failure here is lost, so callers that must know call Flush.
    ~RkIniFile();

    const std::string& GetPath() const { return path_; }
    // A section exists once a header line names it, even with no key below
    // it; names match as for reading. GetSection gives one either way.
    bool HasSection(const std::string& name) const;
    Section GetSection(const std::string& name) const;
    std::vector<Section> GetSections() const;

    // Throws RkOs::WriteFileException, naming the call that failed, when the
    // file cannot be written.
    void Flush();

private:
    static std::shared_ptr<Document> OpenDocument(const std::string& path);

    std::string path_;
    std::shared_ptr<Document> document_;
};
