#pragma once
// The main window's own entries in the settings file: the last project, the
// window placement, the splitter position, the test-mode switch, the
// recently opened projects and the log of the last top-level error.

#include "rk_os.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

namespace NemvoDeveloper {

// The window's placement as the platform keeps it: 44 bytes, stored as 88
// hexadecimal digits in memory (little-endian) order.
struct PlacementRecord {
    uint32_t length = 44;
    uint32_t flags = 0;
    uint32_t showCommand = 0;
    int32_t minimizedX = 0;
    int32_t minimizedY = 0;
    int32_t maximizedX = 0;
    int32_t maximizedY = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    std::string ToHex() const;
    // Accepts 88 or 89 characters whose first 88 are hexadecimal pairs.
    static std::optional<PlacementRecord> FromHex(const std::string& text);

    bool operator==(const PlacementRecord&) const = default;
};

// Pairs of project name and project file path, newest first.
using ProjectHistory = std::deque<std::pair<std::string, std::string>>;

class WindowState {
public:
    explicit WindowState(std::string settingsFilePath) : path_(std::move(settingsFilePath)) {}

    std::string ReadLastProject() const;
    void WriteLastProject(const std::string& projectPath);

    std::optional<PlacementRecord> ReadPlacement() const;
    void WritePlacement(const PlacementRecord& placement);

    int ReadSplitterPosition() const;
    void WriteSplitterPosition(int position);

    bool ReadTestMode() const;

    ProjectHistory ReadProjectHistory(int maxCount) const;
    void WriteProjectHistory(const ProjectHistory& history, int maxCount);

    void WriteErrorLog(const std::string& debugText);

private:
    std::string path_;
};

// 2018/3/8 9:5:7: no leading zeros.
std::string FormatErrorLogTime(const RkOs::LocalTime& time);

}  // namespace NemvoDeveloper
