/*
 * Implements the per-field INI readers and writers that ReadFields and WriteFields hand to
 * RecordField::Visit, with one overload per field kind. Scalar readers pass the field's current
 * value as the default, so a missing key changes nothing. List readers use the set of key names
 * gathered in advance to find where the numbered items end.
 */
#include "record_ini.h"

namespace NemvoDeveloper {

namespace {

// ItemKey("IncludePath", 2) gives "IncludePath2".
std::string ItemKey(const std::string& key, size_t index)
{
    return key + std::to_string(index);
}

}  // namespace

void IniFieldReader::operator()(std::string& value) const
{
    value = section_.GetString(key_, value);
}

void IniFieldReader::operator()(bool& value) const
{
    value = section_.GetBool(key_, value);
}

void IniFieldReader::operator()(int& value) const
{
    value = section_.GetInt(key_, value);
}

void IniFieldReader::operator()(const EnumerationRef& value) const
{
    value.SetName(section_.GetString(key_, ""));
}

void IniFieldReader::operator()(std::vector<std::string>& items) const
{
    items.clear();
    // Counting stops at the first gap: with IncludePath0 and IncludePath2 only the first item is
    // read. Testing keys_ instead of the value lets an empty string still count as an item.
    for (size_t i = 0; keys_.contains(ItemKey(key_, i)); ++i) {
        items.push_back(section_.GetString(ItemKey(key_, i), ""));
    }
}

void IniFieldReader::operator()(std::vector<int>& items) const
{
    items.clear();
    for (size_t i = 0; keys_.contains(ItemKey(key_, i)); ++i) {
        const int item = section_.GetInt(ItemKey(key_, i), -1);
        if (item != -1) {
            items.push_back(item);
        }
    }
}

void IniFieldWriter::operator()(const std::string& value) const
{
    section_.SetString(key_, value);
}

void IniFieldWriter::operator()(bool value) const
{
    section_.SetBool(key_, value);
}

void IniFieldWriter::operator()(int value) const
{
    section_.SetInt(key_, value);
}

void IniFieldWriter::operator()(const ConstEnumerationRef& value) const
{
    section_.SetString(key_, value.GetName());
}

void IniFieldWriter::operator()(const std::vector<std::string>& items) const
{
    // Items are numbered from 0, the same numbering the reader scans.
    for (size_t i = 0; i < items.size(); ++i) {
        section_.SetString(ItemKey(key_, i), items[i]);
    }
}

void IniFieldWriter::operator()(const std::vector<int>& items) const
{
    for (size_t i = 0; i < items.size(); ++i) {
        section_.SetInt(ItemKey(key_, i), items[i]);
    }
}

std::unordered_set<std::string> KeyNamesOf(const RkIniFile::Section& section)
{
    // ReadFields builds this once per call, so each list reader can test whether a key is present
    // without asking the section again.
    const std::vector<std::string> names = section.GetKeyNames();
    return std::unordered_set<std::string>(names.begin(), names.end());
}

}  // namespace NemvoDeveloper
