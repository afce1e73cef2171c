#pragma once
// The pages of the settings sheet that edit plain fields: a compiler's tools
// and environment values, the editor, the view option, the extension script.

#include "field_rows.h"
#include "rk_control.h"
#include "settings.h"
#include "settings_page.h"
#include "tool_detection.h"

namespace NemvoDeveloper {

// A page whose controls come from the rows, filled from the record when it
// is first shown and stored back into it.
template <typename Record>
class FieldsPage : public SettingsPage {
public:
    FieldsPage(std::string title, Record& record, const std::vector<FieldRow<Record>>& rows)
        : SettingsPage(std::move(title)), record_(record), rows_(rows)
    {
    }

    bool Created() override
    {
        rows_.Create(*this);
        rows_.Load(record_);
        return true;
    }

    void Store() override { rows_.Save(record_); }

protected:
    // The record's values into the controls again.
    void Load() { rows_.Load(record_); }

private:
    Record& record_;
    FieldRows<Record> rows_;
};

// A platform's tools, with a button that searches the machine for them
// and fills the page with what it finds, and a line that tells what that was.
class CompilerPage : public FieldsPage<Settings::Compiler> {
public:
    CompilerPage(std::string title, Settings::Compiler& compiler, Platform platform, ToolDetection& detection);

    bool Created() override;

private:
    static std::vector<FieldRow<Settings::Compiler>> RowsOf(CompilerPage& page);
    void DetectAgain();

    Settings::Compiler& compiler_;
    Platform platform_;
    ToolDetection& detection_;
    RkStatic detectionLine_;
};

class CombinationPage : public FieldsPage<Settings> {
public:
    explicit CombinationPage(Settings& settings);
};

class ViewPage : public FieldsPage<Settings> {
public:
    explicit ViewPage(Settings& settings);
};

class OtherPage : public FieldsPage<Settings> {
public:
    explicit OtherPage(Settings& settings);
};

}  // namespace NemvoDeveloper
