/*
 * Reads and writes the main window's values in an INI settings file through RkIniFile. Only the
 * path is kept, and the file is opened afresh for each call. The main values share one section;
 * the project history and the error log each have a section of their own. Every write ends with
 * Flush, so it is saved before the call returns. A placement is stored as hexadecimal text by
 * PlacementRecord and checked again when it is read.
 */
#include "window_state.h"

#include "rk_ini_file.h"
#include "rk_string.h"

#include <cstring>
#include <vector>

namespace NemvoDeveloper {

namespace {

constexpr char kMainSection[] = "NemvoDeveloper";
constexpr char kHistorySection[] = "ProjectHistory";
constexpr char kErrorLogSection[] = "ErrorLog";
constexpr char kHistorySeparator = '\x07';
constexpr size_t kPlacementBytes = 44;
constexpr int kDefaultSplitterPosition = 180;

void AppendLittleEndian(std::vector<unsigned char>& bytes, uint32_t value)
{
    // Lowest byte first: 0x01020304 is appended as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
}

uint32_t ReadLittleEndian(const std::vector<unsigned char>& bytes, size_t& offset)
{
    uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // The caller must leave four bytes from offset. Offset is advanced past them, so the
        // fields are read one after another.
        value |= static_cast<uint32_t>(bytes[offset++]) << shift;
    }
    return value;
}

// Writes one value and saves at once, so a failure reaches the caller.
void WriteString(const std::string& path, const char* section, const std::string& key, const std::string& value)
{
    RkIniFile file(path);
    file.GetSection(section).SetString(key, value);
    file.Flush();
}

}  // namespace

std::string PlacementRecord::ToHex() const
{
    std::vector<unsigned char> bytes;
    // Three unsigned fields, then eight signed ones: 11 × 4 = 44 bytes, in the same order FromHex
    // reads them back.
    for (const uint32_t field : {length, flags, showCommand}) {
        AppendLittleEndian(bytes, field);
    }
    for (const int32_t field : {minimizedX, minimizedY, maximizedX, maximizedY, left, top, right, bottom}) {
        // The cast keeps the bits of negative coordinates, so -8 is written as the bytes F8 FF FF
        // FF.
        AppendLittleEndian(bytes, static_cast<uint32_t>(field));
    }
    return ToHexPairs(bytes);
}

std::optional<PlacementRecord> PlacementRecord::FromHex(const std::string& text)
{
    // Only exactly 88 digits, or 89 with one extra trailing character that is ignored, are
    // accepted. Any other length, including the "" default for a missing key, gives no placement.
    if (text.size() != kPlacementBytes * 2 && text.size() != kPlacementBytes * 2 + 1) {
        return std::nullopt;
    }
    // Only the first 88 digits are decoded; if decoding fails, there is no placement.
    const std::optional<std::vector<unsigned char>> bytes = FromHexPairs(std::string_view(text).substr(0, 88));
    if (!bytes) {
        return std::nullopt;
    }
    size_t offset = 0;
    PlacementRecord record;
    for (uint32_t* field : {&record.length, &record.flags, &record.showCommand}) {
        *field = ReadLittleEndian(*bytes, offset);
    }
    for (int32_t* field : {&record.minimizedX, &record.minimizedY, &record.maximizedX, &record.maximizedY,
                           &record.left, &record.top, &record.right, &record.bottom}) {
        *field = static_cast<int32_t>(ReadLittleEndian(*bytes, offset));
    }
    return record;
}

std::string WindowState::ReadLastProject() const
{
    return RkIniFile(path_).GetSection(kMainSection).GetString("LastProject", "");
}

void WindowState::WriteLastProject(const std::string& projectPath)
{
    WriteString(path_, kMainSection, "LastProject", projectPath);
}

std::optional<PlacementRecord> WindowState::ReadPlacement() const
{
    return PlacementRecord::FromHex(RkIniFile(path_).GetSection(kMainSection).GetString("Placement", ""));
}

void WindowState::WritePlacement(const PlacementRecord& placement)
{
    WriteString(path_, kMainSection, "Placement", placement.ToHex());
}

int WindowState::ReadSplitterPosition() const
{
    return RkIniFile(path_).GetSection(kMainSection).GetInt("SplitterPosition", kDefaultSplitterPosition);
}

void WindowState::WriteSplitterPosition(int position)
{
    WriteString(path_, kMainSection, "SplitterPosition", std::to_string(position));
}

bool WindowState::ReadTestMode() const
{
    // Any nonzero number turns test mode on; a missing entry means off.
    return RkIniFile(path_).GetSection(kMainSection).GetInt("TestMode", 0) != 0;
}

ProjectHistory WindowState::ReadProjectHistory(int maxCount) const
{
    RkIniFile file(path_);
    const RkIniFile::Section section = file.GetSection(kHistorySection);
    const int count = section.GetInt("Count", 0);
    ProjectHistory history;
    // One entry more than writing keeps, as the history has always been read.
    for (int i = 0; i < count && i <= maxCount; ++i) {
        // Entries are read as History0, History1 and so on, in that order. An entry without the
        // separator is skipped, so the result can hold fewer than Count entries.
        const std::string entry = section.GetString("History" + std::to_string(i), "");
        const size_t separator = entry.find(kHistorySeparator);
        if (separator != std::string::npos) {
            history.emplace_back(entry.substr(0, separator), entry.substr(separator + 1));
        }
    }
    return history;
}

void WindowState::WriteProjectHistory(const ProjectHistory& history, int maxCount)
{
    RkIniFile file(path_);
    RkIniFile::Section section = file.GetSection(kHistorySection);
    int written = 0;
    for (const auto& [name, path] : history) {
        // Only the first maxCount entries are written, which are the newest because the history is
        // kept newest first.
        if (written >= maxCount) {
            break;
        }
        section.SetString("History" + std::to_string(written++), name + kHistorySeparator + path);
    }
    // Count records how many entries were written, and ReadProjectHistory loops up to it.
    section.SetInt("Count", written);
    file.Flush();
}

void WindowState::WriteErrorLog(const std::string& debugText)
{
    RkIniFile file(path_);
    RkIniFile::Section section = file.GetSection(kErrorLogSection);
    // The keys are fixed, so each call replaces the time and text of the previous error.
    section.SetString("Time", FormatErrorLogTime(RkOs::GetLocalTime()));
    section.SetString("Dump", debugText);
    file.Flush();
}

std::string FormatErrorLogTime(const RkOs::LocalTime& time)
{
    return std::to_string(time.year) + "/" + std::to_string(time.month) + "/" + std::to_string(time.day) + " " +
           std::to_string(time.hour) + ":" + std::to_string(time.minute) + ":" + std::to_string(time.second);
}

}  // namespace NemvoDeveloper
