#pragma once
// The pages of the settings sheet that edit plain fields: a compiler's tools
// and environment values, the editor, the view option, the extension script.

#include "browse_button.h"
#include "settings.h"
#include "settings_page.h"
#include "tool_detection.h"

#include <memory>
#include <optional>
#include <vector>

namespace NemvoDeveloper {

// Rows of a label above an edit bound to a string, some with a "参照..."
// button; a row without a string is a label alone.
class TextFieldsPage : public SettingsPage {
public:
    struct Browse {
        int id;
        const char* filterName;
        const char* pattern;
    };
    struct Row {
        const char* caption;
        ControlBox label;
        std::string* value = nullptr;
        ControlBox edit{};
        std::optional<Browse> browse{};
    };

    TextFieldsPage(std::string title, std::vector<Row> rows);

    bool Created() override;
    void Store() override;

protected:
    // The bound values into the edits again.
    void Load();

private:
    struct Controls {
        RkStatic label;
        RkEdit edit;
        std::unique_ptr<BrowseButton> browse;
    };

    std::vector<Row> rows_;
    std::vector<std::unique_ptr<Controls>> controls_;
};

// A platform's tools, with a button that searches the machine for them
// and fills the page with what it finds, and a line that tells what that was.
class CompilerPage : public TextFieldsPage {
public:
    CompilerPage(std::string title, Settings::Compiler& compiler, Platform platform, ToolDetection& detection);

    bool Created() override;

private:
    void DetectAgain();

    Settings::Compiler& compiler_;
    Platform platform_;
    ToolDetection& detection_;
    RkButton detectButton_;
    RkStatic detectionLine_;
};

class CombinationPage : public TextFieldsPage {
public:
    explicit CombinationPage(Settings& settings);
};

class OtherPage : public TextFieldsPage {
public:
    explicit OtherPage(Settings& settings);
};

class ViewPage : public SettingsPage {
public:
    explicit ViewPage(Settings& settings) : SettingsPage("表示"), settings_(settings) {}

    bool Created() override;
    void Store() override;

private:
    Settings& settings_;
    RkCheckBox originalIcon_;
};

}  // namespace NemvoDeveloper
