#pragma once
// Records in INI sections, field by field as their table says. Strings are
// written as they are, bools as "1" or "0", ints and enumerations as in the
// project file; a list is one key per item, the key name followed by the
// item's index ("IncludePath0", "IncludePath1", ...), read while the next
// numbered key is present.

#include "record_field.h"
#include "rk_ini_file.h"

#include <string>
#include <string_view>
#include <unordered_set>

namespace NemvoDeveloper {

// Reads one field; what is missing stays as it is.
class IniFieldReader {
public:
    IniFieldReader(const RkIniFile::Section& section, const std::unordered_set<std::string>& keys, std::string key)
        : section_(section), keys_(keys), key_(std::move(key)) {}

    void operator()(std::string& value) const;
    void operator()(bool& value) const;
    void operator()(int& value) const;
    // An unknown or missing name leaves the field as it is.
    void operator()(const EnumerationRef& value) const;
    void operator()(std::vector<std::string>& items) const;
    // An item that reads as -1 is skipped.
    void operator()(std::vector<int>& items) const;

private:
    const RkIniFile::Section& section_;
    const std::unordered_set<std::string>& keys_;
    std::string key_;
};

class IniFieldWriter {
public:
    IniFieldWriter(RkIniFile::Section& section, std::string key) : section_(section), key_(std::move(key)) {}

    void operator()(const std::string& value) const;
    void operator()(bool value) const;
    void operator()(int value) const;
    // A value without a stored name is written "".
    void operator()(const ConstEnumerationRef& value) const;
    void operator()(const std::vector<std::string>& items) const;
    void operator()(const std::vector<int>& items) const;

private:
    RkIniFile::Section& section_;
    std::string key_;
};

// The key names present in the section, byte for byte.
std::unordered_set<std::string> KeyNamesOf(const RkIniFile::Section& section);

// Every field of the table from its key followed by the suffix ("CompilerPath"
// + "X86"); fields whose key is missing keep the record's value.
template <typename Record>
void ReadFields(const RkIniFile::Section& section, Record& record, const FieldTable<Record>& fields,
                std::string_view keySuffix = {})
{
    const std::unordered_set<std::string> keys = KeyNamesOf(section);
    for (const RecordField<Record>& field : fields) {
        field.Visit(record, IniFieldReader(section, keys, field.iniKey + std::string(keySuffix)));
    }
}

template <typename Record>
void WriteFields(RkIniFile::Section& section, const Record& record, const FieldTable<Record>& fields,
                 std::string_view keySuffix = {})
{
    for (const RecordField<Record>& field : fields) {
        field.Visit(record, IniFieldWriter(section, field.iniKey + std::string(keySuffix)));
    }
}

}  // namespace NemvoDeveloper
